// Host controls: stepped values, the linear taper, display texts and names.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "platform/protools/CPluginControl.h"
#include "platform/protools/CPluginControl_Units.h"
#include "tests/platform/protools/LoggingProcess.h"

namespace {

// Fills a 64-byte buffer through GetValueString and returns the text as a string.
std::string Text(const CPluginControl& control, int value) {
  char text[64];
  control.GetValueString(value, text, sizeof text);
  return text;
}

TEST(PtControlsTest, SteppedValuesSpreadEvenlyOverTheWholeRange) {
  for (int count : {2, 3, 4, 11, 1025}) {
    SCOPED_TRACE(count);
    const PtStringList names(static_cast<size_t>(count), "x");
    CPluginControl_List list(1, "List", names, 0, 0);
    ASSERT_EQ(list.GetNumSteps(), count);
    // The first and last steps sit at INT_MIN and INT_MAX, so the steps span the whole int range.
    EXPECT_EQ(list.IndexToValue(0), INT_MIN);
    EXPECT_EQ(list.IndexToValue(count - 1), INT_MAX);
    int previous = INT_MIN;
    for (int k = 0; k < count; ++k) {
      const int value = list.IndexToValue(k);
      EXPECT_EQ(list.ValueToIndex(value), k);
      if (k > 0) {
        EXPECT_GT(value, previous);
        // Just above halfway between two steps belongs to the upper one, just below to the lower.
        const int half = static_cast<int>(std::floor((static_cast<double>(previous) + value) / 2));
        EXPECT_EQ(list.ValueToIndex(half + 2), k);
        EXPECT_EQ(list.ValueToIndex(half - 2), k - 1);
      }
      previous = value;
    }
    // A value between steps is held as the nearest step's.
    list.SetValue(list.IndexToValue(count - 1) - 3);
    EXPECT_EQ(list.GetValue(), INT_MAX);
    // Indices outside the steps give the ends.
    EXPECT_EQ(list.IndexToValue(-5), INT_MIN);
    EXPECT_EQ(list.IndexToValue(count + 5), INT_MAX);
  }
}

TEST(PtControlsTest, AListShowsTheNameOfItsStepAndStartsAtItsDefault) {
  CPluginControl_List list(PtFourCharCode("knee"), "Knee", {"Soft", "Medium", "Hard"}, 2, kPtControlAutomatable);
  // Default index 2 is the last of three steps, hence INT_MAX.
  EXPECT_EQ(list.GetDefaultValue(), INT_MAX);
  EXPECT_EQ(list.GetValue(), INT_MAX);
  EXPECT_EQ(list.GetDiscreteValue(), 2);
  EXPECT_EQ(Text(list, INT_MIN), "Soft");
  // With three steps the middle one holds 0, so 0 shows "Medium".
  EXPECT_EQ(Text(list, 0), "Medium");
  EXPECT_EQ(Text(list, INT_MAX), "Hard");
  // A default beyond the list is its last value; an empty list has one value.
  CPluginControl_List beyond(1, "L", {"a", "b"}, 9, 0);
  // The default 9 is clamped to index 1, the last of two.
  EXPECT_EQ(beyond.GetDiscreteValue(), 1);
  CPluginControl_List empty(1, "L", {}, 0, 0);
  EXPECT_EQ(empty.GetNumSteps(), 1);
  EXPECT_EQ(Text(empty, 12345), "");
}

TEST(PtControlsTest, AnOnOffControlIsOnExactlyWhenItHoldsAValueAbove0) {
  CPluginControl_OnOff onOff(1, "Switch", 0, 0);
  EXPECT_EQ(onOff.GetValue(), INT_MIN);
  const struct {
    int requested, held;
  } cases[] = {{INT_MIN, INT_MIN}, {-2, INT_MIN}, {-1, INT_MIN}, {0, INT_MAX}, {1, INT_MAX}, {INT_MAX, INT_MAX}};
  // Requests below 0 are held as INT_MIN and requests of 0 or above as INT_MAX, so only the two
  // ends are ever held.
  for (const auto& c : cases) {
    onOff.SetValue(c.requested);
    EXPECT_EQ(onOff.GetValue(), c.held) << c.requested;
    EXPECT_EQ(Text(onOff, onOff.GetValue()), c.held > 0 ? "on" : "off");
  }
  const PtStringList names = {"Out", "In"};
  // The nonzero default 7 starts the control on, and the given names replace "off" and "on".
  CPluginControl_OnOff named(1, "Switch", 7, 0, &names);
  EXPECT_EQ(named.GetValue(), INT_MAX);
  EXPECT_EQ(Text(named, INT_MIN), "Out");
  EXPECT_EQ(Text(named, INT_MAX), "In");
}

TEST(PtControlsTest, TheLinearTaperSpansTheRangeWithItsEndsExact) {
  TestLevelControl level(1, "Level", 6.0);
  // The ends map exactly both ways. Units beyond the range clamp, NaN gives INT_MIN, and 0 dB, the
  // middle of -24..24, gives control value 0.
  EXPECT_EQ(level.ControlValueToUnits(INT_MIN), -24.0);
  EXPECT_EQ(level.ControlValueToUnits(INT_MAX), 24.0);
  EXPECT_EQ(level.UnitsToControlValue(-24.0), INT_MIN);
  EXPECT_EQ(level.UnitsToControlValue(24.0), INT_MAX);
  EXPECT_EQ(level.UnitsToControlValue(100.0), INT_MAX);
  EXPECT_EQ(level.UnitsToControlValue(-100.0), INT_MIN);
  EXPECT_EQ(level.UnitsToControlValue(std::nan("")), INT_MIN);
  EXPECT_EQ(level.UnitsToControlValue(0.0), 0);
  // The default is where the control starts.
  EXPECT_EQ(level.GetValue(), level.UnitsToControlValue(6.0));
  // The tolerance is one control step: 48 dB spread over the 4294967295 steps from INT_MIN to
  // INT_MAX.
  EXPECT_NEAR(level.GetContinuousValue(), 6.0, 48.0 / 4294967295.0);
  // A continuous control has no steps, and GetStep returns the 0.1875 given to the constructor.
  EXPECT_EQ(level.GetNumSteps(), 0);
  EXPECT_EQ(level.GetStep(), 0.1875);
}

TEST(PtControlsTest, UnitsShowThreeDigitsWithAMetricPrefix) {
  const struct {
    double value;
    const char* unit;
    const char* text;
  } prefixed[] = {
      {0.002, "s", "2.00 ms"},   {0.0125, "s", "12.5 ms"}, {0.1, "s", "100 ms"},      {1.0, "s", "1.00 s"},
      {0.0001, "s", "100 us"},   {2.5e-9, "s", "2.50 ns"}, {20, "Hz", "20.0 Hz"},     {999.4, "Hz", "999 Hz"},
      {999.8, "Hz", "1.00 kHz"}, {2400, "Hz", "2.40 kHz"}, {20000, "Hz", "20.0 kHz"}, {0, "Hz", "0.00 Hz"},
      {-0.005, "s", "-5.00 ms"}, {1e-12, "s", "0.00 ns"},
  };
  // Values show three significant digits with the prefix that fits. 999.8 rounds to 1000 and moves
  // up to kHz, while 999.4 stays at 999 Hz.
  for (const auto& c : prefixed) {
    char text[32];
    PtFormatWithPrefix(c.value, c.unit, &gPtMetricPrefixes, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
  char shortText[5];
  // A 5-byte buffer holds four characters and the terminator, so the text is cut to "2.40".
  PtFormatWithPrefix(2400, "Hz", &gPtMetricPrefixes, shortText, sizeof shortText);
  EXPECT_STREQ(shortText, "2.40");
}

// The four units over a 0 .. 1000 range, through their display texts.
template <class Unit>
class UnitControl : public CPluginControl_Linear, public Unit {
 public:
  // As in TestLevelControl, the virtual base CPluginControl_Continuous is constructed here. The
  // unit's tables are passed on, and frequency takes none.
  template <class... Tables>
  explicit UnitControl(Tables... tables)
      : CPluginControl_Continuous(1, "U", 0, 1000, 1, 0, 0),
        CPluginControl_Linear(1, "U", 0, 1000, 1, 0, 0),
        Unit(1, "U", 0, 1000, 1, 0, 0, tables...) {}
};

TEST(PtControlsTest, EachUnitShowsItsOwnText) {
  UnitControl<CPluginControl_Time> time(&gPtMetricPrefixes);
  UnitControl<CPluginControl_Frequency> frequency;
  UnitControl<CPluginControl_Level> level(&gPtMetricPrefixes);
  UnitControl<CPluginControl_Percent> percent(&gPtMetricPrefixes);
  // On the 0..1000 range this is the control value for 500 units.
  const int half = time.UnitsToControlValue(500);
  EXPECT_EQ(Text(time, half), "500 ms");
  EXPECT_EQ(Text(time, INT_MAX), "1.00 s");
  EXPECT_EQ(Text(frequency, half), "500 Hz");
  EXPECT_EQ(Text(frequency, INT_MAX), "1.00 kHz");
  // Level and percent show one decimal and no prefix.
  EXPECT_EQ(Text(level, half), "500.0 dB");
  EXPECT_EQ(Text(level, INT_MIN), "0.0 dB");
  EXPECT_EQ(Text(percent, half), "500.0%");
}

TEST(PtControlsTest, ANameOfEachLengthForEachDisplay) {
  CPluginControl_OnOff control(1, "Limit Enable\nLmEn\nLmE", 0, 0);
  const struct {
    int chars;
    const char* name;
  } cases[] = {{31, "Limit Enable"}, {12, "Limit Enable"}, {11, "LmEn"}, {4, "LmEn"}, {3, "LmE"}, {2, "LmE"}};
  // The name holds variants separated by newlines, longest first. The longest variant that fits
  // within chars is chosen, and when none fits, as with 2, the shortest is used.
  for (const auto& c : cases) EXPECT_EQ(control.GetNameOfLength(c.chars), c.name) << c.chars;
  CPluginControl_OnOff single(1, "Bypass", 0, 0);
  // A single name is returned even when it is longer than asked.
  EXPECT_EQ(single.GetNameOfLength(4), "Bypass");
}

}  // namespace
