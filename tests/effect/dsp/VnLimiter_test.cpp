/*
 * Tests a look-ahead peak limiter. Input is delayed by two segments of 1.5 ms, so the gain can
 * fall along a raised cosine before a peak arrives, hold through the peak's segment, and recover
 * by a fixed fraction per segment. Helpers build hard signals (noise bursts, a loud swept square,
 * dense impulses) and feed them in blocks of varying size. The tests check the -0.1 dB ceiling and
 * bit-exact block independence. They also check exact transparency below the ceiling, in-place and
 * crossed buffers, reset, the peak meter read from another thread, the release clamp, degenerate
 * rates, non-finite input and creation failures.
 */
#include "effect/dsp/VnLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "tests/support/FailingAllocations.h"

namespace {

// -0.1 dB, computed here rather than taken from the limiter.
const double kCeiling = std::pow(10.0, -0.1 / 20.0);

using Signal = std::vector<std::vector<float>>;  // [channel][frame]

// Truncates: 44100 Hz gives 66.15, so 66 frames, and 48000 Hz gives 72.
int SegLenFor(double rate) { return static_cast<int>(rate * 1.5 / 1000.0); }

// Feeds in blocks of the given size, the last one shorter. The pointer arrays hold up to 8
// channels.
Signal Feed(VnLimiter* lim, const Signal& input, int block) {
  const int channels = static_cast<int>(input.size());
  const int frames = static_cast<int>(input[0].size());
  Signal output(channels, std::vector<float>(frames));
  for (int start = 0; start < frames; start += block) {
    const int n = std::min(block, frames - start);
    const float* in[8];
    float* out[8];
    for (int c = 0; c < channels; ++c) {
      in[c] = input[c].data() + start;
      out[c] = output[c].data() + start;
    }
    LimiterProcess(lim, in, out, n);
  }
  return output;
}

Signal Process(double rate, const Signal& input, int block) {
  VnLimiter* lim = LimiterCreate(static_cast<float>(rate), static_cast<int>(input.size()));
  // EXPECT is used rather than ASSERT because ASSERT macros can only return from void functions.
  EXPECT_NE(lim, nullptr);
  Signal out = Feed(lim, input, block);
  LimiterFree(lim);
  return out;
}

float PeakOf(const Signal& s) {
  float peak = 0.0f;
  for (const auto& ch : s)
    for (float v : ch) peak = std::max(peak, std::fabs(v));
  return peak;
}

// Bursts of white noise of random length and level (up to +12 dB), separated by silence.
Signal NoiseBursts(double rate, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
  // Burst and gap lengths run up to 20 ms, and levels up to 4.0, about +12 dB.
  std::uniform_int_distribution<int> len(1, static_cast<int>(rate * 0.02));
  std::uniform_real_distribution<float> level(0.1f, 4.0f);
  const int frames = static_cast<int>(rate * 0.4);
  Signal s(2, std::vector<float>(frames, 0.0f));
  for (int i = 0; i < frames;) {
    const int burst = len(rng);
    const float amp = level(rng);
    for (int j = 0; j < burst && i < frames; ++j, ++i)
      for (auto& ch : s) ch[i] = amp * uni(rng);
    // Silence is half a random length, which can be zero, so bursts sometimes abut.
    i += len(rng) / 2;  // silence
  }
  return s;
}

// A +12 dB square wave whose frequency steps up, so edges fall anywhere in a segment.
Signal LoudSquare(double rate) {
  const int frames = static_cast<int>(rate * 0.4);
  const float amp = static_cast<float>(std::pow(10.0, 12.0 / 20.0));
  Signal s(2, std::vector<float>(frames));
  double phase = 0.0;
  for (int i = 0; i < frames; ++i) {
    // Frequency rises from 50 Hz to nearly 2050 Hz across the 0.4 s.
    const double hz = 50.0 + 2000.0 * i / frames;
    phase += hz / rate;
    const float v = std::fmod(phase, 1.0) < 0.5 ? amp : -amp;
    s[0][i] = v;
    // The second channel is inverted and half as loud, so the two channels differ in sign and
    // level.
    s[1][i] = -0.5f * v;
  }
  return s;
}

// Full-scale single-sample impulses at irregular gaps (some shorter than a segment) over a quiet
// bed, alternating in sign and channel.
Signal Impulses(double rate, unsigned seed) {
  std::mt19937 rng(seed);
  // Gaps run from 1 frame to 4 segments, so some impulses fall within one segment of the previous
  // one.
  std::uniform_int_distribution<int> gap(1, 4 * SegLenFor(rate));
  const int frames = static_cast<int>(rate * 0.3);
  Signal s(2, std::vector<float>(frames));
  for (int i = 0; i < frames; ++i) {
    s[0][i] = 0.05f * static_cast<float>(std::sin(i * 0.01));
    s[1][i] = 0.02f;
  }
  int n = 0;
  // n % 2 alternates the channel, and every third impulse is negative.
  for (int i = gap(rng); i < frames; i += gap(rng), ++n) s[n % 2][i] = (n % 3 == 0) ? -1.0f : 1.0f;
  return s;
}

class LimiterCeiling : public ::testing::TestWithParam<double> {};

TEST_P(LimiterCeiling, NoSampleLeavesAboveTheCeilingWhateverTheBlockSize) {
  const double rate = GetParam();
  const Signal signals[] = {NoiseBursts(rate, 7), LoudSquare(rate), Impulses(rate, 11)};
  const char* names[] = {"noise bursts", "+12 dB square", "impulses"};
  for (int s = 0; s < 3; ++s) {
    Signal reference;
    for (int block : {1, 64, 1000}) {
      SCOPED_TRACE(testing::Message() << names[s] << ", block " << block);
      const Signal out = Process(rate, signals[s], block);
      // The 1e-6 relative slack allows only float rounding of the ceiling.
      EXPECT_LE(PeakOf(out), kCeiling * (1.0 + 1e-6));
      // Limiting, not muting: the loudest output comes close to the ceiling.
      EXPECT_GT(PeakOf(out), kCeiling * 0.9);
      // Every block size must give output bit-identical to the first.
      if (reference.empty())
        reference = out;
      else
        EXPECT_EQ(out, reference) << "block splitting changed the output";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, LimiterCeiling, ::testing::Values(44100.0, 48000.0, 88200.0, 192000.0));

TEST(Limiter, BelowTheThresholdOutputIsTheInputDelayedByTwoSegments) {
  for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 192000.0}) {
    SCOPED_TRACE(rate);
    std::mt19937 rng(3);
    // ±0.98 stays just under the 0.98855 ceiling, so no gain reduction may happen.
    std::uniform_real_distribution<float> uni(-0.98f, 0.98f);
    Signal in(2, std::vector<float>(static_cast<int>(rate * 0.05)));
    for (auto& ch : in)
      for (float& v : ch) v = uni(rng);
    const int delay = 2 * SegLenFor(rate);
    VnLimiter* lim = LimiterCreate(static_cast<float>(rate), 2);
    ASSERT_NE(lim, nullptr);
    EXPECT_EQ(LimiterDelayFrames(lim), delay);
    // 37 frames does not divide a segment, so blocks straddle segment boundaries.
    const Signal out = Feed(lim, in, 37);
    LimiterFree(lim);
    for (int c = 0; c < 2; ++c)
      for (size_t i = 0; i < out[c].size(); ++i)
        ASSERT_EQ(out[c][i], i < static_cast<size_t>(delay) ? 0.0f : in[c][i - delay])
            << "channel " << c << " frame " << i;
  }
}

TEST(Limiter, ImpulseFallsAlongTheRaisedCosineHoldsThenRecovers) {
  const double rate = 44100.0;
  const int seg = 66;
  // seg equals SegLenFor(44100) = 66, and the impulse sits at the start of segment 10 over a 0.01
  // bed.
  const int impulseAt = 10 * seg;
  const float bed = 0.01f;
  Signal in(1, std::vector<float>(40 * seg, bed));
  in[0][impulseAt] = 1.0f;
  const Signal out = Process(rate, in, 64);

  // This is the gain that brings the 1.0 impulse down to the ceiling.
  const double held = kCeiling / 1.0;  // the impulse replaces the bed at its frame
  // The impulse comes out two segments later at exactly the ceiling.
  EXPECT_NEAR(out[0][impulseAt + 2 * seg], kCeiling, 1e-6);
  // Gain seen through the quiet bed.
  auto gainAt = [&](int frame) { return out[0][frame] / bed; };
  // The attack spans the whole segment before the delayed impulse.
  const int attackStart = impulseAt + seg;  // the segment played before the impulse's own
  for (int i = 0; i < seg; ++i) {
    // w falls from 1 at the segment's first frame towards 0, so the gain moves from unity to held
    // along half a cosine.
    const double w = (std::cos(i * std::numbers::pi / seg) + 1.0) * 0.5;
    EXPECT_NEAR(gainAt(attackStart + i), held * (1.0 - w) + w, 1e-4) << "attack frame " << i;
  }
  for (int i = 0; i < seg; ++i) {
    // That frame carries the impulse, not the bed.
    if (attackStart + seg + i == impulseAt + 2 * seg) continue;
    EXPECT_NEAR(gainAt(attackStart + seg + i), held, 1e-4) << "hold frame " << i;
  }
  // Each release segment closes 1.5 % of the remaining distance to unity.
  for (int k = 1; k <= 20; ++k) {
    // This is the last frame of the k-th release segment after the hold.
    const int lastFrame = attackStart + (2 + k) * seg - 1;
    // For k = 1 the gain ends at 1 - (1 - held) * 0.985. By k = 20, 0.985^20 ≈ 0.74 of the
    // original reduction remains.
    const double endGain = 1.0 - (1.0 - held) * std::pow(0.985, k);
    const double startGain = 1.0 - (1.0 - held) * std::pow(0.985, k - 1);
    // The ramp ends one step short of the segment's target.
    EXPECT_NEAR(gainAt(lastFrame), endGain - (endGain - startGain) / seg, 2e-4) << "segment " << k;
  }
}

TEST(Limiter, InPlaceMatchesSeparateBuffersEvenWithChannelsCrossed) {
  const Signal in = NoiseBursts(48000.0, 5);
  const Signal expected = Process(48000.0, in, 100);

  Signal buf = in;
  VnLimiter* lim = LimiterCreate(48000.0f, 2);
  for (size_t start = 0; start < buf[0].size(); start += 100) {
    const int n = static_cast<int>(std::min<size_t>(100, buf[0].size() - start));
    float* io[2] = {buf[0].data() + start, buf[1].data() + start};
    LimiterProcess(lim, io, io, n);
  }
  LimiterFree(lim);
  EXPECT_EQ(buf, expected);

  // Output of channel 0 goes where channel 1's input is read from, and the other way round.
  Signal crossed = in;
  lim = LimiterCreate(48000.0f, 2);
  for (size_t start = 0; start < crossed[0].size(); start += 100) {
    const int n = static_cast<int>(std::min<size_t>(100, crossed[0].size() - start));
    const float* src[2] = {crossed[0].data() + start, crossed[1].data() + start};
    // Each channel's output lands on the other's input, so a channel's input must be read before
    // anything writes there. The outputs then come out swapped.
    float* dst[2] = {crossed[1].data() + start, crossed[0].data() + start};
    LimiterProcess(lim, src, dst, n);
  }
  LimiterFree(lim);
  EXPECT_EQ(crossed[1], expected[0]);
  EXPECT_EQ(crossed[0], expected[1]);
}

TEST(Limiter, ResetAfterHeavyLimitingPassesTheNextQuietSignalAtUnity) {
  VnLimiter* lim = LimiterCreate(48000.0f, 2);
  Feed(lim, LoudSquare(48000.0), 256);
  // Reset after heavy limiting must restore unity gain and clear the delay line.
  LimiterReset(lim);

  Signal quiet(2, std::vector<float>(4800));
  for (int i = 0; i < 4800; ++i) quiet[0][i] = quiet[1][i] = 0.3f * static_cast<float>(std::sin(i * 0.05));
  const Signal out = Feed(lim, quiet, 256);
  LimiterFree(lim);
  // The delay is two 72-frame segments at 48 kHz. Before it ends, the cleared delay line gives
  // exact zeros.
  const int delay = 2 * 72;
  for (int i = 0; i < 4800; ++i)
    ASSERT_EQ(out[0][i], i < delay ? 0.0f : quiet[0][i - delay]) << "frame " << i;
}

TEST(Limiter, MeterReportsThePeakOfTheLoudestChannelOnceThenNothing) {
  VnLimiter* lim = LimiterCreate(44100.0f, 2);
  float db = 123.0f;
  // Before any processing nothing is reported, and db is left unchanged.
  EXPECT_EQ(LimiterReadMeter(lim, &db), 0);
  EXPECT_EQ(db, 123.0f);

  Signal in(2, std::vector<float>(500, 0.0f));
  in[0][200] = -0.5f;
  in[1][300] = 0.25f;
  Feed(lim, in, 128);
  ASSERT_EQ(LimiterReadMeter(lim, &db), 1);
  // The peak is taken over both channels by magnitude: 0.5 at frame 200 beats 0.25, giving about
  // -6.02 dB.
  EXPECT_NEAR(db, 20.0 * std::log10(0.5), 1e-4);
  db = 123.0f;
  // A reading consumes the peak, so a second one reports nothing until more audio is processed.
  EXPECT_EQ(LimiterReadMeter(lim, &db), 0);
  EXPECT_EQ(db, 123.0f);

  Feed(lim, Signal(2, std::vector<float>(10, 0.0f)), 10);
  ASSERT_EQ(LimiterReadMeter(lim, &db), 1);
  // A silent block reports the -144 dB floor rather than minus infinity.
  EXPECT_EQ(db, -144.0f);
  LimiterFree(lim);
}

// The editor reads the meter without a lock while the audio thread processes: every reading
// is a real peak of the input, never more than the loudest sample.
TEST(Limiter, MeterReadOnAnotherThreadStaysWithinTheInputsPeak) {
  VnLimiter* lim = LimiterCreate(48000.0f, 2);
  const Signal in = NoiseBursts(48000.0, 21);
  const double peakDb = 20.0 * std::log10(PeakOf(in));
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  std::thread reader([&] {
    float db = 0.0f;
    // Each reported value must lie between the -144 dB floor and the input's own peak.
    while (!done.load())
      if (LimiterReadMeter(lim, &db) && !(db >= -144.0f && db <= peakDb + 1e-4)) ++bad;
  });
  for (int pass = 0; pass < 5; ++pass) Feed(lim, in, 64);
  done = true;
  reader.join();
  EXPECT_EQ(bad.load(), 0);
  LimiterFree(lim);
}

TEST(Limiter, ReleaseBelowThreeMillisecondsActsAsThree) {
  const Signal in = Impulses(44100.0, 2);
  auto withRelease = [&](float ms) {
    VnLimiter* lim = LimiterCreate(44100.0f, 2);
    LimiterSetRelease(lim, ms);
    Signal out = Feed(lim, in, 64);
    LimiterFree(lim);
    return out;
  };
  // Releases of 0.5 ms and -10 ms must match 3 ms. 100 ms must differ, which shows the setting
  // takes effect.
  const Signal three = withRelease(3.0f);
  EXPECT_EQ(withRelease(0.5f), three);
  EXPECT_EQ(withRelease(-10.0f), three);
  EXPECT_NE(withRelease(100.0f), three);
}

TEST(Limiter, RatesTooLowForASegmentStillProcessAndHoldTheCeiling) {
  // 500 Hz gives 0.75 frames per segment, and 0, 1 and NaN give none. The segment is then one
  // frame, so the delay is 2.
  for (float rate : {500.0f, 1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(rate);
    VnLimiter* lim = LimiterCreate(rate, 2);
    ASSERT_NE(lim, nullptr);
    EXPECT_EQ(LimiterDelayFrames(lim), 2);
    // The square is built for 8 kHz, since only the ceiling is checked here.
    const Signal out = Feed(lim, LoudSquare(8000.0), 7);
    EXPECT_LE(PeakOf(out), kCeiling * (1.0 + 1e-6));
    LimiterFree(lim);
  }
}

TEST(Limiter, NonFiniteInputNeitherLeavesNorStaysInTheState) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 0.2 is below the ceiling, so once the limiter has recovered the output equals the input
  // exactly.
  Signal in(2, std::vector<float>(4410, 0.2f));
  in[0][100] = inf;
  in[1][101] = -inf;
  in[0][500] = nan;
  VnLimiter* lim = LimiterCreate(44100.0f, 2);
  const Signal out = Feed(lim, in, 64);
  float db = 0.0f;
  // A reading is pending, and it must be finite despite the infinite and NaN samples.
  ASSERT_EQ(LimiterReadMeter(lim, &db), 1);
  LimiterFree(lim);
  EXPECT_TRUE(std::isfinite(db));
  // Every output sample is finite, and from frame 1000 on the gain is back at exactly unity.
  for (const auto& ch : out)
    for (float v : ch) ASSERT_TRUE(std::isfinite(v));
  // Afterwards the limiter is transparent again.
  for (int c = 0; c < 2; ++c)
    for (int i = 1000; i < 4410; ++i) ASSERT_EQ(out[c][i], 0.2f) << "channel " << c << " frame " << i;
}

TEST(Limiter, CreationRefusesBadChannelCountsAndFailedAllocations) {
  // 0 and 9 channels are refused.
  EXPECT_EQ(LimiterCreate(44100.0f, 0), nullptr);
  EXPECT_EQ(LimiterCreate(44100.0f, 9), nullptr);
  for (int failAt = 0; failAt < 2; ++failAt) {
    // Failing only the first allocation, then only the second, must each make creation return
    // null.
    FailingAllocations failing(failAt, FailingAllocations::kMem, FailingAllocations::kThatOneOnly);
    EXPECT_EQ(LimiterCreate(44100.0f, 2), nullptr) << "allocation " << failAt << " failing";
  }
}

}  // namespace
