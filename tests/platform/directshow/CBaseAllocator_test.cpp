/*
 * Tests CMemAllocator through its lifecycle. Properties must be set before Commit, and the buffer
 * size is rounded up to the alignment. Samples come only from a committed pool of the agreed
 * count, and a released sample comes back reset. Decommit wakes a thread blocked in GetBuffer,
 * while the pool lives on until the last outstanding sample is released.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/directshow/CBaseAllocator.h"

namespace {

class AllocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HRESULT hr = S_OK;
    allocator_ = new CMemAllocator("test", nullptr, &hr);
    // The test holds its own reference, which TearDown releases.
    allocator_->NonDelegatingAddRef();
  }
  void TearDown() override { allocator_->NonDelegatingRelease(); }
  CMemAllocator* allocator_ = nullptr;
};

TEST_F(AllocatorTest, PropertiesCommitAndSamples) {
  IMediaSample* sample = nullptr;
  EXPECT_EQ(allocator_->Commit(), VFW_E_SIZENOTSET);
  // Two buffers of 100 bytes with an alignment of 3 and no prefix; the alignment of 3 is refused,
  // and 8 is accepted below.
  ALLOCATOR_PROPERTIES request{2, 100, 3, 0}, actual{};
  EXPECT_EQ(allocator_->SetProperties(&request, &actual), VFW_E_BADALIGN);
  request.cbAlign = 8;
  ASSERT_EQ(allocator_->SetProperties(&request, &actual), S_OK);
  // 100 rounded up to the next multiple of 8 is 104.
  EXPECT_EQ(actual.cbBuffer, 104);  // rounded up to the alignment
  EXPECT_EQ(allocator_->GetBuffer(&sample, nullptr, nullptr, 0), VFW_E_NOT_COMMITTED);
  ASSERT_EQ(allocator_->Commit(), S_OK);
  // Properties are fixed while the allocator is committed.
  EXPECT_EQ(allocator_->SetProperties(&request, &actual), VFW_E_ALREADY_COMMITTED);

  REFERENCE_TIME start = 10, stop = 20;
  ASSERT_EQ(allocator_->GetBuffer(&sample, &start, &stop, 0), S_OK);
  REFERENCE_TIME gotStart = 0, gotStop = 0;
  EXPECT_EQ(sample->GetTime(&gotStart, &gotStop), S_OK);
  EXPECT_EQ(gotStop, 20);
  EXPECT_EQ(sample->SetTime(&start, nullptr), S_OK);
  // Without a stop time, the sample reports VFW_S_NO_STOP_TIME and a stop of start plus one, which
  // is 11.
  EXPECT_EQ(sample->GetTime(&gotStart, &gotStop), VFW_S_NO_STOP_TIME);
  EXPECT_EQ(gotStop, 11);
  EXPECT_EQ(sample->SetTime(nullptr, nullptr), S_OK);
  EXPECT_EQ(sample->GetTime(&gotStart, &gotStop), VFW_E_SAMPLE_TIME_NOT_SET);
  // 105 bytes exceed the 104-byte buffer.
  EXPECT_EQ(sample->SetActualDataLength(105), VFW_E_BUFFER_OVERFLOW);
  sample->SetDiscontinuity(TRUE);

  IMediaSample* second = nullptr;
  ASSERT_EQ(allocator_->GetBuffer(&second, nullptr, nullptr, 0), S_OK);
  IMediaSample* third = nullptr;
  // Both buffers are out, so a no-wait request fails at once instead of blocking.
  EXPECT_EQ(allocator_->GetBuffer(&third, nullptr, nullptr, AM_GBF_NOWAIT), VFW_E_TIMEOUT);
  EXPECT_EQ(allocator_->SamplesOut(), 2);
  sample->Release();
  // A sample comes back fresh.
  ASSERT_EQ(allocator_->GetBuffer(&third, nullptr, nullptr, 0), S_OK);
  // The discontinuity flag and the times set on the first sample were cleared when it came back.
  EXPECT_EQ(third->IsDiscontinuity(), S_FALSE);
  EXPECT_EQ(third->GetTime(&gotStart, &gotStop), VFW_E_SAMPLE_TIME_NOT_SET);
  third->Release();
  second->Release();
  EXPECT_EQ(allocator_->SamplesOut(), 0);
  EXPECT_EQ(allocator_->Decommit(), S_OK);
}

TEST_F(AllocatorTest, DecommitWakesAWaitingThreadAndWaitsForSamplesOut) {
  ALLOCATOR_PROPERTIES request{1, 16, 1, 0}, actual{};
  ASSERT_EQ(allocator_->SetProperties(&request, &actual), S_OK);
  ASSERT_EQ(allocator_->Commit(), S_OK);
  IMediaSample* held = nullptr;
  ASSERT_EQ(allocator_->GetBuffer(&held, nullptr, nullptr, 0), S_OK);
  std::atomic<HRESULT> waited{S_OK};
  // This GetBuffer blocks, since the single buffer is held.
  std::thread waiter([&] {
    IMediaSample* none = nullptr;
    waited = allocator_->GetBuffer(&none, nullptr, nullptr, 0);
  });
  // Decommit is repeated until the waiter returns, since one call may come before the waiter has
  // started waiting.
  while (waited == S_OK) {
    allocator_->Decommit();
    std::this_thread::yield();
  }
  waiter.join();
  // The woken request fails as not committed instead of receiving a sample.
  EXPECT_EQ(waited.load(), VFW_E_NOT_COMMITTED);
  held->Release();  // the pool goes with the last sample
  EXPECT_EQ(allocator_->SamplesOut(), 0);
}

}  // namespace
