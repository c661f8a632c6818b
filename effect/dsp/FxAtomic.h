// The one interlocked operation of the DSP layer, used for the parameters' pending marks.
#pragma once

#include <atomic>

// One compare-exchange with acquire and release ordering: 1 when target held expected and now
// holds desired, else 0 (target unchanged).
int AtomicCompareExchange(std::atomic<int>* target, int expected, int desired);
