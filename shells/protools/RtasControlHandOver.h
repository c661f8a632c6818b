// Hands the library's control hooks from other threads to the user-interface thread. The
// library applies a control on whatever thread its new value came from (automation runs on
// its own thread), but the effect host adapter and the preset manager belong to the
// user-interface thread; so a hook called elsewhere only leaves a mark, and the
// user-interface thread takes the marks at idle and runs the hooks itself, with the control's
// value at that time. The value then reaches the DSP at its next block.
//
// One mark word per control, fixed at set-up: bounded, lock-free and wait-free. Marks of one
// control coalesce, so a burst of automation is applied once, with its latest value.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class RtasControlHandOver {
 public:
  enum : uint8_t { kApply = 1, kShow = 2 };

  // Room for controls 0 .. count - 1. Before any other thread sees the hand-over.
  void Resize(int count);
  // Any thread. Controls outside the room are ignored.
  void Mark(int control, uint8_t what);

  // User-interface thread: takes every mark, in control order, and calls
  // run(control, what) after clearing it, so a mark made meanwhile comes at the next drain.
  template <class Run>
  void Drain(Run&& run) {
    if (!any_.exchange(false, std::memory_order_acquire)) return;
    for (int c = 0; c < count_; ++c) {
      const uint8_t what = marks_[c].exchange(0, std::memory_order_acquire);
      if (what) run(c, what);
    }
  }

 private:
  std::unique_ptr<std::atomic<uint8_t>[]> marks_;
  int count_ = 0;
  std::atomic<bool> any_{false};
};
