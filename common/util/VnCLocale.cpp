/*
 * Numbers are parsed and formatted with a "C" locale object built once on first use, whatever the
 * process locale. Formatting switches only the calling thread's locale, only for the one vsnprintf
 * call, and then restores it.
 */
#include "common/util/VnCLocale.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace

double ParseDoubleC(const char* text, char** end) {
  // Null text parses as 0 and reports no end position.
  if (!text) {
    if (end) *end = nullptr;
    return 0.0;
  }
  return strtod_l(text, end, CLocale());
}

double AtofC(const char* text) { return ParseDoubleC(text, nullptr); }

int FormatC(char* buffer, size_t capacity, const char* format, ...) {
  // uselocale is per thread, so this never disturbs another thread's formatting.
  locale_t previous = uselocale(CLocale());
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, capacity, format, args);
  va_end(args);
  uselocale(previous);
  return n;
}
