/*
 * Wraps one strong compare-exchange, acquire-release on success and acquire on failure, as a 1/0
 * result.
 */
#include "effect/dsp/FxAtomic.h"

int AtomicCompareExchange(std::atomic<int>* target, int expected, int desired) {
  return target->compare_exchange_strong(expected, desired, std::memory_order_acq_rel,
                                         std::memory_order_acquire)
             ? 1
             : 0;
}
