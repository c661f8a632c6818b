// The conversions between the host's samples and the effect's floats, and the zero-fill
// handling of a sample view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/dxplugin/mini_graph_host.h"
#include "shells/directx/DxAudioBuffer.h"
#include "shells/directx/DxSampleConvert.h"

namespace {

// Each input is scaled by 32768 and rounded: 0.5/32768 is half a step and goes to 1, and
// -0.5/32768 goes to -1, so halves round away from zero. 1.0 scales to 32768, one past the largest
// sample, and saturates to 32767, as do 2.0, 32766.5/32768 and infinity. NaN gives 0.
TEST(DxSampleConvert, FloatTo16BitRoundsHalfAwayFromZeroAndSaturates) {
  const struct {
    float in;
    int16_t out;
  } cases[] = {
      {1.0f, 32767},           {-1.0f, -32768},        {0.4f / 32768, 0},      {0.6f / 32768, 1},
      {-0.6f / 32768, -1},     {-0.4f / 32768, 0},     {0.5f / 32768, 1},      {-0.5f / 32768, -1},
      {1.5f / 32768, 2},       {2.0f, 32767},          {-2.0f, -32768},        {32766.5f / 32768, 32767},
      {std::numeric_limits<float>::infinity(), 32767}, {-std::numeric_limits<float>::infinity(), -32768},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToPcm16Sample(c.in), c.out) << c.in;
}

TEST(DxSampleConvert, SixteenBitToFloatAndBackIsExact) {
  const std::vector<int16_t> extremes = {32767, -32768, 0, 1, -1, 12345};
  std::vector<float> floats(extremes.size());
  Pcm16ToFloat(extremes.data(), floats.data(), static_cast<int>(extremes.size()));
  // 32767 / 32768 is exactly 0.999969482421875 in float. Every 16-bit value divided by 32768 is
  // exact, which is why the round trip below must give back the same integers.
  EXPECT_EQ(floats[0], 0.999969482421875f);
  EXPECT_EQ(floats[1], -1.0f);
  std::vector<int16_t> back(extremes.size());
  FloatToPcm16(floats.data(), back.data(), static_cast<int>(floats.size()));
  EXPECT_EQ(back, extremes);

  // Interleaved stereo: the channels come apart and back together in order.
  const std::vector<int16_t> stereo = {1, -2, 3, -4, 5, -6};
  std::vector<float> left(3), right(3);
  // Even positions of the interleaved input go to the left channel and odd ones to the right, so
  // 1, 3, 5 are left and -2, -4, -6 are right.
  DeinterleavePcm16(stereo.data(), left.data(), right.data(), 3);
  EXPECT_EQ(left, (std::vector<float>{1.0f / 32768, 3.0f / 32768, 5.0f / 32768}));
  EXPECT_EQ(right, (std::vector<float>{-2.0f / 32768, -4.0f / 32768, -6.0f / 32768}));
  std::vector<int16_t> rejoined(6);
  InterleavePcm16(left.data(), right.data(), rejoined.data(), 3);
  EXPECT_EQ(rejoined, stereo);
  const std::vector<float> floatStereo = {0.1f, 0.2f, 0.3f, 0.4f};
  std::vector<float> fl(2), fr(2), joined(4);
  DeinterleaveFloat(floatStereo.data(), fl.data(), fr.data(), 2);
  EXPECT_EQ(fl, (std::vector<float>{0.1f, 0.3f}));
  InterleaveFloat(fl.data(), fr.data(), joined.data(), 2);
  EXPECT_EQ(joined, floatStereo);
}

// A sample of the allocator `zeroFill` chooses, filled with 0x55.
IMediaSample* FilledSample(CMemAllocator* allocator) {
  // One buffer of 64 bytes, alignment 1, no prefix, so GetBuffer below hands out that single
  // buffer.
  ALLOCATOR_PROPERTIES request{1, 64, 1, 0}, actual{};
  EXPECT_EQ(allocator->SetProperties(&request, &actual), S_OK);
  EXPECT_EQ(allocator->Commit(), S_OK);
  IMediaSample* sample = nullptr;
  EXPECT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  // A non-zero pattern, so any byte the buffer clears shows as 0 against the 0x55 around it.
  std::memset(data, 0x55, 64);
  return sample;
}

TEST(DxAudioBuffer, ZeroFillClearsOnlySamplesWithoutTheHostsInterface) {
  HRESULT hr = S_OK;
  for (bool hostInterface : {false, true}) {
    SCOPED_TRACE(hostInterface);
    // The same checks run on a plain allocator and on the host's zero-fill allocator. Only the
    // second gives samples the interface that ReadZeroFill reads.
    CMemAllocator* allocator = hostInterface ? new dxhost::ZeroFillAllocator(&hr) : new CMemAllocator("plain", nullptr, &hr);
    // The test holds its own reference so that NonDelegatingRelease at the end of the loop body
    // frees the allocator.
    allocator->NonDelegatingAddRef();
    IMediaSample* sample = FilledSample(allocator);
    // With these values GetData(4) must return the byte at offset 8. Without the interface it must
    // clear 16 bytes from there, 8 through 23.
    DxAudioBuffer buffer{4, 8, sample, 1};
    BYTE* data = buffer.GetData(4);
    BYTE* start = nullptr;
    sample->GetPointer(&start);
    EXPECT_EQ(data, start + 8);
    // Both allocators must leave zeroFill at 0 after GetData.
    EXPECT_EQ(buffer.zeroFill, 0);
    // Without the interface the 16 bytes at the offset were cleared, and nothing else.
    for (int i = 0; i < 64; ++i) {
      const bool cleared = !hostInterface && i >= 8 && i < 24;
      EXPECT_EQ(start[i], cleared ? 0 : 0x55) << i;
    }
    buffer.SetZeroFill(1);
    // The flag reaches the sample only through the host's interface, so a plain sample still reads
    // 0 after SetZeroFill(1).
    EXPECT_EQ(ReadZeroFill(sample), hostInterface ? 1 : 0);
    sample->Release();
    allocator->Decommit();
    allocator->NonDelegatingRelease();
  }
}

TEST(DxAudioBuffer, ZeroFillNeverClearsPastTheSample) {
  HRESULT hr = S_OK;
  auto* allocator = new CMemAllocator("plain", nullptr, &hr);
  allocator->NonDelegatingAddRef();
  IMediaSample* sample = FilledSample(allocator);
  // Offset 60 leaves 4 of the 64 bytes, far fewer than these values would otherwise clear. GetData
  // must stay inside the sample yet still return a pointer.
  DxAudioBuffer buffer{1000, 60, sample, 1};
  ASSERT_NE(buffer.GetData(4), nullptr);  // ASan would see a write past the 64 bytes
  sample->Release();
  allocator->Decommit();
  allocator->NonDelegatingRelease();
}

}  // namespace
