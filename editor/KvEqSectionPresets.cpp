#include "editor/KvEqSectionPresets.h"

#include <initializer_list>

#include "editor/KvSectionPresetTable.h"
#include "effect/KvParamIndex.h"

namespace {

// Enable, Type, Freq (Hz), Width (octaves, or Q for the vintage and resonant shelves), Height
// (dB).
struct Band {
  float enable, type, freq, width, height;
};

constexpr Band kFree{kBandOff, kEqParametric, 20, 0.01f, 0};

using EqValues = std::array<float, kKvEqSectionParamCount>;
using EqRow = KvNamedSectionValues<EqValues>;

// The listed bands from band 0 on; the rest free.
constexpr EqValues Bands(std::initializer_list<Band> bands) {
  EqValues values{};
  int b = 0;
  for (const Band& band : bands) {
    const float fields[] = {band.enable, band.type, band.freq, band.width, band.height};
    for (int k = 0; k < kKvParamsPerBand; ++k) values[b * kKvParamsPerBand + k] = fields[k];
    ++b;
  }
  for (; b < kKvBandCount; ++b) {
    const float fields[] = {kFree.enable, kFree.type, kFree.freq, kFree.width, kFree.height};
    for (int k = 0; k < kKvParamsPerBand; ++k) values[b * kKvParamsPerBand + k] = fields[k];
  }
  return values;
}

// Shapes of a band that is on. Types without a width (shelves, low- and high-pass) keep the
// neutral width 1; types without a height keep 0 dB.
constexpr Band Peak(float freq, float octaves, float dB) { return {kBandOn, kEqParametric, freq, octaves, dB}; }
constexpr Band LowShelf(float freq, float dB) { return {kBandOn, kEqLowShelf, freq, 1, dB}; }
constexpr Band HighShelf(float freq, float dB) { return {kBandOn, kEqHighShelf, freq, 1, dB}; }
// q 0.7071 (smooth) to 1.4142 (with a dip before the shelf).
constexpr Band VintageLowShelf(float freq, float q, float dB) { return {kBandOn, kEqVintageLowShelf, freq, q, dB}; }
constexpr Band VintageHighShelf(float freq, float q, float dB) {
  return {kBandOn, kEqVintageHighShelf, freq, q, dB};
}
// q 0.5 to 5: above 0.7071 the shelf overshoots around its corner.
constexpr Band ResonantLowShelf(float freq, float q, float dB) {
  return {kBandOn, kEqResonantLowShelf, freq, q, dB};
}
constexpr Band ResonantHighShelf(float freq, float q, float dB) {
  return {kBandOn, kEqResonantHighShelf, freq, q, dB};
}
// The low- and high-pass corners lie half an octave below the frequency set.
constexpr Band LowPass(float freq) { return {kBandOn, kEqLowpass, freq, 1, 0}; }
constexpr Band HighPass(float freq) { return {kBandOn, kEqHighpass, freq, 1, 0}; }
constexpr Band Notch(float freq, float octaves) { return {kBandOn, kEqNotch, freq, octaves, 0}; }

// Notches on a mains frequency and its harmonics up to the tenth.
constexpr EqValues HumNotches(float mainsHz) {
  EqValues values{};
  for (int b = 0; b < kKvBandCount; ++b) {
    const float fields[] = {kBandOn, kEqNotch, mainsHz * static_cast<float>(b + 1), 0.1f, 0};
    for (int k = 0; k < kKvParamsPerBand; ++k) values[b * kKvParamsPerBand + k] = fields[k];
  }
  return values;
}

// A television line-scan whistle: band 0 notches it; bands 1-9 hold 60 Hz hum notches from
// 120 Hz, switched off, ready to be turned on.
constexpr EqValues LineWhistle(float lineHz) {
  EqValues values = HumNotches(60);
  values[0] = kBandOn;
  values[2] = lineHz;
  values[3] = 0.01f;
  values[4] = 0.685716f;
  for (int b = 1; b < kKvBandCount; ++b) values[b * kKvParamsPerBand] = kBandOff;
  return values;
}

constexpr EqRow kRows[kKvEqSectionPresetCount] = {
    // The EQ of the factory preset "Default": band 4 is set up as a high shelf, but off.
    {"4-band Default",
     Bands({LowShelf(80, 0), Peak(200, 1, 0), Peak(1600, 1, 0), HighShelf(5000, 0),
            {kBandOff, kEqHighShelf, 6271.63f, 1, 2.88f}})},
    {"Brighter", Bands({Peak(350, 2, -1.5f), Peak(3000, 1.5f, 2), HighShelf(8000, 4)})},
    {"Warmth", Bands({VintageLowShelf(150, 1, 3), Peak(250, 1.5f, 1.5f), Peak(3500, 1.5f, -1.5f),
                      HighShelf(10000, -2)})},
    {"Biting Mid-range", Bands({HighPass(60), Peak(400, 1.5f, -3), Peak(1200, 1, 3), Peak(2500, 0.8f, 6)})},
    {"Fat-Bottomed", Bands({HighPass(30), VintageLowShelf(80, 1.2f, 6), Peak(120, 1, 3), Peak(400, 1.5f, -3)})},
    // A hollow pipe: narrow resonances on a harmonic series, the rest filtered away.
    {"Pipeline", Bands({HighPass(420), Peak(600, 0.3f, 12), Peak(1200, 0.3f, 9), Peak(1800, 0.3f, 6),
                        LowPass(5600)})},
    {"Xylophonated", Bands({HighPass(560), Peak(1000, 0.25f, 10), Peak(2000, 0.25f, 8), Peak(4000, 0.3f, 6),
                            LowPass(14000)})},
    // A comb: notches on the odd and peaks on the even multiples of 300 Hz.
    {"Comb the Area!!", Bands({Notch(300, 0.3f), Peak(600, 0.2f, 6), Notch(900, 0.3f), Peak(1200, 0.2f, 6),
                               Notch(1500, 0.3f), Peak(1800, 0.2f, 6), Notch(2100, 0.3f), Peak(2400, 0.2f, 6),
                               Notch(2700, 0.3f), Peak(3000, 0.2f, 6)})},
    // The telephone band, about 300 Hz to 3.4 kHz, with its forward mids.
    {"Telephone", Bands({HighPass(420), Peak(1800, 1.5f, 6), LowPass(4800)})},
    {"Transmission", Bands({HighPass(700), Peak(1500, 0.7f, 9), Peak(2500, 0.4f, 4), LowPass(3500)})},
    {"Old Time Radio Show", Bands({HighPass(250), Peak(1000, 2, 4), Peak(3000, 1, 3), LowPass(6000)})},
    {"50Hz Hum", HumNotches(50)},
    {"60Hz Hum", HumNotches(60)},
    {"NTSC", LineWhistle(15734)},
    {"PAL-SECAM", LineWhistle(15625)},
    {"Simple Kick Solution", Bands({HighPass(30), Peak(60, 1, 5), Peak(350, 1.5f, -6), Peak(3500, 1, 4)})},
    {"Another Kick Drum Saved", Bands({LowShelf(80, 4), Peak(400, 1, -8), Peak(2800, 1.2f, 6),
                                       HighShelf(10000, -3)})},
    {"D112 Kick", Bands({HighPass(35), Peak(60, 0.9f, 3), Peak(250, 1.2f, -6), Peak(3000, 0.8f, 5),
                         LowPass(12000)})},
    {"Industry Kick", Bands({VintageLowShelf(60, 1.4142f, 8), Peak(400, 1, -8), Peak(3600, 0.8f, 8),
                             HighShelf(9000, 3)})},
    {"Snare 1", Bands({HighPass(80), Peak(250, 1.4f, 2), Peak(800, 2, -2), HighShelf(10000, 3)})},
    {"Old Snares Never Die", Bands({Peak(200, 1, 4), Peak(900, 1.5f, -3), Peak(5000, 1, 4), HighShelf(12000, 2)})},
    {"Typical Snare", Bands({HighPass(100), Peak(200, 1, 3), Peak(1000, 1.5f, -3), Peak(5000, 1, 3)})},
    {"Better Snare", Bands({HighPass(90), Peak(180, 1, 4), Peak(450, 1, -3), Peak(3500, 1, 4),
                            HighShelf(9000, 3)})},
    {"Classic Snare", Bands({HighPass(80), Peak(220, 1.2f, 3), Peak(1500, 2, -2), VintageHighShelf(8000, 1, 4)})},
    // Narrow cuts on the shell's ring, a little snap kept.
    {"Snare De-ringer", Bands({Notch(250, 0.15f), Peak(900, 0.3f, -8), Peak(5000, 1, 2)})},
    {"Alien Snare Drum", Bands({HighPass(200), Peak(700, 0.1f, 15), Peak(1400, 0.1f, 12), Notch(3000, 0.5f),
                                ResonantHighShelf(6000, 4, 6)})},
    {"Narrow Drum Band", Bands({HighPass(250), Peak(1000, 1, 3), LowPass(6000)})},
    {"Tingly Sidestick", Bands({HighPass(300), Peak(600, 1, -3), Peak(2000, 1, 4), HighShelf(8000, 5)})},
    {"Synthetic Sidestick", Bands({HighPass(500), Peak(1800, 0.3f, 10), Peak(4500, 0.5f, 6), LowPass(12000)})},
    {"Tom Control", Bands({HighPass(50), Peak(100, 1, 3), Peak(500, 1.5f, -5), Peak(4000, 1, 3)})},
    {"Vintage Toms", Bands({VintageLowShelf(90, 1.2f, 4), Peak(450, 1.5f, -4), VintageHighShelf(6000, 0.9f, 3)})},
    {"Make Room for Tom", Bands({HighPass(60), Peak(350, 1.5f, -6), Peak(800, 1.5f, -3)})},
    {"When Toms Ruled the Earth", Bands({VintageLowShelf(80, 1.4142f, 8), Peak(120, 1, 4), Peak(600, 1.5f, -6),
                                         Peak(4500, 1, 5), HighShelf(10000, 2)})},
    {"Punchy Tom", Bands({HighPass(50), Peak(110, 1, 5), Peak(400, 1.5f, -5), Peak(5000, 1, 4)})},
    {"Cymbal Sizzle", Bands({HighPass(400), Peak(2000, 1.5f, -2), HighShelf(8000, 5), Peak(12000, 1, 3)})},
    {"Subtle Cymbal Shine", Bands({HighPass(200), HighShelf(10000, 2.5f)})},
    {"Jazzy Ride Cymbal", Bands({HighPass(150), Peak(400, 2, 2), Peak(3500, 1.5f, -2), HighShelf(9000, 3)})},
    {"Ride Cymbal Recipe", Bands({HighPass(250), Peak(600, 1, 2), Peak(4000, 2, -3), Peak(8000, 0.5f, 2),
                                  HighShelf(11000, 4)})},
    {"Hi Hats", Bands({HighPass(500), Peak(1500, 2, -3), Peak(4500, 1, 2), HighShelf(9000, 4)})},
    {"Acoustic Gtr 1", Bands({HighPass(80), Peak(200, 1.5f, -3), Peak(3000, 1.5f, 3), HighShelf(10000, 3)})},
    {"Acoustic Gtr 2", Bands({HighPass(100), Peak(250, 1, -4), Peak(800, 2, -1.5f), Peak(5000, 1, 3),
                              VintageHighShelf(12000, 1.2f, 2)})},
    // Scooped mids with a tight low end and cutting upper mids.
    {"Nu-Metal Guitar", Bands({HighPass(80), Peak(100, 1, 3), Peak(650, 1.5f, -8), Peak(2500, 1, 4),
                               HighShelf(6000, 2)})},
    {"Typical Death Metal", Bands({HighPass(90), Peak(120, 1, 4), Peak(800, 1, -10), Peak(3000, 1, 6),
                                   LowPass(9000)})},
    // A half-open wah: one strong mid resonance in a narrowed band.
    {"Filtered Funk Guitar", Bands({HighPass(300), Peak(800, 1, -3), Peak(1500, 0.5f, 9), LowPass(5000)})},
    {"Ukelelephone", Bands({HighPass(500), Peak(1500, 1, 8), Peak(3000, 0.5f, 4), LowPass(4500)})},
    {"Modern Rock Bass", Bands({HighPass(35), Peak(80, 1, 3), Peak(400, 1.5f, -5), Peak(900, 1, 3),
                                Peak(2500, 1, 4)})},
    {"Gave my Bass Wood", Bands({HighPass(40), Peak(300, 1, 3), Peak(700, 1, 3), Peak(2000, 1, -2)})},
    {"Deep Bass", Bands({HighPass(30), VintageLowShelf(60, 1.2f, 6), Peak(250, 1.5f, -3), HighShelf(3000, -4)})},
    {"Bass DI Helper", Bands({HighPass(35), Peak(100, 1, 3), Peak(250, 1, -3), Peak(800, 1.5f, 2),
                              Peak(2500, 1, 3), LowPass(10000)})},
    {"Snappy Upright Bass", Bands({HighPass(45), Peak(90, 1, 2), Peak(300, 1, -4), Peak(1500, 1, 3),
                                   Peak(4000, 1, 4)})},
    {"Male Vox 1", Bands({HighPass(80), Peak(250, 1.5f, -3), Peak(3000, 1.5f, 3), HighShelf(10000, 3)})},
    {"Female Pop Vox", Bands({HighPass(120), Peak(300, 1.5f, -3), Peak(1000, 2, -1), Peak(5000, 1, 3),
                              HighShelf(12000, 4)})},
    {"Airy Back Vox", Bands({HighPass(180), Peak(400, 2, -4), Peak(3000, 1.5f, -2),
                             ResonantHighShelf(10000, 1.5f, 6)})},
    {"Big Ballad Vox", Bands({HighPass(80), Peak(150, 1, 2), Peak(400, 1.5f, -2), Peak(3000, 1.5f, 3),
                              VintageHighShelf(10000, 1.1f, 4)})},
    {"Stimulated BVox", Bands({HighPass(200), Peak(500, 1.5f, -3), Peak(2500, 1, 5), HighShelf(8000, 5)})},
    {"Bright Pop Piano", Bands({HighPass(60), Peak(300, 1.5f, -3), Peak(3000, 1, 3), HighShelf(8000, 4)})},
    {"Warm Piano", Bands({VintageLowShelf(150, 1, 3), Peak(500, 1.5f, 1), Peak(3500, 1.5f, -2),
                          HighShelf(9000, -3)})},
    {"Disco String Section", Bands({HighPass(150), Peak(400, 1.5f, -3), Peak(3000, 1.5f, 3),
                                    ResonantHighShelf(9000, 1.2f, 5)})},
    {"Smoky Jazz Sax", Bands({HighPass(80), Peak(200, 1, 2), Peak(600, 1.5f, 2), Peak(2500, 1, -3),
                              HighShelf(7000, -4)})},
    {"Sax with Attitude", Bands({HighPass(100), Peak(400, 1.5f, -3), Peak(1800, 1, 5), Peak(4000, 1, 3)})},
};

}  // namespace

constinit const std::array<CwSectionPreset, kKvEqSectionPresetCount> gKvEqSectionPresets =
    KvMakeSectionPresetTable(kRows);
