#include "effect/dsp/SwitchDelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "effect/dsp/DelayBank.h"
#include "tests/support/FailingAllocations.h"

namespace {

// A signal with no zeros and no repeats, so silence and misalignment both show.
std::vector<float> Signal(int frames, float seed = 0.0f) {
  std::vector<float> x(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) x[i] = 0.5f + 0.25f * std::sin(0.013f * i + seed) + 1e-4f * i;
  return x;
}

// Runs the whole signal in calls of the given sizes (cycled), in place when asked.
std::vector<float> Process(SwitchDelayLine* line, const std::vector<float>& in,
                           std::vector<int> blocks, bool inPlace = false) {
  std::vector<float> out(in.size());
  if (inPlace) out = in;
  size_t done = 0, b = 0;
  while (done < in.size()) {
    const int n = std::min<int>(blocks[b++ % blocks.size()], static_cast<int>(in.size() - done));
    SwitchDelayLineProcess(line, inPlace ? out.data() + done : in.data() + done, out.data() + done,
                           n);
    done += static_cast<size_t>(n);
  }
  return out;
}

int FindImpulse(const std::vector<float>& out) {
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i] != 0.0f) return static_cast<int>(i);
  return -1;
}

// The look-ahead of a section at the usual rates: trunc(rate x ms / 1000) frames, in a line
// whose maximum is 5 ms.
TEST(SwitchDelayLineTest, ImpulseComesOutAfterTheLookAhead) {
  const int rates[] = {44100, 48000, 88200, 96000, 192000};
  for (int rate : rates) {
    for (int look = 0; look < kLookAheadCount; ++look) {
      const int ms = static_cast<int>(LookAheadMs(look));
      const int expected = rate * ms / 1000;
      for (int smooth = 0; smooth < 2; ++smooth) {
        SwitchDelayLinePtr line(NewSwitchDelayLine(rate * 5 / 1000, 0));
        ASSERT_TRUE(line);
        SwitchDelayLineSetFadeLength(line.get(), rate * 4 / 1000);
        if (smooth)
          SwitchDelayLineSetDelaySmooth(line.get(), expected);
        else
          SwitchDelayLineSetDelay(line.get(), expected);
        // Let a crossfade finish on silence before the impulse.
        const int change = expected + kDelayLineCrossfadeLengths * rate * 4 / 1000;
        Process(line.get(), std::vector<float>(static_cast<size_t>(change), 0.0f), {64});
        std::vector<float> impulse(3000, 0.0f);
        impulse[17] = 1.0f;
        const std::vector<float> out = Process(line.get(), impulse, {13, 1, 1000, 64});
        EXPECT_EQ(FindImpulse(out) - 17, expected)
            << rate << " Hz, " << ms << " ms, smooth " << smooth;
        EXPECT_EQ(out[17 + expected], 1.0f);
      }
    }
  }
}

TEST(SwitchDelayLineTest, RingIsThePowerOfTwoAboveTheMaximum) {
  const struct {
    int max, size;
  } cases[] = {{220, 256}, {240, 256}, {255, 256}, {256, 512}, {960, 1024}, {0, 2}};
  for (const auto& c : cases) {
    SwitchDelayLinePtr line(NewSwitchDelayLine(c.max, 0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->size, c.size) << c.max;
    EXPECT_EQ(line->mask, c.size - 1);
  }
}

TEST(SwitchDelayLineTest, RequestsBeyondTheMaximumAreCut) {
  for (int request : {221, 100000, -1, -50}) {
    SwitchDelayLinePtr line(NewSwitchDelayLine(220, 0));
    SwitchDelayLineSetDelay(line.get(), request);
    std::vector<float> impulse(600, 0.0f);
    impulse[3] = 1.0f;
    EXPECT_EQ(FindImpulse(Process(line.get(), impulse, {64})) - 3, 220) << request;
  }
  SwitchDelayLinePtr line(NewSwitchDelayLine(220, 999));
  EXPECT_EQ(line->delay, 220);
}

// The weight of the new alignment in the k-th frame of a crossfade of L frames.
double Weight(int k, int L) { return static_cast<double>(k + 1) / L; }

// 0 -> 220 frames with a 176-frame fade length: the input plays undelayed while the line fills
// for 220 frames, then the undelayed and the delayed signal crossfade. What the ring held from
// before the delay was 0 is never heard.
TEST(SwitchDelayLineTest, CrossfadeFromZeroFillsThenMixesBothAlignments) {
  const int F = 176, D = 220, L = kDelayLineCrossfadeLengths * F;
  const int frames = D + L + 300;
  const std::vector<float> x = Signal(frames);
  for (bool inPlace : {false, true}) {
    for (std::vector<int> blocks : {std::vector<int>{frames}, {1}, {13}, {64, 1000}}) {
      SwitchDelayLinePtr line(NewSwitchDelayLine(D, 100));
      SwitchDelayLineSetFadeLength(line.get(), F);
      Process(line.get(), Signal(300, 2.0f), {100});  // stored at delay 100, never heard
      SwitchDelayLineSetDelay(line.get(), 0);
      Process(line.get(), Signal(50, 4.0f), {50});
      SwitchDelayLineSetDelaySmooth(line.get(), D);
      const std::vector<float> out = Process(line.get(), x, blocks, inPlace);
      for (int i = 0; i < frames; ++i) {
        double expected;
        if (i < D)
          expected = x[i];
        else if (i < D + L)
          expected = x[i] + Weight(i - D, L) * (x[i - D] - x[i]);
        else
          expected = x[i - D];
        ASSERT_NEAR(out[i], expected, 2e-6)
            << "frame " << i << ", block " << blocks[0] << (inPlace ? ", in place" : "");
      }
      EXPECT_EQ(line->delay, D);
    }
  }
}

// Between two delays the old alignment crossfades into the new one, both read from audio that
// was stored all along.
TEST(SwitchDelayLineTest, CrossfadeBetweenDelays) {
  const struct { int from, to; } cases[] = {{100, 40}, {40, 100}, {100, 0}};
  const int F = 64, L = kDelayLineCrossfadeLengths * F;
  for (const auto& c : cases) {
    SwitchDelayLinePtr line(NewSwitchDelayLine(240, c.from));
    SwitchDelayLineSetFadeLength(line.get(), F);
    const std::vector<float> x = Signal(300 + L + 200);
    Process(line.get(), std::vector<float>(x.begin(), x.begin() + 300), {300});
    SwitchDelayLineSetDelaySmooth(line.get(), c.to);
    const std::vector<float> tail(x.begin() + 300, x.end());
    const std::vector<float> out = Process(line.get(), tail, {7});
    for (int k = 0; k < static_cast<int>(tail.size()); ++k) {
      const int i = 300 + k;
      const double expected =
          k < L ? x[i - c.from] + Weight(k, L) * (x[i - c.to] - x[i - c.from]) : x[i - c.to];
      ASSERT_NEAR(out[k], expected, 2e-6) << c.from << " -> " << c.to << ", frame " << k;
    }
  }
}

// A steady level stays where it is through every change of delay, smoothed or filling from 0:
// the change never passes through silence (which a stage after the line that cuts the signal's
// own frequencies would let through as a burst).
TEST(SwitchDelayLineTest, ALevelHoldsThroughEveryChange) {
  const int F = 192, maxDelay = 240;
  const int delays[] = {0, 48, 96, 240};
  for (int from : delays) {
    for (int to : delays) {
      SwitchDelayLinePtr line(NewSwitchDelayLine(maxDelay, from));
      SwitchDelayLineSetFadeLength(line.get(), F);
      Process(line.get(), std::vector<float>(500, 0.5f), {64});
      SwitchDelayLineSetDelaySmooth(line.get(), to);
      const size_t frames = static_cast<size_t>(to + kDelayLineCrossfadeLengths * F + 100);
      const std::vector<float> out = Process(line.get(), std::vector<float>(frames, 0.5f), {64, 7});
      for (size_t i = 0; i < frames; ++i)
        ASSERT_NEAR(out[i], 0.5f, 1e-6) << from << " -> " << to << ", frame " << i;
      EXPECT_EQ(line->delay, to);
    }
  }
}

// The ring holds what was stored before the delay became 0; switching back at once must not
// play it.
TEST(SwitchDelayLineTest, ImmediateSwitchFromZeroPlaysNoStaleAudio) {
  SwitchDelayLinePtr line(NewSwitchDelayLine(240, 100));
  Process(line.get(), Signal(500, 1.0f), {64});
  SwitchDelayLineSetDelay(line.get(), 0);
  const std::vector<float> x = Signal(300);
  EXPECT_EQ(Process(line.get(), x, {64}), x);
  SwitchDelayLineSetDelay(line.get(), 100);
  const std::vector<float> y = Signal(400, 3.0f);
  const std::vector<float> out = Process(line.get(), y, {64});
  for (int i = 0; i < 100; ++i) ASSERT_EQ(out[i], 0.0f) << i;
  for (int i = 100; i < 400; ++i) ASSERT_EQ(out[i], y[i - 100]) << i;
}

TEST(SwitchDelayLineTest, SameDelayWithCrossfadeChangesNothing) {
  SwitchDelayLinePtr line(NewSwitchDelayLine(240, 50));
  const std::vector<float> x = Signal(600);
  Process(line.get(), std::vector<float>(x.begin(), x.begin() + 200), {200});
  SwitchDelayLineSetDelaySmooth(line.get(), 50);
  const std::vector<float> out =
      Process(line.get(), std::vector<float>(x.begin() + 200, x.end()), {64});
  for (int k = 0; k < 400; ++k) ASSERT_EQ(out[k], x[200 + k - 50]) << k;
  EXPECT_EQ(line->pending, 0);
}

TEST(SwitchDelayLineTest, RequestDuringACrossfadeWaitsForItsEnd) {
  const int F = 32;
  SwitchDelayLinePtr line(NewSwitchDelayLine(240, 0));
  SwitchDelayLineSetFadeLength(line.get(), F);
  SwitchDelayLineSetDelaySmooth(line.get(), 100);
  std::vector<float> block(10, 0.25f);
  SwitchDelayLineProcess(line.get(), block.data(), block.data(), 10);
  SwitchDelayLineSetDelay(line.get(), 50);
  // The rest of the change (filling for 100 frames, then the crossfade), ending exactly on a
  // call boundary.
  std::vector<float> rest(100 + kDelayLineCrossfadeLengths * F - 10, 0.25f);
  SwitchDelayLineProcess(line.get(), rest.data(), rest.data(), static_cast<int>(rest.size()));
  EXPECT_EQ(line->delay, 100);
  EXPECT_EQ(line->crossfadeLeft, 0);
  EXPECT_EQ(line->pending, 1);
  SwitchDelayLineProcess(line.get(), block.data(), block.data(), 1);
  EXPECT_EQ(line->delay, 50);
  EXPECT_EQ(line->pending, 0);
}

TEST(SwitchDelayLineTest, FadeLengthZeroSwitchesAtOnce) {
  SwitchDelayLinePtr line(NewSwitchDelayLine(240, 0));
  SwitchDelayLineSetFadeLength(line.get(), 0);
  SwitchDelayLineSetDelaySmooth(line.get(), 30);
  std::vector<float> impulse(100, 0.0f);
  impulse[0] = 1.0f;
  EXPECT_EQ(FindImpulse(Process(line.get(), impulse, {100})), 30);
}

TEST(SwitchDelayLineTest, ClearSilencesTheRingButKeepsTheDelay) {
  SwitchDelayLinePtr line(NewSwitchDelayLine(240, 60));
  Process(line.get(), Signal(200), {200});
  SwitchDelayLineClear(line.get());
  const std::vector<float> out = Process(line.get(), std::vector<float>(100, 1.0f), {100});
  EXPECT_EQ(FindImpulse(out), 60);
}

// A clear in the middle of a crossfade (an engine reset after its look-ahead changed) leaves
// nothing to fade: the line stands at the crossfade's target at once, and a request made then
// is taken at the next call instead of after a fade of silence.
TEST(SwitchDelayLineTest, ClearEndsARunningCrossfadeAtItsTarget) {
  for (int done : {40, 400}) {  // while the line fills, while it crossfades
    SCOPED_TRACE(done);
    SwitchDelayLinePtr line(NewSwitchDelayLine(240, 0));
    SwitchDelayLineSetFadeLength(line.get(), 176);
    SwitchDelayLineSetDelaySmooth(line.get(), 220);
    Process(line.get(), Signal(done), {64});
    SwitchDelayLineClear(line.get());
    EXPECT_EQ(line->crossfadeLeft, 0);
    EXPECT_EQ(line->delay, 220);
    SwitchDelayLineSetDelay(line.get(), 48);
    std::vector<float> impulse(400, 0.0f);
    impulse[5] = 1.0f;
    const std::vector<float> out = Process(line.get(), impulse, {64});
    EXPECT_EQ(FindImpulse(out), 5 + 48);
    EXPECT_EQ(out[5 + 48], 1.0f);
  }
}

// A request still waiting when the line is cleared (an engine reset before its next block)
// becomes the delay at once: an empty line has nothing to fade, and a crossfade would only dip
// the first signal after the reset.
TEST(SwitchDelayLineTest, ClearTakesAWaitingRequestAtOnce) {
  SwitchDelayLinePtr line(NewSwitchDelayLine(240, 0));
  SwitchDelayLineSetFadeLength(line.get(), 176);
  Process(line.get(), Signal(100), {64});
  SwitchDelayLineSetDelaySmooth(line.get(), 96);
  SwitchDelayLineClear(line.get());
  EXPECT_EQ(line->delay, 96);
  EXPECT_EQ(line->pending, 0);
  const std::vector<float> out = Process(line.get(), std::vector<float>(300, 1.0f), {64});
  EXPECT_EQ(FindImpulse(out), 96);
  EXPECT_EQ(out[96], 1.0f);
}

TEST(DelayBankTest, EveryChannelGetsTheSetting) {
  DelayBankPtr bank(NewDelayBank(2, 240, 0));
  ASSERT_TRUE(bank);
  DelayBankSetFadeLength(bank.get(), 0);
  DelayBankSetDelay(bank.get(), 96, 1);
  std::vector<float> a(400, 0.0f), b(400, 0.0f), oa(400), ob(400);
  a[5] = 1.0f;
  b[9] = -1.0f;
  const float* in[] = {a.data(), b.data()};
  float* out[] = {oa.data(), ob.data()};
  DelayBankProcess(bank.get(), in, out, 400);
  EXPECT_EQ(FindImpulse(oa), 5 + 96);
  EXPECT_EQ(FindImpulse(ob), 9 + 96);
  EXPECT_EQ(ob[9 + 96], -1.0f);

  DelayBankClear(bank.get());
  std::fill(a.begin(), a.end(), 0.0f);
  std::fill(b.begin(), b.end(), 0.0f);
  DelayBankProcess(bank.get(), in, out, 400);
  EXPECT_EQ(FindImpulse(oa), -1);
  EXPECT_EQ(FindImpulse(ob), -1);
}

TEST(DelayBankTest, LookAheadTable) {
  EXPECT_EQ(LookAheadMs(0), 0.0f);
  EXPECT_EQ(LookAheadMs(1), 1.0f);
  EXPECT_EQ(LookAheadMs(2), 2.0f);
  EXPECT_EQ(LookAheadMs(3), 5.0f);
  EXPECT_EQ(LookAheadMs(7), 5.0f);
  EXPECT_EQ(LookAheadMs(-1), 0.0f);
}

// Records come from the general pair, rings from the buffer pair; any failure gives null and
// releases the rest (the sanitizer build checks for leaks).
TEST(DelayBankTest, AllocationFailureGivesNull) {
  for (int allowed = 0; allowed < 4; ++allowed) {
    FailingAllocations failing(allowed, FailingAllocations::kMem);
    DelayBankPtr bank(NewDelayBank(2, 240, 0));
    EXPECT_FALSE(bank) << allowed;
  }
  for (int allowed = 0; allowed < 2; ++allowed) {
    FailingAllocations failing(allowed, FailingAllocations::kBuf);
    DelayBankPtr bank(NewDelayBank(2, 240, 0));
    EXPECT_FALSE(bank) << allowed;
  }
  EXPECT_EQ(NewSwitchDelayLine(kDelayLineMaxFrames + 1, 0), nullptr);
  EXPECT_EQ(NewDelayBank(-1, 240, 0), nullptr);
}

}  // namespace
