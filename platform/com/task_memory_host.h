// Host face of the task allocator: failure injection and a count of the blocks not yet freed.
#pragma once

#include <cstddef>

namespace com {

// From now on the first `passing` requests (CoTaskMemAlloc, CoTaskMemRealloc, IMalloc::Alloc
// and Realloc, and CoGetMalloc itself) succeed and every later one fails, until
// StopFailingTaskMemory. Counting is process-wide.
void FailTaskMemoryAfter(int passing);
void StopFailingTaskMemory();
// Requests seen since FailTaskMemoryAfter.
int TaskMemoryRequests();
// Blocks allocated and not yet freed.
long OutstandingTaskMemoryBlocks();

}  // namespace com
