/*
 * Checks the counting task allocator. CoTaskMemAlloc, CoTaskMemRealloc and the IMalloc from
 * CoGetMalloc share one count of live blocks. A failure limit makes requests fail once it is used
 * up, and CoGetMalloc itself counts as a request.
 */
#include <gtest/gtest.h>

#include "platform/com/com.h"
#include "platform/com/task_memory_host.h"

namespace {

TEST(TaskMemory, BlocksAreCountedAndFailuresInjected) {
  // Counts are compared with this baseline, since blocks may already be outstanding.
  const long before = com::OutstandingTaskMemoryBlocks();
  void* block = CoTaskMemAlloc(16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(com::OutstandingTaskMemoryBlocks(), before + 1);
  // Reallocating replaces the block without changing the count.
  block = CoTaskMemRealloc(block, 64);
  ASSERT_NE(block, nullptr);
  IMalloc* malloc = nullptr;
  ASSERT_EQ(CoGetMalloc(1, &malloc), S_OK);
  EXPECT_EQ(malloc->GetSize(block), 64u);
  malloc->Free(block);
  malloc->Release();
  EXPECT_EQ(com::OutstandingTaskMemoryBlocks(), before);
  // Only memory context 1 is accepted.
  EXPECT_EQ(CoGetMalloc(2, &malloc), E_INVALIDARG);

  // The next two requests, an allocation and a CoGetMalloc, succeed; the two after them fail.
  com::FailTaskMemoryAfter(2);
  void* first = CoTaskMemAlloc(8);
  EXPECT_EQ(CoGetMalloc(1, &malloc), S_OK);
  malloc->Release();
  EXPECT_EQ(CoTaskMemAlloc(8), nullptr);
  EXPECT_EQ(CoGetMalloc(1, &malloc), E_OUTOFMEMORY);
  EXPECT_EQ(malloc, nullptr);
  // All four requests since the limit was set are counted, the failed ones included.
  EXPECT_EQ(com::TaskMemoryRequests(), 4);
  com::StopFailingTaskMemory();
  void* later = CoTaskMemAlloc(8);
  EXPECT_NE(later, nullptr);
  CoTaskMemFree(first);
  CoTaskMemFree(later);
  // Freeing null is accepted and leaves the count alone.
  CoTaskMemFree(nullptr);
  EXPECT_EQ(com::OutstandingTaskMemoryBlocks(), before);
}

}  // namespace
