/*
 * Tests a multichannel biquad section that filters float blocks and moves between settings in one
 * of two ways: by stepping its coefficients over a set number of frames, or by crossfading from
 * the old filter to a new one. Helpers build a section already settled on a band, make a
 * deterministic multichannel signal, and feed it in slices of a block pattern. Each test can
 * therefore change the band, design or bypass between slices and then read the section's fields:
 * coefs, remaining, flags, fadePosition, current, target and next. Later groups compare the
 * chained process call with sections run one by one, and measure clicks, bursts after immediate
 * changes and the reported gain range.
 */
#include "effect/dsp/VnBiquadSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "tests/support/AllocationCounter.h"
#include "tests/support/BiquadMath.h"

namespace {

// Transition length in frames used by MakeSection. Tests count frames against it: feeding kLength
// - 1 frames after a smoothed change leaves exactly one step of the transition to run.
constexpr unsigned kLength = 192;  // 4 ms at 48 kHz

// Fields in order are sample rate, frequency, width, height in dB and gain, with gain defaulting
// to 1.
VnBandSettings Band(float rate, float freq, float width, float heightDb, float gain = 1.0f) {
  return {rate, freq, width, heightDb, gain};
}

// Creates a section for a design code and channel count and sets its transition length. It then
// applies the band with smoothing 0, so the section starts settled on that design instead of
// silent, as a section with no settings would be.
VnBiquadSectionPtr MakeSection(int code, const VnBandSettings& band, int channels = 2, unsigned length = kLength) {
  VnBiquadSectionPtr s(NewBiquadSection(code, channels));
  BiquadSectionSetLength(s.get(), length);
  BiquadSectionSetBand(s.get(), band, 0);
  return s;
}

using Signal = std::vector<std::vector<float>>;  // [channel][frame]

// Two different, non-repeating channels.
Signal TestSignal(int channels, int frames) {
  // Each channel gets a different first-term rate and second-term phase, so a channel mix-up or
  // shared state between channels changes the result.
  Signal x(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < frames; ++i)
      x[c][i] = static_cast<float>(0.4 * std::sin(0.031 * i * (c + 1)) + 0.3 * std::sin(0.57 * i + c) +
                                   0.1 * std::sin(2.3 * i));
  return x;
}

// Runs n frames from frame start, pointing each channel at that offset in both buffers. It returns
// BiquadSectionProcess's result, which the tests read as 1 while a transition still runs and 0
// once its last frame has been processed.
int Feed(VnBiquadSection* s, const Signal& in, Signal& out, int start, int n) {
  // Room for up to eight channels; every caller here uses at most three.
  const float* src[8];
  float* dst[8];
  for (size_t c = 0; c < in.size(); ++c) {
    src[c] = in[c].data() + start;
    dst[c] = out[c].data() + start;
  }
  return BiquadSectionProcess(s, src, dst, n);
}

// Cuts the whole signal into blocks taken cyclically from the pattern, shortening the last one to
// what remains. For example, 250 frames with {100} gives blocks of 100, 100 and 50.
Signal RunBlocks(VnBiquadSection* s, const Signal& in, const std::vector<int>& blocks) {
  Signal out(in.size(), std::vector<float>(in[0].size()));
  const int frames = static_cast<int>(in[0].size());
  size_t b = 0;
  for (int start = 0; start < frames;) {
    const int n = std::min(blocks[b++ % blocks.size()], frames - start);
    Feed(s, in, out, start, n);
    start += n;
  }
  return out;
}

TEST(VnBiquadSection, SineGainMatchesTheDesignedResponse) {
  struct Case {
    int code;
    float freq, width, height, rate;
  };
  const Case cases[] = {
      {kDesignPeaking, 1000, 1, 12, 48000},       {kDesignPeaking, 250, 0.5f, -9, 44100},
      {kDesignPeaking, 12000, 2, 6, 96000},       {kDesignNotch, 3000, 1, 0, 48000},
      {kDesignBandpass, 500, 2, 0, 44100},        {kDesignLowShelf, 200, 1, 8, 48000},
      {kDesignHighShelf, 6000, 1, -10, 44100},    {kDesignVintageLowShelf, 100, 1.2f, 12, 48000},
      {kDesignVintageHighShelf, 8000, 0.8f, -6, 96000}, {kDesignResonantLowShelf, 300, 2.5f, 6, 48000},
      {kDesignResonantHighShelf, 5000, 4, 9, 192000},   {kDesignLowpass1Zero, 2000, 1, 0, 48000},
      {kDesignLowpass2Zero, 800, 1, 0, 32000},    {kDesignHighpass, 150, 1, 0, 44100},
  };
  for (const Case& c : cases) {
    const VnBandSettings band = Band(c.rate, c.freq, c.width, c.height, 0.8f);
    const VnBiquadCoefs k = DesignBiquad(c.code, band);
    for (double probe : {0.5, 1.0, 1.7}) {
      const double f = c.freq * probe;
      const double expected = BiquadGainDb(k, f, c.rate);
      // Skips probes deep in a stopband, such as a notch centre, where the response falls below
      // -60 dB.
      if (expected < -60.0 || f >= c.rate / 2) continue;  // below what a float signal shows reliably
      // A fresh section per probe, so the state left by an earlier tone cannot leak into the
      // measurement.
      VnBiquadSectionPtr s = MakeSection(c.code, band, 1);
      const double measured = MeasureSineGainDb(
          [&](const float* x, float* y, int n) {
            const float* in[1] = {x};
            float* out[1] = {y};
            BiquadSectionProcess(s.get(), in, out, n);
          },
          f, c.rate, static_cast<int>(c.rate / 2), static_cast<int>(c.rate / 4));
      EXPECT_NEAR(measured, expected, 0.05) << "code " << c.code << " at " << f << " Hz";
    }
  }
}

// A section that has never received band settings outputs exact zeros even for nonzero input.
TEST(VnBiquadSection, NewSectionIsSilentUntilItsFirstSettings) {
  VnBiquadSectionPtr s(NewBiquadSection(kDesignPeaking, 2));
  const Signal in = TestSignal(2, 100);
  const Signal out = RunBlocks(s.get(), in, {100});
  for (const auto& ch : out)
    for (float v : ch) EXPECT_EQ(v, 0.0f);
}

// With transition length 0, a smoothed band change and a design change both land at once.
// remaining stays 0, and the coefficients equal the fresh design bit for bit.
TEST(VnBiquadSection, LengthZeroMakesEveryChangeImmediate) {
  VnBiquadSectionPtr s = MakeSection(kDesignPeaking, Band(48000, 1000, 1, 6), 1, 0);
  const VnBandSettings moved = Band(48000, 5000, 2, -6);
  BiquadSectionSetBand(s.get(), moved, 1);
  EXPECT_EQ(s->remaining, 0u);
  const VnBiquadCoefs expected = DesignBiquad(kDesignPeaking, moved);
  EXPECT_EQ(s->coefs.b0, expected.b0);
  EXPECT_EQ(s->coefs.a2, expected.a2);
  // The design change reuses the band just applied, so the notch is designed from moved.
  BiquadSectionSetDesign(s.get(), kDesignNotch, 1);
  EXPECT_EQ(s->currentDesign, kDesignNotch);
  EXPECT_EQ(s->coefs.b0, DesignBiquad(kDesignNotch, moved).b0);
}

// Each case starts from a 1000 Hz, width 1, +3 dB peak and makes one smoothed change. It checks
// whether the change is judged large (crossfade) or small (coefficient interpolation); either way
// remaining restarts at kLength.
TEST(VnBiquadSection, ChangesInterpolateOrCrossfadeByTheirSize) {
  struct Case {
    float freq, width, height;
    int design;
    bool crossfade;
  };
  // The cases bracket the bounds. Frequency: 1900 Hz interpolates, 2100 Hz crossfades; going down,
  // 500 Hz interpolates and 490 Hz crossfades. Width: 1.4 interpolates, 1.6 crossfades. Height: an
  // 11 dB step interpolates, a 13 dB step crossfades in either direction. A design change
  // crossfades, and moving to 0 Hz interpolates even with a 27 dB step.
  const Case cases[] = {
      {1900, 1, 3, kDesignPeaking, false}, {2100, 1, 3, kDesignPeaking, true}, {500, 1, 3, kDesignPeaking, false},
      {490, 1, 3, kDesignPeaking, true},   {1000, 1.6f, 3, kDesignPeaking, true}, {1000, 1.4f, 3, kDesignPeaking, false},
      {1000, 1, 16, kDesignPeaking, true}, {1000, 1, -10, kDesignPeaking, true}, {1000, 1, 14, kDesignPeaking, false},
      {1000, 1, 3, kDesignLowShelf, true}, {0, 1, 30, kDesignPeaking, false},
  };
  for (const Case& c : cases) {
    VnBiquadSectionPtr s = MakeSection(kDesignPeaking, Band(48000, 1000, 1, 3));
    if (c.design != kDesignPeaking)
      BiquadSectionSetDesign(s.get(), c.design, 1);
    else
      BiquadSectionSetBand(s.get(), Band(48000, c.freq, c.width, c.height), 1);
    EXPECT_EQ(s->remaining, kLength);
    EXPECT_EQ((s->flags & kBiquadCrossfading) != 0, c.crossfade) << c.freq << " " << c.width << " " << c.height;
  }
  // A change away from 0 Hz is never large.
  VnBiquadSectionPtr s = MakeSection(kDesignPeaking, Band(48000, 0, 1, 3));
  // Even starting from 0 Hz, a move to 10 kHz with triple width and a 17 dB step still
  // interpolates.
  BiquadSectionSetBand(s.get(), Band(48000, 10000, 3, 20), 1);
  EXPECT_EQ(s->flags & kBiquadCrossfading, 0);
}

// A smoothed small change moves the coefficients linearly over kLength frames. The final step sets
// every coefficient exactly to the target design and current takes the target band, so no rounding
// drift remains.
TEST(VnBiquadSection, InterpolationEndsExactlyOnTheDesign) {
  VnBiquadSectionPtr s = MakeSection(kDesignPeaking, Band(48000, 1000, 1, 3));
  const VnBandSettings moved = Band(48000, 1500, 1.2f, 6);
  BiquadSectionSetBand(s.get(), moved, 1);
  const Signal in = TestSignal(2, 1000);
  Signal out(2, std::vector<float>(1000));
  // 191 of the 192 steps; the return value 1 shows the interpolation is still running.
  EXPECT_EQ(Feed(s.get(), in, out, 0, kLength - 1), 1);
  // Midway the coefficients lie between the two designs.
  const VnBiquadCoefs from = DesignBiquad(kDesignPeaking, Band(48000, 1000, 1, 3));
  const VnBiquadCoefs to = DesignBiquad(kDesignPeaking, moved);
  // With kLength 192, after 191 frames a1 equals from.a1 + (to.a1 - from.a1) * 191/192.
  EXPECT_NEAR(s->coefs.a1, from.a1 + (to.a1 - from.a1) * (kLength - 1) / kLength, 1e-12);
  EXPECT_EQ(Feed(s.get(), in, out, kLength - 1, 1), 0);
  EXPECT_EQ(s->coefs.b0, to.b0);
  EXPECT_EQ(s->coefs.b1, to.b1);
  EXPECT_EQ(s->coefs.b2, to.b2);
  EXPECT_EQ(s->coefs.a1, to.a1);
  EXPECT_EQ(s->coefs.a2, to.a2);
  EXPECT_EQ(s->current.freq, 1500.0f);
}

// Reference for a crossfade: the old filter running on, the new one started from silence, and
// the linear blend of their float outputs.
TEST(VnBiquadSection, CrossfadeBlendsOldAndNewFilters) {
  const VnBandSettings a = Band(48000, 1000, 1, 6), b = Band(48000, 5000, 1, -6);
  const int frames = 600, before = 50;
  const Signal in = TestSignal(2, frames);

  VnBiquadSectionPtr s = MakeSection(kDesignPeaking, a);
  Signal out(2, std::vector<float>(frames));
  Feed(s.get(), in, out, 0, before);
  BiquadSectionSetBand(s.get(), b, 1);
  Feed(s.get(), in, out, before, frames - before);

  // References with transition length 0. oldF runs the old settings over every frame, and newF
  // runs the new settings only on the frames after the change, starting from zero state.
  VnBiquadSectionPtr oldF = MakeSection(kDesignPeaking, a, 2, 0), newF = MakeSection(kDesignPeaking, b, 2, 0);
  Signal yOld(2, std::vector<float>(frames)), yNew(2, std::vector<float>(frames));
  Feed(oldF.get(), in, yOld, 0, frames);
  // The constructor copies channel 0's tail into both channels, so channel 1 is replaced with its
  // own tail next.
  Signal tail(2, std::vector<float>(in[0].begin() + before, in[0].end()));
  tail[1].assign(in[1].begin() + before, in[1].end());
  Signal tailOut(2, std::vector<float>(frames - before));
  Feed(newF.get(), tail, tailOut, 0, frames - before);
  for (int c = 0; c < 2; ++c) {
    // Before the change, the section equals the old filter exactly.
    for (int i = 0; i < before; ++i) EXPECT_EQ(out[c][i], yOld[c][i]);
    float p = 0.0f;
    for (int i = before; i < frames; ++i) {
      // p is 0 on the change frame and grows by 1/kLength per frame. For example, 96 frames in,
      // the blend is half old and half new. After kLength frames, only the new filter's output
      // remains.
      const float expected = i < before + static_cast<int>(kLength)
                                 ? (1.0f - p) * yOld[c][i] + p * tailOut[c][i - before]
                                 : tailOut[c][i - before];
      p += 1.0f / kLength;
      ASSERT_NEAR(out[c][i], expected, 1e-6) << c << " " << i;
    }
  }
}

// Turning bypass on with smoothing crossfades from the filter to the identity. The section reports
// bypassed only after the last crossfade frame, and from then on copies input to output exactly.
// Turning bypass off interpolates coefficients from the identity back to the design, with no
// crossfade.
TEST(VnBiquadSection, BypassCrossfadesToTheIdentityAndSettlesAfterOneTransition) {
  VnBiquadSectionPtr s = MakeSection(kDesignHighShelf, Band(48000, 2000, 1, 12));
  const Signal in = TestSignal(2, 1000);
  Signal out(2, std::vector<float>(1000));
  Feed(s.get(), in, out, 0, 100);
  BiquadSectionSetBypass(s.get(), 1, 1);
  EXPECT_NE(s->flags & kBiquadCrossfading, 0);
  // Not reported as bypassed during the fade, so loops that skip bypassed sections, like RunBank's
  // reference path, keep processing it.
  EXPECT_EQ(BiquadSectionIsBypassed(s.get()), 0);
  EXPECT_EQ(Feed(s.get(), in, out, 100, kLength - 1), 1);
  EXPECT_EQ(BiquadSectionIsBypassed(s.get()), 0);
  EXPECT_EQ(Feed(s.get(), in, out, 100 + kLength - 1, 1), 0);
  EXPECT_EQ(BiquadSectionIsBypassed(s.get()), 1);
  Feed(s.get(), in, out, 100 + kLength, 50);
  for (int c = 0; c < 2; ++c)
    for (unsigned i = 100 + kLength; i < 150 + kLength; ++i) EXPECT_EQ(out[c][i], in[c][i]);

  // Leaving the bypass interpolates from the identity back to the design.
  BiquadSectionSetBypass(s.get(), 0, 1);
  EXPECT_EQ(BiquadSectionIsBypassed(s.get()), 0);
  EXPECT_EQ(s->flags & kBiquadCrossfading, 0);
  EXPECT_EQ(s->remaining, kLength);
  Feed(s.get(), in, out, 150 + kLength, 2 * kLength);
  // 2 * kLength frames is more than the 192-frame interpolation, so the coefficients sit on the
  // design again.
  EXPECT_EQ(s->coefs.b0, DesignBiquad(kDesignHighShelf, Band(48000, 2000, 1, 12)).b0);
}

// A change with smoothing 0 made 20 frames into an interpolation cancels it. remaining drops to 0
// and the coefficients are the new design, not a blend.
TEST(VnBiquadSection, ImmediateChangeStopsARunningInterpolation) {
  VnBiquadSectionPtr s = MakeSection(kDesignPeaking, Band(48000, 1000, 1, 3));
  BiquadSectionSetBand(s.get(), Band(48000, 1200, 1, 3), 1);
  const Signal in = TestSignal(2, 200);
  Signal out(2, std::vector<float>(200));
  Feed(s.get(), in, out, 0, 20);
  const VnBandSettings now = Band(48000, 1300, 1, 3);
  BiquadSectionSetBand(s.get(), now, 0);
  EXPECT_EQ(s->remaining, 0u);
  Feed(s.get(), in, out, 20, 100);
  const VnBiquadCoefs k = DesignBiquad(kDesignPeaking, now);
  EXPECT_EQ(s->coefs.b0, k.b0);
  EXPECT_EQ(s->coefs.a1, k.a1);
}

// A script of changes at fixed frames, replayed with different block sizes: the output must
// not depend on how the host cuts the stream.
Signal RunScript(const Signal& in, const std::vector<int>& blocks, bool inPlace) {
  struct Change {
    int frame;
    std::function<void(VnBiquadSection*)> apply;
  };
  // Changes at fixed frames: two band moves, a design change, a bypass and its end, and a last
  // band move.
  const std::vector<Change> script = {
      {100, [](VnBiquadSection* s) { BiquadSectionSetBand(s, Band(48000, 1500, 1, 9), 1); }},
      {200, [](VnBiquadSection* s) { BiquadSectionSetBand(s, Band(48000, 6000, 1, 9), 1); }},
      {333, [](VnBiquadSection* s) { BiquadSectionSetDesign(s, kDesignLowShelf, 1); }},
      {700, [](VnBiquadSection* s) { BiquadSectionSetBypass(s, 1, 1); }},
      {1000, [](VnBiquadSection* s) { BiquadSectionSetBypass(s, 0, 1); }},
      {1100, [](VnBiquadSection* s) { BiquadSectionSetBand(s, Band(48000, 6500, 1, 3), 1); }},
  };
  VnBiquadSectionPtr s = MakeSection(kDesignPeaking, Band(48000, 1000, 1, 6));
  const int frames = static_cast<int>(in[0].size());
  // In place, out starts as a copy of the input and also serves as the source, so each block reads
  // and writes the same buffers.
  Signal out = inPlace ? in : Signal(in.size(), std::vector<float>(in[0].size()));
  const Signal& src = inPlace ? out : in;
  size_t next = 0, b = 0;
  for (int start = 0; start < frames;) {
    while (next < script.size() && script[next].frame == start) script[next++].apply(s.get());
    int n = std::min(blocks[b++ % blocks.size()], frames - start);
    // Cuts the block short at the next scheduled frame, so each change lands on the same frame
    // whatever the block pattern.
    if (next < script.size()) n = std::min(n, script[next].frame - start);
    Feed(s.get(), src, out, start, n);
    start += n;
  }
  return out;
}

// The single-block result must be reproduced sample for sample by one-frame blocks, an irregular
// pattern and two in-place runs. Transition progress must therefore depend only on frames
// processed, not on where calls begin and end.
TEST(VnBiquadSection, BlockSplitAndInPlaceGiveTheSameSamples) {
  const Signal in = TestSignal(2, 1500);
  const Signal whole = RunScript(in, {1500}, false);
  EXPECT_EQ(RunScript(in, {1}, false), whole);
  EXPECT_EQ(RunScript(in, {13, 64, 1, 7, 1000}, false), whole);
  EXPECT_EQ(RunScript(in, {37}, true), whole);
  EXPECT_EQ(RunScript(in, {1500}, true), whole);
}

// A three-channel section going through a change must equal three mono sections going through the
// same change, so no channel's output depends on another's.
TEST(VnBiquadSection, OddChannelCountsMatchPerChannelSections) {
  const Signal in = TestSignal(3, 400);
  VnBiquadSectionPtr s = MakeSection(kDesignNotch, Band(44100, 700, 0.5f, 0), 3);
  BiquadSectionSetBand(s.get(), Band(44100, 900, 0.5f, 0), 1);
  const Signal out = RunBlocks(s.get(), in, {400});
  for (int c = 0; c < 3; ++c) {
    VnBiquadSectionPtr one = MakeSection(kDesignNotch, Band(44100, 700, 0.5f, 0), 1);
    BiquadSectionSetBand(one.get(), Band(44100, 900, 0.5f, 0), 1);
    // Signal{in[c]} wraps one channel as a mono signal.
    const Signal mono = RunBlocks(one.get(), Signal{in[c]}, {400});
    EXPECT_EQ(mono[0], out[c]) << c;
  }
}

// Reset in the middle of a band transition, with or without a bypass fade also running, jumps to
// where the transition was heading. remaining becomes 0 and current takes the target band. A
// bypass fade ends bypassed with identity coefficients; otherwise the coefficients are the target
// design. The checked filter state is zeroed.
TEST(VnBiquadSection, ResetDuringATransitionLandsOnTheTarget) {
  for (bool bypass : {false, true}) {
    VnBiquadSectionPtr s = MakeSection(kDesignPeaking, Band(48000, 1000, 1, 6), 1);
    const VnBandSettings target = Band(48000, 4000, 1, -8);
    BiquadSectionSetBand(s.get(), target, 1);
    if (bypass) BiquadSectionSetBypass(s.get(), 1, 1);
    const Signal in = TestSignal(1, 300);
    Signal out(1, std::vector<float>(300));
    Feed(s.get(), in, out, 0, 30);
    BiquadSectionReset(s.get());
    EXPECT_EQ(s->remaining, 0u);
    EXPECT_EQ(s->current.freq, 4000.0f);
    EXPECT_EQ(BiquadSectionIsBypassed(s.get()), bypass ? 1 : 0);
    const VnBiquadCoefs expected = bypass ? kIdentityBiquad : DesignBiquad(kDesignPeaking, target);
    EXPECT_EQ(s->coefs.b0, expected.b0);
    EXPECT_EQ(s->coefs.a2, expected.a2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(s->stateA[i], 0.0);
    if (!bypass) {
      const double measured = MeasureSineGainDb(
          [&](const float* x, float* y, int n) {
            const float* src[1] = {x};
            float* dst[1] = {y};
            BiquadSectionProcess(s.get(), src, dst, n);
          },
          4000, 48000, 4800, 9600);
      // After the reset, the section measures the target's -8 dB at its new 4000 Hz centre.
      EXPECT_NEAR(measured, -8.0, 0.05);
    }
  }
}

// Each 1% step is far below the frequency bound, and each change restarts the interpolation from
// wherever the coefficients are. So 400 changes, ending near 200 * 1.01^400, about 10.7 kHz, never
// start a crossfade even though the total move is about 53-fold.
TEST(VnBiquadSection, SmallStepsEveryBlockNeverTurnIntoACrossfade) {
  // Automation moving the frequency 1% per 64-frame block, faster than a 4 ms transition ends.
  VnBiquadSectionPtr s = MakeSection(kDesignPeaking, Band(48000, 200, 1, 9));
  const Signal in = TestSignal(2, 64);
  Signal out(2, std::vector<float>(64));
  float freq = 200;
  for (int block = 0; block < 400; ++block) {
    freq *= 1.01f;
    BiquadSectionSetBand(s.get(), Band(48000, freq, 1, 9), 1);
    ASSERT_EQ(s->flags & kBiquadCrossfading, 0) << block;
    Feed(s.get(), in, out, 0, 64);
  }
  // Three 64-frame blocks make exactly kLength = 192 frames, enough to finish the last
  // interpolation.
  Feed(s.get(), in, out, 0, 64);
  Feed(s.get(), in, out, 0, 64);
  Feed(s.get(), in, out, 0, 64);
  EXPECT_EQ(s->remaining, 0u);
  EXPECT_EQ(s->coefs.a1, DesignBiquad(kDesignPeaking, Band(48000, freq, 1, 9)).a1);
}

// Changes made while a crossfade runs, small or large, wait for its end: the crossfade keeps
// its course, and the latest of them starts from the filter it arrived at.
TEST(VnBiquadSection, ChangesDuringACrossfadeWaitForItsEnd) {
  VnBiquadSectionPtr s = MakeSection(kDesignPeaking, Band(48000, 1000, 1, 6));
  BiquadSectionSetBand(s.get(), Band(48000, 5000, 1, 6), 1);
  const Signal in = TestSignal(2, 1000);
  Signal out(2, std::vector<float>(1000));
  Feed(s.get(), in, out, 0, 100);
  // Progress and incoming coefficients are captured so the test can show that later changes leave
  // them alone.
  const float position = s->fadePosition;
  const VnBiquadCoefs incoming = s->next;
  BiquadSectionSetBand(s.get(), Band(48000, 5200, 1, 6), 1);  // small
  BiquadSectionSetBand(s.get(), Band(48000, 300, 1, 6), 1);   // large, the latest
  EXPECT_EQ(s->fadePosition, position);
  // The crossfade keeps its count: 192 - 100 = 92 frames left.
  EXPECT_EQ(s->remaining, kLength - 100);
  EXPECT_EQ(s->next.b0, incoming.b0);
  EXPECT_EQ(s->next.a1, incoming.a1);
  // When the crossfade ends, the section settles on 5000 Hz and starts the latest pending change,
  // the large move to 300 Hz, as a fresh full-length crossfade. The small 5200 Hz change in
  // between is superseded.
  Feed(s.get(), in, out, 100, kLength - 100);
  EXPECT_EQ(s->current.freq, 5000.0f);
  EXPECT_EQ(s->target.freq, 300.0f);
  EXPECT_EQ(s->remaining, kLength);
  EXPECT_NE(s->flags & kBiquadCrossfading, 0);
  Feed(s.get(), in, out, kLength, kLength);
  EXPECT_EQ(s->current.freq, 300.0f);
  EXPECT_EQ(s->remaining, 0u);
  const VnBiquadCoefs expected = DesignBiquad(kDesignPeaking, Band(48000, 300, 1, 6));
  EXPECT_EQ(s->coefs.b0, expected.b0);
  EXPECT_EQ(s->coefs.a2, expected.a2);
}

// A 12 dB step (not large by itself) arriving in the middle of a crossfade between two shapes
// does not click: the incoming filter is not handed coefficients its state was not built with.
TEST(VnBiquadSection, ChangeDuringACrossfadeDoesNotClick) {
  const float rate = 48000;
  const int frames = 4000;
  Signal in(1, std::vector<float>(frames));
  for (int i = 0; i < frames; ++i) in[0][i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 150 * i / rate));
  // A 286 Hz highpass on a 150 Hz sine, run 2000 frames so the filter settles first.
  VnBiquadSectionPtr s = MakeSection(kDesignHighpass, Band(rate, 286, 0.5f, 0), 1);
  Signal out(1, std::vector<float>(frames));
  Feed(s.get(), in, out, 0, 2000);
  // The design change crossfades. 186 frames later, 6 before its 192-frame end, a 12 dB height
  // change arrives.
  BiquadSectionSetDesign(s.get(), kDesignResonantHighShelf, 1);
  Feed(s.get(), in, out, 2000, 186);
  BiquadSectionSetBand(s.get(), Band(rate, 286, 0.5f, 12), 1);
  Feed(s.get(), in, out, 2186, frames - 2186);
  double largest = 0;
  // Measures the largest sample-to-sample step from frame 1000 on, covering both changes and their
  // transitions.
  for (int i = 1000; i < frames; ++i) largest = std::max(largest, std::fabs(static_cast<double>(out[0][i]) - out[0][i - 1]));
  // The sine moves by at most 0.0059 per sample, 0.024 after a 12 dB boost.
  EXPECT_LT(largest, 0.03);
  // When everything has run, the section has settled on the 12 dB height.
  EXPECT_EQ(s->current.heightDb, 12.0f);
}

TEST(VnBiquadSection, NonFiniteInputDoesNotPoisonTheFilter) {
  VnBiquadSectionPtr s = MakeSection(kDesignPeaking, Band(48000, 1000, 1, 6), 1);
  Signal in = TestSignal(1, 200);
  // A NaN and an infinity at frames 10 and 11 enter the recursive filter in the first block.
  // Output from frame 64 on must be finite, so they cannot stay in the state past that point.
  in[0][10] = std::numeric_limits<float>::quiet_NaN();
  in[0][11] = std::numeric_limits<float>::infinity();
  Signal out(1, std::vector<float>(200));
  Feed(s.get(), in, out, 0, 64);
  Feed(s.get(), in, out, 64, 136);
  for (int i = 64; i < 200; ++i) EXPECT_TRUE(std::isfinite(out[0][i])) << i;
}

TEST(VnBiquadSection, ProcessingAndChangesDoNotAllocate) {
  VnBiquadSectionPtr s = MakeSection(kDesignPeaking, Band(48000, 1000, 1, 6));
  const Signal in = TestSignal(2, 256);
  Signal out(2, std::vector<float>(256));
  AllocationCounter counter;
  BiquadSectionSetBand(s.get(), Band(48000, 3000, 1, 6), 1);
  Feed(s.get(), in, out, 0, 128);
  BiquadSectionSetBypass(s.get(), 1, 1);
  Feed(s.get(), in, out, 128, 128);
  BiquadSectionReset(s.get());
  // No allocation may be counted across a smoothed band change, processing through it, a smoothed
  // bypass and a reset.
  EXPECT_EQ(counter.Allocations(), 0);
}

}  // namespace

namespace {

// A bank of sections driven by a script of changes, processed either one section after another
// or through the chained call.
struct Bank {
  std::vector<VnBiquadSectionPtr> sections;
  std::vector<VnBiquadSection*> raw;
  Bank(int count, int channels) {
    for (int j = 0; j < count; ++j) {
      const int code = j % 12;
      sections.push_back(MakeSection(code, Band(48000, 50.0f * (j + 1), 1, j % 2 ? 6.0f : -4.0f), channels));
      raw.push_back(sections.back().get());
    }
  }
};

Signal RunBank(int count, int channels, const std::vector<int>& blocks, bool chained, bool inPlace) {
  Bank bank(count, channels);
  const int frames = 3000;
  const Signal in = TestSignal(channels, frames);
  Signal out = inPlace ? in : Signal(in.size(), std::vector<float>(frames));
  const Signal& src = inPlace ? out : in;
  size_t b = 0;
  int block = 0;
  // Between blocks, the loop moves to the next section in turn. Block indices 1 mod 5 raise that
  // section's target by 10%, indices 3 mod 7 triple it, and section 0 turns bypass on at 5 mod 11
  // and off at 9 mod 11.
  for (int start = 0; start < frames; ++block) {
    // Changes between blocks: a small move, a large move, a bypass and its end.
    VnBiquadSection* s = bank.raw[static_cast<size_t>(block) % bank.raw.size()];
    // Builds on target.freq, so each move starts from the pending destination and not from where a
    // transition has reached.
    if (block % 5 == 1) BiquadSectionSetBand(s, Band(48000, s->target.freq * 1.1f, 1, 3), 1);
    if (block % 7 == 3) BiquadSectionSetBand(s, Band(48000, s->target.freq * 3.0f, 1, 3), 1);
    if (block % 11 == 5) BiquadSectionSetBypass(bank.raw[0], 1, 1);
    if (block % 11 == 9) BiquadSectionSetBypass(bank.raw[0], 0, 1);
    const int n = std::min(blocks[b++ % blocks.size()], frames - start);
    const float* srcPtr[8];
    float* dstPtr[8];
    for (int c = 0; c < channels; ++c) {
      srcPtr[c] = src[c].data() + start;
      dstPtr[c] = out[c].data() + start;
    }
    if (chained) {
      // The chained call must match the reference loop below bit for bit.
      BiquadSectionProcessChain(bank.raw.data(), count, srcPtr, dstPtr, n);
    } else {
      // Reference path: bypassed sections are skipped. The first active section reads the source
      // and writes the destination, later ones run in place on the destination, and if every
      // section is bypassed the input is copied.
      const float* const* from = srcPtr;
      bool first = true;
      for (VnBiquadSection* sec : bank.raw) {
        if (BiquadSectionIsBypassed(sec)) continue;
        BiquadSectionProcess(sec, first ? from : dstPtr, dstPtr, n);
        first = false;
      }
      if (first)
        for (int c = 0; c < channels; ++c) std::copy_n(srcPtr[c], n, dstPtr[c]);
    }
    start += n;
  }
  return out;
}

TEST(BiquadSectionProcessChain, GivesTheSamplesOfOneSectionAfterAnother) {
  struct Case {
    int count, channels;
  };
  // Covers 1 to 20 sections and 1 to 3 channels, out of place and in place, each with a fixed and
  // an irregular block pattern.
  for (const Case& c : {Case{10, 2}, Case{9, 2}, Case{7, 2}, Case{3, 2}, Case{2, 2}, Case{1, 2}, Case{20, 2}, Case{5, 1}, Case{4, 3}}) {
    for (bool inPlace : {false, true}) {
      for (const std::vector<int>& blocks : {std::vector<int>{64}, std::vector<int>{1, 13, 5, 200, 9}}) {
        const Signal reference = RunBank(c.count, c.channels, blocks, false, inPlace);
        EXPECT_EQ(RunBank(c.count, c.channels, blocks, true, inPlace), reference)
            << c.count << " sections, " << c.channels << " channels, in place " << inPlace;
      }
    }
  }
}

TEST(BiquadSectionProcessChain, AllBypassedPassesTheInputOn) {
  Bank bank(3, 2);
  // Bypass with smoothing 0 takes effect at once, so every section is already bypassed before
  // processing starts.
  for (VnBiquadSection* s : bank.raw) BiquadSectionSetBypass(s, 1, 0);
  const Signal in = TestSignal(2, 50);
  Signal out(2, std::vector<float>(50));
  const float* src[2] = {in[0].data(), in[1].data()};
  float* dst[2] = {out[0].data(), out[1].data()};
  // With every section bypassed, the chain returns 0 and copies the input unchanged.
  EXPECT_EQ(BiquadSectionProcessChain(bank.raw.data(), 3, src, dst, 50), 0);
  EXPECT_EQ(out, in);
}

}  // namespace

namespace {

// A bypass undone 50 frames into its crossfade reverses in place. fadePosition becomes 1 -
// position and remaining becomes 50, the frames already faded, so the fade runs back the same
// distance without a jump. The section ends on the exact design.
TEST(VnBiquadSection, BypassUndoneWithinATransitionFadesBackWithoutAJump) {
  const VnBandSettings band = Band(48000, 3000, 1, 12);
  const int frames = 600, toggleOn = 100, toggleOff = 150;
  Signal in(1, std::vector<float>(frames));
  // A 3000 Hz sine at the shelf frequency, where the filtered and dry outputs differ clearly.
  for (int i = 0; i < frames; ++i) in[0][i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 3000 * i / 48000));

  VnBiquadSectionPtr s = MakeSection(kDesignHighShelf, band, 1);
  Signal out(1, std::vector<float>(frames));
  Feed(s.get(), in, out, 0, toggleOn);
  BiquadSectionSetBypass(s.get(), 1, 1);
  Feed(s.get(), in, out, toggleOn, toggleOff - toggleOn);
  const float position = s->fadePosition;
  BiquadSectionSetBypass(s.get(), 0, 1);
  EXPECT_FLOAT_EQ(s->fadePosition, 1.0f - position);
  EXPECT_EQ(s->remaining, static_cast<unsigned>(toggleOff - toggleOn));
  Feed(s.get(), in, out, toggleOff, frames - toggleOff);
  EXPECT_EQ(s->remaining, 0u);
  EXPECT_EQ(BiquadSectionIsBypassed(s.get()), 0);
  const VnBiquadCoefs design = DesignBiquad(kDesignHighShelf, band);
  EXPECT_EQ(s->coefs.b0, design.b0);
  EXPECT_EQ(s->coefs.a1, design.a1);

  // The same run without the toggle-off, to compare the sample after the toggle: the reversed
  // fade moves by one step, where jumping back to the filter would move by the whole position.
  VnBiquadSectionPtr ref = MakeSection(kDesignHighShelf, band, 1);
  Signal refOut(1, std::vector<float>(frames));
  Feed(ref.get(), in, refOut, 0, toggleOn);
  BiquadSectionSetBypass(ref.get(), 1, 1);
  Feed(ref.get(), in, refOut, toggleOn, frames - toggleOn);
  double filterVsDry = 0;
  for (int i = toggleOff - 5; i < toggleOff + 5; ++i) filterVsDry = std::max(filterVsDry, std::fabs(static_cast<double>(in[0][i]) * 3.5));
  // oneStep allows three fade steps' worth of the filtered-versus-dry gap, or 3/192 of it.
  // Snapping back to the filter would instead move by the whole position of about 50/192.
  const double oneStep = filterVsDry * 3.0 / kLength;
  for (int i = toggleOff; i < toggleOff + 2; ++i) EXPECT_LT(std::fabs(out[0][i] - refOut[0][i]), oneStep) << i;
  // After the fade back it is the filter again, exactly as if the bypass had never happened.
  VnBiquadSectionPtr plain = MakeSection(kDesignHighShelf, band, 1);
  Signal plainOut(1, std::vector<float>(frames));
  Feed(plain.get(), in, plainOut, 0, frames);
  // Within 1e-5 over the last 100 frames, so the brief bypass leaves no lasting trace in the
  // state.
  for (int i = frames - 100; i < frames; ++i) EXPECT_NEAR(out[0][i], plainOut[0][i], 1e-5) << i;
}

// Bypass turned on and then off before any frame is processed cancels out: no transition remains
// and the coefficients are unchanged.
TEST(VnBiquadSection, BypassUndoneBeforeAnySampleKeepsTheFilter) {
  VnBiquadSectionPtr s = MakeSection(kDesignPeaking, Band(48000, 1000, 1, 6), 1);
  const VnBiquadCoefs before = s->coefs;
  BiquadSectionSetBypass(s.get(), 1, 1);
  BiquadSectionSetBypass(s.get(), 0, 1);
  EXPECT_EQ(s->remaining, 0u);
  EXPECT_EQ(s->coefs.b0, before.b0);
  EXPECT_EQ(s->coefs.a2, before.a2);
}

}  // namespace

namespace {

// Largest step between neighbouring output samples of a 100 Hz sine through a section driven
// by a script of changes of every kind, smoothed or not.
double LargestStep(int smooth) {
  const float rate = 48000;
  const int frames = 48000;
  Signal in(2, std::vector<float>(frames));
  for (int i = 0; i < frames; ++i)
    in[0][i] = in[1][i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 100 * i / rate));
  VnBiquadSectionPtr s = MakeSection(kDesignLowShelf, Band(rate, 200, 1, 12));
  Signal out(2, std::vector<float>(frames));
  int start = 0, step = 0;
  while (start < frames) {
    switch (step++ % 9) {
      case 0: BiquadSectionSetDesign(s.get(), kDesignPeaking, smooth); break;
      case 1: BiquadSectionSetBand(s.get(), Band(rate, 100, 1, -12), smooth); break;
      case 2: BiquadSectionSetBypass(s.get(), 1, smooth); break;
      case 3: BiquadSectionSetBypass(s.get(), 0, smooth); break;
      case 4: BiquadSectionSetBand(s.get(), Band(rate, 110, 1.2f, -9), smooth); break;
      case 5: BiquadSectionSetDesign(s.get(), kDesignLowShelf, smooth); break;
      case 6: BiquadSectionSetBypass(s.get(), 1, smooth); break;
      case 7: BiquadSectionSetBypass(s.get(), 0, smooth); break;  // within the bypass's fade
      case 8: BiquadSectionSetBand(s.get(), Band(rate, 200, 1, 12), smooth); break;
    }
    // step has already been incremented, so the 60-frame block follows case 6's bypass-on. Case
    // 7's bypass-off therefore arrives 60 frames into that 192-frame fade.
    const int n = std::min(step % 9 == 7 ? 60 : 700, frames - start);
    Feed(s.get(), in, out, start, n);
    start += n;
  }
  double largest = 0;
  // Only channel 0 is measured; both channels carry the same sine.
  for (int i = 1; i < frames; ++i) largest = std::max(largest, std::fabs(static_cast<double>(out[0][i]) - out[0][i - 1]));
  return largest;
}

TEST(VnBiquadSection, SmoothedChangesDoNotClick) {
  // A 100 Hz sine at 0.5 moves by at most 0.0065 per sample, 0.026 after a 12 dB boost.
  EXPECT_LT(LargestStep(1), 0.04);
  // The unsmoothed run must exceed 0.1, which shows the script really provokes clicks and the 0.04
  // bound above is meaningful.
  EXPECT_GT(LargestStep(0), 0.1);  // the same script switched at once does click
}

}  // namespace

namespace {

// Runs a mono signal through a section given `from` at once, switches it to `to` at once at
// frame `jump`, and returns the output.
std::vector<float> JumpRun(int fromCode, const VnBandSettings& from, int toCode, const VnBandSettings* to,
                           const std::vector<float>& x, int jump) {
  // Starts settled on from through an immediate band set. With to, the design and then the band
  // change at once at frame jump; without to, the run is the unchanged reference.
  VnBiquadSectionPtr s(NewBiquadSection(fromCode, 1));
  BiquadSectionSetBand(s.get(), from, 0);
  std::vector<float> y(x.size());
  const float* in = x.data();
  float* out = y.data();
  BiquadSectionProcess(s.get(), &in, &out, jump);
  if (to) {
    // Design first, then band, so the final coefficients are toCode designed from the to band.
    BiquadSectionSetDesign(s.get(), toCode, 0);
    BiquadSectionSetBand(s.get(), *to, 0);
  }
  in = x.data() + jump;
  out = y.data() + jump;
  BiquadSectionProcess(s.get(), &in, &out, static_cast<int>(x.size()) - jump);
  return y;
}

// Largest absolute sample from index from to the end; 0 if from is at or past the end.
double PeakFrom(const std::vector<float>& y, size_t from) {
  double peak = 0.0;
  for (size_t i = from; i < y.size(); ++i) peak = std::max(peak, std::fabs(static_cast<double>(y[i])));
  return peak;
}

}  // namespace

// A change made at once (no smoothing) carries the filter's state into the new coefficients, so
// the output after the jump never rises more than 6 dB over the larger of what either setting
// gives on its own: a low, narrow filter's direct-form state is thousands of times the signal.
// Random shapes, frequencies, widths and cuts on a tone plus noise, and the named cases.
TEST(VnBiquadSection, ImmediateChangesDoNotBurst) {
  struct Case {
    int fromCode;
    VnBandSettings from;
    int toCode;
    VnBandSettings to;
    double toneHz;
  };
  std::vector<Case> cases = {
      {kDesignPeaking, Band(48000, 124, 0.1f, -18), kDesignPeaking, Band(48000, 7790, 0.1f, -18), 150},
      {kDesignBandpass, Band(48000, 178, 0.2f, 0), kDesignBandpass, Band(48000, 10500, 0.2f, 0), 178},
      {kDesignVintageLowShelf, Band(48000, 60, 1.4f, -12), kDesignBandpass, Band(48000, 60, 1.4f, -12), 40},
      {kDesignLowpass2Zero, Band(48000, 20, 1, 0), kDesignHighpass, Band(48000, 12000, 1, 0), 30},
  };
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  auto randomBand = [&] {
    // Frequency is log-uniform from 20 Hz to 20 kHz, width log-uniform from 0.01 to 5, and height
    // uniform from -24 to 0 dB.
    return Band(48000, 20.0f * std::pow(1000.0f, unit(gen)), 0.01f * std::pow(500.0f, unit(gen)), -24.0f * unit(gen));
  };
  for (int i = 0; i < 300; ++i) {
    // % 12 keeps the code within 0..11 even if unit(gen) * 12 rounds up to 12.
    const int fromCode = static_cast<int>(unit(gen) * 12) % 12;
    const VnBandSettings from = randomBand();
    const int toCode = static_cast<int>(unit(gen) * 12) % 12;
    const VnBandSettings to = randomBand();
    cases.push_back({fromCode, from, toCode, to, 20.0 * std::pow(1000.0, unit(gen))});
  }
  // The jump falls at the midpoint, so half the run comes before the change and half after.
  const int frames = 16384, jump = 8192;
  std::normal_distribution<float> noise(0.0f, 0.15f);
  for (size_t c = 0; c < cases.size(); ++c) {
    const Case& k = cases[c];
    std::vector<float> x(frames);
    for (int i = 0; i < frames; ++i)
      x[static_cast<size_t>(i)] = static_cast<float>(0.35 * std::sin(2.0 * std::numbers::pi * k.toneHz * i / 48000.0)) + noise(gen);
    const double jumped = PeakFrom(JumpRun(k.fromCode, k.from, k.toCode, &k.to, x, jump), jump);
    // Peaks over the same frames with each setting running alone from the start.
    const double before = PeakFrom(JumpRun(k.fromCode, k.from, 0, nullptr, x, jump), jump);
    const double after = PeakFrom(JumpRun(k.toCode, k.to, 0, nullptr, x, jump), jump);
    // A factor of 2 in amplitude is 20 * log10(2), about 6.02 dB.
    EXPECT_LE(jumped, 2.0 * std::max(before, after))
        << "case " << c << ": design " << k.fromCode << " at " << k.from.freq << " Hz, width " << k.from.width << ", "
        << k.from.heightDb << " dB to design " << k.toCode << " at " << k.to.freq << " Hz, width " << k.to.width << ", "
        << k.to.heightDb << " dB";
  }
}

// A shelf placed near the Nyquist frequency has its poles crowding at z = -1; moving its
// coefficients sample by sample would release the state they built, so even a small change
// crossfades.
TEST(VnBiquadSection, ShelvesNearTheNyquistFrequencyCrossfadeEvenSmallChanges) {
  // 16700 Hz at a 48 kHz rate is about 0.7 of Nyquist (24000 Hz). There, a 4% move down
  // crossfades, while the same relative move at 1670 Hz interpolates.
  VnBiquadSectionPtr s = MakeSection(kDesignVintageLowShelf, Band(48000, 16700, 1, -6));
  BiquadSectionSetBand(s.get(), Band(48000, 16000, 1, -6), 1);
  EXPECT_NE(s->flags & kBiquadCrossfading, 0);
  VnBiquadSectionPtr ordinary = MakeSection(kDesignVintageLowShelf, Band(48000, 1670, 1, -6));
  BiquadSectionSetBand(ordinary.get(), Band(48000, 1600, 1, -6), 1);
  EXPECT_EQ(ordinary->flags & kBiquadCrossfading, 0);
}

// The response range an EQ move sorts its bands by.
TEST(VnBiquadSection, GainRangeSpansTheResponse) {
  struct Case {
    int code;
    VnBandSettings band;
    double lowestDb, highestDb;  // NaN: not checked
  } cases[] = {
      {kDesignPeaking, Band(48000, 1000, 1, 12), 0.0, 12.0},
      {kDesignPeaking, Band(48000, 1000, 1, -9), -9.0, 0.0},
      {kDesignLowShelf, Band(48000, 200, 1, -6), -6.0, 0.0},
      {kDesignHighShelf, Band(48000, 5000, 1, 4), 0.0, 4.0},
  };
  for (const Case& c : cases) {
    VnBiquadSectionPtr s = MakeSection(c.code, c.band);
    double lowest = 0.0, highest = 0.0;
    // Both outputs are linear magnitudes, converted to dB below. A boost's range runs from 0 dB up
    // to its height, and a cut's from its depth up to 0 dB.
    BiquadSectionGainRange(s.get(), &lowest, &highest);
    EXPECT_NEAR(20.0 * std::log10(lowest), c.lowestDb, 0.1) << c.code;
    EXPECT_NEAR(20.0 * std::log10(highest), c.highestDb, 0.1) << c.code;
  }
  VnBiquadSectionPtr notch = MakeSection(kDesignNotch, Band(48000, 1000, 1, 0));
  double lowest = 1.0, highest = 0.0;
  BiquadSectionGainRange(notch.get(), &lowest, &highest);
  // A notch falls below 0.1 (-20 dB) at its centre while its highest gain stays at unity.
  EXPECT_LT(lowest, 0.1);
  EXPECT_NEAR(highest, 1.0, 0.01);
}
