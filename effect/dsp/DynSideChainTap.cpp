/*
 * Keeps a side-chain tap in atomics: DynTapSet rewrites the callback, context and pre fields
 * behind the on flag, and DynTapFeed calls the callback only while the tap is on and the caller's
 * pre matches.
 */
#include "effect/dsp/DynSideChainTap.h"

void DynTapSet(DynSideChainTap* tap, int on, int pre, DynTapCallback callback, void* context) {
  // Off first, so a reader never pairs the new callback with the old context while on.
  tap->on.store(0, std::memory_order_release);
  tap->callback.store(callback, std::memory_order_relaxed);
  tap->context.store(context, std::memory_order_relaxed);
  tap->pre.store(pre ? 1 : 0, std::memory_order_relaxed);
  // The tap turns on only when a callback is given.
  tap->on.store((on && callback) ? 1 : 0, std::memory_order_release);
}

void DynTapFeed(const DynSideChainTap* tap, int pre, float** channels, int frames,
                int channelCount) {
  // The acquire pairs with the release stores in DynTapSet, so the fields read after it belong to
  // the setting that turned the tap on.
  if (!tap->on.load(std::memory_order_acquire)) return;
  if (tap->pre.load(std::memory_order_relaxed) != (pre ? 1 : 0)) return;
  DynTapCallback callback = tap->callback.load(std::memory_order_relaxed);
  if (callback) callback(tap->context.load(std::memory_order_relaxed), channels, frames, channelCount);
}
