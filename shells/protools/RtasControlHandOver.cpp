#include "shells/protools/RtasControlHandOver.h"

void RtasControlHandOver::Resize(int count) {
  count_ = count > 0 ? count : 0;
  marks_.reset(new std::atomic<uint8_t>[static_cast<size_t>(count_ > 0 ? count_ : 1)]);
  for (int c = 0; c < count_; ++c) marks_[c].store(0, std::memory_order_relaxed);
  any_.store(false, std::memory_order_relaxed);
}

void RtasControlHandOver::Mark(int control, uint8_t what) {
  if (control < 0 || control >= count_ || !what) return;
  // Release: the control's new value, stored before the hook ran, is visible to the drain.
  marks_[control].fetch_or(what, std::memory_order_release);
  any_.store(true, std::memory_order_release);
}
