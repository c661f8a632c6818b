/*
 * Tests the biquad designer and the EQ type table. Each test builds a VnBandSettings through Band,
 * asks DesignBiquad for the coefficients of one design code, and checks them either directly
 * against expected coefficients or through the support helpers that evaluate the response, the
 * gain in dB or the pole radius at a given frequency and rate. The tests share no state and can
 * run in any order.
 */
#include "effect/dsp/VnBiquadDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/BiquadMath.h"

namespace {

// Fields go in the order rate, freq, width, heightDb, gain. Gain defaults to 1, so most cases
// check the unscaled shape.
VnBandSettings Band(float rate, float freq, float width, float heightDb, float gain = 1.0f) {
  return {rate, freq, width, heightDb, gain};
}

// Compares the five coefficients field by field. With the default tolerance of 0, EXPECT_NEAR
// passes only on exact equality.
void ExpectCoefs(const VnBiquadCoefs& expected, const VnBiquadCoefs& actual, double tol = 0.0) {
  EXPECT_NEAR(expected.b0, actual.b0, tol);
  EXPECT_NEAR(expected.b1, actual.b1, tol);
  EXPECT_NEAR(expected.b2, actual.b2, tol);
  EXPECT_NEAR(expected.a1, actual.a1, tol);
  EXPECT_NEAR(expected.a2, actual.a2, tol);
}

// Types below 0 map like type 0 and types above 10 map like type 10, so both the code and the
// label clamp to the ends of the table.
TEST(EqTypeTable, CodesAndLabelsClampAtTheEnds) {
  struct Case {
    int type;
    int code;
    const char* label;
  };
  const Case cases[] = {
      {-3, 3, "\x05 P-metric"}, {-1, 3, "\x05 P-metric"}, {0, 3, "\x05 P-metric"}, {1, 6, "\x06 Lo Shelf"},
      {2, 7, "\x08 Hi Shelf"},  {3, 8, "\x07 Vint LS"},    {4, 9, "\x09 Vint HS"},  {5, 0, "\x01 Lopass"},
      {6, 2, "\x02 Hipass"},    {7, 4, "\x04 Notch"},      {8, 5, "\x03 Bandp"},    {9, 10, "\x0c Res LS"},
      {10, 11, "\x0d Res HS"},  {11, 11, "\x0d Res HS"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqTypeCode(c.type), c.code) << c.type;
    EXPECT_EQ(std::string(EqTypeLabel(c.type)), c.label) << c.type;
  }
  EXPECT_EQ(EqTypeLabel(9)[0], 12);
}

// Even with a gain of 2 the result is the plain identity: neither an unknown code nor a zero-hertz
// centre for the peaking, notch or bandpass shapes applies the gain.
TEST(DesignBiquad, UnknownCodesAndZeroHertzCentresGiveTheIdentity) {
  const VnBandSettings band = Band(48000, 1000, 1, 6, 2.0f);
  ExpectCoefs(kIdentityBiquad, DesignBiquad(12, band));
  ExpectCoefs(kIdentityBiquad, DesignBiquad(-1, band));
  const VnBandSettings atDc = Band(48000, 0, 1, 6, 2.0f);
  for (int code : {kDesignPeaking, kDesignNotch, kDesignBandpass}) ExpectCoefs(kIdentityBiquad, DesignBiquad(code, atDc));
}

// At or above the Nyquist frequency (24000 Hz at 48 kHz), both low-pass shapes reduce to b0 equal
// to the gain with every other coefficient 0. The high-pass does the same at 0 Hz or below.
TEST(DesignBiquad, PassShapesAtTheirEndsGiveAPlainGain) {
  for (float freq : {24000.0f, 30000.0f})
    for (int code : {kDesignLowpass1Zero, kDesignLowpass2Zero})
      ExpectCoefs({0.5, 0, 0, 0, 0}, DesignBiquad(code, Band(48000, freq, 1, 0, 0.5f)));
  for (float freq : {0.0f, -10.0f}) ExpectCoefs({0.5, 0, 0, 0, 0}, DesignBiquad(kDesignHighpass, Band(48000, freq, 1, 0, 0.5f)));
}

// The low-pass is measured at DC and the high-pass at rate / 2, where each must give exactly the
// gain of 0.25. A decade past the corner, both must be more than 15 dB down.
TEST(DesignBiquad, PassShapesKeepTheirGainInThePassband) {
  for (float rate : {44100.0f, 96000.0f}) {
    for (float freq : {100.0f, 3000.0f}) {
      for (int code : {kDesignLowpass1Zero, kDesignLowpass2Zero})
        EXPECT_NEAR(std::abs(BiquadResponse(DesignBiquad(code, Band(rate, freq, 1, 0, 0.25f)), 0.0, rate)), 0.25, 1e-12);
      EXPECT_NEAR(std::abs(BiquadResponse(DesignBiquad(kDesignHighpass, Band(rate, freq, 1, 0, 0.25f)), rate / 2, rate)),
                  0.25, 1e-12);
      // and they really filter: a decade beyond the corner is well down
      EXPECT_LT(BiquadGainDb(DesignBiquad(kDesignLowpass1Zero, Band(rate, freq, 1, 0)), freq * 10, rate), -15.0);
      EXPECT_LT(BiquadGainDb(DesignBiquad(kDesignHighpass, Band(rate, freq, 1, 0)), freq / 10, rate), -15.0);
    }
  }
}

TEST(DesignBiquad, PassShapesUseTheOnePoleRadiusOfTheirCorner) {
  // The pole radius r is that of a one-pole low-pass y = (1 - r) x + r y[n-1] whose -3 dB point
  // lies half an octave below freq, at the angle of that point.
  for (int code : {kDesignLowpass1Zero, kDesignLowpass2Zero, kDesignHighpass}) {
    for (float freq : {200.0f, 5000.0f}) {
      const VnBiquadCoefs k = DesignBiquad(code, Band(48000, freq, 1, 0));
      // A conjugate pole pair at radius r gives a2 = r * r, so sqrt(a2) recovers r. The two checks
      // then pin both the radius and the angle w. For example, freq 200 gives w = 2π·200/√2/48000
      // ≈ 0.0185 rad.
      const double r = std::sqrt(k.a2);
      const double w = 2 * std::numbers::pi * freq / std::sqrt(2.0) / 48000;
      EXPECT_NEAR((1 - r) * (1 - r) / (1 - 2 * r * std::cos(w) + r * r), 0.5, 1e-12) << code << " " << freq;
      EXPECT_NEAR(k.a1, -2 * r * std::cos(w), 1e-12);
    }
  }
}

// The width is 1 octave, so the edges at 1000/√2 ≈ 707 Hz and 1000·√2 ≈ 1414 Hz must sit at half
// the 12 dB boost.
TEST(DesignBiquad, PeakingHitsItsHeightAndHalfHeightEdges) {
  const VnBiquadCoefs k = DesignBiquad(kDesignPeaking, Band(48000, 1000, 1, 12));
  EXPECT_NEAR(BiquadGainDb(k, 1000, 48000), 12.0, 1e-9);
  // Half the boost half an octave either side, to the hundredth of a dB that frequency warping
  // leaves at 1.4 kHz.
  EXPECT_NEAR(BiquadGainDb(k, 1000 / std::sqrt(2.0), 48000), 6.0, 0.01);
  EXPECT_NEAR(BiquadGainDb(k, 1000 * std::sqrt(2.0), 48000), 6.0, 0.01);
  // The gain factor scales the whole response.
  const VnBiquadCoefs k2 = DesignBiquad(kDesignPeaking, Band(48000, 1000, 1, 12, 2.0f));
  // A gain factor of 2 adds 20·log10(2) ≈ 6.02 dB on top of the 12 dB boost.
  EXPECT_NEAR(BiquadGainDb(k2, 1000, 48000), 12.0 + 20.0 * std::log10(2.0), 1e-9);
  // A cut is the mirror image.
  const VnBiquadCoefs cut = DesignBiquad(kDesignPeaking, Band(48000, 1000, 1, -12));
  EXPECT_NEAR(BiquadGainDb(cut, 1000, 48000), -12.0, 1e-9);
}

// With a height of 0, the numerator is the gain times the denominator (b0 pairs with a leading 1),
// so the response is flat at 1.5.
TEST(DesignBiquad, FlatPeakingHasNumeratorEqualToDenominator) {
  const VnBiquadCoefs k = DesignBiquad(kDesignPeaking, Band(44100, 2500, 0.7f, 0, 1.5f));
  EXPECT_DOUBLE_EQ(k.b0, 1.5);
  EXPECT_DOUBLE_EQ(k.b1, 1.5 * k.a1);
  EXPECT_DOUBLE_EQ(k.b2, 1.5 * k.a2);
}

// Width 4.5 must give the same coefficients as width 2, because 12000·2^(2/2) = 24000 already
// reaches Nyquist. The 1.5-octave design stays below that limit, so its a2 must differ.
TEST(DesignBiquad, PeakingWidthStopsAtNyquist) {
  // 12 kHz at 48 kHz: two octaves reach exactly the Nyquist frequency.
  ExpectCoefs(DesignBiquad(kDesignPeaking, Band(48000, 12000, 2, 9)),
              DesignBiquad(kDesignPeaking, Band(48000, 12000, 4.5f, 9)), 1e-12);
  const VnBiquadCoefs narrower = DesignBiquad(kDesignPeaking, Band(48000, 12000, 1.5f, 9));
  EXPECT_GT(std::fabs(narrower.a2 - DesignBiquad(kDesignPeaking, Band(48000, 12000, 2, 9)).a2), 1e-3);
}

// The notch has a zero at its centre and passes the 0.5 gain far below it. The bandpass's centre
// response is real and equal to minus the gain.
TEST(DesignBiquad, NotchAndBandpassAtTheirCentre) {
  for (float width : {0.2f, 1.0f, 3.0f}) {
    const VnBiquadCoefs notch = DesignBiquad(kDesignNotch, Band(48000, 2000, width, 0, 0.5f));
    EXPECT_NEAR(std::abs(BiquadResponse(notch, 2000, 48000)), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(BiquadResponse(notch, 20, 48000)), 0.5, 0.01);
    const VnBiquadCoefs bp = DesignBiquad(kDesignBandpass, Band(48000, 2000, width, 0, 0.5f));
    const std::complex<double> h = BiquadResponse(bp, 2000, 48000);
    EXPECT_NEAR(h.real(), -0.5, 1e-12);
    EXPECT_NEAR(h.imag(), 0.0, 1e-12);
  }
}

// A width of 0 yields the same coefficients as a width of 1/1200 octave, and a2 < 1 keeps the
// poles inside the unit circle. The bandpass has no such floor, so its 0.0001 and one-cent designs
// differ.
TEST(DesignBiquad, NotchHasAMinimumWidthOfOneCent) {
  const VnBiquadCoefs zero = DesignBiquad(kDesignNotch, Band(48000, 1000, 0, 0));
  ExpectCoefs(DesignBiquad(kDesignNotch, Band(48000, 1000, 0.00083333335f, 0)), zero);
  EXPECT_LT(zero.a2, 1.0);
  // The bandpass has no such floor.
  EXPECT_NE(DesignBiquad(kDesignBandpass, Band(48000, 1000, 0.0001f, 0)).a2,
            DesignBiquad(kDesignBandpass, Band(48000, 1000, 0.00083333335f, 0)).a2);
}

// The low shelf gives 12 dB at DC, 6 dB at the corner and 0 dB at Nyquist. The high shelf is the
// mirror image of these values.
TEST(DesignBiquad, ShelvesReachTheirHeightAndHalfAtTheCorner) {
  struct Case {
    int code;
    double dcDb, cornerDb, nyquistDb;
  };
  const Case cases[] = {{kDesignLowShelf, 12, 6, 0}, {kDesignHighShelf, 0, 6, 12}};
  for (const Case& c : cases) {
    const VnBiquadCoefs k = DesignBiquad(c.code, Band(48000, 1000, 1, 12));
    EXPECT_NEAR(BiquadGainDb(k, 0, 48000), c.dcDb, 1e-9) << c.code;
    EXPECT_NEAR(BiquadGainDb(k, 1000, 48000), c.cornerDb, 1e-9) << c.code;
    EXPECT_NEAR(BiquadGainDb(k, 24000, 48000), c.nyquistDb, 1e-9) << c.code;
  }
  // Resonant shelves with a Q of 1/sqrt(2) are the plain ones; above it they overshoot.
  ExpectCoefs(DesignBiquad(kDesignLowShelf, Band(48000, 500, 0, 9)),
              DesignBiquad(kDesignResonantLowShelf, Band(48000, 500, 0.70710677f, 9)), 1e-15);
  // At Q 3 the resonant high shelf must overshoot its 9 dB height somewhere in the sweep, yet
  // still land on 9 dB at Nyquist. The sweep steps by 1% from 100 Hz to 23000 Hz, about 547
  // points.
  const VnBiquadCoefs res = DesignBiquad(kDesignResonantHighShelf, Band(48000, 2000, 3, 9));
  double peak = -100;
  for (double f = 100; f < 23000; f *= 1.01) peak = std::max(peak, BiquadGainDb(res, f, 48000));
  EXPECT_GT(peak, 10.0);
  EXPECT_NEAR(BiquadGainDb(res, 24000, 48000), 9.0, 1e-9);
}

// Codes 6 to 11 with a height of 0 must stay within 1e-9 dB of flat at every tested frequency,
// from 10 Hz up to 22 kHz.
TEST(DesignBiquad, FlatShelvesAreFlat) {
  for (int code : {6, 7, 8, 9, 10, 11}) {
    const VnBiquadCoefs k = DesignBiquad(code, Band(44100, 800, 1, 0));
    for (double f : {10.0, 800.0, 5000.0, 22000.0}) EXPECT_NEAR(BiquadGainDb(k, f, 44100), 0.0, 1e-9) << code;
  }
}

// A corner at 0 Hz, at Nyquist (22050 Hz at 44.1 kHz) or above it must still give poles inside the
// unit circle and finite numerator coefficients. Codes 8 and 9 are not tested here.
TEST(DesignBiquad, ShelvesAtTheEndsUseTheClampedCorner) {
  for (int code : {6, 7, 10, 11}) {
    for (float freq : {0.0f, 22050.0f, 30000.0f}) {
      const VnBiquadCoefs k = DesignBiquad(code, Band(44100, freq, 2, 12));
      EXPECT_LT(BiquadPoleRadius(k), 1.0);
      EXPECT_TRUE(std::isfinite(k.b0) && std::isfinite(k.b1) && std::isfinite(k.b2));
    }
  }
}

// For each Q, the -10 dB cut's gain in dB is the exact negative of the +10 dB boost's at every
// tested frequency, so the cut response is the reciprocal of the boost.
TEST(DesignBiquad, VintageCutIsTheInverseOfTheEqualBoost) {
  for (int code : {kDesignVintageLowShelf, kDesignVintageHighShelf}) {
    for (float q : {0.70710677f, 1.0f, 1.4142135f}) {
      const VnBiquadCoefs boost = DesignBiquad(code, Band(48000, 1500, q, 10));
      const VnBiquadCoefs cut = DesignBiquad(code, Band(48000, 1500, q, -10));
      for (double f : {30.0, 700.0, 1500.0, 3000.0, 15000.0})
        EXPECT_NEAR(BiquadGainDb(cut, f, 48000), -BiquadGainDb(boost, f, 48000), 1e-9) << code << " " << q << " " << f;
    }
  }
}

// The vintage low shelf reaches its full 12 dB at DC and 0 dB at Nyquist, and the high shelf the
// reverse. Q is held at its ends: 3 acts like √2 and 0.1 acts like 1/√2.
TEST(DesignBiquad, VintageShelvesReachTheirHeightAndCornerMoves) {
  const VnBiquadCoefs low = DesignBiquad(kDesignVintageLowShelf, Band(48000, 1000, 1, 12));
  EXPECT_NEAR(BiquadGainDb(low, 0, 48000), 12.0, 1e-9);
  EXPECT_NEAR(BiquadGainDb(low, 24000, 48000), 0.0, 1e-9);
  const VnBiquadCoefs high = DesignBiquad(kDesignVintageHighShelf, Band(48000, 1000, 1, 12));
  EXPECT_NEAR(BiquadGainDb(high, 0, 48000), 0.0, 1e-9);
  EXPECT_NEAR(BiquadGainDb(high, 24000, 48000), 12.0, 1e-9);
  // At Q 1 the corner factor is 0.66 and the two Qs move with the height, so this is the
  // two-Q shelf at 1000 / 0.66 Hz with Qa = 1 + 12 * interp(0.032944, 0.063333) and so on.
  // Check only the monotone shape: the low shelf is above +6 dB below its moved corner.
  EXPECT_GT(BiquadGainDb(low, 1000 / 0.66 / 2, 48000), 6.0);
  // Q outside its range is held at the ends.
  ExpectCoefs(DesignBiquad(kDesignVintageHighShelf, Band(48000, 1000, 3, 6)),
              DesignBiquad(kDesignVintageHighShelf, Band(48000, 1000, 1.4142135f, 6)), 1e-9);
  ExpectCoefs(DesignBiquad(kDesignVintageLowShelf, Band(48000, 1000, 0.1f, 6)),
              DesignBiquad(kDesignVintageLowShelf, Band(48000, 1000, 0.70710677f, 6)), 1e-9);
}

// Sweeps 12 codes × 4 rates × 4 frequencies × 3 widths × 3 heights, which is 1728 designs. At
// 22050 and 32000 Hz rates, 16000 and 20000 Hz reach or pass Nyquist, so the clamped paths must
// also stay stable and finite.
TEST(DesignBiquad, EveryDesignIsStable) {
  const float freqs[] = {20, 1000, 16000, 20000};
  const float widths[] = {0.01f, 1, 5};
  const float heights[] = {-24, 0, 24};
  const float rates[] = {22050, 32000, 44100, 192000};
  for (int code = 0; code < 12; ++code)
    for (float rate : rates)
      for (float freq : freqs)
        for (float width : widths)
          for (float height : heights) {
            const VnBiquadCoefs k = DesignBiquad(code, Band(rate, freq, width, height));
            EXPECT_LT(BiquadPoleRadius(k), 1.0)
                << "code " << code << " rate " << rate << " freq " << freq << " width " << width << " height " << height;
            EXPECT_TRUE(std::isfinite(k.b0) && std::isfinite(k.b1) && std::isfinite(k.b2) && std::isfinite(k.a1) &&
                        std::isfinite(k.a2));
          }
}

}  // namespace
