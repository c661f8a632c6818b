/*
 * Formats report figures: a count whose noun takes an "s" unless the count is 1, and fixed-decimal
 * numbers with any negative zero removed.
 */
#include "tools/CliReport.h"

#include "tools/CliParamText.h"

std::string CliPlural(long long count, const char* one) {
  return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

std::string CliFixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return WithoutNegativeZero(text);
}
