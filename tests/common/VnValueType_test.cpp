/*
 * Checks how the global value types turn floats into text and text back into floats. The
 * formatting tests route through FullText and compare the exact string written into a buffer of a
 * given size. The parse tests feed text to a type's Parse and compare the resulting float. Further
 * tests cover unit and value texts fetched separately, very long numeric strings, independence
 * from the C locale, and the CopyString helper.
 */
#include "common/VnValueType.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <string>

#include "effect/dsp/VnBiquadDesign.h"

namespace {

// The buffer is prefilled with '#', so any byte the call leaves unwritten stays visible in the
// returned string. The size is passed through unchanged, and the 256-byte array stays larger than
// any size the tests use.
std::string FullText(const VnValueType& type, float value, int size = 64) {
  char text[256];
  std::fill(std::begin(text), std::end(text), '#');
  type.GetFullText(value, text, size);
  return text;
}

// Each row names a type, a value, the size handed to GetFullText and the exact expected text. Size
// rows expect at most size minus one characters: "1.50 kHz" at size 5 becomes "1.50", and size 1
// leaves an empty string. On/off switches only above one half (0.5 is Off, 0.51 is On).
// Out-of-range, huge and NaN selector values fall back to the first label.
TEST(ValueType, FullTexts) {
  const struct {
    const VnValueType* type;
    float value;
    int size;
    const char* text;
  } cases[] = {
      {&gVtFrequency, 440.0f, 64, "440 Hz"},
      {&gVtFrequency, 999.7f, 64, "1000 Hz"},  // rounds up but keeps its units
      {&gVtFrequency, 1000.0f, 64, "1.00 kHz"},
      {&gVtFrequency, 1500.0f, 64, "1.50 kHz"},
      {&gVtFrequency, 9999.9f, 64, "10.00 kHz"},
      {&gVtFrequency, 12500.0f, 64, "12.5 kHz"},
      {&gVtFrequency, 20000.0f, 64, "20.0 kHz"},
      {&gVtFrequency, 1500.0f, 5, "1.50"},  // cut to size - 1
      {&gVtFrequency, 1500.0f, 1, ""},
      {&gVtDecibel, -12.34f, 64, "-12.3 dB"},
      {&gVtThreshold, -30.0f, 64, "-30.0 dB"},
      {&gVtAttack, 0.5f, 64, "0.50 ms"},
      {&gVtAttack, 2.25f, 64, "2.2 ms"},
      {&gVtAttack, 10.0f, 64, "10 ms"},
      {&gVtAttack, 1000.0f, 64, "1000 ms"},
      {&gVtRelease, 100.4f, 64, "100 ms"},
      {&gVtRatio, 4.0f, 64, "4.0:1"},
      {&gVtGateRatio, 4.0f, 64, "1:4.0"},
      {&gVtQ, 0.7071f, 64, "0.707 Q"},
      {&gVtOctaves, 1.0f, 64, "1.000 oct"},
      {&gVtOnOff, 0.5f, 64, "Off"},
      {&gVtOnOff, 0.51f, 64, "On"},
      {&gVtOnOff, 1.0f, 2, "O"},
      {&gVtPrePost, 0.0f, 64, "Post"},
      {&gVtPrePost, 1.0f, 64, "Pre"},
      {&gVtPeakRms, 0.0f, 64, "Peak"},
      {&gVtPeakRms, 0.7f, 64, "RMS"},
      {&gVtLookAhead, 0.0f, 64, "Off"},
      {&gVtLookAhead, 1.9f, 64, "1 ms"},
      {&gVtLookAhead, 2.0f, 64, "2 ms"},
      {&gVtLookAhead, 3.0f, 64, "5 ms"},
      {&gVtLookAhead, 4.0f, 64, "Off"},
      {&gVtBandEnable, 0.0f, 64, "Off"},
      {&gVtBandEnable, 1.0f, 64, "Bypass"},
      {&gVtBandEnable, 2.0f, 64, "On"},
      {&gVtBandEnable, -1.0f, 64, "Off"},
      {&gVtDynMode, 0.0f, 64, "Clean"},
      {&gVtDynMode, 1.0f, 64, "Cln RMS"},
      {&gVtDynMode, 2.0f, 64, "Vintage"},
      {&gVtDynMode, 3.0f, 64, "Vnt RMS"},
      {&gVtDynMode, 4.99f, 64, "VntWarm"},
      {&gVtDynMode, 7.0f, 64, "Clean"},
      {&gVtDynMode, 1e30f, 64, "Clean"},  // far out of int range: no undefined cast
      {&gVtDynMode, NAN, 64, "Clean"},
      {&gVtScMode, 0.0f, 64, "Off"},
      {&gVtScMode, 1.0f, 64, "In EQ"},
      {&gVtScMode, 2.0f, 64, "In Cmp"},
      {&gVtScMode, 3.0f, 64, "In Inv"},
      {&gVtScMode, 4.0f, 64, "Ex EQ"},
      {&gVtScMode, 5.0f, 64, "Ex Cmp"},
      {&gVtScMode, 6.0f, 64, "Ex Inv"},
      {&gVtScMode, 7.0f, 64, "Off"},
      {&gVtKnee, 0.0f, 64, "Soft"},
      {&gVtKnee, 1.5f, 64, "Medium"},
      {&gVtKnee, 2.0f, 64, "Hard"},
      {&gVtHz, 5.0f, 64, "5.00 Hz"},
      {&gVtHz, 9.9996f, 64, "10.0 Hz"},
      {&gVtHz, 50.0f, 64, "50.0 Hz"},
      {&gVtHz, 440.0f, 64, "440 Hz"},
      {&gVtMultiplier, 1.5f, 64, "1.50x"},
      {&gVtPercentOfOne, 0.25f, 64, "25 %"},
      {&gVtPercent, 42.0f, 64, "42 %"},
      {&gVtCents, -3.25f, 64, "-3.2 cents"},
      {&gVtSeconds3, 1.5f, 64, "1.500 sec"},
      {&gVtSeconds1, 1.5f, 64, "1.5 sec"},
      {&gVtMsOfSeconds, 0.25f, 64, "250 ms"},
      {&gVtPlain3, 0.5f, 64, "0.500"},
      {&gVtDegrees, 90.0f, 64, "90 deg"},
      {&gVtInteger, 12.0f, 64, "12"},
  };
  // The value and size are streamed into the failure message so a failing row can be identified.
  for (const auto& c : cases) EXPECT_EQ(FullText(*c.type, c.value, c.size), c.text) << c.value << " size " << c.size;
}

TEST(ValueType, EqTypeTextIsTheTableLabel) {
  // Adding 0.5 places the value mid-step, so every index from 0 to kEqTypeCount - 1 must format
  // exactly as its EqTypeLabel.
  for (int t = 0; t < kEqTypeCount; ++t) EXPECT_EQ(FullText(gVtEqType, t + 0.5f), EqTypeLabel(t)) << t;
}

// The units text switches from Hz to kHz at 1000, matching the full-text rows. Stepped on/off
// types report empty units and an empty format string.
TEST(ValueType, ValueAndUnitsTextsSeparately) {
  char text[32];
  gVtFrequency.GetUnitsText(999.0f, text, sizeof text);
  EXPECT_STREQ(text, "Hz");
  gVtFrequency.GetUnitsText(1000.0f, text, sizeof text);
  EXPECT_STREQ(text, "kHz");
  gVtDecibel.GetValueText(3.0f, text, sizeof text);
  EXPECT_STREQ(text, "3.0");
  gVtDecibel.GetUnitsText(3.0f, text, sizeof text);
  EXPECT_STREQ(text, "dB");
  gVtOnOff.GetUnitsText(1.0f, text, sizeof text);
  EXPECT_STREQ(text, "");
  EXPECT_STREQ(gVtOnOff.Units(), "");
  EXPECT_STREQ(gVtOnOff.Format(), "");
}

// Rows are compared with EXPECT_FLOAT_EQ. Text with no usable number, or a number behind a plus
// sign, gives 0.
TEST(ValueType, Parse) {
  const struct {
    const VnValueType* type;
    const char* text;
    float value;
  } cases[] = {
      // Default parser: the first number after any leading text; no plus sign.
      {&gVtDecibel, "-3.5", -3.5f},
      {&gVtDecibel, "  6 dB", 6.0f},
      {&gVtDecibel, "Gain -3 dB", -3.0f},
      {&gVtDecibel, "Gain +3 dB", 0.0f},
      {&gVtDecibel, "dB", 0.0f},
      {&gVtDecibel, "", 0.0f},
      {&gVtDecibel, ".5", 0.5f},
      {&gVtDecibel, "1e3", 1000.0f},
      {&gVtDecibel, "1e99", FLT_MAX},  // too large for a float: saturated, never infinite
      {&gVtQ, "Q=0.71", 0.71f},
      // Threshold: positive numbers are cuts.
      {&gVtThreshold, "6", -6.0f},
      {&gVtThreshold, "-12", -12.0f},
      {&gVtThreshold, "0", 0.0f},
      {&gVtThreshold, "x6", 0.0f},
      // Frequency: 'k' suffix, or a number below 20 taken as kHz.
      {&gVtFrequency, "15k", 15000.0f},
      {&gVtFrequency, "1.5k", 1500.0f},
      {&gVtFrequency, "1.5 K", 1500.0f},
      {&gVtFrequency, "15", 15000.0f},
      {&gVtFrequency, "20", 20.0f},
      {&gVtFrequency, "440 Hz", 440.0f},
      {&gVtFrequency, "Hz 440", 0.0f},
      {&gVtFrequency, "", 0.0f},
      // Time: 's' suffix means seconds.
      {&gVtRelease, "2 s", 2000.0f},
      {&gVtRelease, "2S", 2000.0f},
      {&gVtRelease, "2ms", 2.0f},
      {&gVtAttack, "0.5", 0.5f},
      {&gVtAttack, "ms", 0.0f},
      // On/off: only the whole word.
      {&gVtOnOff, "on", 1.0f},
      {&gVtOnOff, "ON", 1.0f},
      {&gVtOnOff, "oN", 1.0f},
      {&gVtOnOff, "on ", 0.0f},
      {&gVtOnOff, "1", 0.0f},
      {&gVtOnOff, "off", 0.0f},
      {&gVtOnOff, "o", 0.0f},
      // Gate ratio: after the colon; fractions inverted.
      {&gVtGateRatio, "1:4", 4.0f},
      {&gVtGateRatio, "4", 4.0f},
      {&gVtGateRatio, "0.25", 4.0f},
      {&gVtGateRatio, "4:1", 1.0f},
      {&gVtGateRatio, "1", 1.0f},
      {&gVtGateRatio, "0", 0.0f},
      // Scaled numbers.
      {&gVtPercentOfOne, "25", 0.25f},
      {&gVtMsOfSeconds, "250", 0.25f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(c.type->Parse(c.text), c.value) << "\"" << c.text << "\"";
  // A null text gives 0 both for frequency, with its own suffix rules, and for decibels, with the
  // default rule.
  EXPECT_EQ(gVtFrequency.Parse(nullptr), 0.0f);
  EXPECT_EQ(gVtDecibel.Parse(nullptr), 0.0f);
}

TEST(ValueType, LongNumbersParseWhole) {
  // 300 zeros after the point then a 1 is 1e-301, and the exponent 301 brings it back to 1. The
  // result is only 1 if the whole token is read, not cut at some buffer length.
  std::string digits = "0." + std::string(300, '0') + "1e301";
  EXPECT_FLOAT_EQ(gVtDecibel.Parse(digits.c_str()), 1.0f);
  // Two hundred nines overflow a float, so the result must saturate to -FLT_MAX rather than become
  // infinite.
  std::string big = "-" + std::string(200, '9');
  EXPECT_EQ(gVtDecibel.Parse(big.c_str()), -FLT_MAX);
}

TEST(ValueType, TextsAndParsersIgnoreTheProcessLocale) {
  // The string copy is needed because the pointer setlocale returns may be overwritten by the next
  // setlocale call.
  std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_SKIP() << "no locale with a decimal comma";
  std::string frequency = FullText(gVtFrequency, 1500.0f);
  std::string decibel = FullText(gVtDecibel, -2.5f);
  float parsed = gVtFrequency.Parse("1.5k");
  // The saved locale is restored before any expectation runs, so a failing check cannot leave the
  // process in the comma locale.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(frequency, "1.50 kHz");
  EXPECT_EQ(decibel, "-2.5 dB");
  EXPECT_EQ(parsed, 1500.0f);
}

// Each row checks the copied text and also the byte at index size. That byte must still be '#', so
// the copy writes at most size bytes including the terminator. A null source yields an empty
// string.
TEST(CopyString, CutsAndAlwaysTerminates) {
  const struct {
    const char* source;
    int size;
    const char* result;
  } cases[] = {
      {"EQ10 Width", 4, "EQ1"}, {"EQ10 Width", 11, "EQ10 Width"}, {"EQ10 Width", 10, "EQ10 Widt"},
      {"abc", 1, ""},           {"", 8, ""},                      {nullptr, 8, ""},
  };
  for (const auto& c : cases) {
    char text[16];
    std::fill(std::begin(text), std::end(text), '#');
    CopyString(text, c.source, c.size);
    EXPECT_STREQ(text, c.result);
    EXPECT_EQ(text[c.size], '#') << "wrote past size";
  }
  // With a size of 0 nothing may be written, not even a terminator.
  char untouched = '#';
  CopyString(&untouched, "abc", 0);
  EXPECT_EQ(untouched, '#');
}

}  // namespace
