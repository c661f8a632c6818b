/*
 * Checks a channel-strip effect's parameter table and the EQ Width rules that depend on it. The
 * table tests compare each entry's name, value type, range, scale flags, DSP default and binding,
 * along with factory preset row 0, against expected cases. The Width rule functions are tested
 * directly: they map a band Type value and a host kind to a units type and an optional range, and
 * map a Type index to the Width index it drives. A fixture opens a TableEffect under a chosen
 * global host kind, sets values and reads back texts, limits and values. Those tests show that a
 * band Type changes its Width's units, and its range everywhere except Pro Tools, while the stored
 * Width is clamped only when it is next set.
 */
#include "effect/KvParamTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "common/VnParam.h"
#include "common/VnValueType.h"
#include "common/util/VnGlobals.h"
#include "effect/KvFactoryPresets.h"
#include "tests/effect/TableEffect.h"

namespace {

// Formats through the spec's value type into a 32-byte buffer, so every expected units text must
// fit that size.
std::string UnitsText(const KvParamSpec& spec, float value) {
  char text[32];
  spec.type->GetUnitsText(value, text, sizeof text);
  return text;
}

std::string FullText(const VnValueType* type, float value) {
  char text[32];
  type->GetFullText(value, text, sizeof text);
  return text;
}

// Names the flag a case expects: kStep means VnParamStepped, kLogScale means VnParamLog, and
// kLinear means neither flag is set.
enum Scale { kLinear, kStep, kLogScale };

TEST(ParamTable, NamesUnitsRangesAndDefaults) {
  const struct {
    int index;
    const char* name;
    const char* units;  // at the DSP default
    float min, max;
    Scale scale;
    float dspDefault;
    // The value that factory preset row 0 stores at this index, which can differ from dspDefault
    // (for example, EQ3 Freq is 200 by default but 1600 in row 0).
    float row0;
  } cases[] = {
      {0, "EQ1 Enable", "", 0, 2, kStep, 2, 2},
      {5, "EQ2 Enable", "", 0, 2, kStep, 0, 2},
      {11, "EQ3 Type", "", 0, 10, kStep, 0, 0},
      {12, "EQ3 Freq", "Hz", 20, 20000, kLogScale, 200, 1600},
      {13, "EQ3 Width", "oct", 0.01f, 5, kLinear, 1, 1},
      {14, "EQ3 Height", "dB", -24, 24, kLinear, 0, 0},
      {49, "EQ10 Height", "dB", -24, 24, kLinear, 0, 0},
      {50, "Gate Enable", "", 0, 1, kStep, 1, 0},
      {51, "Gate Knee", "", 0, 2, kStep, 0, 1},
      {52, "Gate Thresh", "dB", -72, 0, kLinear, -30, -30},
      {53, "Gate Ratio", "", 1, 50, kLogScale, 2.5f, 10.2228f},
      {55, "Gate Attack", "ms", 0.1f, 1000, kLogScale, 2, 0.1f},
      {57, "Gate Mode", "", 0, 1, kStep, 0, 0},
      {58, "Gate Look", "", 0, 3, kStep, 0, 1},
      {62, "Gate SC EQ Freq", "kHz", 20, 20000, kLogScale, 1000, 20},
      {67, "Comp1 Ratio", "", 1, 50, kLogScale, 2.5f, 3.99776f},
      {68, "Comp1 Gain", "dB", -24, 24, kLinear, 0, 0},
      {70, "Comp1 Release", "ms", 1, 2000, kLogScale, 5, 100},
      {71, "Comp1 Mode", "", 0, 4, kStep, 0, 2},
      {73, "Comp1 SC Mode", "", 0, 6, kStep, 0, 0},
      {74, "Comp1 SC Mon", "", 0, 1, kStep, 0, 0},
      {85, "Comp2 Mode", "", 0, 4, kStep, 0, 2},
      {89, "Comp2 SC EQ Type", "", 5, 8, kStep, 8, 8},
      {90, "Comp2 SC EQ Freq", "kHz", 20, 20000, kLogScale, 1000, 491.52f},
      {91, "Comp2 SC EQ Width", "oct", 0.01f, 4, kLinear, 1, 1},
      {92, "EQ Pre/Post", "", 0, 1, kStep, 1, 1},
      {93, "EQ Gain", "dB", -24, 24, kLinear, 0, 0},
      {94, "EQ Enable", "", 0, 1, kStep, 1, 1},
      {95, "BW Lo Enable", "", 0, 1, kStep, 0, 0},
      {96, "BW Lo Freq", "Hz", 20, 20000, kLogScale, 100, 20000},
      {97, "BW Hi Enable", "", 0, 1, kStep, 0, 0},
      {98, "BW Hi Freq", "Hz", 20, 20000, kLogScale, 100, 20},
      {99, "Output Level", "dB", -24, 24, kLinear, 0, 0},
      {100, "Enable", "", 0, 1, kStep, 1, 1},
      {101, "Limiter Enable", "", 0, 1, kStep, 1, 1},
      {102, "MAS Bus", "", 0, 1024, kStep, 0, 0},
  };
  // Row 0's values array is indexed by the same parameter index as gKvParams.
  const float* row0 = gKvFactoryPresets[0].values;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const KvParamSpec& spec = gKvParams[c.index];
    EXPECT_STREQ(spec.name, c.name);
    ASSERT_NE(spec.type, nullptr);
    EXPECT_EQ(UnitsText(spec, spec.dspDefault), c.units);
    EXPECT_EQ(spec.minValue, c.min);
    EXPECT_EQ(spec.maxValue, c.max);
    // Together with the next line, this proves each scale sets exactly one flag, or none for
    // kLinear.
    EXPECT_EQ((spec.flags & VnParamStepped) != 0, c.scale == kStep);
    EXPECT_EQ((spec.flags & VnParamLog) != 0, c.scale == kLogScale);
    EXPECT_EQ(spec.dspDefault, c.dspDefault);
    EXPECT_EQ(row0[c.index], c.row0);
    // Names built from a band or section carry the owned-name flag.
    EXPECT_EQ((spec.flags & VnParamOwnsName) != 0, c.index < 92);
  }
}

TEST(ParamTable, EveryParameterIsWholeAndDistinct) {
  std::set<std::string> names;
  for (int i = 0; i < kKvParamCount; ++i) {
    const KvParamSpec& spec = gKvParams[i];
    // set::insert reports false in .second when the name is already present, so a duplicate fails
    // and prints that name.
    EXPECT_TRUE(names.insert(spec.name).second) << spec.name;
    EXPECT_NE(spec.type, nullptr) << spec.name;
    EXPECT_LT(spec.minValue, spec.maxValue) << spec.name;
    // The default must lie inside the inclusive range.
    EXPECT_TRUE(spec.dspDefault >= spec.minValue && spec.dspDefault <= spec.maxValue) << spec.name;
    // The log scale needs a range above zero.
    if (spec.flags & VnParamLog) {
      EXPECT_GT(spec.minValue, 0) << spec.name;
    }
    // Row 0 fits each range (the Widths of row 0 are octaves or in range for their Type).
    float v = gKvFactoryPresets[0].values[i];
    // Row 0 must also fit each inclusive range, using the default Width range and not one chosen
    // by the row's Type.
    EXPECT_TRUE(v >= spec.minValue && v <= spec.maxValue) << spec.name << " " << v;
  }
}

TEST(ParamTable, ValueTypesShowTheirTexts) {
  const struct {
    int index;
    float value;
    const char* text;
  } cases[] = {
      {2, 1500, "1.50 kHz"},   {2, 12500, "12.5 kHz"}, {2, 440, "440 Hz"},      {3, 1, "1.000 oct"},
      {4, -12.34f, "-12.3 dB"}, {53, 4, "1:4.0"},      {67, 4, "4.0:1"},        {55, 0.5f, "0.50 ms"},
      {50, 1, "On"},           {58, 3, "5 ms"},        {71, 4, "VntWarm"},      {73, 2, "In Cmp"},
      {92, 0, "Post"},         {0, 1, "Bypass"},       {102, 17, "17"},         {1, 7, "\x04 Notch"},
  };
  // Full text joins the number and its units at a precision that depends on size: 1500 gives "1.50
  // kHz" and 440 gives "440 Hz". The gate ratio (53) prints as "1:4.0" while Comp1's ratio (67)
  // prints as "4.0:1", so the two use different types despite equal ranges.
  for (const auto& c : cases) EXPECT_EQ(FullText(gKvParams[c.index].type, c.value), c.text) << c.index;
}

TEST(ParamTable, BindingsReachTheirRecords) {
  // Indices 0 to 49 are ten bands of five (Enable, Type, Freq, Width, Height), each bound to the
  // strip record with its own index.
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(gKvParams[i].binding.owner, KvBinding::kStrip);
    EXPECT_EQ(gKvParams[i].binding.record, i);
  }
  const KvBinding::Owner owners[3] = {KvBinding::kGate, KvBinding::kComp1, KvBinding::kComp2};
  for (int i = 50; i < 92; ++i) {
    // Indices 50 to 91 are three sections of 14. For example, i = 67 gives (67-50)/14 = 1, which
    // is kComp1, and 17 % 14 = 3, which is record 3.
    EXPECT_EQ(gKvParams[i].binding.owner, owners[(i - 50) / 14]) << i;
    EXPECT_EQ(gKvParams[i].binding.record, (i - 50) % 14) << i;
  }
  // The last eleven parameters map to strip records out of order. Pairs are swapped: index 95
  // reaches record 96 and index 96 reaches record 95.
  const int stripRecords[11] = {51, 52, 50, 96, 95, 98, 97, 99, 100, 101, 102};
  for (int i = 92; i < 103; ++i) {
    EXPECT_EQ(gKvParams[i].binding.owner, KvBinding::kStrip) << i;
    EXPECT_EQ(gKvParams[i].binding.record, stripRecords[i - 92]) << i;
  }
}

TEST(WidthRule, TheTypeChoosesUnitsAndRange) {
  // VST stands for any host that is not Pro Tools.
  const int kOther = kHostVst;
  const struct {
    float type;
    int host;
    const VnValueType* units;
    bool setRange;
    float min, max;
  } cases[] = {
      {0, kOther, &gVtOctaves, true, 0.01f, 5},
      {2, kOther, &gVtOctaves, true, 0.01f, 5},
      {3, kOther, &gVtQ, true, 0.70710677f, 1.4142135f},
      {4.9f, kOther, &gVtQ, true, 0.70710677f, 1.4142135f},
      {5, kOther, &gVtOctaves, true, 0.01f, 5},
      {9, kOther, &gVtQ, true, 0.5f, 5},
      {10, kOther, &gVtQ, true, 0.5f, 5},
      {-0.5f, kOther, &gVtOctaves, true, 0.01f, 5},
      {-3, kOther, &gVtOctaves, true, 0.01f, 5},  // clamped to 0
      {12, kOther, &gVtQ, true, 0.5f, 5},         // clamped to 10
      {1e30f, kOther, &gVtQ, true, 0.5f, 5},
      {5, kHostDirectX, &gVtOctaves, true, 0.01f, 5},  // DirectX behaves like VST
      {3, kHostProTools, &gVtQ, false, 0, 0},
      {9, kHostProTools, &gVtQ, false, 0, 0},
      {8, kHostProTools, &gVtOctaves, false, 0, 0},
      {42, kHostProTools, &gVtQ, false, 0, 0},
  };
  // Types 0 to 2 and 5 to 8 give octaves with a 0.01 to 5 range. Types 3 to 4.9 give Q with a 1/√2
  // to √2 range, so 4.9 is not rounded up to 5. Types 9 and 10 give Q with a 0.5 to 5 range.
  // Finite out-of-range types are clamped to 0 to 10 first. Pro Tools picks units the same way but
  // never sets a range.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " host " << c.host);
    auto rule = KvWidthRuleForType(c.type, c.host);
    ASSERT_TRUE(rule.has_value());
    EXPECT_EQ(rule->type, c.units);
    EXPECT_EQ(rule->setRange, c.setRange);
    if (c.setRange) {
      EXPECT_EQ(rule->minValue, c.min);
      EXPECT_EQ(rule->maxValue, c.max);
    }
  }
  // A non-finite Type gives no rule at all, unlike 1e30, which is clamped to 10.
  EXPECT_FALSE(KvWidthRuleForType(NAN, kOther).has_value());
  EXPECT_FALSE(KvWidthRuleForType(-INFINITY, kHostProTools).has_value());
}

TEST(WidthRule, OnlyBandTypesDriveAWidth) {
  // A band's Width sits two indices after its Type (1 gives 3, 46 gives 48). Enables, Widths and
  // every index from 50 up, including Comp2's sidechain EQ Type at 89, return -1.
  EXPECT_EQ(KvWidthIndexForType(1), 3);
  EXPECT_EQ(KvWidthIndexForType(46), 48);
  for (int index : {-1, 0, 2, 3, 50, 61, 75, 89, 102, 103}) EXPECT_EQ(KvWidthIndexForType(index), -1) << index;
}

// The product effect's parameters as a host reaches them, under one host kind.
class TableEffectTest : public testing::Test {
 protected:
  // ASSERT_EQ inside a void helper returns only from Open, so a failed Init still lets the calling
  // test go on.
  void Open(int hostKind) {
    gHostKind = hostKind;
    VnFxConfig config{44100.0f, 2, 2, VnFxConfigPushPerBlock};
    ASSERT_EQ(effect.Init(&config), VnFxOk);
  }
  // Runs after every test in the fixture, pass or fail, so globals set by Open are reset before
  // the next test.
  void TearDown() override { ResetGlobalsForTests(); }

  std::string Text(int index) {
    char text[32];
    EXPECT_EQ(effect.GetValueText(index, text, sizeof text), VnFxOk);
    return text;
  }
  // Each getter starts at -1 and ignores the return code, so a getter that writes nothing shows up
  // as -1.
  float Min(int index) {
    float v = -1;
    effect.GetMin(index, &v);
    return v;
  }
  float Max(int index) {
    float v = -1;
    effect.GetMax(index, &v);
    return v;
  }
  float Value(int index) {
    float v = -1;
    effect.GetValue(index, &v);
    return v;
  }

  TableEffect effect;
};

// EQ3 occupies indices 10 to 14, so its Width is its Type index plus two.
constexpr int kEq3Type = 11;
constexpr int kEq3Width = 13;

TEST_F(TableEffectTest, WidthFollowsTheTypeOutsideProTools) {
  Open(kHostVst);
  EXPECT_EQ(Text(kEq3Width), "1.000 oct");
  effect.SetValue(kEq3Type, 9, 0);
  EXPECT_EQ(Min(kEq3Width), 0.5f);
  EXPECT_EQ(Max(kEq3Width), 5.0f);
  // Type 9 selects Q with a 0.5 to 5 range, and the stored Width of 1 already lies inside it.
  EXPECT_EQ(Text(kEq3Width), "1.000 Q");
  effect.SetValue(kEq3Type, 0, 0);
  EXPECT_EQ(Min(kEq3Width), 0.01f);
  EXPECT_EQ(Max(kEq3Width), 5.0f);
  EXPECT_EQ(Text(kEq3Width), "1.000 oct");
  // Other bands and other parameters keep their Widths.
  EXPECT_EQ(Text(8), "1.000 oct");
  // Index 12 is EQ3 Freq, so the value 9 is a frequency here and does not change any Width.
  effect.SetValue(kEq3Width - 1, 9, 0);  // a Freq, not a Type
  EXPECT_EQ(Text(kEq3Width), "1.000 oct");
}

TEST_F(TableEffectTest, TheWidthValueIsClampedOnlyWhenNextSet) {
  Open(kHostDirectX);
  effect.SetValue(kEq3Width, 3, 0);
  // 3.7 falls in the 3 to 4.9 group, so the maximum drops to √2 while the stored 3 stays until the
  // Width is set again.
  effect.SetValue(kEq3Type, 3.7f, 0);  // a vintage shelf
  EXPECT_EQ(Max(kEq3Width), 1.4142135f);
  EXPECT_EQ(Value(kEq3Width), 3.0f);
  effect.SetValue(kEq3Width, 3, 0);
  // Setting 3 again clamps it to the new maximum, and below, 0.1 clamps up to 1/√2.
  EXPECT_EQ(Value(kEq3Width), 1.4142135f);
  effect.SetValue(kEq3Width, 0.1f, 0);
  EXPECT_EQ(Value(kEq3Width), 0.70710677f);
}

TEST_F(TableEffectTest, ProToolsSwitchesOnlyTheUnits) {
  Open(kHostProTools);
  effect.SetValue(kEq3Type, 3, 0);
  // The units switch to Q, but the range stays at the default 0.01 to 5.
  EXPECT_EQ(Text(kEq3Width), "1.000 Q");
  EXPECT_EQ(Min(kEq3Width), 0.01f);
  EXPECT_EQ(Max(kEq3Width), 5.0f);
  effect.SetValue(kEq3Type, 6, 0);
  EXPECT_EQ(Text(kEq3Width), "1.000 oct");
}

TEST_F(TableEffectTest, ANonFiniteTypeChangesNothing) {
  Open(kHostVst);
  effect.SetValue(kEq3Type, 9, 0);
  // NaN and infinity leave the Type at 9 and the Q rule in place.
  effect.SetValue(kEq3Type, NAN, 0);
  effect.SetValue(kEq3Type, INFINITY, 0);
  EXPECT_EQ(Value(kEq3Type), 9.0f);
  EXPECT_EQ(Min(kEq3Width), 0.5f);
  EXPECT_EQ(Text(kEq3Width), "1.000 Q");
}

TEST_F(TableEffectTest, TextsAndNamesThroughTheEffect) {
  Open(kHostVst);
  const struct {
    int index;
    float value;
    const char* text;
  } cases[] = {
      {2, 1500, "1.50 kHz"}, {2, 12500, "12.5 kHz"}, {96, 999.4f, "999 Hz"}, {53, 4, "1:4.0"},
      {100, 0, "Off"},       {57, 7, "Cln RMS"},  // clamped to the gate's last mode
  };
  for (const auto& c : cases) {
    effect.SetValue(c.index, c.value, 0);
    EXPECT_EQ(Text(c.index), c.text) << c.index;
  }
  // An 8-byte buffer holds seven characters plus the terminator, so "Comp2 SC EQ Freq" becomes
  // "Comp2 S".
  char name[8];
  EXPECT_EQ(effect.GetParamName(90, name, sizeof name), VnFxOk);
  EXPECT_STREQ(name, "Comp2 S");  // cut to the caller's buffer
}

}  // namespace
