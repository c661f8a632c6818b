#include "platform/protools/CEffectProcessAS.h"

#include <algorithm>
#include <cmath>

CEffectProcessAS::CEffectProcessAS() {
  for (int i = 0; i < kMaxChannels; ++i) {
    meterPeaks_[i].store(0.0f, std::memory_order_relaxed);
    meterHeld_[i].store(0.0f, std::memory_order_relaxed);
  }
}

CEffectProcessAS::~CEffectProcessAS() = default;

void CEffectProcessAS::SetItemText(int item, const char* text) {
  if (item < 1 || item > kMaxItems || !text) return;
  itemTexts_[item - 1] = text;
}

const char* CEffectProcessAS::GetItemText(int item) const {
  return item >= 1 && item <= kMaxItems ? itemTexts_[item - 1].c_str() : "";
}

float CEffectProcessAS::GetMeterPeak(int index) const {
  return index >= 0 && index < kMaxChannels ? meterPeaks_[index].load(std::memory_order_relaxed) : 0.0f;
}

void CEffectProcessAS::SetMeterPeak(int index, float peak) {
  if (index >= 0 && index < kMaxChannels) meterPeaks_[index].store(peak, std::memory_order_relaxed);
}

float CEffectProcessAS::GetMeterHeld(int index) const {
  return index >= 0 && index < kMaxChannels ? meterHeld_[index].load(std::memory_order_relaxed) : 0.0f;
}

void CEffectProcessAS::SetMeterHeld(int index, float held) {
  if (index >= 0 && index < kMaxChannels) meterHeld_[index].store(held, std::memory_order_relaxed);
}

int CEffectProcessAS::RenderBlock() {
  const int delivered = ProcessBlock(IsBypassed() ? 1 : 0);
  const int metered = std::clamp(outputChannels, 0, static_cast<int>(kMaxChannels));
  for (int c = 0; c < metered; ++c) {
    const PtChannel* out = Output(c + 1);
    if (!out->buffer) continue;
    float peak = 0.0f;
    for (int i = 0; i < out->count; ++i) {
      float a = std::fabs(out->buffer[i]);
      // A sample that is not a number counts as full scale, so it shows rather than hides.
      if (std::isnan(a)) a = 1.0f;
      if (a > peak) peak = a;
    }
    // Without a read-modify-write: a reset on the user-interface thread right after the load
    // can drop this block's peak from the next read-out, which only costs a meter one block.
    if (peak > meterPeaks_[c].load(std::memory_order_relaxed)) meterPeaks_[c].store(peak, std::memory_order_relaxed);
  }
  return delivered;
}
