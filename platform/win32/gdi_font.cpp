// Font handles, device capabilities and MulDiv. Fonts only carry their creation record: the
// editor draws its text from bitmap fonts, so no glyphs are rasterised here.
#include <cstdint>

#include "platform/win32/gdi.h"
#include "platform/win32/win32_system.h"

namespace {

// Every DC here is a 96-dpi, 32-bit display.
constexpr int kPixelsPerInch = 96;
constexpr int kBitsPerPixel = 32;

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LOGFONTA copy = *font;
  copy.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(win32sim::AddFontObject(copy));
}

int GetDeviceCaps(HDC dc, int index) {
  if (!win32sim::LookupDc(dc)) return 0;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return kPixelsPerInch;
    case BITSPIXEL: return kBitsPerPixel;
    case PLANES: return 1;
    default: return 0;
  }
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t product = int64_t{number} * numerator;
  int64_t d = denominator;
  bool negative = (product < 0) != (d < 0);
  uint64_t p = product < 0 ? static_cast<uint64_t>(-product) : static_cast<uint64_t>(product);
  uint64_t q = d < 0 ? static_cast<uint64_t>(-d) : static_cast<uint64_t>(d);
  uint64_t result = (p + q / 2) / q;
  if (result > (negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1)) return -1;
  return negative ? static_cast<int>(-static_cast<int64_t>(result)) : static_cast<int>(result);
}
