/*
 * Implements VnValueType's text conversions and defines the shared value-type objects that
 * parameters point at. Each Get*Text method calls the type's function when one is set and
 * otherwise uses its fixed units or printf-style format. GetFullText joins the value text and
 * units text unless a full-text function replaces both. Parse uses the type's parser or
 * ParseDefaultNumber. Every parser reads its number through ReadNumberAt and returns it through
 * SaturateToFloat. The helpers in the anonymous namespace are the label pickers, formatters and
 * parsers that the objects at the end wire in.
 */
#include "common/VnValueType.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "common/util/VnCLocale.h"
#include "common/util/VnTextScanner.h"
#include "effect/dsp/VnBiquadDesign.h"
#include "effect/dsp/VnDynCurve.h"

namespace {

// Room for any value printed with one of the formats (a float's "%f" is at most 47 characters).
constexpr int kNumberTextSize = 128;

// A choice index from a float: truncated toward zero, saturated, NaN as 0 (a plain cast of an
// out-of-range float is undefined).
int TruncIndex(float x) {
  // NaN is tested first because it fails both range comparisons and would otherwise reach the
  // cast.
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0f) return INT_MAX;
  if (x <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(x);
}

// A typed number too large for a float becomes the largest float of its sign, so the
// parameter's clamp still sees "very large" instead of an infinity.
float SaturateToFloat(double v) {
  // NaN gives 0, the same value as text with no number in it.
  if (std::isnan(v)) return 0.0f;
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}

// Reads the number at *cursor with the text scanner's number reader (leading white space
// skipped, minus signs but no plus sign). 0 when there is none.
bool ReadNumberAt(const char** cursor, double* value) {
  VnTextScanner scanner(static_cast<int>(std::strlen(*cursor)) + 2, 0);
  *value = 0.0;
  return scanner.ReadNumber(cursor, value) != 0;
}

void SkipWhiteSpace(const char** cursor) {
  while (**cursor == ' ' || **cursor == '\t' || **cursor == '\n' || **cursor == '\r') ++*cursor;
}

const char* OrEmpty(const char* text) { return text ? text : ""; }

// The text is formatted in full into a local buffer and only then cut to the caller's size, so a
// small size only shortens the finished text.
void PrintNumber(const char* format, double value, char* text, int size) {
  char buffer[kNumberTextSize];
  FormatC(buffer, sizeof buffer, format, value);
  CopyString(text, buffer, size);
}

// Value texts of the enumerated types.

template <int N>
void Pick(const char* const (&labels)[N], float x, char* text, int size) {
  // Any index out of range falls back to the first label. For look-ahead, 2.7 gives index 2 and "2
  // ms", while -1 and 9 both give "Off".
  int i = TruncIndex(x);
  CopyString(text, (i > 0 && i < N) ? labels[i] : labels[0], size);
}

// KneeLabel and EqTypeLabel come from the DSP headers, so these labels stay the same as the names
// the DSP code uses.
void KneeText(const VnValueType*, float x, char* text, int size) {
  CopyString(text, KneeLabel(TruncIndex(x)), size);
}

void EqTypeText(const VnValueType*, float x, char* text, int size) {
  CopyString(text, EqTypeLabel(TruncIndex(x)), size);
}

// Only an exact 0 is "Post"; any other value, including 0.3, is "Pre". Peak/RMS below follows the
// same rule.
void PrePostText(const VnValueType*, float x, char* text, int size) {
  CopyString(text, x == 0.0f ? "Post" : "Pre", size);
}

void PeakRmsText(const VnValueType*, float x, char* text, int size) {
  CopyString(text, x == 0.0f ? "Peak" : "RMS", size);
}

void LookAheadText(const VnValueType*, float x, char* text, int size) {
  static const char* const kLabels[] = {"Off", "1 ms", "2 ms", "5 ms"};
  Pick(kLabels, x, text, size);
}

void BandEnableText(const VnValueType*, float x, char* text, int size) {
  static const char* const kLabels[] = {"Off", "Bypass", "On"};
  Pick(kLabels, x, text, size);
}

void DynModeText(const VnValueType*, float x, char* text, int size) {
  static const char* const kLabels[] = {"Clean", "Cln RMS", "Vintage", "Vnt RMS", "VntWarm"};
  Pick(kLabels, x, text, size);
}

void ScModeText(const VnValueType*, float x, char* text, int size) {
  static const char* const kLabels[] = {"Off", "In EQ", "In Cmp", "In Inv", "Ex EQ", "Ex Cmp", "Ex Inv"};
  Pick(kLabels, x, text, size);
}

// Number texts.

void FrequencyUnits(const VnValueType*, float x, char* text, int size) {
  CopyString(text, x < 1000.0f ? "Hz" : "kHz", size);
}

// 440 gives "440", 2500 gives "2.50" and 12000 gives "12.0"; above 1000 the value is shown in kHz.
void FrequencyValue(const VnValueType*, float x, char* text, int size) {
  if (x < 1000.0f)
    PrintNumber("%.0f", x, text, size);
  else if (x < 10000.0f)
    PrintNumber("%.2f", x / 1000.0, text, size);
  else
    PrintNumber("%.1f", x / 1000.0, text, size);
}

// Uses fewer decimals as the value grows: 5 gives "5.00", 50 gives "50.0" and 500 gives "500".
// Because gVtHz sets this function, it replaces the type's "%.3f" format in GetValueText.
void HzValue(const VnValueType*, float x, char* text, int size) {
  if (x < 9.9995f)
    PrintNumber("%.2f", x, text, size);
  else if (x < 99.995f)
    PrintNumber("%.1f", x, text, size);
  else
    PrintNumber("%.0f", x, text, size);
}

// The units follow the number without a blank ("1.50x").
void MultiplierFull(const VnValueType*, float x, char* text, int size) { PrintNumber("%.2fx", x, text, size); }

// Shows a fraction as a percentage, so 0.25 gives "25". ParseHundredths maps the typed text back.
void PercentOfOneValue(const VnValueType*, float x, char* text, int size) {
  PrintNumber("%.0f", x * 100.0, text, size);
}

// Shows seconds as milliseconds, so 0.25 gives "250". ParseThousandths maps the typed text back.
void MsOfSecondsValue(const VnValueType*, float x, char* text, int size) {
  PrintNumber("%.0f", x * 1000.0, text, size);
}

// Short attacks need their decimals.
void AttackFull(const VnValueType*, float x, char* text, int size) {
  // 0.5 gives "0.50 ms", 5 gives "5.0 ms" and 50 gives "50 ms". Only the full text has this; the
  // value text stays at the type's "%.0f".
  if (x < 1.0f)
    PrintNumber("%.2f ms", x, text, size);
  else if (x < 10.0f)
    PrintNumber("%.1f ms", x, text, size);
  else
    PrintNumber("%.0f ms", x, text, size);
}

// Anything above 0.5 is "On". gVtOnOff has no format, so its value text alone is empty.
void OnOffFull(const VnValueType*, float x, char* text, int size) { CopyString(text, x > 0.5f ? "On" : "Off", size); }

// Parsers. Each reads the number at the start of the text (after white space).

// Thresholds are never above 0 dB, so a typed "6" means -6.
float ParseThreshold(const VnValueType*, const char* text) {
  const char* cursor = OrEmpty(text);
  double v = 0.0;
  ReadNumberAt(&cursor, &v);
  // "6" and "-6" both give -6. Text with no number gives 0.
  return SaturateToFloat(v > 0.0 ? -v : v);
}

// "1.5k" is 1500; a number below 20 cannot be in Hz, so it is taken in kHz.
float ParseFrequency(const VnValueType*, const char* text) {
  const char* cursor = OrEmpty(text);
  double v = 0.0;
  if (!ReadNumberAt(&cursor, &v)) return 0.0f;
  SkipWhiteSpace(&cursor);
  // "1.5k" gives 1500, "440" stays 440 and "2" gives 2000. The test uses the number before any
  // scaling.
  if (*cursor == 'k' || *cursor == 'K' || v < 20.0) v *= 1000.0;
  return SaturateToFloat(v);
}

// Milliseconds, or seconds with an 's' suffix ("2ms" stays 2: 'm' is not a seconds suffix).
float ParseTime(const VnValueType*, const char* text) {
  const char* cursor = OrEmpty(text);
  double v = 0.0;
  if (!ReadNumberAt(&cursor, &v)) return 0.0f;
  SkipWhiteSpace(&cursor);
  // "2s" and "2 S" give 2000. Text with no number gives 0 before the suffix is looked at.
  if (*cursor == 's' || *cursor == 'S') v *= 1000.0;
  return SaturateToFloat(v);
}

// Only the whole word "on", in any case.
float ParseOnOff(const VnValueType*, const char* text) {
  const char* t = OrEmpty(text);
  // No white space is skipped, and the third character must be the terminator. "On" and "ON" give
  // 1, while " on" and "one" give 0.
  bool on = (t[0] == 'o' || t[0] == 'O') && (t[1] == 'n' || t[1] == 'N') && t[2] == 0;
  return on ? 1.0f : 0.0f;
}

// "1:4", "4" and "0.25" all mean a ratio of 4.
float ParseGateRatio(const VnValueType*, const char* text) {
  const char* cursor = OrEmpty(text);
  // Only the part after the first colon is read. "1:4" reads 4, and "1:0.5" reads 0.5, which
  // becomes 2.
  if (const char* colon = std::strchr(cursor, ':')) cursor = colon + 1;
  double v = 0.0;
  ReadNumberAt(&cursor, &v);
  // Values of 0 or below, and text with no number, stay as they are, so they can never be inverted
  // into a division by zero.
  if (v > 0.0 && v < 1.0) v = 1.0 / v;
  return SaturateToFloat(v);
}

float ParseHundredths(const VnValueType*, const char* text) {
  const char* cursor = OrEmpty(text);
  double v = 0.0;
  ReadNumberAt(&cursor, &v);
  // "50" gives 0.5, the inverse of PercentOfOneValue.
  return SaturateToFloat(v / 100.0);
}

float ParseThousandths(const VnValueType*, const char* text) {
  const char* cursor = OrEmpty(text);
  double v = 0.0;
  ReadNumberAt(&cursor, &v);
  // "250" gives 0.25, the inverse of MsOfSecondsValue.
  return SaturateToFloat(v / 1000.0);
}

}  // namespace

void CopyString(char* destination, const char* source, int size) {
  if (!destination || size < 1) return;
  const char* s = OrEmpty(source);
  int i = 0;
  // With size 4, "Hello" becomes "Hel" and its terminator. A null source counts as "" and writes
  // only the terminator.
  for (; i < size - 1 && s[i]; ++i) destination[i] = s[i];
  destination[i] = 0;
}

float ParseDefaultNumber(const char* text) {
  const char* cursor = OrEmpty(text);
  // "Gain -3 dB" starts reading at "-3". Text with none of these characters leaves the cursor on
  // its terminator, and the result is 0.
  cursor += std::strcspn(cursor, "+-0123456789.");
  double v = 0.0;
  ReadNumberAt(&cursor, &v);
  return SaturateToFloat(v);
}

// A units function takes priority over the fixed units, so units can depend on the value, as
// Hz/kHz does.
void VnValueType::GetUnitsText(float value, char* text, int size) const {
  if (unitsTextFunction)
    unitsTextFunction(this, value, text, size);
  else
    CopyString(text, units, size);
}

// Priority is value function, then format, then the empty text. gVtOnOff, which has neither, gives
// "".
void VnValueType::GetValueText(float value, char* text, int size) const {
  if (valueTextFunction)
    valueTextFunction(this, value, text, size);
  else if (*format)
    PrintNumber(format, value, text, size);
  else
    CopyString(text, "", size);
}

void VnValueType::GetFullText(float value, char* text, int size) const {
  if (fullTextFunction) {
    fullTextFunction(this, value, text, size);
    return;
  }
  // Each part fits in 127 characters, so full holds both parts, the blank and the terminator
  // before it is cut to size. gVtDecibel at -3 gives "-3.0 dB", while gVtRatio at 4, which has no
  // units, gives "4.0:1" with no blank.
  char valueText[kNumberTextSize];
  char unitsText[kNumberTextSize];
  GetValueText(value, valueText, sizeof valueText);
  GetUnitsText(value, unitsText, sizeof unitsText);
  char full[2 * kNumberTextSize + 1];
  CopyString(full, valueText, sizeof full);
  if (*unitsText) {
    std::strcat(full, " ");
    std::strcat(full, unitsText);
  }
  CopyString(text, full, size);
}

float VnValueType::Parse(const char* text) const {
  return parseFunction ? parseFunction(this, text) : ParseDefaultNumber(text);
}

// The arguments follow the constructor order: units, units function, format, value function,
// full-text function, parser.
const VnValueType gVtQ("Q", nullptr, "%.3f", nullptr, nullptr, nullptr);
const VnValueType gVtKnee(nullptr, nullptr, nullptr, KneeText, nullptr, nullptr);
const VnValueType gVtEqType(nullptr, nullptr, nullptr, EqTypeText, nullptr, nullptr);
const VnValueType gVtPrePost(nullptr, nullptr, nullptr, PrePostText, nullptr, nullptr);
const VnValueType gVtPeakRms(nullptr, nullptr, nullptr, PeakRmsText, nullptr, nullptr);
const VnValueType gVtLookAhead(nullptr, nullptr, nullptr, LookAheadText, nullptr, nullptr);
const VnValueType gVtBandEnable(nullptr, nullptr, nullptr, BandEnableText, nullptr, nullptr);
const VnValueType gVtDynMode(nullptr, nullptr, nullptr, DynModeText, nullptr, nullptr);
const VnValueType gVtScMode(nullptr, nullptr, nullptr, ScModeText, nullptr, nullptr);
const VnValueType gVtDecibel("dB", nullptr, "%.1f", nullptr, nullptr, nullptr);
const VnValueType gVtThreshold("dB", nullptr, "%.1f", nullptr, nullptr, ParseThreshold);
// gVtFrequency has no fixed units or format; both its texts come from the functions, and
// ParseFrequency reads kHz input.
const VnValueType gVtFrequency(nullptr, FrequencyUnits, nullptr, FrequencyValue, nullptr, ParseFrequency);
const VnValueType gVtHz("Hz", nullptr, "%.3f", HzValue, nullptr, nullptr);
const VnValueType gVtMultiplier("x", nullptr, "%.2f", nullptr, MultiplierFull, nullptr);
// The value is stored as a fraction: 0.25 shows as "25 %", and typing "25" stores 0.25.
const VnValueType gVtPercentOfOne("%", nullptr, "%.0f", PercentOfOneValue, nullptr, ParseHundredths);
const VnValueType gVtPercent("%", nullptr, "%.0f", nullptr, nullptr, nullptr);
const VnValueType gVtCents("cents", nullptr, "%.1f", nullptr, nullptr, nullptr);
const VnValueType gVtOctaves("oct", nullptr, "%.3f", nullptr, nullptr, nullptr);
const VnValueType gVtRelease("ms", nullptr, "%.0f", nullptr, nullptr, ParseTime);
const VnValueType gVtAttack("ms", nullptr, "%.0f", nullptr, AttackFull, ParseTime);
const VnValueType gVtSeconds3("sec", nullptr, "%.3f", nullptr, nullptr, nullptr);
const VnValueType gVtSeconds1("sec", nullptr, "%.1f", nullptr, nullptr, nullptr);
// The value is stored in seconds: 0.25 shows as "250 ms", and typing "250" stores 0.25.
const VnValueType gVtMsOfSeconds("ms", nullptr, "%.0f", MsOfSecondsValue, nullptr, ParseThousandths);
const VnValueType gVtPlain3(nullptr, nullptr, "%.3f", nullptr, nullptr, nullptr);
const VnValueType gVtOnOff(nullptr, nullptr, nullptr, nullptr, OnOffFull, ParseOnOff);
const VnValueType gVtRatio(nullptr, nullptr, "%.1f:1", nullptr, nullptr, nullptr);
const VnValueType gVtGateRatio(nullptr, nullptr, "1:%.1f", nullptr, nullptr, ParseGateRatio);
const VnValueType gVtDegrees("deg", nullptr, "%.0f", nullptr, nullptr, nullptr);
const VnValueType gVtInteger(nullptr, nullptr, "%.0f", nullptr, nullptr, nullptr);
