/*
 * Holds the factory rows of the dynamics section preset selectors as named rows of 13 values in
 * parameter units, in the column order listed below. The gate has its own rows; one compressor
 * table serves both compressors, whose 13 settings lie in the same order from their own first
 * parameter. KvMakeSectionPresetTable turns each row array into the exported CwSectionPreset
 * arrays declared in the header. Each array bound is the header's count. An extra row fails to
 * compile, and a missing row is left value-initialized, so adding or removing a row means changing
 * that count too.
 */
#include "editor/KvDynSectionPresets.h"

#include "editor/KvSectionPresetTable.h"

namespace {

using DynValues = std::array<float, kKvDynSectionParamCount>;
using DynRow = KvNamedSectionValues<DynValues>;

// Knee, Thresh, Ratio, Gain, Attack, Release, Mode, Look, SC Mode, SC Mon, SC EQ Type,
// SC EQ Freq, SC EQ Width.
constexpr DynRow kGateRows[kKvGateSectionPresetCount] = {
    {"Default", {2, -26.3255f, 50, 0, 0.1f, 100, 0, 2, 0, 0, 7, 616.71f, 0.5686f}},
    {"Typical Fast Gate", {2, -21.2855f, 50, 0, 0.1f, 27.4679f, 0, 2, 0, 0, 8, 616.71f, 0.5686f}},
    {"Tight Kick", {1, -31.3655f, 50, 0, 0.1f, 63.3779f, 0, 1, 1, 0, 8, 76.089f, 0.5686f}},
    {"Looser Kick", {1, -38.5655f, 50, 0, 0.1f, 157.783f, 0, 2, 1, 0, 8, 63.7793f, 0.5686f}},
    {"Snare 1", {1, -31.3655f, 50, 0, 0.1f, 100, 1, 1, 1, 0, 8, 616.71f, 0.5686f}},
    {"Snare 2", {1, -55.1255f, 50, 0, 0.1f, 79.6103f, 1, 1, 1, 0, 8, 491.52f, 0.5686f}},
    {"Tom Quick Decay", {1, -21.36f, 50, 0, 0.1f, 100, 1, 0, 0, 0, 8, 304.447f, 0.5212f}},
    {"Tom Long Decay", {1, -21.36f, 6.04681f, 0, 0.1f, 268.617f, 1, 0, 0, 0, 8, 304.447f, 0.5212f}},
    {"Lo Tom Long Decay", {1, -21.36f, 6.04681f, 0, 0.1f, 268.617f, 1, 0, 1, 0, 8, 150.294f, 0.5212f}},
    {"Room Mic-triggered by Snare", {1, -22.08f, 42.7574f, 0, 0.1f, 268.617f, 1, 0, 1, 0, 8, 699.561f, 0.3217f}},
};

// One table for Comp1 and Comp2, since both sections take the same 13 settings in the same order.
// Columns follow the gate list above. In "Default", for example, that gives Knee 1, Thresh -30,
// Ratio 3.99776, Gain 0, Attack 2, Release 100 and Mode 2, then Look 0, SC Mode 0 and SC Mon 0.
// Its side-chain EQ is Type 8 at 491.52 with Width 1.
constexpr DynRow kCompRows[kKvCompSectionPresetCount] = {
    {"Default", {1, -30, 3.99776f, 0, 2, 100, 2, 0, 0, 0, 8, 491.52f, 1}},
    {"Transparent", {0, -12.1572f, 2.36469f, 0, 39.8107f, 1009.11f, 1, 3, 0, 0, 8, 50.8323f, 0.6085f}},
    {"Gentle Compress", {1, -12.72f, 2.31185f, 0, 9.12011f, 183.689f, 3, 1, 0, 0, 8, 261.709f, 1}},
    {"Gentler Attack", {1, -23.0069f, 2.31185f, 0, 0.1f, 3.03059f, 1, 3, 0, 0, 8, 1778.01f, 1.3591f}},
    {"Brings Out Attacks", {1, -22.0386f, 5.68492f, 0, 5.7544f, 22.5643f, 3, 1, 1, 0, 8, 1966.67f, 1}},
    {"Kick Tightener", {1, -22.08f, 27.1839f, 0, 1.44544f, 21.8672f, 2, 0, 1, 0, 8, 45.9562f, 0.2419f}},
    {"Much Roomier Kick", {0, -43.194f, 3.95077f, 24, 0.1f, 4.9342f, 0, 2, 1, 0, 6, 86.3111f, 0.7681f}},
    {"Snare After-Ring", {0, -43.194f, 2.19703f, 8.64f, 1.58489f, 220.664f, 1, 2, 1, 0, 6, 717.422f, 0.7681f}},
    {"Snappy Snare", {1, -27.84f, 6.91309f, 3.36f, 5.24807f, 4.43178f, 1, 0, 0, 0, 8, 345.348f, 0.5212f}},
    {"Softer Snare Attack", {1, -37.92f, 3.16139f, 9.12f, 0.363078f, 4.43178f, 2, 0, 0, 0, 8, 261.709f, 1}},
    {"Thunderous Tom", {1, -22.8f, 3.16139f, 4.8f, 0.363078f, 5.56684f, 2, 0, 0, 0, 8, 261.709f, 1}},
    {"Drum Room Mics", {1, -21.3104f, 50, 10.08f, 0.758577f, 8.40016f, 2, 0, 0, 0, 8, 586.386f, 1}},
    {"A Gtr 1", {1, -8.4f, 50, 0, 4.7863f, 8.40018f, 1, 0, 0, 0, 8, 100.406f, 1}},
    {"Funk Guitar Hard Attack", {1, -25.6386f, 5.68492f, 0, 5.7544f, 22.5643f, 3, 1, 1, 0, 8, 1966.67f, 1}},
    {"Slight Crunch Rhythm Guitar",
     {1, -27.12f, 15.7201f, 6.24f, 1.38366f, 37.2277f, 1, 0, 0, 0, 8, 1073.88f, 1}},
    {"Harsh Guitar Tamer", {1, -29.4538f, 6.64788f, 1.92f, 0.524808f, 17.9635f, 3, 0, 1, 0, 8, 2406.15f, 1}},
    {"Bass Evener", {0, -34.9158f, 8.26882f, 4.32f, 8.31763f, 10.5516f, 3, 0, 1, 0, 5, 345.348f, 0.7681f}},
    {"Bass Add Punch", {2, -40.9572f, 6.79979f, 0.959996f, 1.7378f, 7.21552f, 1, 0, 1, 0, 8, 1778.01f, 2.0848f}},
    {"Mid-Range Bass Attack", {2, -40.9572f, 3.36264f, 4.8f, 1.7378f, 12.284f, 1, 0, 3, 0, 8, 467.351f, 1.8853f}},
    {"Forgot to change Bass Strings",
     {1, -45.2772f, 10.0552f, 4.8f, 1.90546f, 3.64062f, 3, 0, 1, 0, 8, 855.888f, 0.7681f}},
    {"Clacky Bass", {1, -41.7517f, 5.17091f, 0, 0.1f, 15.4302f, 1, 0, 1, 0, 8, 2943.83f, 2.6035f}},
    {"Percussive Upright Bass", {2, -33.7572f, 3.36264f, 2.4f, 1.7378f, 12.284f, 1, 0, 3, 0, 8, 467.351f, 1.8853f}},
    {"Out Front vocals", {1, -29.7352f, 8.74199f, 12, 9.12011f, 19.3821f, 2, 0, 0, 0, 8, 586.386f, 1}},
    {"Classic Warm Vocal", {1, -16.0552f, 4.15725f, 4.8f, 6.30957f, 103.188f, 2, 0, 0, 0, 8, 586.386f, 1}},
    {"Subtle Vocal Control", {1, -18.9766f, 3.99776f, 2.88f, 19.0546f, 189.544f, 1, 0, 0, 0, 8, 586.386f, 1}},
    {"Female Pop Vox", {1, -26.5572f, 4.59831f, 0, 0.436516f, 22.5643f, 3, 0, 3, 0, 8, 467.351f, 1.8853f}},
    {"Angry Rock Vocal", {1, -23.9752f, 50, 11.04f, 0.1f, 1, 2, 0, 0, 0, 8, 586.386f, 1}},
    {"Punishes Pesky Plosives", {2, -34.4772f, 50, 0, 0.1f, 20.9128f, 2, 2, 1, 0, 8, 50.8323f, 0.6085f}},
    {"De-esser 1", {1, -40.4963f, 10.0157f, 0, 0.109648f, 16.1343f, 2, 0, 1, 0, 6, 7482.09f, 0.6085f}},
    {"De-esser 2", {1, -46.8f, 3.6363f, 0, 0.109648f, 43.3396f, 2, 0, 2, 0, 8, 6431.75f, 0.409f}},
    {"80's Pop Piano", {1, -18.8028f, 3.84438f, 3.36f, 0.831764f, 12.8446f, 2, 0, 0, 0, 7, 20, 1}},
};

}  // namespace

// constinit forces the table to be filled during constant initialization. KvMakeSectionPresetTable
// must therefore be usable at compile time, and the array is complete before any dynamic
// initializer runs, so startup code that reads it does not depend on static initialization order.
constinit const std::array<CwSectionPreset, kKvGateSectionPresetCount> gKvGateSectionPresets =
    KvMakeSectionPresetTable(kGateRows);
// Built the same way from the compressor rows. This single array is the one the header exposes for
// both compressor sections.
constinit const std::array<CwSectionPreset, kKvCompSectionPresetCount> gKvCompSectionPresets =
    KvMakeSectionPresetTable(kCompRows);
