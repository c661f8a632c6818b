/*
 * Tests the allocation wrappers: zero-filled allocation, freeing null, refusing a negative size,
 * and string duplication. It also tests the hook chain, where MemAlloc falls back to
 * gMemFallbackHook when gMemAllocHook fails, and the separate gBufAllocHook used by
 * BufAllocZeroed. The hooks are globals, so each one is reset to null before the next section
 * runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/util/VnAlloc.h"

namespace {

int gFallbackCalls = 0;
void* FailingAlloc(int) { return nullptr; }
// FallbackAlloc counts its calls, so the test can see that a failing primary hook led to exactly
// one fallback.
void* FallbackAlloc(int size) {
  ++gFallbackCalls;
  return std::malloc(static_cast<size_t>(size));
}

TEST(MemAlloc, ZeroedFallbackAndNull) {
  auto* p = static_cast<unsigned char*>(MemAllocZeroed(10));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], 0);
  MemFree(p);
  MemFree(nullptr);
  EXPECT_EQ(MemAlloc(-1), nullptr);

  gMemAllocHook = FailingAlloc;
  gMemFallbackHook = FallbackAlloc;
  void* q = MemAlloc(16);
  EXPECT_NE(q, nullptr);
  EXPECT_EQ(gFallbackCalls, 1);
  MemFree(q);
  gMemFallbackHook = nullptr;
  EXPECT_EQ(MemAlloc(16), nullptr);
  gMemAllocHook = nullptr;

  gBufAllocHook = FailingAlloc;
  EXPECT_EQ(BufAllocZeroed(8), nullptr);
  // With gBufAllocHook failing, MemAlloc still succeeds, so that hook only affects the buffer
  // allocators.
  EXPECT_NE(p = static_cast<unsigned char*>(MemAlloc(8)), nullptr) << "the buffer hooks are their own";
  MemFree(p);
  gBufAllocHook = nullptr;

  char* copy = DupString("preset");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "preset");
  MemFree(copy);
  EXPECT_EQ(DupString(nullptr), nullptr);
}

}  // namespace
