#include "effect/ConvertLegacyPreset.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/VnPreset.h"

namespace {

struct PresetDeleter {
  void operator()(VnPreset* preset) const { DeletePreset(preset); }
};
using PresetPtr = std::unique_ptr<VnPreset, PresetDeleter>;

PresetPtr OldPreset(const std::vector<float>& values, const char* name = "Old One") {
  VnPreset* preset = NewPreset(name, "Kelvarine", 3, static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) preset->values[i] = values[i];
  return PresetPtr(preset);
}

// old[i] = 1000 + i shows where every new value comes from.
std::vector<float> Numbered(int count) {
  std::vector<float> values;
  for (int i = 0; i < count; ++i) values.push_back(1000.0f + static_cast<float>(i));
  return values;
}



TEST(ConvertLegacyPreset, EveryNewValueComesFromItsPlace) {
  // For each new index: the old index it is copied from, or a fixed value. Band Types are
  // shifted by two (every 100x value is above 2); the gate is on as a gain stage because
  // old[53] is not 1 and |old[68]| >= 1.
  struct Source {
    int oldIndex;
    float fixed;
  };
  std::vector<Source> expected(103, Source{-1, 0});
  for (int i = 0; i < 50; ++i) expected[i] = {i, 0};
  const Source gate[14] = {{-1, 1}, {54, 0},   {55, 0},  {-1, 1}, {68, 0},  {57, 0},  {58, 0},
                           {-1, 0}, {-1, 0},   {-1, 0},  {-1, 0}, {-1, 7},  {-1, 100}, {-1, 1}};
  const Source comp1[14] = {{59, 0}, {60, 0}, {61, 0}, {62, 0}, {65, 0}, {63, 0},   {64, 0},
                            {66, 0}, {67, 0}, {-1, 0}, {-1, 0}, {-1, 7}, {-1, 100}, {-1, 1}};
  for (int k = 0; k < 14; ++k) {
    expected[50 + k] = gate[k];
    expected[64 + k] = comp1[k];
    expected[78 + k] = comp1[k];
  }
  expected[78] = {-1, 0};  // compressor 2 is off
  const Source strip[11] = {{51, 0}, {50, 0}, {52, 0}, {-1, 0}, {-1, 20000}, {-1, 0},
                            {-1, 20}, {70, 0}, {71, 0}, {-1, 0}, {-1, 0}};
  for (int k = 0; k < 11; ++k) expected[92 + k] = strip[k];

  PresetPtr old = OldPreset(Numbered(72));
  PresetPtr converted(ConvertLegacyPreset(old.get()));
  ASSERT_NE(converted, nullptr);
  EXPECT_STREQ(converted->name, "Old One");
  EXPECT_STREQ(converted->plug, "Kelvarine 5");
  EXPECT_EQ(converted->version, 547);
  EXPECT_EQ(converted->modified, 0);
  ASSERT_EQ(converted->numParams, 103);
  for (int i = 0; i < 103; ++i) {
    float want = expected[i].oldIndex >= 0 ? 1000.0f + static_cast<float>(expected[i].oldIndex) : expected[i].fixed;
    if (i < 50 && i % 5 == 1) want += 2;
    EXPECT_EQ(converted->values[i], want) << "new index " << i;
  }
  // The old preset is untouched.
  for (int i = 0; i < 72; ++i) EXPECT_EQ(old->values[i], 1000.0f + static_cast<float>(i));

}

TEST(ConvertLegacyPreset, TypesWithoutAVintageShelfMoveUpByTwo) {
  const struct {
    float oldType;
    float newType;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {2.5f, 2.5f}, {3, 5}, {4, 6}, {5, 7}, {6, 8}, {7, 9}, {8, 10}, {3.5f, 5.5f}};
  for (const auto& c : cases) {
    std::vector<float> values(72, 0);
    for (int band = 0; band < 10; ++band) values[5 * band + 1] = c.oldType;
    PresetPtr converted(ConvertLegacyPreset(OldPreset(values).get()));
    ASSERT_NE(converted, nullptr);
    for (int band = 0; band < 10; ++band) EXPECT_EQ(converted->values[5 * band + 1], c.newType) << c.oldType;
  }
}

TEST(ConvertLegacyPreset, TheOldGainStageLandsOnTheGate) {
  // Gate Enable, Ratio and Gain after conversion, for the old gate switch and gain.
  const struct {
    float oldGateOn;
    float oldGain;
    float enable, ratio, gain;
  } cases[] = {
      {1, -0.5f, 1, 4, -0.5f},  // gate on: the gain is kept, however small
      {1, 6, 1, 4, 6},
      {0, -0.5f, 0, 4, 0},  // too small to matter with the gate off
      {0, 0.999f, 0, 4, 0},
      {0, 3, 1, 1, 3},  // the gate becomes a 1:1 gain stage
      {0, -1, 1, 1, -1},
      {0.5f, 2, 1, 1, 2},  // only exactly 1 counts as on
  };
  for (const auto& c : cases) {
    std::vector<float> values(72, 0);
    values[53] = c.oldGateOn;
    values[56] = 4;  // old gate ratio
    values[68] = c.oldGain;
    PresetPtr converted(ConvertLegacyPreset(OldPreset(values).get()));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->values[50], c.enable) << c.oldGateOn << " " << c.oldGain;
    EXPECT_EQ(converted->values[53], c.ratio) << c.oldGateOn << " " << c.oldGain;
    EXPECT_EQ(converted->values[54], c.gain) << c.oldGateOn << " " << c.oldGain;
  }
}

TEST(ConvertLegacyPreset, LimiterAndSecondCompressorAreOffWhateverTheOldValues) {
  std::vector<float> values(80, 1);
  PresetPtr converted(ConvertLegacyPreset(OldPreset(values).get()));
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(converted->values[101], 0);  // limiter
  EXPECT_EQ(converted->values[78], 0);   // compressor 2
  EXPECT_EQ(converted->values[64], 1);   // compressor 1 keeps the old switch
  EXPECT_EQ(converted->values[95], 0);
  EXPECT_EQ(converted->values[97], 0);
}

TEST(ConvertLegacyPreset, RefusesWhatItCannotRead) {
  EXPECT_EQ(ConvertLegacyPreset(nullptr), nullptr);
  EXPECT_EQ(ConvertLegacyPreset(OldPreset(std::vector<float>(10, 0)).get()), nullptr);
  EXPECT_EQ(ConvertLegacyPreset(OldPreset(std::vector<float>(71, 0)).get()), nullptr);
  PresetPtr converted(ConvertLegacyPreset(OldPreset(std::vector<float>(72, 0)).get()));
  EXPECT_NE(converted, nullptr);
}

}  // namespace
