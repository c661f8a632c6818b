/*
 * Exercises the real-time analyser. Samples arrive in blocks of any size and fill a frame of the
 * config's fftSize frames. Each completed frame is turned into per-band dB levels, and the
 * analyser holds the maximum per band over frames and channels until RtaReadLevels returns it with
 * 1; that read restarts the hold. The helpers below build sines, feed a signal in fixed blocks and
 * read back one reading. The tests cover level accuracy, timing, reset, broken samples,
 * allocations, creation failures and how FFT tables are cached.
 */
#include "effect/dsp/VnRta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "common/util/VnAlloc.h"
#include "effect/dsp/VnFft.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FailingAllocations.h"

namespace {

using Levels = std::vector<float>;
using Signal = std::vector<std::vector<float>>;  // [channel][frame]

// The level a full-scale sine at a band centre should read, worked out from first principles:
// a Hann-windowed sine of amplitude 1 puts 3N/32 of power per frame sample into its positive
// bins, the band's filter passes it whole, the correction trades the filter's noise bandwidth
// (pi/6 / sin(pi/6) of the ideal one for a third-order Butterworth) for the ideal bandwidth and
// scales the frame to 4096 points, and the read-out subtracts its fixed 29.6174 dB.
const double kFullScaleSineDb = 10.0 * std::log10(3.0 * 4096 / 32) +
                                10.0 * std::log10(std::sin(std::numbers::pi / 6) / (std::numbers::pi / 6)) -
                                29.6174;

// Sample i is taken at time (startFrame + i) / rate, so a later call starting where the last one
// ended continues the same phase.
std::vector<float> Sine(double rate, double hz, int frames, double amplitude, int startFrame = 0) {
  std::vector<float> s(frames);
  for (int i = 0; i < frames; ++i)
    s[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * (startFrame + i) / rate));
  return s;
}

// Feeds every channel in blocks of block frames, with a shorter last block; 4096 frames in blocks
// of 1000 give four of 1000 and one of 96. Every channel must be as long as the first, and there
// must be at most kRtaMaxChannels of them.
void Feed(VnRta* rta, const Signal& signal, int block) {
  const int frames = static_cast<int>(signal[0].size());
  for (int start = 0; start < frames; start += block) {
    const float* ch[kRtaMaxChannels];
    for (size_t c = 0; c < signal.size(); ++c) ch[c] = signal[c].data() + start;
    RtaAddSamples(rta, ch, std::min(block, frames - start));
  }
}

// Empty when there was no new reading.
Levels Read(VnRta* rta) {
  // The buffer is sized to the config's band count so that every band has a slot.
  Levels levels(rta->config.bandCount);
  if (!RtaReadLevels(rta, levels.data())) return {};
  return levels;
}

// max_element gives the first of equal maxima, so ties go to the lower band.
int Loudest(const Levels& levels) {
  return static_cast<int>(std::max_element(levels.begin(), levels.end()) - levels.begin());
}

// One frame of a sine of the given amplitude at hz, read back.
Levels ReadSine(VnRta* rta, double hz, double amplitude) {
  // Exactly one frame fed as one block, so an analyser starting at a frame boundary after a read
  // reports this sine alone.
  const int n = rta->config.fftSize;
  Feed(rta, {Sine(rta->config.sampleRate, hz, n, amplitude)}, n);
  return Read(rta);
}

// The same analyser serves every band, which works because each ReadSine read restarts the hold
// before the next band's sine.
TEST(Rta, ASineAtEachBandCentreReadsInItsBandAtTheSameLevelAtEveryRate) {
  const float rates[] = {44100.0f, 48000.0f, 96000.0f};
  std::vector<Levels> perRate;
  for (float rate : rates) {
    SCOPED_TRACE(testing::Message() << rate << " Hz");
    const RtaBandConfig* config = RtaSelectConfig(rate);
    ASSERT_EQ(config->sampleRate, rate);
    VnRta* rta = RtaCreate(1, config, 1);
    ASSERT_NE(rta, nullptr);
    Levels own(config->bandCount);
    for (int b = 0; b < config->bandCount; ++b) {
      SCOPED_TRACE(testing::Message() << "band " << b << " (" << config->centres[b] << " Hz)");
      const Levels levels = ReadSine(rta, config->centres[b], 1.0);
      ASSERT_FALSE(levels.empty());
      own[b] = levels[b];
      if (config->centres[b] >= 100.0f) {
        EXPECT_EQ(Loudest(levels), b);
        EXPECT_NEAR(levels[b], kFullScaleSineDb, 0.5);
      } else {
        // Below 100 Hz a band is narrower than two bins: the sine may land in a neighbour.
        EXPECT_LE(std::abs(Loudest(levels) - b), 1);
      }
    }
    perRate.push_back(own);
    RtaFree(rta);
  }
  // Assumes each of the three configs has at least 31 bands. Bands under 100 Hz at 44.1 kHz are
  // skipped, as in the loop above.
  for (int b = 0; b < 31; ++b) {
    if (RtaSelectConfig(44100.0f)->centres[b] < 100.0f) continue;
    const float lo = std::min({perRate[0][b], perRate[1][b], perRate[2][b]});
    const float hi = std::max({perRate[0][b], perRate[1][b], perRate[2][b]});
    EXPECT_LT(hi - lo, 0.5f) << "band " << b;
  }
}

// Band 17 holds the 1 kHz sine in the 48 kHz config. Amplitude 0.1 is 20 × log10(0.1) = −20 dB and
// 0.001 is −60 dB, so the levels behave as power in dB.
TEST(Rta, QuieterSinesReadProportionallyLower) {
  VnRta* rta = RtaCreate(1, RtaSelectConfig(48000.0f), 1);
  const float full = ReadSine(rta, 1000.0, 1.0)[17];
  EXPECT_NEAR(ReadSine(rta, 1000.0, 0.1)[17], full - 20.0f, 0.01);
  EXPECT_NEAR(ReadSine(rta, 1000.0, 0.001)[17], full - 60.0f, 0.01);
  RtaFree(rta);
}

TEST(Rta, SilenceReadsTheNoiseFloorNeverMinusInfinity) {
  for (float rate : {8000.0f, 44100.0f, 192000.0f}) {
    const RtaBandConfig* config = RtaSelectConfig(rate);
    VnRta* rta = RtaCreate(2, config, 1);
    // fftSize frames of zeros in 512-frame blocks complete exactly one frame. The levels must stay
    // finite yet below −150 dB, so the log never sees zero power.
    Feed(rta, Signal(2, std::vector<float>(config->fftSize, 0.0f)), 512);
    const Levels levels = Read(rta);
    ASSERT_EQ(levels.size(), static_cast<size_t>(config->bandCount));
    for (float db : levels) {
      EXPECT_TRUE(std::isfinite(db)) << rate;
      EXPECT_LT(db, -150.0f) << rate;
    }
    RtaFree(rta);
  }
}

TEST(Rta, ANewReadingEveryFrameAndNoneInBetween) {
  const RtaBandConfig* config = RtaSelectConfig(44100.0f);
  ASSERT_EQ(config->fftSize, 4096);
  VnRta* rta = RtaCreate(1, config, 1);
  const std::vector<float> sine = Sine(44100.0, 440.0, 5 * 4096, 0.5);
  float levels[kRtaMaxBands];
  int fed = 0;
  int readings = 0;
  while (fed < static_cast<int>(sine.size())) {
    const int block = std::min(100, static_cast<int>(sine.size()) - fed);
    const float* ch[] = {sine.data() + fed};
    // A 100-frame block completes a frame only when it crosses a multiple of 4096. For example,
    // fed = 4000 gives 4100 / 4096 = 1 > 4000 / 4096 = 0, and only then may the read report 1.
    const bool completes = (fed + block) / 4096 > fed / 4096;
    RtaAddSamples(rta, ch, block);
    fed += block;
    ASSERT_EQ(RtaReadLevels(rta, levels), completes ? 1 : 0) << "after " << fed << " samples";
    readings += completes;
  }
  // 5 × 4096 frames make exactly five frames.
  EXPECT_EQ(readings, 5);
  RtaFree(rta);
}

TEST(Rta, HoldsTheLoudestFrameUntilReadThenStartsAfresh) {
  const RtaBandConfig* config = RtaSelectConfig(48000.0f);
  VnRta* rta = RtaCreate(1, config, 1);
  const int n = config->fftSize;
  float untouched[kRtaMaxBands];
  std::fill_n(untouched, kRtaMaxBands, 7.0f);
  // Before any frame completes, a read returns 0 and leaves the output untouched.
  ASSERT_EQ(RtaReadLevels(rta, untouched), 0);
  EXPECT_EQ(untouched[0], 7.0f);

  // Three frames: a loud 1 kHz, a quieter 4 kHz, silence. One read reports the most of each band.
  Feed(rta, {Sine(48000.0, 1000.0, n, 1.0)}, 1000);
  Feed(rta, {Sine(48000.0, 4000.0, n, 0.1)}, 1000);
  Feed(rta, {std::vector<float>(n, 0.0f)}, 1000);
  const Levels held = Read(rta);
  ASSERT_FALSE(held.empty());
  // Band 17 keeps the loud 1 kHz frame and band 23 the 4 kHz frame, 20 dB lower for amplitude 0.1,
  // even though later frames were quieter in both bands.
  EXPECT_NEAR(held[17], kFullScaleSineDb, 0.1);
  EXPECT_NEAR(held[23], kFullScaleSineDb - 20.0, 0.1);

  // After the read the hold starts again from the next frame alone.
  const Levels next = ReadSine(rta, 1000.0, 0.01);
  EXPECT_NEAR(next[17], kFullScaleSineDb - 40.0, 0.1);
  // Band 23 now sees only leakage from the 0.01 sine at 1 kHz, far below the 4 kHz level held
  // before the read.
  EXPECT_LT(next[23], kFullScaleSineDb - 80.0);
  RtaFree(rta);
}

TEST(Rta, ReadsTheLoudestChannelPerBand) {
  const RtaBandConfig* config = RtaSelectConfig(44100.0f);
  const int n = config->fftSize;
  VnRta* rta = RtaCreate(2, config, 1);
  // Channel 0 carries 1 kHz at full scale and channel 1 carries 4 kHz at half amplitude, about
  // −6.02 dB. Each band reports the louder channel.
  Feed(rta, {Sine(44100.0, 1000.0, n, 1.0), Sine(44100.0, 4000.0, n, 0.5)}, n);
  const Levels levels = Read(rta);
  ASSERT_FALSE(levels.empty());
  EXPECT_NEAR(levels[17], kFullScaleSineDb, 0.1);
  EXPECT_NEAR(levels[23], kFullScaleSineDb + 20.0 * std::log10(0.5), 0.1);
  RtaFree(rta);
}

TEST(Rta, BlockSizeDoesNotChangeTheReadings) {
  const RtaBandConfig* config = RtaSelectConfig(22050.0f);
  const int n = config->fftSize;
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
  Signal noise(2, std::vector<float>(3 * n + 777));
  for (auto& ch : noise)
    for (float& v : ch) v = uni(rng);

  std::vector<Levels> results;
  // Blocks of the whole length, 1, 13 and 1000 frames must give bit-identical readings. Every run
  // leaves 777 frames pending in fill.
  for (int block : {3 * n + 777, 1, 13, 1000}) {
    VnRta* rta = RtaCreate(2, config, 1);
    Feed(rta, noise, block);
    results.push_back(Read(rta));
    EXPECT_EQ(rta->fill, 777) << "block " << block;
    RtaFree(rta);
  }
  ASSERT_FALSE(results[0].empty());
  for (size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i], results[0]);
}

TEST(Rta, ResetDropsThePartialFrameAndTheHeldReading) {
  const RtaBandConfig* config = RtaSelectConfig(48000.0f);
  const int n = config->fftSize;
  VnRta* fresh = RtaCreate(1, config, 1);
  const Levels expected = ReadSine(fresh, 2000.0, 0.3);
  RtaFree(fresh);

  VnRta* rta = RtaCreate(1, config, 1);
  // 1.5 frames at 300 Hz leave one held reading and half a frame pending. After the reset, no
  // reading is pending, and the next frame must equal a fresh analyser's exactly. So neither the
  // hold nor the half frame, which would shift the frame boundary, survives.
  Feed(rta, {Sine(48000.0, 300.0, n + n / 2, 1.0)}, 256);
  RtaReset(rta);
  EXPECT_TRUE(Read(rta).empty());
  EXPECT_EQ(ReadSine(rta, 2000.0, 0.3), expected);
  RtaFree(rta);
}

TEST(Rta, NonFiniteAndHugeSamplesNeitherReachTheReadingNorStay) {
  const RtaBandConfig* config = RtaSelectConfig(44100.0f);
  const int n = config->fftSize;
  VnRta* fresh = RtaCreate(1, config, 1);
  const Levels expected = ReadSine(fresh, 1000.0, 0.2);
  RtaFree(fresh);

  VnRta* rta = RtaCreate(1, config, 1);
  std::vector<float> bad = Sine(44100.0, 1000.0, n, 0.2);
  bad[10] = std::numeric_limits<float>::quiet_NaN();
  bad[20] = std::numeric_limits<float>::infinity();
  bad[30] = -std::numeric_limits<float>::infinity();
  bad[40] = 1e30f;
  // NaN, ±infinity and 1e30 in one frame must still give finite levels. The next clean frame must
  // then match a fresh analyser bit for bit, so nothing keeps a trace of them.
  Feed(rta, {bad}, n);
  const Levels levels = Read(rta);
  ASSERT_FALSE(levels.empty());
  for (float db : levels) EXPECT_TRUE(std::isfinite(db));
  EXPECT_EQ(ReadSine(rta, 1000.0, 0.2), expected);
  RtaFree(rta);
}

TEST(Rta, FeedingReadingAndResettingAllocateNothing) {
  const RtaBandConfig* config = RtaSelectConfig(96000.0f);
  VnRta* rta = RtaCreate(2, config, 1);
  const Signal signal(2, Sine(96000.0, 500.0, config->fftSize * 2, 0.5));
  float levels[kRtaMaxBands];
  // The counter spans only feeding two frames, one read and one reset; creation and freeing lie
  // outside it.
  AllocationCounter counter;
  Feed(rta, signal, 512);
  EXPECT_EQ(RtaReadLevels(rta, levels), 1);
  RtaReset(rta);
  EXPECT_EQ(counter.Allocations(), 0);
  RtaFree(rta);
}

TEST(Rta, CreationRefusesBadArgumentsAndFailedAllocations) {
  const RtaBandConfig* config = RtaSelectConfig(44100.0f);
  // Zero channels, 9 channels and a null config are each refused.
  EXPECT_EQ(RtaCreate(0, config, 1), nullptr);
  EXPECT_EQ(RtaCreate(9, config, 1), nullptr);
  EXPECT_EQ(RtaCreate(2, nullptr, 1), nullptr);
  VnRta* rta = RtaCreate(2, config, 0);
  ASSERT_NE(rta, nullptr);
  // A history length of 0 is raised to 1, and RtaFree accepts null.
  EXPECT_EQ(rta->historyLength, 1);
  RtaFree(rta);
  RtaFree(nullptr);

  // Failing only the first, or only the second, allocation must make creation return null.
  for (int failAt = 0; failAt < 2; ++failAt) {
    FailingAllocations failing(failAt, FailingAllocations::kMem, FailingAllocations::kThatOneOnly);
    EXPECT_EQ(RtaCreate(2, config, 1), nullptr) << "allocation " << failAt << " failing";
  }
}

// A band without weights sums its bins plainly: the same as weights of 1.
TEST(Rta, AnUnweightedBandSumsItsBinsPlainly) {
  const RtaBandConfig* base = RtaSelectConfig(48000.0f);
  const std::vector<float> ones(11, 1.0f);
  // The two bands differ only in their weight flag and pointer: eleven weights of 1 against none.
  const RtaBand weighted = {80, 11, 1, ones.data(), 0.5f};
  const RtaBand plain = {80, 11, 0, nullptr, 0.5f};
  const float centre = 1000.0f;
  const RtaBandConfig withWeights = {48000.0f, base->fftSize, 1.0f / 3.0f, 1, &centre, &weighted};
  const RtaBandConfig withoutWeights = {48000.0f, base->fftSize, 1.0f / 3.0f, 1, &centre, &plain};
  VnRta* a = RtaCreate(1, &withWeights, 1);
  VnRta* b = RtaCreate(1, &withoutWeights, 1);
  // The same 960 Hz sine goes through each one-band analyser, and the two readings must be
  // bit-identical.
  const Levels la = ReadSine(a, 960.0, 0.5);
  const Levels lb = ReadSine(b, 960.0, 0.5);
  ASSERT_EQ(la.size(), 1u);
  EXPECT_EQ(la, lb);
  RtaFree(a);
  RtaFree(b);
}

// The editor reads without a lock while the audio thread feeds: whatever a read catches, every
// level is a finite number and a reading is never lost for good.
TEST(Rta, AReaderOnAnotherThreadSeesFiniteLevels) {
  const RtaBandConfig* config = RtaSelectConfig(44100.0f);
  VnRta* rta = RtaCreate(2, config, 1);
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
  Signal noise(2, std::vector<float>(config->fftSize * 30));
  for (auto& ch : noise)
    for (float& v : ch) v = uni(rng);

  std::atomic<bool> done{false};
  std::atomic<bool> allFinite{true};
  std::thread reader([&] {
    float levels[kRtaMaxBands];
    while (!done.load()) {
      if (RtaReadLevels(rta, levels))
        for (int b = 0; b < config->bandCount; ++b)
          if (!std::isfinite(levels[b])) allFinite = false;
    }
  });
  // Thirty frames are fed in 64-frame blocks while the reader polls. The reader only records
  // whether any level it got was non-finite.
  Feed(rta, noise, 64);
  done = true;
  reader.join();
  EXPECT_TRUE(allFinite);
  // The racing reads leave the flag usable: one more frame gives a reading.
  Feed(rta, Signal(2, std::vector<float>(config->fftSize, 0.1f)), 1000);
  EXPECT_FALSE(Read(rta).empty());
  RtaFree(rta);
}

// An FFT size no other test in this program uses, so its table is not yet cached.
constexpr int kUncachedSize = 256;

TEST(Rta, AFailedTwiddleTableDisablesTheAnalyserAndTheProcessGoesOn) {
  const float weights[] = {1.0f, 1.0f, 1.0f};
  const RtaBand band = {10, 3, 1, weights, 0.0f};
  const float centre = 1000.0f;
  const RtaBandConfig config = {25600.0f, kUncachedSize, 1.0f / 3.0f, 1, &centre, &band};

  // The hook fails only allocations of 2 × 256 floats, the size the test takes this FFT's twiddle
  // table to need, and hands every other size to malloc. So creation succeeds, but without a
  // table.
  gMemAllocHook = [](int size) -> void* {
    return size == 2 * kUncachedSize * static_cast<int>(sizeof(float)) ? nullptr : std::malloc(size);
  };
  VnRta* rta = RtaCreate(1, &config, 1);
  // Clearing the hook right away keeps any later allocation from failing.
  gMemAllocHook = nullptr;
  ASSERT_NE(rta, nullptr);
  // The analyser exists but is disabled: four frames of a sine give no reading and leave level at
  // 5.
  EXPECT_FALSE(RtaIsEnabled(rta));
  const std::vector<float> sine = Sine(25600.0, 1000.0, 4 * kUncachedSize, 1.0);
  const float* ch[] = {sine.data()};
  RtaAddSamples(rta, ch, static_cast<int>(sine.size()));
  float level = 5.0f;
  EXPECT_EQ(RtaReadLevels(rta, &level), 0);
  EXPECT_EQ(level, 5.0f);
  RtaFree(rta);

  // Once memory is there again, a new analyser of that size works.
  rta = RtaCreate(1, &config, 1);
  ASSERT_TRUE(RtaIsEnabled(rta));
  RtaAddSamples(rta, ch, kUncachedSize);
  EXPECT_EQ(RtaReadLevels(rta, &level), 1);
  EXPECT_TRUE(std::isfinite(level));
  RtaFree(rta);
}

// An analyser holds its FFT table while it lives; freeing it gives the table back.
TEST(Rta, HoldsItsTableUntilFreed) {
  constexpr int kSize = 128;  // a size no other test of this program holds
  const float weights[] = {1.0f, 1.0f, 1.0f};
  const RtaBand band = {10, 3, 1, weights, 0.0f};
  const float centre = 1000.0f;
  const RtaBandConfig config = {12800.0f, kSize, 1.0f / 3.0f, 1, &centre, &band};
  VnRta* rta = RtaCreate(1, &config, 1);
  ASSERT_TRUE(RtaIsEnabled(rta));
  // This frees the cached tables that no analyser holds; the 128-point table stays because rta
  // holds it.
  FftFreeUnusedTwiddles();
  {
    // With every allocation failing, FftTwiddles can only return the cached table, and that must
    // be the analyser's own. The reference this lookup takes is released again.
    FailingAllocations none(0);
    const float* cached = FftTwiddles(kSize);
    EXPECT_EQ(cached, rta->twiddles);
    FftReleaseTwiddles(cached);
  }
  const std::vector<float> sine = Sine(12800.0, 1000.0, kSize, 1.0);
  const float* ch[] = {sine.data()};
  RtaAddSamples(rta, ch, kSize);
  float level = 0.0f;
  EXPECT_EQ(RtaReadLevels(rta, &level), 1);
  EXPECT_TRUE(std::isfinite(level));
  RtaFree(rta);

  // Once RtaFree has run the table is unused, so it is freed here, and a lookup that cannot
  // allocate returns null.
  FftFreeUnusedTwiddles();
  FailingAllocations none(0);
  EXPECT_EQ(FftTwiddles(kSize), nullptr);
}

}  // namespace
