// Small images that tests make for the editor's controls: PNG files in the folder the
// controls load their images from, and bitmaps built straight in memory (for the shared
// strips, which keep whatever they already hold).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/TestDesktop.h"

class CwBitmap;

// A pixel of a made image by its column and row: 0xAARRGGBB.
using PixelAt = std::function<uint32_t(int x, int y)>;

// Points the settings value "GuiPath" at folder (ending with a separator).
void SetGuiFolder(const std::string& folder);
// Writes an 8-bit RGBA PNG of the pixels (straight alpha). false when it cannot be written.
bool WriteTestPng(const std::string& path, int width, int height, const PixelAt& pixel);
// Fills bitmap with a 32-bit section holding the pixels as stored (rows top first on screen),
// as a loaded image would be; pass opaque or premultiplied values.
void MakeTestBitmap(CwBitmap* bitmap, int width, int height, const PixelAt& pixel);
// A font strip for the display font's glyph widths: every pixel of the glyph of code c is
// base | c (so the code shows in the blue byte).
void MakeTestFontStrip(CwBitmap* bitmap, int height, uint32_t base);

// A clean desktop whose image folder is the test's own folder, with the shared strips empty
// before and after.
class ImageTest : public DesktopTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes an image into the image folder.
  void WriteImage(const std::string& name, int width, int height, const PixelAt& pixel);
};
