// Makes allocations fail, for the tests of the paths that handle a failed allocation. While one
// is alive it hooks the chosen allocators and counts their requests together: the first
// `passing` requests succeed, the next one fails, and so does every later one unless only that
// one is to fail. The hooks it replaced serve the requests that succeed and are restored when it
// is destroyed. One at a time, on one thread.
//
//   for (int passing = 0;; ++passing) {
//     FailingAllocations failing(passing);
//     Thing* thing = NewThing();  // null while any of its allocations fails
//     ...
//   }
#pragma once

class FailingAllocations {
 public:
  enum Allocator : unsigned {
    kMem = 1u,       // MemAlloc and MemAllocZeroed
    kBuf = 2u,       // BufAlloc and BufAllocZeroed
    kFx = 4u,        // FxAlloc
    kFxBuffer = 8u,  // FxAllocBuffer
    kNew = 16u,      // every operator new on this thread
  };
  enum Failing { kFromThatOneOn, kThatOneOnly };

  explicit FailingAllocations(int passing, unsigned allocators = kMem, Failing failing = kFromThatOneOn);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // Requests made to the hooked allocators so far, the failed ones included.
  int Requests() const;
};
