// Number text in the "C" locale whatever locale the host process has set (hosts set locales
// with a decimal comma, which must not change a preset file or a typed value).
#pragma once

#include <cstddef>

// strtod in the "C" locale: the longest decimal prefix, 0 when there is none; end may be null.
double ParseDoubleC(const char* text, char** end = nullptr);
// atof in the "C" locale.
double AtofC(const char* text);
// snprintf in the "C" locale.
int FormatC(char* buffer, size_t capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));
