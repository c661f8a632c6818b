/*
 * Text for continuous controls: percent and level with one decimal, time and frequency with three
 * significant digits and a metric prefix chosen from a table. Fixed writes numbers in the "C"
 * format, ThreeDigits picks its decimals, and PtFormatWithPrefix scales the value by the prefix it
 * picks. Every result is handed to PtCopyText with the caller's buffer size.
 */
#include "platform/protools/CPluginControl_Units.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Rising order of exponent, which the prefix search in PtFormatWithPrefix relies on.
constexpr PtMetricPrefix kPrefixes[] = {
    {-9, "n", "nano"}, {-6, "u", "micro"}, {-3, "m", "milli"}, {0, "", ""}, {3, "k", "kilo"}, {6, "M", "mega"},
};

// value with `decimals` digits after the point, in the "C" number format whatever the locale.
std::string Fixed(double value, int decimals) {
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  // A value whose fixed text does not fit 64 characters shows as "?".
  return result.ec == std::errc() ? std::string(digits, result.ptr) : std::string("?");
}

// Three significant digits for a value below 1000.
std::string ThreeDigits(double value) {
  const double magnitude = std::fabs(value);
  // The bounds are where rounding adds a digit: 9.99 gives "9.99", 9.996 would give "10.00", so it
  // gets one decimal, "10.0"; 99.96 gives "100".
  return Fixed(value, magnitude < 9.995 ? 2 : magnitude < 99.95 ? 1 : 0);
}

}  // namespace

const PtMetricPrefixTables gPtMetricPrefixes = {kPrefixes, static_cast<int>(sizeof kPrefixes / sizeof kPrefixes[0])};

void PtFormatWithPrefix(double value, const char* unit, const PtMetricPrefixTables* prefixes, char* text, int size) {
  std::string out;
  // A non-finite value still gets the unit, with no space: "--Hz".
  if (!std::isfinite(value)) {
    out = "--";
  } else {
    int exponent = 0;
    const char* symbol = "";
    // Zero, a null table or an empty one keeps exponent 0 and no symbol: "0.00 Hz".
    if (value != 0.0 && prefixes && prefixes->count > 0) {
      const double magnitude = std::fabs(value);
      exponent = prefixes->prefixes[0].exponent;
      symbol = prefixes->prefixes[0].symbol;
      for (int i = 0; i < prefixes->count; ++i) {
        // A value that rounds up to the next thousand shows with the next prefix.
        if (magnitude * (1.0 + 5e-4) >= std::pow(10.0, prefixes->prefixes[i].exponent)) {
          exponent = prefixes->prefixes[i].exponent;
          symbol = prefixes->prefixes[i].symbol;
        }
      }
    }
    out = ThreeDigits(value / std::pow(10.0, exponent)) + " " + symbol;
  }
  out += unit ? unit : "";
  PtCopyText(out.c_str(), text, size);
}

CPluginControl_Percent::CPluginControl_Percent(OSType id, const char* name, double min, double max, double step,
                                               double defaultUnits, int flags, const PtMetricPrefixTables*)
    : CPluginControl_Continuous(id, name, min, max, step, defaultUnits, flags) {}

void CPluginControl_Percent::FormatUnits(double units, char* text, int size) const {
  PtCopyText(std::isfinite(units) ? (Fixed(units, 1) + "%").c_str() : "--%", text, size);
}

CPluginControl_Time::CPluginControl_Time(OSType id, const char* name, double min, double max, double step,
                                         double defaultUnits, int flags, const PtMetricPrefixTables* prefixes)
    : CPluginControl_Continuous(id, name, min, max, step, defaultUnits, flags), prefixes_(prefixes) {}

void CPluginControl_Time::FormatUnits(double units, char* text, int size) const {
  // Milliseconds to seconds: 12.5 gives 0.0125 s, which takes the milli prefix, "12.5 ms". A null
  // prefixes_ gives plain seconds.
  PtFormatWithPrefix(units / 1000.0, "s", prefixes_, text, size);
}

CPluginControl_Level::CPluginControl_Level(OSType id, const char* name, double min, double max, double step,
                                           double defaultUnits, int flags, const PtMetricPrefixTables*)
    : CPluginControl_Continuous(id, name, min, max, step, defaultUnits, flags) {}

void CPluginControl_Level::FormatUnits(double units, char* text, int size) const {
  // No "-0.0".
  const double shown = std::fabs(units) < 0.05 ? 0.0 : units;
  // The check is on units, so NaN gives "-- dB".
  PtCopyText(std::isfinite(units) ? (Fixed(shown, 1) + " dB").c_str() : "-- dB", text, size);
}

CPluginControl_Frequency::CPluginControl_Frequency(OSType id, const char* name, double min, double max, double step,
                                                   double defaultUnits, int flags)
    : CPluginControl_Continuous(id, name, min, max, step, defaultUnits, flags) {}

void CPluginControl_Frequency::FormatUnits(double units, char* text, int size) const {
  PtFormatWithPrefix(units, "Hz", &gPtMetricPrefixes, text, size);
}
