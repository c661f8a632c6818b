#include "effect/dsp/VnBandLimitFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "effect/dsp/BandLimitDesigns.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/CascadeMath.h"
#include "tests/support/FailingAllocations.h"

namespace {

VnBandLimitFilterPtr MakeFilter(int channels = 1, int fade = kBandLimitDefaultFade) {
  VnBandLimitFilterPtr f(NewBandLimitFilter(channels, 5));
  if (f) BandLimitSetFadeLength(f.get(), fade);
  return f;
}

const VnCascadeDesign& kDesignA = kBandLimitLowPass[80];
const VnCascadeDesign& kDesignB = kBandLimitLowPass[100];
const VnCascadeDesign& kDesignC = kBandLimitHighPass[70];

// Processes one channel from `from` to `to` in place, in pieces of the given size.
void RunInPlace(VnBandLimitFilter* f, std::vector<float>& buf, size_t from, size_t to, size_t piece) {
  for (size_t pos = from; pos < to; pos += piece) {
    float* p = buf.data() + pos;
    BandLimitProcess(f, &p, &p, static_cast<int>(std::min(piece, to - pos)));
  }
}

// What a crossfade of `fade` samples from `from` to `to` starting at `start` must give: the
// outgoing signal falling and the incoming one rising linearly.
void Blend(std::vector<float>& expected, const std::vector<float>& from, const std::vector<float>& to,
           size_t start, int fade) {
  for (int i = 0; i < fade; ++i) {
    const double t = static_cast<double>(i) / fade;
    expected[start + i] = static_cast<float>((1.0 - t) * from[start + i] + t * to[start + i]);
  }
}

// A signal that starts at `start`, placed at that offset (zeros before it).
std::vector<float> From(const std::vector<float>& tail, size_t start) {
  std::vector<float> v(start, 0.0f);
  v.insert(v.end(), tail.begin(), tail.end());
  return v;
}

// The ramps step in single precision, so their gains drift from the exact line by a few ulps
// per sample over a long fade.
void ExpectNear(const std::vector<float>& got, const std::vector<float>& expected, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) ASSERT_NEAR(got[i], expected[i], 3e-5) << "sample " << i;
}

TEST(VnBandLimitFilterTest, StartsIdleOnTheIdentityAndPassesTheSignal) {
  VnBandLimitFilterPtr f = MakeFilter(2);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->fadeLength, kBandLimitDefaultFade);
  EXPECT_TRUE(BandLimitIsIdle(f.get()));
  const std::vector<float> a = Noise(100, 1), b = Noise(100, 2);
  std::vector<float> outA(100), outB(100);
  const float* in[2] = {a.data(), b.data()};
  float* out[2] = {outA.data(), outB.data()};
  BandLimitProcess(f.get(), in, out, 100);
  EXPECT_EQ(outA, a);
  EXPECT_EQ(outB, b);
}

TEST(VnBandLimitFilterTest, ChannelsAboveEightAreCut) {
  VnBandLimitFilterPtr f(NewBandLimitFilter(12, 5));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->channels, kBandLimitMaxChannels);
  EXPECT_EQ(NewBandLimitFilter(0, 5), nullptr);
}

TEST(VnBandLimitFilterTest, UnsmoothedRequestAppliesAtOnceWithAClearedState) {
  // No fade requested, or a fade requested with a fade length of 0.
  for (auto [length, fade] : {std::pair{kBandLimitDefaultFade, 0}, std::pair{0, 1}}) {
    VnBandLimitFilterPtr f = MakeFilter(1, length);
    std::vector<float> x = Noise(2000, 3), y = x;
    BandLimitSetDesign(f.get(), &kDesignA, fade);
    RunInPlace(f.get(), y, 0, 700, 100);
    BandLimitSetDesign(f.get(), &kDesignB, fade);
    EXPECT_EQ(f->fadeRemaining, 0);
    RunInPlace(f.get(), y, 700, 2000, 100);
    const std::vector<float> a = ReferenceCascade(kDesignA, x), b = From(ReferenceCascade(kDesignB, x, 700), 700);
    EXPECT_TRUE(std::equal(y.begin(), y.begin() + 700, a.begin()));
    EXPECT_TRUE(std::equal(y.begin() + 700, y.end(), b.begin() + 700));
  }
}

// From the identity to design A over 512 samples, then A alone: the incoming cascade starts
// from silence at the request and goes on as the running one.
TEST(VnBandLimitFilterTest, CrossfadeBlendsLinearlyIntoTheNewDesign) {
  VnBandLimitFilterPtr f = MakeFilter();
  std::vector<float> x = Noise(3000, 4), y = x;
  RunInPlace(f.get(), y, 0, 300, 300);
  BandLimitSetDesign(f.get(), &kDesignA, 1);
  EXPECT_EQ(f->fadeRemaining, 512);
  EXPECT_FALSE(BandLimitIsIdle(f.get()));
  RunInPlace(f.get(), y, 300, 3000, 3000);
  EXPECT_EQ(f->fadeRemaining, 0);
  const std::vector<float> a = From(ReferenceCascade(kDesignA, x, 300), 300);
  std::vector<float> expected = a;
  std::copy(x.begin(), x.begin() + 300, expected.begin());
  Blend(expected, x, a, 300, 512);
  ExpectNear(y, expected, 0, 812);
  EXPECT_TRUE(std::equal(y.begin() + 812, y.end(), a.begin() + 812));
}

// A 3000-sample block runs as chunks of 1024, 1024 and 952 with the crossfade going on across
// them; any other blocking gives the same samples.
TEST(VnBandLimitFilterTest, CrossfadeAcrossChunksEqualsSmallBlocks) {
  const std::vector<float> x = Noise(3500, 5);
  std::vector<float> whole;
  for (size_t piece : {3000, 1, 13, 64, 1000}) {
    VnBandLimitFilterPtr f = MakeFilter(1, 2000);
    BandLimitSetDesign(f.get(), &kDesignA, 0);
    std::vector<float> y = x;
    RunInPlace(f.get(), y, 0, 500, 500);
    BandLimitSetDesign(f.get(), &kDesignC, 1);
    RunInPlace(f.get(), y, 500, 3500, piece);
    if (piece == 3000)
      whole = y;
    else
      EXPECT_EQ(y, whole) << "pieces of " << piece;
  }
  std::vector<float> expected = ReferenceCascade(kDesignA, x);
  const std::vector<float> c = From(ReferenceCascade(kDesignC, x, 500), 500);
  Blend(expected, expected, c, 500, 2000);
  std::copy(c.begin() + 2500, c.end(), expected.begin() + 2500);
  ExpectNear(whole, expected, 0, whole.size());
}

// Requests made during a crossfade wait for its end; of several, only the latest runs. The
// waiting request starts where the first crossfade ends, whatever the blocks.
TEST(VnBandLimitFilterTest, RequestsDuringACrossfadeWaitAndOnlyTheLatestRuns) {
  for (size_t piece : {size_t{3000}, size_t{256}, size_t{7}}) {
    SCOPED_TRACE(piece);
    VnBandLimitFilterPtr f = MakeFilter();
    const std::vector<float> x = Noise(3000, 6);
    std::vector<float> y = x;
    BandLimitSetDesign(f.get(), &kDesignA, 1);
    BandLimitSetDesign(f.get(), &kDesignB, 1);
    BandLimitSetDesign(f.get(), &kDesignC, 1);
    EXPECT_EQ(f->pending, 1);
    EXPECT_EQ(f->fadeRemaining, 512);
    RunInPlace(f.get(), y, 0, 3000, piece);
    EXPECT_EQ(f->pending, 0);
    EXPECT_EQ(f->fadeRemaining, 0);

    const size_t second = 512;
    const std::vector<float> a = ReferenceCascade(kDesignA, x);
    const std::vector<float> c = From(ReferenceCascade(kDesignC, x, second), second);
    std::vector<float> expected = c;
    std::copy(a.begin(), a.begin() + second, expected.begin());
    Blend(expected, x, a, 0, 512);
    Blend(expected, a, c, second, 512);
    ExpectNear(y, expected, 0, y.size());
  }
}

TEST(VnBandLimitFilterTest, IdleAgainOnceTheFadeToTheIdentityHasEnded) {
  VnBandLimitFilterPtr f = MakeFilter();
  BandLimitSetDesign(f.get(), &kDesignA, 0);
  EXPECT_FALSE(BandLimitIsIdle(f.get()));
  BandLimitSetIdentity(f.get(), 1);
  EXPECT_FALSE(BandLimitIsIdle(f.get()));
  std::vector<float> y = Noise(600, 7);
  RunInPlace(f.get(), y, 0, 511, 511);
  EXPECT_FALSE(BandLimitIsIdle(f.get()));
  RunInPlace(f.get(), y, 511, 512, 1);
  EXPECT_TRUE(BandLimitIsIdle(f.get()));
  // Now the input comes through untouched.
  const std::vector<float> x = Noise(64, 8);
  std::vector<float> out(64);
  const float* in = x.data();
  float* o = out.data();
  BandLimitProcess(f.get(), &in, &o, 64);
  EXPECT_EQ(out, x);
}

// A reset completes the running crossfade and takes a waiting request at once, from a cleared
// state: afterwards the filter plays the latest request as a new filter given it would.
TEST(VnBandLimitFilterTest, ResetCompletesTheCrossfadeAndTheWaitingRequest) {
  for (bool waiting : {false, true}) {
    SCOPED_TRACE(waiting);
    VnBandLimitFilterPtr f = MakeFilter();
    std::vector<float> x = Noise(1200, 9), y = x;
    BandLimitSetDesign(f.get(), &kDesignA, 0);
    RunInPlace(f.get(), y, 0, 200, 200);
    BandLimitSetDesign(f.get(), &kDesignB, 1);
    if (waiting) BandLimitSetDesign(f.get(), &kDesignC, 1);
    RunInPlace(f.get(), y, 200, 300, 100);
    BandLimitReset(f.get());
    EXPECT_EQ(f->fadeRemaining, 0);
    EXPECT_EQ(f->pending, 0);
    RunInPlace(f.get(), y, 300, 1200, 900);
    const std::vector<float> latest = From(ReferenceCascade(waiting ? kDesignC : kDesignB, x, 300), 300);
    EXPECT_TRUE(std::equal(y.begin() + 300, y.end(), latest.begin() + 300));
  }
}

TEST(VnBandLimitFilterTest, ProcessingAndRequestsDoNotAllocate) {
  VnBandLimitFilterPtr f = MakeFilter(2);
  std::vector<float> a = Noise(5000, 10), b = Noise(5000, 11);
  float* ch[2] = {a.data(), b.data()};
  AllocationCounter counter;
  BandLimitSetDesign(f.get(), &kDesignA, 1);
  BandLimitProcess(f.get(), ch, ch, 2500);
  BandLimitSetDesign(f.get(), &kDesignB, 1);
  BandLimitSetIdentity(f.get(), 1);
  BandLimitProcess(f.get(), ch, ch, 2500);
  EXPECT_EQ(counter.Allocations(), 0);
}

// Every allocation of the constructor can fail; it then answers null and leaks nothing.
TEST(VnBandLimitFilterTest, FailedAllocationGivesNull) {
  int allowed = 0;
  for (;; ++allowed) {
    FailingAllocations failing(allowed);
    VnBandLimitFilter* f = NewBandLimitFilter(2, 5);
    if (f) {
      FreeBandLimitFilter(f);
      break;
    }
  }
  EXPECT_GT(allowed, 5);
}

}  // namespace
