// EQ band designs: one equaliser band's settings to the coefficients of one second-order
// section. Pure functions, safe on the audio and user-interface threads at once.
#pragma once

// The design input, single precision as the host hands it over.
struct VnBandSettings {
  float sampleRate;  // Hz
  float freq;        // Hz: centre, corner or shelf frequency
  float width;       // octaves (parametric, notch, bandpass) or Q (vintage and resonant shelves)
  float heightDb;    // boost or cut of the parametric and shelf shapes
  float gain;        // linear factor on the numerator
};

// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
struct VnBiquadCoefs {
  double b0, b1, b2, a1, a2;
};

inline constexpr VnBiquadCoefs kIdentityBiquad{1.0, 0.0, 0.0, 0.0, 0.0};

enum VnBiquadDesign {
  kDesignLowpass1Zero = 0,
  kDesignLowpass2Zero = 1,
  kDesignHighpass = 2,
  kDesignPeaking = 3,
  kDesignNotch = 4,
  kDesignBandpass = 5,
  kDesignLowShelf = 6,
  kDesignHighShelf = 7,
  kDesignVintageLowShelf = 8,
  kDesignVintageHighShelf = 9,
  kDesignResonantLowShelf = 10,
  kDesignResonantHighShelf = 11,
};

// The EQ types the user picks (an EQ Type or SC EQ Type value truncated toward zero).
inline constexpr int kEqTypeCount = 11;

VnBiquadCoefs DesignBiquad(int designCode, const VnBandSettings& band);

// Design code and value text of an EQ type; a negative type reads row 0, above 10 row 10.
// A label's first byte is a glyph index into the editor's small glyph strip.
int EqTypeCode(int eqType);
const char* EqTypeLabel(int eqType);
