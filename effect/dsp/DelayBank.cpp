/*
 * A bank is built as a struct, a pointer array and one delay line per channel; a failure at any
 * step frees what was built and returns null. Each setter loops over every line, so the lines stay
 * in step. LookAheadMs turns a Look choice into milliseconds.
 */
#include "effect/dsp/DelayBank.h"

#include "common/util/VnAlloc.h"

namespace {

constexpr int kMaxLines = 64;
constexpr float kLookAheadTable[kLookAheadCount] = {0.0f, 1.0f, 2.0f, kMaxLookAheadMs};

}  // namespace

DelayBank* NewDelayBank(int count, int maxDelay, int initialDelay) {
  if (count < 0 || count > kMaxLines) return nullptr;
  auto* bank = static_cast<DelayBank*>(MemAllocZeroed(static_cast<int>(sizeof(DelayBank))));
  if (!bank) return nullptr;
  bank->lines = static_cast<SwitchDelayLine**>(
      MemAllocZeroed(static_cast<int>(sizeof(SwitchDelayLine*)) * (count > 0 ? count : 1)));
  if (!bank->lines) {
    MemFree(bank);
    return nullptr;
  }
  // lineCount is set before the lines are made, so FreeDelayBank on a partly built bank walks
  // every slot, and unmade slots are still zero.
  bank->lineCount = count;
  for (int i = 0; i < count; ++i) {
    bank->lines[i] = NewSwitchDelayLine(maxDelay, initialDelay);
    if (!bank->lines[i]) {
      FreeDelayBank(bank);
      return nullptr;
    }
  }
  return bank;
}

void FreeDelayBank(DelayBank* bank) {
  if (!bank) return;
  for (int i = 0; i < bank->lineCount; ++i) FreeSwitchDelayLine(bank->lines[i]);
  MemFree(bank->lines);
  MemFree(bank);
}

void DelayBankClear(DelayBank* bank) {
  for (int i = 0; i < bank->lineCount; ++i) SwitchDelayLineClear(bank->lines[i]);
}

void DelayBankSetDelay(DelayBank* bank, int frames, int smooth) {
  for (int i = 0; i < bank->lineCount; ++i) {
    if (smooth)
      SwitchDelayLineSetDelaySmooth(bank->lines[i], frames);
    else
      SwitchDelayLineSetDelay(bank->lines[i], frames);
  }
}

void DelayBankSetFadeLength(DelayBank* bank, int frames) {
  for (int i = 0; i < bank->lineCount; ++i) SwitchDelayLineSetFadeLength(bank->lines[i], frames);
}

void DelayBankProcess(DelayBank* bank, const float* const* in, float* const* out, int frames) {
  for (int i = 0; i < bank->lineCount; ++i)
    SwitchDelayLineProcess(bank->lines[i], in[i], out[i], frames);
}

float LookAheadMs(int index) {
  // Out-of-range indices clamp: 7 gives 5 ms, -1 gives 0.
  return kLookAheadTable[index < 0 ? 0 : index >= kLookAheadCount ? kLookAheadCount - 1 : index];
}
