/*
 * Checks the product descriptor and its factory presets: 67 named rows of 103 values each, tested
 * against the expected names, the row 0 defaults, per-index ranges, the parameter table,
 * uniqueness and a round trip through the preset file. RangeOf is the single source of ranges for
 * both the per-row range test and the parameter table test. A row's layout is 10 bands of 5
 * values, then three 14-value dynamics sections, then an 11-value strip. The last tests build a
 * plugin that has no editor or effect, point the module path at chosen file names, and check
 * variant selection and the effect module path.
 */
#include "effect/KelvarineDesc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/VnPluginC.h"
#include "common/VnPreset.h"
#include "common/util/VnGlobals.h"
#include "common/VnParam.h"
#include "effect/ConvertLegacyPreset.h"
#include "effect/KvParamTable.h"
#include "platform/win32/desktop.h"
#include "tests/support/TestDesktop.h"

namespace {

// Indexed by preset row and compared with exact string equality, so spacing counts: "Acoustic
// Guitar  v4" must keep its two spaces.
const char* const kNames[67] = {
    "Default", "Industrial Kick", "Another Top Ten Kick Drum", "Punchy Kick", "Tight Bright Snare",
    "Good Ol' Snare", "Hit Snare", "Big Attack Snare", "Snare 1", "Great Toms!!", "Beastly Drum Loop",
    "Beastly Drum Loop 2", "Rock Drum Room 1", "Rock Drum Room 2", "Distorted Drum Loop", "Nook the Drum Room",
    "Filter Guitar Funk", "From Pod to Metal God", "Teeny Toy Guitar", "Ukelelephone", "Bass Channel",
    "Walkin' Jazz Bass", "Piano Pop", "Jazz Piano Ballad", "Sax Solo", "Vocal Showstopper", "Warm Rap Control",
    "Angry Rapper", "Songstress in my Ear", "Sexy Pop Diva", "Female R+B Ballad", "Effected Vox 1",
    "Very Nice 2-Mix Compress", "Aggressive Rock 2-Mix", "Drums v4", "Drums - Squisher v4",
    "Drums - Squasher v4", "Drums - Tighter v4", "Kick v4", "Snare 2 v4", "Snare 3 v4", "Toms v4",
    "Hi-hats - Cymbals v4", "Acoustic Guitar  v4", "Acoustic Gtr 2", "Bass v4", "Bass - Acoustic v4",
    "Bass - Attack v4", "Bass - Attackier v4", "Piano v4", "Horns v4", "Sax v4", "Vocal - Female v4",
    "Vocal - Male v4", "Voiceover - Female v4", "Voiceover - Male v4", "Mix - Dance v4", "Mix - Rock v4",
    "Master Plug v4", "10 Band EQ v4", "The Works v4", "Xtreme Beat v4", "Xtreme Vocals v4",
    "What Dynamics? v4", "Noise Filter v4", "Telephone v4", "Telephone - Screaming v4",
};

// Row 0 as the parameter table lists it: per band, per section, then the strip.
std::vector<float> ExpectedDefaults() {
  // The sizes add up to 50 + 14 + 28 + 11 = 103, which the row zero test asserts before it
  // compares any values.
  std::vector<float> row;
  const float bands[10][5] = {{2, 1, 80, 1, 0},   {2, 0, 200, 1, 0},          {2, 0, 1600, 1, 0},
                              {2, 2, 5000, 1, 0}, {0, 2, 6271.63f, 1, 2.88f}, {0, 0, 20, 0.01f, 0},
                              {0, 0, 20, 0.01f, 0}, {0, 0, 20, 0.01f, 0},    {0, 0, 20, 0.01f, 0},
                              {0, 0, 20, 0.01f, 0}};
  for (const auto& band : bands) row.insert(row.end(), band, band + 5);
  const float gate[14] = {0, 1, -30, 10.2228f, 0, 0.1f, 100, 0, 1, 0, 0, 8, 20, 1};
  const float comp[14] = {0, 1, -30, 3.99776f, 0, 2, 100, 2, 0, 0, 0, 8, 491.52f, 1};
  row.insert(row.end(), gate, gate + 14);
  row.insert(row.end(), comp, comp + 14);
  // The same compressor defaults fill both of the last two dynamics sections.
  row.insert(row.end(), comp, comp + 14);
  const float strip[11] = {1, 0, 1, 0, 20000, 0, 20, 0, 1, 1, 0};
  row.insert(row.end(), strip, strip + 11);
  return row;
}

// stepped means every allowed value is a whole number, checked with trunc in the range test.
struct Range {
  float min, max;
  bool stepped;
};

// The range of parameter index in a row whose band Types are read from values.
Range RangeOf(int index, const float* values) {
  // Within a band, index % 5 picks the field; index 3, for example, is band 0's Width and falls to
  // the default case.
  if (index < 50) {
    switch (index % 5) {
      case 0: return {0, 2, true};
      case 1: return {0, 10, true};
      case 2: return {20, 20000, false};
      case 4: return {-24, 24, false};
      default: {
        // The Width's range depends on its band's Type, two slots earlier: for index 3 this reads
        // values[1], so a Type of 3 narrows the range to about 0.707 .. 1.414.
        int type = static_cast<int>(values[index - 2]);
        if (type == 3 || type == 4) return {0.70710677f, 1.4142135f, false};
        if (type == 9 || type == 10) return {0.5f, 5, false};
        return {0.01f, 5, false};
      }
    }
  }
  // Indices 50..63 are the gate, 64..77 and 78..91 the two later sections; (index - 50) % 14 gives
  // the slot, and only slot 7 differs, allowing 1 for the gate and 4 otherwise.
  if (index < 92) {
    bool gate = index < 64;
    const Range dyn[14] = {{0, 1, true},    {0, 2, true},       {-72, 0, false},         {1, 50, false},
                           {-24, 24, false}, {0.1f, 1000, false}, {1, 2000, false},      {0, gate ? 1.0f : 4.0f, true},
                           {0, 3, true},    {0, 6, true},       {0, 1, true},            {5, 8, true},
                           {20, 20000, false}, {0.01f, 4, false}};
    return dyn[(index - 50) % 14];
  }
  const Range strip[11] = {{0, 1, true},       {-24, 24, false}, {0, 1, true},   {0, 1, true},
                           {20, 20000, false}, {0, 1, true},     {20, 20000, false}, {-24, 24, false},
                           {0, 1, true},       {0, 1, true},     {0, 1024, true}};
  // The strip covers indices 92..102, so index - 92 stays within 0..10.
  return strip[index - 92];
}

TEST(FactoryPresets, SixtySevenNamedRowsOf103Values) {
  ASSERT_EQ(gKelvarineDesc.factoryPresetCount, 67);
  ASSERT_EQ(gKelvarineDesc.paramCount, 103);
  for (int row = 0; row < 67; ++row) {
    const VnFactoryPreset& preset = gKelvarineDesc.factoryPresets[row];
    EXPECT_STREQ(preset.name, kNames[row]) << row;
    // A name filling the whole fixed buffer would leave no room for its terminator, so the length
    // must stay below sizeof.
    EXPECT_LT(std::strlen(preset.name), sizeof preset.name);
    ASSERT_NE(preset.values, nullptr) << row;
  }
}

TEST(FactoryPresets, RowZeroHoldsTheDefaults) {
  std::vector<float> expected = ExpectedDefaults();
  ASSERT_EQ(expected.size(), 103u);
  const float* row = gKelvarineDesc.factoryPresets[0].values;
  for (int i = 0; i < 103; ++i) EXPECT_EQ(row[i], expected[i]) << "index " << i;
}

TEST(FactoryPresets, RowOneStartsWithItsVintageLowShelf) {
  const float* row = gKelvarineDesc.factoryPresets[1].values;
  // Band 0 has Type 3 and a Width of 1.41421, just under the 1.4142135 ceiling RangeOf gives that
  // Type.
  const float start[5] = {2, 3, 60.6432f, 1.41421f, 13.5771f};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(row[i], start[i]) << i;
}

TEST(FactoryPresets, EveryValueInsideItsRange) {
  for (int row = 0; row < 67; ++row) {
    const float* values = gKelvarineDesc.factoryPresets[row].values;
    for (int i = 0; i < 103; ++i) {
      Range range = RangeOf(i, values);
      float v = values[i];
      EXPECT_TRUE(std::isfinite(v) && v >= range.min && v <= range.max)
          << kNames[row] << " index " << i << " = " << v << " outside " << range.min << " .. " << range.max;
      if (range.stepped) {
        // A stepped value must have no fractional part; 2.0 passes and 2.5 fails.
        EXPECT_EQ(v, std::trunc(v)) << kNames[row] << " index " << i;
      }
    }
  }
}

// The table's ranges are fixed, so they are compared with ranges worked out from row 0, whose
// Types of 0 to 2 all take the 0.01 .. 5 Width range.
TEST(FactoryPresets, TheParameterTableHasTheSameRanges) {
  // Row 0's band Types (0 to 2) all read the Width in octaves, the table's starting range.
  const float* row0 = gKelvarineDesc.factoryPresets[0].values;
  for (int i = 0; i < 103; ++i) {
    Range range = RangeOf(i, row0);
    EXPECT_EQ(gKvParams[i].minValue, range.min) << gKvParams[i].name;
    EXPECT_EQ(gKvParams[i].maxValue, range.max) << gKvParams[i].name;
    EXPECT_EQ((gKvParams[i].flags & VnParamStepped) != 0, range.stepped) << gKvParams[i].name;
  }
}

TEST(FactoryPresets, EveryRowIsItsOwnSetting) {
  std::set<std::vector<float>> seen;
  for (int row = 0; row < 67; ++row) {
    const float* values = gKelvarineDesc.factoryPresets[row].values;
    // insert reports false in .second when an identical 103-value vector is already in the set.
    EXPECT_TRUE(seen.insert(std::vector<float>(values, values + 103)).second) << kNames[row] << " repeats a row";
  }
}

TEST(FactoryPresets, EveryRowSurvivesThePresetFile) {
  // A factory row saved as a user preset and read back gives the same sound.
  for (int row = 0; row < 67; ++row) {
    const VnFactoryPreset& factory = gKelvarineDesc.factoryPresets[row];
    // The preset carries the product name, version 547 and the full count of 103 values, so the
    // file written matches what a user save would produce.
    VnPreset* preset = NewPreset(factory.name, gKelvarineDesc.name, 547, 103);
    std::memcpy(preset->values, factory.values, 103 * sizeof(float));
    FILE* file = std::tmpfile();
    EXPECT_EQ(WritePreset(file, preset), 1) << factory.name;
    // Reading starts from the top of the same temporary file the write just filled.
    std::rewind(file);
    VnPresetList list;
    PresetListInit(&list);
    EXPECT_EQ(ReadPresetFile(file, &list), 1) << factory.name;
    ASSERT_NE(list.head, nullptr) << factory.name;
    EXPECT_STREQ(list.head->name, factory.name);
    for (int i = 0; i < 103; ++i)
      EXPECT_NEAR(list.head->values[i], factory.values[i], 1e-5 * std::fabs(factory.values[i])) << factory.name << i;
    ClearPresetList(&list);
    std::fclose(file);
    DeletePreset(preset);
  }
}

// The descriptor maps each index to itself, so these tests can index presets and gKvParams with
// the same number.
TEST(ProductDescriptor, ParamMapIsTheIdentity) {
  for (int i = 0; i < 103; ++i) EXPECT_EQ(gKelvarineDesc.paramMap[i], i);
}

TEST(ProductDescriptor, ParamKindsFollowTheSections) {
  std::vector<int> expected;
  // Each band repeats the same five kinds, and each of the three dynamics sections repeats the
  // same fourteen, so the list mirrors the row layout.
  for (int band = 0; band < 10; ++band) expected.insert(expected.end(), {1, 1, 8, 21, 13});
  for (int section = 0; section < 3; ++section)
    expected.insert(expected.end(), {1, 1, 13, 0, 13, 24, 24, 1, 1, 1, 2, 1, 8, 21});
  expected.insert(expected.end(), {1, 13, 1, 1, 8, 1, 8, 13, 1, 1, 1});
  ASSERT_EQ(expected.size(), 103u);
  for (int i = 0; i < 103; ++i) EXPECT_EQ(gKelvarineDesc.paramKinds[i], expected[i]) << i;
}

// Every identifying field is pinned to an exact value, so any change to the descriptor shows up
// here.
TEST(ProductDescriptor, IdentityOfTheProduct) {
  const VnProductDesc& d = gKelvarineDesc;
  EXPECT_STREQ(d.name, "Kelvarine 5");
  EXPECT_STREQ(d.presetFileName, "Kelvarine 5");
  EXPECT_STREQ(d.effectModule, "VnKV2.dll");
  EXPECT_EQ(d.effectModuleNumber, 0);
  EXPECT_EQ(d.ioModes, 0x0B);
  EXPECT_EQ(d.ioModesMono, 0x01);
  EXPECT_EQ(d.uniqueId, 0x564B7635);  // 'VKv5'
  EXPECT_EQ(d.uniqueIdMono, 0x564B764D);  // 'VKvM'
  EXPECT_EQ(d.editorWidth, 783);
  EXPECT_EQ(d.editorHeight, 465);
  EXPECT_EQ(d.productId, 0x6B766C35);  // 'kvl5'
  EXPECT_EQ(d.hostCategory, 3);
  EXPECT_EQ(d.fxFlags, 2);
  EXPECT_EQ(d.defaultIoMode, 8);
  EXPECT_EQ(d.defaultSampleRate, 44100.0f);
  EXPECT_EQ(d.reservedFloat, 0.0f);
  EXPECT_EQ(d.reservedInt, 100);
  EXPECT_EQ(d.maxSampleRate, 192000.0f);
  EXPECT_EQ(d.reservedInt2, 136);
  ASSERT_NE(d.productInfo, nullptr);
  EXPECT_STREQ(d.productInfo->name, "Kelvarine 5");
  EXPECT_STREQ(d.productInfo->settingsKey, "Software/Vornhelm/Kelvarine 5");
  EXPECT_EQ(d.productInfo->version, 547);
  EXPECT_STREQ(d.windowClass, "VornhelmKelvarineWC");
  const GUID filter = {0x4D7E19C2, 0x6F35, 0x4B80, {0x9A, 0x2D, 0x57, 0xC3, 0xE0, 0x8B, 0x16, 0xF4}};
  // The page class id differs from the filter's only in the last digit of its first field.
  const GUID page = {0x4D7E19C3, 0x6F35, 0x4B80, {0x9A, 0x2D, 0x57, 0xC3, 0xE0, 0x8B, 0x16, 0xF4}};
  EXPECT_TRUE(d.dxFilterClsid == filter);
  EXPECT_TRUE(d.dxPageClsid == page);
  EXPECT_EQ(std::u16string(d.dxFilterName), u"Vornhelm Kelvarine 5");
  EXPECT_STREQ(d.dxDescription, "Vornhelm Kelvarine 5 DirectX Plugin");
  EXPECT_STREQ(d.helpFile, "Kelvarine.hlp");
}

TEST(ProductDescriptor, ConvertsThePreviousProductsPresets) {
  ASSERT_EQ(gKelvarineDesc.converterCount, 1);
  EXPECT_STREQ(gKelvarineDesc.converters[0].plug, "Kelvarine");
  // An old-style preset of 72 values and version 1 is the converter's input; the result must carry
  // the current product name and 103 values.
  VnPreset* old = NewPreset("Old", "Kelvarine", 1, 72);
  VnPreset* converted = gKelvarineDesc.converters[0].convert(old);
  ASSERT_NE(converted, nullptr);
  EXPECT_STREQ(converted->plug, gKelvarineDesc.name);
  EXPECT_EQ(converted->numParams, gKelvarineDesc.paramCount);
  // Both presets are deleted, so the test relies on convert returning a new preset rather than its
  // input.
  DeletePreset(converted);
  DeletePreset(old);
}

class ProductPlugin : public VnPluginC {
 public:
  // Builds the plugin straight from the descriptor; returning null from both factories keeps the
  // tests to descriptor-driven behaviour with no editor or effect created.
  ProductPlugin() : VnPluginC(&gKelvarineDesc) {}
  CwFrame* CreateEditor() override { return nullptr; }
  VnfxC* CreateEffect() override { return nullptr; }
};

class ProductPluginTest : public DesktopTest {
 protected:
  ProductPlugin plugin;
};

// Only " Mono" and " mono" before .dll select the mono id and mask; "MoNo" falls back to the
// stereo variant, so matching is not fully case-insensitive.
TEST_F(ProductPluginTest, ModuleNameSelectsTheVariant) {
  const struct {
    const char* path;
    int uniqueId;
    int ioModes;
  } cases[] = {
      {"C:\\Hosts\\Plugins\\Kelvarine_5 Mono.dll", FourCharCode("VKvM"), 0x01},
      {"C:\\Hosts\\Plugins\\Kelvarine_5.dll", FourCharCode("VKv5"), 0x0B},
      {"C:\\Hosts\\Plugins\\Kelvarine_5 mono.dll", FourCharCode("VKvM"), 0x01},
      {"C:\\Hosts\\Plugins\\Kelvarine_5 MoNo.dll", FourCharCode("VKv5"), 0x0B},
  };
  for (const auto& c : cases) {
    desktop::SetModuleFileName(gModuleInstance, c.path);
    // The variant is chosen when this is called, after the module path has been set, so the path
    // must be set first.
    plugin.SelectVariantFromFileName();
    EXPECT_EQ(plugin.GetUniqueId(), c.uniqueId) << c.path;
    EXPECT_EQ(plugin.GetIoModeMask(), c.ioModes) << c.path;
  }
}

TEST_F(ProductPluginTest, EffectModuleLiesBesideThePlugIn) {
  desktop::SetModuleFileName(gModuleInstance, "C:\\Hosts\\Plugins\\Kelvarine_5.dll");
  // The descriptor's effect module name replaces the plug-in's file name while keeping its
  // directory.
  EXPECT_STREQ(plugin.GetEffectModulePath(), "C:\\Hosts\\Plugins\\VnKV2.dll");
  EXPECT_STREQ(plugin.GetWindowClassName(), "VornhelmKelvarineWC");
}

}  // namespace
