// The analyser's tap on a dynamics section's side chain. The channel strip installs the
// callback and context once (tap off) and later flips only the on and pre flags from the
// user-interface thread; the audio thread reads the flags with acquire ordering, so it never
// sees the tap on before a callback and context are in place.
#pragma once

#include <atomic>

// Called on the audio thread with the side-chain channels of one chunk; the result is ignored.
using DynTapCallback = int (*)(void* context, float** channels, int frames, int channelCount);

class DynSideChainTap {
 public:
  // Callback and context first, then the flags, so a reader that sees the tap on also sees
  // what to call.
  void Set(int on, int pre, DynTapCallback callback, void* context) {
    callback_.store(callback, std::memory_order_relaxed);
    context_.store(context, std::memory_order_relaxed);
    pre_.store(pre, std::memory_order_relaxed);
    on_.store(on, std::memory_order_release);
  }
  void Clear() { Set(0, 1, nullptr, nullptr); }

  // Calls the callback when the tap is on and its pre flag matches.
  void Call(int pre, float** channels, int frames, int channelCount) const {
    if (!on_.load(std::memory_order_acquire)) return;
    if ((pre_.load(std::memory_order_relaxed) != 0) != (pre != 0)) return;
    const DynTapCallback cb = callback_.load(std::memory_order_relaxed);
    if (cb) cb(context_.load(std::memory_order_relaxed), channels, frames, channelCount);
  }

  int On() const { return on_.load(std::memory_order_acquire); }
  int Pre() const { return pre_.load(std::memory_order_relaxed); }
  DynTapCallback Callback() const { return callback_.load(std::memory_order_relaxed); }
  void* Context() const { return context_.load(std::memory_order_relaxed); }

 private:
  std::atomic<int> on_{0};
  std::atomic<int> pre_{1};
  std::atomic<void*> context_{nullptr};
  std::atomic<DynTapCallback> callback_{nullptr};
};
