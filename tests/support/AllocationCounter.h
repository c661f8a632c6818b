// Counts heap allocations made on the current thread while a counter is alive: every form of
// the global operator new and delete, the plain-layer hooks (MemAlloc, BufAlloc and their
// frees) and the DSP-layer hooks (FxAlloc, FxAllocBuffer and their frees). Use it to prove
// that a real-time path allocates nothing:
//
//   AllocationCounter counter;
//   effect.Process(in, out, 64);
//   EXPECT_EQ(counter.Allocations(), 0);
//
// Hooks that a test had installed stay in effect (the counter forwards to them) and are
// restored when the counter is destroyed. Allocations on other threads are not counted.
// One counter at a time.
#pragma once

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  long Allocations() const;
  long Frees() const;
  void Clear();
};

// A test of every operator new on the calling thread while set: when it answers false that
// allocation fails (bad_alloc, or null for the nothrow forms). FailingAllocations uses it.
using OperatorNewGate = bool (*)();
void SetOperatorNewGate(OperatorNewGate gate);
