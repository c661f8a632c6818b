// One switchable delay line per channel, every setting applied to all of them: the look-ahead
// delay of a dynamics engine. Threading as for SwitchDelayLine.
#pragma once

#include "effect/dsp/FxOwner.h"
#include "effect/dsp/SwitchDelayLine.h"

struct DelayBank {
  int lineCount;
  SwitchDelayLine** lines;
};

// Null when an allocation fails or the arguments are unusable (count 0..64).
DelayBank* NewDelayBank(int count, int maxDelay, int initialDelay);
void FreeDelayBank(DelayBank* bank);
using DelayBankPtr = FxOwner<DelayBank, FreeDelayBank>;
void DelayBankClear(DelayBank* bank);
// Crossfaded when smooth is nonzero, else at once; taken at each line's next processing call.
void DelayBankSetDelay(DelayBank* bank, int frames, int smooth);
void DelayBankSetFadeLength(DelayBank* bank, int frames);
// Line i runs from in[i] to out[i]; in place allowed.
void DelayBankProcess(DelayBank* bank, const float* const* in, float* const* out, int frames);

// Look-ahead time of a section's Look value (truncated toward zero, clamped to 0..3):
// 0, 1, 2 or 5 ms.
inline constexpr int kLookAheadCount = 4;
// The longest look-ahead, which sizes the engines' delay lines.
inline constexpr float kMaxLookAheadMs = 5.0f;
float LookAheadMs(int index);
