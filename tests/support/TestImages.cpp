/*
 * Makes test images in two ways: PNG files written with libpng from a pixel callback, and 32-bit
 * DIB sections handed to a CwBitmap, including a font strip whose pixels carry their glyph code.
 * ImageTest layers this on DesktopTest: it clears the shared GUI state on both sides of a test and
 * points GuiPath at the test's own folder, so WriteImage puts files where the controls look.
 */
#include "tests/support/TestImages.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "gui/CwBitmap.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwSharedResources.h"

void SetGuiFolder(const std::string& folder) {
  WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", folder.c_str());
}

namespace {

bool WriteRows(FILE* file, int width, int height, std::vector<std::vector<png_byte>>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by longjmp back to this setjmp, so a failure to create the structs and a
  // later write error both end here, destroying the structs and returning false.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (auto& row : rows) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteTestPng(const std::string& path, int width, int height, const PixelAt& pixel) {
  // One row of RGBA bytes per image row, four bytes per pixel; each 0xAARRGGBB value is split by
  // shifts into red, green, blue, then alpha.
  std::vector<std::vector<png_byte>> rows(static_cast<size_t>(height), std::vector<png_byte>(static_cast<size_t>(width) * 4));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t p = pixel(x, y);
      png_byte* out = &rows[static_cast<size_t>(y)][static_cast<size_t>(x) * 4];
      out[0] = static_cast<png_byte>(p >> 16);
      out[1] = static_cast<png_byte>(p >> 8);
      out[2] = static_cast<png_byte>(p);
      out[3] = static_cast<png_byte>(p >> 24);
    }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = WriteRows(file, width, height, rows);
  // The file is closed even when writing failed, and a failed close also makes the result false.
  return std::fclose(file) == 0 && ok;
}

void MakeTestBitmap(CwBitmap* bitmap, int width, int height, const PixelAt& pixel) {
  BITMAPINFO info{};
  // A positive height makes the section bottom-up, hence the flipped row index in the loop below.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* p = static_cast<uint32_t*>(bits);
  // Bottom-up: the first row in memory is the bottom row on screen.
  for (int y = 0; y < height && p; ++y)
    for (int x = 0; x < width; ++x) p[(height - 1 - y) * width + x] = pixel(x, y);
  bitmap->Set(section, width, height);
}

void MakeTestFontStrip(CwBitmap* bitmap, int height, uint32_t base) {
  std::vector<uint32_t> codeAt;
  // Each glyph code fills as many columns as its width in the display font table, so column x
  // belongs to the glyph whose span holds it; e.g. widths 3 and 2 give codes c, c, c, c+1, c+1.
  for (int c = kCwFirstGlyph; c <= kCwLastGlyph; ++c)
    for (int i = 0; i < kCwDisplayFontWidths.widths[c - kCwFirstGlyph]; ++i) codeAt.push_back(static_cast<uint32_t>(c));
  MakeTestBitmap(bitmap, static_cast<int>(codeAt.size()), height,
                 [&](int x, int) { return base | codeAt[static_cast<size_t>(x)]; });
}

void ImageTest::SetUp() {
  DesktopTest::SetUp();
  CwResetGuiStateForTests();
  // The folder is given with a trailing slash because SetGuiFolder expects one.
  SetGuiFolder(root_.path() + "/");
}

void ImageTest::TearDown() {
  CwResetGuiStateForTests();
  DesktopTest::TearDown();
}

void ImageTest::WriteImage(const std::string& name, int width, int height, const PixelAt& pixel) {
  ASSERT_TRUE(WriteTestPng(root_.File(name), width, height, pixel)) << name;
}
