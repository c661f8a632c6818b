// Where a dynamics engine hands its side-chain signal to the analyser: a callback with its
// context and two flags, on and pre (before the side-chain filter when set, after it when
// clear). The channel strip installs the callback and context once, with the tap off; later
// the editor's analyser configuration, sent from the user-interface thread, changes only the
// flags while the audio thread reads them at every sub-block. The on flag is published last,
// so the audio thread never sees it set before the callback and context are in place.
#pragma once

#include <atomic>

// The callback's result is ignored.
using DynTapCallback = int (*)(void* context, float** channels, int frames, int channelCount);

struct DynSideChainTap {
  std::atomic<int> on{0};
  std::atomic<int> pre{1};
  std::atomic<DynTapCallback> callback{nullptr};
  std::atomic<void*> context{nullptr};
};

// Any thread. A tap without a callback stays off.
void DynTapSet(DynSideChainTap* tap, int on, int pre, DynTapCallback callback, void* context);
// Audio thread: calls the callback when the tap is on and its pre flag equals pre.
void DynTapFeed(const DynSideChainTap* tap, int pre, float** channels, int frames, int channelCount);
