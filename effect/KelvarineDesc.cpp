/*
 * Builds the constant description of the product for its host shells: an identity map from host
 * parameter index to parameter, a table of host control kinds for every parameter, one preset
 * converter, and the descriptor that points at these tables and at the factory presets and product
 * info. The tables live in static storage, so the descriptor's pointers into them stay valid for
 * the whole program.
 */
#include "effect/KelvarineDesc.h"

#include <array>

#include "effect/ConvertLegacyPreset.h"
#include "effect/KvFactoryPresets.h"
#include "effect/KvParamIndex.h"

namespace {

// Host index i maps to parameter i, so map[7] = 7.
constexpr std::array<int, kKvParamCount> MakeIdentityMap() {
  std::array<int, kKvParamCount> map{};
  for (int i = 0; i < kKvParamCount; ++i) map[i] = i;
  return map;
}

// Pro Tools host control kinds: 1 list, 2 on/off, 8 frequency, 24 time; the shell shows the
// others (0 ratio, 13 decibels, 21 width) as plain level controls.
constexpr int kBandKinds[kKvParamsPerBand] = {1, 1, 8, 21, 13};
constexpr int kDynKinds[kKvParamsPerDyn] = {1, 1, 13, 0, 13, 24, 24, 1, 1, 1, 2, 1, 8, 21};
// The loops write the band and dynamics kinds first, so these strip kinds must start at index
// kKvEqPrePost to line up with their parameters.
constexpr int kStripKinds[kKvParamCount - kKvEqPrePost] = {1, 13, 1, 1, 8, 1, 8, 13, 1, 1, 1};

// The order is fixed: five kinds per band, then fourteen per dynamics section, then the strip. For
// example, index 5 is the second band's first parameter and gets kBandKinds[0] = 1.
constexpr std::array<int, kKvParamCount> MakeParamKinds() {
  std::array<int, kKvParamCount> kinds{};
  int index = 0;
  for (int band = 0; band < kKvBandCount; ++band)
    for (int kind : kBandKinds) kinds[index++] = kind;
  for (int section = 0; section < 3; ++section)
    for (int kind : kDynKinds) kinds[index++] = kind;
  for (int kind : kStripKinds) kinds[index++] = kind;
  return kinds;
}

constexpr std::array<int, kKvParamCount> kParamMap = MakeIdentityMap();
constexpr std::array<int, kKvParamCount> kParamKinds = MakeParamKinds();

// converterCount below is 1, matching this single entry.
constexpr VnPresetConverter kConverters[] = {{kLegacyPlugName, ConvertLegacyPreset}};

}  // namespace

constinit const VnProductInfo gKelvarineInfo = {"Kelvarine 5", "Software/Vornhelm/Kelvarine 5", 547};

constinit const VnProductDesc gKelvarineDesc = {
    .name = "Kelvarine 5",
    .presetFileName = "Kelvarine 5",
    .effectModule = "VnKV2.dll",
    .effectModuleNumber = 0,
    .ioModes = kIoModeMono | kIoModeMonoToStereo | kIoModeStereo,
    .ioModesMono = kIoModeMono,
    .uniqueId = FourCharCode("VKv5"),
    .uniqueIdMono = FourCharCode("VKvM"),
    .editorWidth = 783,
    .editorHeight = 465,
    .productId = FourCharCode("kvl5"),
    .hostCategory = 3,
    .fxFlags = 2,  // parameter pushes deferred to the audio thread
    .factoryPresets = gKvFactoryPresets.data(),
    .factoryPresetCount = kKvFactoryPresetCount,
    .paramMap = kParamMap.data(),
    .paramKinds = kParamKinds.data(),
    .paramCount = kKvParamCount,
    .defaultIoMode = kIoModeStereo,
    .defaultSampleRate = 44100.0f,
    .reservedFloat = 0.0f,
    .productInfo = &gKelvarineInfo,
    .reservedInt = 100,
    .maxSampleRate = 192000.0f,
    .converters = kConverters,
    .converterCount = 1,
    .windowClass = "VornhelmKelvarineWC",
    .dxFilterClsid = {0x4D7E19C2, 0x6F35, 0x4B80, {0x9A, 0x2D, 0x57, 0xC3, 0xE0, 0x8B, 0x16, 0xF4}},
    .dxPageClsid = {0x4D7E19C3, 0x6F35, 0x4B80, {0x9A, 0x2D, 0x57, 0xC3, 0xE0, 0x8B, 0x16, 0xF4}},
    .reservedInt2 = 136,
    .dxFilterName = u"Vornhelm Kelvarine 5",
    .dxDescription = "Vornhelm Kelvarine 5 DirectX Plugin",
    .helpFile = "Kelvarine.hlp",
};
