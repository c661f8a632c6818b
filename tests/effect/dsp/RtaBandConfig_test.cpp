#include "effect/dsp/RtaBandConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

float WeightAt(const RtaBand& band, int bin) {
  if (bin < band.firstBin || bin >= band.firstBin + band.binCount) return 0.0f;
  return band.weights[bin - band.firstBin];
}

TEST(RtaSelectConfig, PicksTheNearestRateAndTheLowerOneOnATie) {
  struct Case {
    float asked;
    float chosen;
  } cases[] = {
      {40000.0f, 44100.0f},  {46050.0f, 44100.0f},  {46051.0f, 48000.0f},  {120000.0f, 96000.0f},
      {92100.0f, 88200.0f},  {8000.0f, 8000.0f},    {1.0f, 8000.0f},       {0.0f, 8000.0f},
      {1.0e6f, 192000.0f},   {176400.0f, 176400.0f}, {184200.0f, 176400.0f}, {27025.0f, 22050.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(RtaSelectConfig(c.asked)->sampleRate, c.chosen) << c.asked;
}

TEST(RtaBandConfig, FrameLengthsAndBandCountsPerRate) {
  struct Row {
    float rate;
    int n;
    int bands;
  } rows[] = {{8000, 2048, 24},   {11025, 2048, 25}, {16000, 2048, 27},  {22050, 2048, 28},
              {32000, 4096, 30},  {44100, 4096, 31}, {48000, 4096, 31},  {88200, 8192, 31},
              {96000, 8192, 31},  {176400, 16384, 31}, {192000, 16384, 31}};
  ASSERT_EQ(RtaBandConfigCount(), 11);
  for (int i = 0; i < 11; ++i) {
    const RtaBandConfig* c = RtaBandConfigAt(i);
    EXPECT_EQ(c->sampleRate, rows[i].rate);
    EXPECT_EQ(c->fftSize, rows[i].n);
    EXPECT_EQ(c->bandCount, rows[i].bands);
    EXPECT_FLOAT_EQ(c->bandWidth, 1.0f / 3.0f);
    EXPECT_EQ(c->centres[0], 20.0f);
    EXPECT_EQ(c->centres[17], 1000.0f);
  }
  EXPECT_EQ(RtaBandConfigAt(11), nullptr);
  EXPECT_EQ(RtaBandConfigAt(-1), nullptr);
}

// Reference rows for 44.1 kHz. The weights come from a third-order Butterworth 1/3-octave
// band-pass; the reference ones are of the same shape and range but not identical, most of all
// at 20 and 25 Hz, where a band spans barely two bins. The stored ranges match exactly.
TEST(RtaBandConfig, ReferenceRowsAt44100) {
  const RtaBandConfig* c = RtaSelectConfig(44100.0f);
  const RtaBand& b0 = c->bands[0];
  EXPECT_EQ(b0.firstBin, 1);
  EXPECT_EQ(b0.binCount, 3);
  EXPECT_NEAR(b0.weights[0], 2.6e-5, 0.4e-5);
  EXPECT_NEAR(b0.weights[1], 0.871863, 0.07);
  EXPECT_NEAR(b0.weights[2], 0.000133, 0.000030);

  const RtaBand& b17 = c->bands[17];
  EXPECT_EQ(b17.firstBin, 48);
  EXPECT_EQ(b17.firstBin + b17.binCount - 1, 182);
  EXPECT_NEAR(WeightAt(b17, 90), 0.999151, 5e-4);
  EXPECT_NEAR(WeightAt(b17, 108), 0.168125, 2e-3);

  const RtaBand& b30 = c->bands[30];
  EXPECT_EQ(b30.firstBin, 615);
  EXPECT_EQ(b30.firstBin + b30.binCount - 1, 2046);
  EXPECT_NEAR(b30.weights[0], 1.6e-5, 0.05e-5);
  EXPECT_NEAR(b30.weights[b30.binCount - 1], 0.999998, 1e-5);
  for (int j = 1; j < b30.binCount; ++j) ASSERT_GE(b30.weights[j], b30.weights[j - 1]) << "bin " << j;

  EXPECT_NEAR(c->bands[0].gainDb, -3.0691, 0.35);
  EXPECT_NEAR(c->bands[1].gainDb, 4.2467, 0.45);
  for (int b = 9; b < 30; ++b) EXPECT_NEAR(c->bands[b].gainDb, -0.19, 0.04) << "band " << b;
}

// The gain rule alone, fed the reference weights of the 20 Hz band, gives their reference
// correction.
TEST(RtaBandGainDb, ReproducesTheReferenceCorrectionFromItsWeights) {
  const float weights[] = {2.6e-5f, 0.871863f, 0.000133f};
  EXPECT_NEAR(RtaBandGainDb(20.0, 44100.0, 4096, weights, 3), -3.0691, 2e-4);
  // Twice the frame length at twice the rate: the same bin spacing, 3 dB taken out for the
  // doubled sine power of a longer frame.
  EXPECT_NEAR(RtaBandGainDb(20.0, 88200.0, 8192, weights, 3), -3.0691 - 3.0103, 2e-4);
  EXPECT_EQ(RtaBandGainDb(20.0, 44100.0, 4096, weights, 0), 0.0f);
}

// Shape checks against the filter's definition rather than its code: the weights fall below
// -3 dB exactly outside the band edges (centre x 2^(+-1/6)); each band's run is unimodal and
// passes its centre; no run reaches DC or the two bins at the Nyquist end.
TEST(RtaBandConfig, EveryBandIsAThirdOctaveBandPassAroundItsCentre) {
  for (int i = 0; i < RtaBandConfigCount(); ++i) {
    const RtaBandConfig* c = RtaBandConfigAt(i);
    const double binHz = c->sampleRate / c->fftSize;
    SCOPED_TRACE(testing::Message() << c->sampleRate << " Hz");
    for (int b = 0; b < c->bandCount; ++b) {
      SCOPED_TRACE(testing::Message() << "band " << b);
      const RtaBand& band = c->bands[b];
      const double centre = c->centres[b];
      const double lowEdge = centre / std::pow(2.0, 1.0 / 6.0);
      const double highEdge = centre * std::pow(2.0, 1.0 / 6.0);
      ASSERT_GT(band.binCount, 0);
      EXPECT_EQ(band.weighted, 1);
      EXPECT_GE(band.firstBin, 1);
      EXPECT_LE(band.firstBin + band.binCount - 1, c->fftSize / 2 - 2);
      int peak = 0;
      for (int j = 0; j < band.binCount; ++j) {
        const double hz = (band.firstBin + j) * binHz;
        const float w = band.weights[j];
        ASSERT_TRUE(w >= 1.5e-5f && w <= 1.0f) << w;
        // Margins of 0.1 % keep bins sitting right on an edge out of the comparison.
        if (hz > lowEdge * 1.001 && hz < highEdge * 0.999) {
          ASSERT_GT(w, 0.5f) << hz << " Hz";
        }
        if (hz < lowEdge * 0.999 || hz > highEdge * 1.001) {
          ASSERT_LT(w, 0.5f) << hz << " Hz";
        }
        if (w > band.weights[peak]) peak = j;
      }
      for (int j = 1; j <= peak; ++j) ASSERT_GE(band.weights[j], band.weights[j - 1]);
      for (int j = peak + 1; j < band.binCount; ++j) ASSERT_LE(band.weights[j], band.weights[j - 1]);
      // Bands narrower than two bins may fall between bins.
      const int centreBin = static_cast<int>(std::lround(centre / binHz));
      if (highEdge - lowEdge >= 2 * binHz && centreBin <= c->fftSize / 2 - 2) {
        EXPECT_GT(WeightAt(band, centreBin), 0.9f);
      }
    }
  }
}

}  // namespace
