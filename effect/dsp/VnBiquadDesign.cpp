#include "effect/dsp/VnBiquadDesign.h"

#include <cmath>
#include <numbers>

#include "effect/dsp/VnLookupTable.h"

namespace {

struct EqTypeRow {
  int designCode;
  const char* label;  // glyph byte, then a blank and the name
};

constexpr EqTypeRow kEqTypes[kEqTypeCount] = {
    {kDesignPeaking, "\x05 P-metric"},           {kDesignLowShelf, "\x06 Lo Shelf"},
    {kDesignHighShelf, "\x08 Hi Shelf"},         {kDesignVintageLowShelf, "\x07 Vint LS"},
    {kDesignVintageHighShelf, "\x09 Vint HS"},   {kDesignLowpass1Zero, "\x01 Lopass"},
    {kDesignHighpass, "\x02 Hipass"},            {kDesignNotch, "\x04 Notch"},
    {kDesignBandpass, "\x03 Bandp"},             {kDesignResonantLowShelf, "\x0c Res LS"},
    {kDesignResonantHighShelf, "\x0d Res HS"},
};

int ClampEqType(int eqType) { return eqType < 0 ? 0 : eqType >= kEqTypeCount ? kEqTypeCount - 1 : eqType; }

constexpr double kPi = std::numbers::pi;
constexpr double kHuge = 1e10;  // what a guarded operation gives instead of a division by zero

// Highest angle the peaking, notch and bandpass shapes (and every shelf) are designed at: at pi
// their poles would sit on the unit circle.
constexpr double kMaxOmega = 0.9999 * kPi;
// Lowest shelf angle; below it the frequency warping degenerates.
constexpr double kMinShelfOmega = 0.0001;
// The single-precision value nearest 1/1200 octave (one cent): the narrowest notch.
constexpr float kMinNotchWidth = 0.00083333335f;
// Butterworth Q of the plain shelves, as single precision.
constexpr float kShelfQ = 0.70710677f;
constexpr double kMinShelfQ = 0.5;

double GDiv(double x, double y) {
  if (y == 0.0) return x >= 0.0 ? kHuge : -kHuge;
  return x / y;
}
double GSqrt(double x) { return x < 0.0 ? 0.0 : std::sqrt(x); }
double GLog(double x) { return x <= 0.0 ? -kHuge : std::log(x); }
double GTan(double x) { return GDiv(std::sin(x), std::cos(x)); }
double Neg(double x) { return x < 0.0 ? -x : 0.0; }

double ClampFreq(double freq, double sampleRate) {
  const double nyquist = sampleRate / 2.0;
  if (freq > nyquist) freq = nyquist;
  if (freq < 0.0) freq = 0.0;
  return freq;
}

double Omega(double freq, double sampleRate) { return GDiv(2.0 * kPi * freq, sampleRate); }

VnBiquadCoefs PassGain(double gain) { return {gain, 0.0, 0.0, 0.0, 0.0}; }

// Codes 0, 1, 2: a pole pair of the radius of a one-pole low-pass cornered half an octave
// below freq.
VnBiquadCoefs DesignPass(int code, const VnBandSettings& band) {
  const double rate = band.sampleRate;
  const double gain = band.gain;
  const double freq = ClampFreq(band.freq, rate);
  if (code != kDesignHighpass && freq == rate / 2.0) return PassGain(gain);
  if (code == kDesignHighpass && freq == 0.0) return PassGain(gain);

  const double corner = freq / std::numbers::sqrt2;
  const double c = std::cos(Omega(corner, rate));
  const double C = 2.0 * c - 4.0;
  const double r = (-C - GSqrt(C * C - 4.0)) / 2.0;
  const double a1 = -2.0 * r * c;
  const double a2 = r * r;
  if (code == kDesignLowpass1Zero) {
    const double k = gain * (1.0 - 2.0 * r * c + r * r) / 2.0;
    return {k, k, 0.0, a1, a2};
  }
  if (code == kDesignLowpass2Zero) {
    const double k = gain * (1.0 - 2.0 * r * c + r * r) / 4.0;
    return {k, 2.0 * k, k, a1, a2};
  }
  const double k = gain * (1.0 + 2.0 * r * c + r * r) / 4.0;
  return {k, -2.0 * k, k, a1, a2};
}

VnBiquadCoefs DesignPeaking(const VnBandSettings& band) {
  const double rate = band.sampleRate;
  const double gain = band.gain;
  const double freq = ClampFreq(band.freq, rate);
  const double A = std::pow(10.0, band.heightDb / 20.0);
  const double w = std::fmin(Omega(freq, rate), kMaxOmega);
  // The upper band edge w * 2^(width/2) stays at or below pi.
  const double width = std::fmin(static_cast<double>(band.width), 2.0 * (std::log(kPi) - GLog(w)) / std::numbers::ln2);
  const double sinW = std::sin(w);
  const double cosW = std::cos(w);
  const double alpha = sinW * std::sinh(GDiv(w * width * std::numbers::ln2, 2.0 * sinW));
  const double rho = GDiv(alpha, GSqrt(A));
  const double u = (1.0 - rho) / (1.0 + rho);
  if (Neg(-cosW) >= 1.0 || Neg(u) >= 1.0) return kIdentityBiquad;
  return {gain * ((1.0 + u) + A * (1.0 - u)) / 2.0, -gain * (1.0 + u) * cosW,
          gain * ((1.0 + u) - A * (1.0 - u)) / 2.0, -(1.0 + u) * cosW, u};
}

// Notch and bandpass share their pole pair; the bandpass comes out with inverted polarity.
VnBiquadCoefs DesignNotchOrBandpass(int code, const VnBandSettings& band) {
  const double rate = band.sampleRate;
  const double gain = band.gain;
  float width = band.width;
  if (code == kDesignNotch && width < kMinNotchWidth) width = kMinNotchWidth;
  const double freq = ClampFreq(band.freq, rate);
  const double w = std::fmin(Omega(freq, rate), kMaxOmega);
  const double L = std::fmin(std::pow(2.0, width / 2.0), GDiv(kPi, w));
  const double delta = w * L - GDiv(w, L);
  const double T = GTan(delta / 2.0);
  const double r = GDiv(1.0 - T, 1.0 + T);
  const double cosW = std::cos(w);
  if (Neg(-cosW) >= 1.0 || Neg(r) >= 1.0) return kIdentityBiquad;
  const double a1 = -(1.0 + r) * cosW;
  if (code == kDesignNotch) {
    const double b0 = gain * (1.0 + r) / 2.0;
    return {b0, -gain * (1.0 + r) * cosW, b0, a1, r};
  }
  const double b0 = gain * (r - 1.0) / 2.0;
  return {b0, 0.0, -b0, a1, r};
}

// A second-order shelf prototype cornered at a quarter of the sampling rate, moved to its
// corner by an all-pass frequency transformation. Two Qs let the numerator and denominator
// differ, which the vintage shelves use for their boost-dependent shape.
VnBiquadCoefs DesignShelf(bool high, double freq, double sampleRate, double heightDb, double qNum,
                          double qDen, double gain) {
  const double w = std::fmin(std::fmax(Omega(freq, sampleRate), kMinShelfOmega), kMaxOmega);
  const double A = std::pow(10.0, heightDb / 20.0);
  const double g = GSqrt(A);
  const double T = GTan((w - kPi / 2.0) / 2.0);
  const double a2g2 = A * A - g * g;
  const double P = std::fabs(a2g2) > 1e-6 ? std::pow(GDiv(g * g - 1.0, a2g2), 0.25) : 1.0;
  const double s = g * P;
  if (qNum < kMinShelfQ) qNum = kMinShelfQ;
  if (qDen < kMinShelfQ) qDen = kMinShelfQ;
  const double R = high ? 2.0 : -2.0;

  const double n0 = s * s + 1.0 + s / qNum, n1 = R * (1.0 - s * s), n2 = s * s + 1.0 - s / qNum;
  const double d0 = P * P + 1.0 + P / qDen, d1 = R * (1.0 - P * P), d2 = P * P + 1.0 - P / qDen;
  const double T2 = T * T;
  const double K = GDiv(1.0, d0 + d1 * T + d2 * T2);
  return {gain * K * (n0 + n1 * T + n2 * T2), gain * K * (n1 * (1.0 + T2) + 2.0 * T * (n0 + n2)),
          gain * K * (n0 * T2 + n1 * T + n2), K * (d1 * (1.0 + T2) + 2.0 * T * (d0 + d2)),
          K * (d0 * T2 + d1 * T + d2)};
}

// Corner factor of the vintage shelves over their Q.
constexpr VnLookupPoint kVintageCornerPoints[] = {
    {0.70710677f, 0.53f}, {1.0f, 0.66f}, {1.2f, 0.74f}, {1.4142135f, 0.80f}};
constexpr VnLookupTable kVintageCorner{kVintageCornerPoints, 4};

VnBiquadCoefs DesignVintageShelf(bool high, const VnBandSettings& band) {
  const double height = band.heightDb;
  const double H = std::fabs(height);
  const double qLow = 0.5 * std::numbers::sqrt2;
  const double qHigh = std::numbers::sqrt2;
  const double Q = std::fmin(std::fmax(static_cast<double>(band.width), qLow), qHigh);
  const double t = (Q - qLow) / qLow;
  const float qa = static_cast<float>(Q + H * (0.032944 * (1.0 - t) + 0.063333 * t));
  const float qb = static_cast<float>(Q - H * (0.0115 * (1.0 - t) + 0.027222 * t));
  const double v = PiecewiseLinearLookup(&kVintageCorner, static_cast<float>(Q));
  const double corner = high ? band.freq * v : band.freq / v;
  const double qNum = height >= 0.0 ? qa : qb;
  const double qDen = height >= 0.0 ? qb : qa;
  return DesignShelf(high, corner, band.sampleRate, height, qNum, qDen, band.gain);
}

}  // namespace

int EqTypeCode(int eqType) { return kEqTypes[ClampEqType(eqType)].designCode; }

const char* EqTypeLabel(int eqType) { return kEqTypes[ClampEqType(eqType)].label; }

VnBiquadCoefs DesignBiquad(int designCode, const VnBandSettings& band) {
  switch (designCode) {
    case kDesignLowpass1Zero:
    case kDesignLowpass2Zero:
    case kDesignHighpass:
      return DesignPass(designCode, band);
    case kDesignPeaking:
      return DesignPeaking(band);
    case kDesignNotch:
    case kDesignBandpass:
      return DesignNotchOrBandpass(designCode, band);
    case kDesignLowShelf:
    case kDesignHighShelf:
      return DesignShelf(designCode == kDesignHighShelf, band.freq, band.sampleRate, band.heightDb, kShelfQ,
                         kShelfQ, band.gain);
    case kDesignResonantLowShelf:
    case kDesignResonantHighShelf:
      return DesignShelf(designCode == kDesignResonantHighShelf, band.freq, band.sampleRate, band.heightDb,
                         band.width, band.width, band.gain);
    case kDesignVintageLowShelf:
    case kDesignVintageHighShelf:
      return DesignVintageShelf(designCode == kDesignVintageHighShelf, band);
    default:
      return kIdentityBiquad;
  }
}
