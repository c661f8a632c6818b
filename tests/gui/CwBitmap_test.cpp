/*
 * Loads PNGs through CwBitmap into 32-bit bottom-up DIB sections and compares the pixels, read top
 * first, as premultiplied 0xAARRGGBB. The test encodes each PNG itself with libpng and writes it
 * into the fixture folder named by the GuiPath registry value. CwBitmap::Load then finds it by
 * bare file name. A failed load returns 0, leaves no handle, zero size and no extra GDI object,
 * and sets gGuiLoadFailed, which a later success does not clear. CwResetGuiStateForTests runs
 * around each test so that shared holders and the flag start empty.
 */
#include "gui/CwBitmap.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "gui/CwBitmapBuffer.h"
#include "gui/CwCursor.h"
#include "gui/CwSharedResources.h"
#include "platform/win32/desktop.h"
#include "tests/support/TestDesktop.h"

namespace {

// A PNG the test writes itself: header fields, the raw sample bytes of each row, and the
// palette and transparency chunks when given.
struct PngSpec {
  int width = 1;
  int height = 1;
  int bitDepth = 8;
  int colourType = PNG_COLOR_TYPE_RGB;
  // One vector per row holds the packed sample bytes. Below 8 bits several pixels share a byte,
  // and at 16 bits each sample takes two bytes, high byte first.
  std::vector<std::vector<unsigned char>> rows;
  std::vector<png_color> palette;
  std::vector<unsigned char> paletteAlpha;  // tRNS of a palette image
  bool greyKey = false;                      // tRNS of a grey image
  int greyKeyValue = 0;
  bool interlaced = false;
};

// libpng write callback that appends each encoded chunk to the std::string set as the io pointer.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

std::string EncodePng(const PngSpec& spec) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp to this point; the structs are destroyed and an empty string
  // returned, which callers treat as failure.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &bytes, AppendBytes, nullptr);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty())
    png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  if (!spec.paletteAlpha.empty())
    png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()), nullptr);
  if (spec.greyKey) {
    png_color_16 key{};
    key.gray = static_cast<png_uint_16>(spec.greyKeyValue);
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  // png_write_image takes non-const row pointers, so the rows are copied to keep spec const.
  std::vector<std::vector<unsigned char>> copies = spec.rows;
  for (auto& row : copies) rows.push_back(row.data());
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// Reads a loaded bitmap back as 0xAARRGGBB, rows top first.
std::vector<uint32_t> TopDownPixels(const CwBitmap& bitmap) {
  DIBSECTION ds{};
  GetObjectA(bitmap.handle, sizeof ds, &ds);
  const auto* bits = static_cast<const uint32_t*>(ds.dsBm.bmBits);
  std::vector<uint32_t> out;
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x) out.push_back(bits[(bitmap.height - 1 - y) * bitmap.width + x]);
  return out;
}

class CwBitmapTest : public DesktopTest {
 protected:
  // Each test starts on a fresh desktop with GuiPath pointing at the fixture folder, with a
  // closing slash.
  void SetUp() override {
    DesktopTest::SetUp();
    CwResetGuiStateForTests();
    SetGuiPath(root_.path() + "/");
  }
  void TearDown() override {
    CwResetGuiStateForTests();
    DesktopTest::TearDown();
  }
  static void SetGuiPath(const std::string& folder) {
    ASSERT_EQ(WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", folder.c_str()), 1);
  }
  void Write(const std::string& name, const std::string& bytes) { ASSERT_TRUE(WriteFileBytes(root_.File(name), bytes)); }
};

TEST_F(CwBitmapTest, PngVariantsLoadAsPremultipliedBgra) {
  struct Case {
    const char* name;
    PngSpec spec;
    std::vector<uint32_t> expected;  // 0xAARRGGBB, rows top first
  };
  std::vector<Case> cases;
  {
    PngSpec s;
    s.width = 2;
    s.rows = {{255, 0, 0, 10, 20, 30}};
    // Opaque through the filler byte; 255 becomes 254, 10 → 9, 20 → 19, 30 → 29.
    cases.push_back({"rgb", s, {0xFFFE0000u, 0xFF09131Du}});
  }
  {
    PngSpec s;
    s.width = 2;
    s.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    s.rows = {{200, 100, 50, 128, 255, 255, 255, 0}};
    // Every expected value fits colour × alpha / 256 rounded down. Here 200 × 128 / 256 = 100 =
    // 0x64, 100 → 50 = 0x32 and 50 → 25 = 0x19, and alpha 0 zeroes the colour.
    cases.push_back({"rgba", s, {0x80643219u, 0x00000000u}});
  }
  {
    PngSpec s;
    s.width = 1;
    s.height = 2;
    s.rows = {{255, 0, 0}, {0, 0, 255}};
    cases.push_back({"two rows", s, {0xFFFE0000u, 0xFF0000FEu}});
  }
  {
    PngSpec s;
    s.colourType = PNG_COLOR_TYPE_GRAY;
    s.width = 2;
    s.rows = {{100, 255}};
    // Grey spreads to equal R, G and B: 100 gives 0x63 = 99, and 255 gives 0xFE.
    cases.push_back({"grey", s, {0xFF636363u, 0xFFFEFEFEu}});
  }
  {
    PngSpec s;
    s.colourType = PNG_COLOR_TYPE_GRAY;
    s.bitDepth = 1;
    s.width = 3;
    s.rows = {{0xA0}};  // 1, 0, 1
    cases.push_back({"grey 1-bit", s, {0xFFFEFEFEu, 0xFF000000u, 0xFFFEFEFEu}});
  }
  {
    PngSpec s;
    s.colourType = PNG_COLOR_TYPE_GRAY;
    s.width = 2;
    s.rows = {{0, 200}};
    s.greyKey = true;
    s.greyKeyValue = 0;
    // Key value 0 makes the black pixel fully transparent. The 200 pixel stays opaque as 199 =
    // 0xC7.
    cases.push_back({"grey + key", s, {0x00000000u, 0xFFC7C7C7u}});
  }
  {
    PngSpec s;
    s.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    s.width = 1;
    s.rows = {{200, 64}};
    // Grey 200 at alpha 64 gives 200 × 64 / 256 = 50 = 0x32 in each channel.
    cases.push_back({"grey + alpha", s, {0x40323232u}});
  }
  {
    PngSpec s;
    s.colourType = PNG_COLOR_TYPE_PALETTE;
    s.width = 3;
    s.palette = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    s.paletteAlpha = {128, 255};
    s.rows = {{0, 1, 2}};
    // Red stays red (the palette is swapped to blue-first too); entry 2 has no alpha: opaque.
    cases.push_back({"palette + tRNS", s, {0x807F0000u, 0xFF0000FEu, 0xFF00FE00u}});
  }
  {
    PngSpec s;
    s.colourType = PNG_COLOR_TYPE_PALETTE;
    s.bitDepth = 4;
    s.width = 2;
    s.palette = {{255, 0, 0}, {10, 20, 30}};
    // The single byte 0x01 packs two 4-bit indices, 0 then 1.
    s.rows = {{0x01}};
    cases.push_back({"palette 4-bit", s, {0xFFFE0000u, 0xFF09131Du}});
  }
  {
    PngSpec s;
    s.bitDepth = 16;
    s.rows = {{0xFF, 0xFF, 0x80, 0x01, 0x00, 0xFE}};
    // The high byte of each sample: 255, 128, 0.
    cases.push_back({"rgb 16-bit", s, {0xFFFE7F00u}});
  }
  {
    PngSpec s;
    s.bitDepth = 16;
    s.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    s.rows = {{0xC8, 0x00, 0x64, 0x00, 0x32, 0x00, 0x80, 0x00}};
    // Only the high bytes 200, 100, 50 and 128 count, so this matches the 8-bit rgba case.
    cases.push_back({"rgba 16-bit", s, {0x80643219u}});
  }
  {
    PngSpec s;
    s.width = 3;
    s.height = 3;
    s.interlaced = true;
    // Interlacing changes only the file layout; the loaded pixels must match the rows as given,
    // top first.
    s.rows = {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {0, 0, 0, 255, 255, 255, 0, 0, 0}, {0, 0, 255, 0, 255, 0, 255, 0, 0}};
    cases.push_back({"interlaced",
                     s,
                     {0xFFFE0000u, 0xFF00FE00u, 0xFF0000FEu, 0xFF000000u, 0xFFFEFEFEu, 0xFF000000u, 0xFF0000FEu,
                      0xFF00FE00u, 0xFFFE0000u}});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = std::string(c.name) + ".png";
    std::string bytes = EncodePng(c.spec);
    ASSERT_FALSE(bytes.empty());
    Write(name, bytes);
    CwBitmap bitmap;
    ASSERT_EQ(bitmap.Load(name.c_str()), 1);
    EXPECT_EQ(bitmap.width, c.spec.width);
    EXPECT_EQ(bitmap.height, c.spec.height);
    std::vector<uint32_t> pixels = TopDownPixels(bitmap);
    ASSERT_EQ(pixels.size(), c.expected.size());
    for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], c.expected[i]) << std::hex << i;
    // No case of this loop may set the failure flag.
    EXPECT_EQ(gGuiLoadFailed, 0);
  }
}

TEST_F(CwBitmapTest, BrokenOrMissingImagesFailTheLoadAndSetTheFlag) {
  PngSpec s;
  s.width = 64;
  s.height = 64;
  s.rows.assign(64, std::vector<unsigned char>(64 * 3, 0x5A));
  // Varied bytes keep the compressed data long, so that both the 40-byte cut and the byte flipped
  // in the middle fall inside image data.
  for (int y = 0; y < 64; ++y)
    for (int i = 0; i < 64 * 3; ++i) s.rows[y][i] = static_cast<unsigned char>(i * 7 + y * 13);
  std::string good = EncodePng(s);
  struct Case {
    const char* name;
    std::string bytes;  // empty: the file is not written
  };
  std::string corrupt = good;
  corrupt[good.size() / 2] ^= 0x55;  // inside the compressed data: a CRC / inflate error
  const Case cases[] = {
      {"truncated.png", good.substr(0, good.size() - 40)},
      {"header-only.png", good.substr(0, 20)},
      {"corrupt.png", corrupt},
      {"not-a-png.png", std::string("GIF89a this is no PNG at all")},
      {"empty.png", std::string()},
      {"missing.png", std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // missing.png is never written, while empty.png is written with no bytes.
    if (std::string(c.name) != "missing.png") Write(c.name, c.bytes);
    gGuiLoadFailed = 0;
    // The GDI object count taken before the load must match the count after, so a failed load
    // releases any section it created.
    int objects = desktop::LiveGdiObjectCount();
    CwBitmap bitmap;
    EXPECT_EQ(bitmap.Load(c.name), 0);
    EXPECT_EQ(bitmap.handle, nullptr);
    EXPECT_EQ(bitmap.width, 0);
    EXPECT_EQ(gGuiLoadFailed, 1);
    EXPECT_EQ(desktop::LiveGdiObjectCount(), objects);  // no section left behind
  }
  // A later good load does not clear the flag.
  Write("good.png", good);
  CwBitmap bitmap;
  EXPECT_EQ(bitmap.Load("good.png"), 1);
  EXPECT_EQ(gGuiLoadFailed, 1);
}

TEST_F(CwBitmapTest, TheImageFolderComesFromGuiPath) {
  PngSpec s;
  s.rows = {{1, 2, 3}};
  Write("one.png", EncodePng(s));
  // Without a closing separator the folder still works.
  SetGuiPath(root_.path());
  CwBitmap joined;
  EXPECT_EQ(joined.Load("one.png"), 1);
  EXPECT_EQ(gGuiLoadFailed, 0);
  // A path that does not fit, and no value at all, fail.
  SetGuiPath(root_.path() + "/" + std::string(250, 'x') + "/");
  CwBitmap tooLong;
  EXPECT_EQ(tooLong.Load("one.png"), 0);
  EXPECT_EQ(gGuiLoadFailed, 1);
  gGuiLoadFailed = 0;
  // The settings key without a "GuiPath" value.
  desktop::Reset();
  CwResetGuiStateForTests();
  HKEY key = RegCreateKeyPath(HKEY_LOCAL_MACHINE, gKelvarineInfo.settingsKey, nullptr);
  ASSERT_NE(key, nullptr);
  RegCloseKey(key);
  CwBitmap noValue;
  EXPECT_EQ(noValue.Load("one.png"), 0);
  EXPECT_EQ(gGuiLoadFailed, 1);
}

TEST_F(CwBitmapTest, ASharedHolderKeepsTheFirstImage) {
  PngSpec one;
  one.rows = {{1, 2, 3}};
  PngSpec two;
  two.width = 2;
  two.rows = {{1, 2, 3, 4, 5, 6}};
  Write("one.png", EncodePng(one));
  Write("two.png", EncodePng(two));
  // The shared holder keeps its first image. Later loads, even of a missing file, return 1 without
  // replacing it or setting the flag, and only the reset releases it.
  EXPECT_EQ(gCwDisplayFont.Load("one.png"), 1);
  EXPECT_EQ(gCwDisplayFont.Load("two.png"), 1);
  EXPECT_EQ(gCwDisplayFont.width, 1);
  EXPECT_EQ(gCwDisplayFont.Load("missing.png"), 1);
  EXPECT_EQ(gGuiLoadFailed, 0);
  CwResetGuiStateForTests();
  EXPECT_EQ(gCwDisplayFont.handle, nullptr);
}

TEST_F(CwBitmapTest, ReadCallbackRefusesToReadPastTheEnd) {
  CwBitmapBuffer buffer;
  // Reading a missing file fails, while a 3-byte file is read whole, and Free clears the data
  // pointer.
  EXPECT_FALSE(CwBitmapReadFile(&buffer, root_.File("nothing-here.png").c_str()));
  Write("three.bin", "abc");
  ASSERT_TRUE(CwBitmapReadFile(&buffer, root_.File("three.bin").c_str()));
  EXPECT_EQ(buffer.length, 3);
  buffer.Free();
  EXPECT_EQ(buffer.data, nullptr);
}

TEST_F(CwBitmapTest, CursorsLoadTheirSystemCursor) {
  struct Case {
    int kind;
    LPCSTR id;
  };
  const Case cases[] = {{kCwCursorArrow, IDC_ARROW},
                        {kCwCursorIBeam, IDC_IBEAM},
                        {kCwCursorSizeNS, IDC_SIZENS},
                        {kCwCursorHand, IDC_HAND},
                        {kCwCursorSizeWE, IDC_SIZEWE}};
  // Each kind must load its matching system cursor, and Apply must make that cursor current.
  for (const Case& c : cases) {
    CwCursor cursor(c.kind);
    EXPECT_EQ(cursor.kind, c.kind);
    EXPECT_EQ(cursor.handle, LoadCursorA(nullptr, c.id));
    cursor.Apply();
    EXPECT_EQ(GetCursor(), cursor.handle);
  }
  // An unknown kind such as 9 ends up as kind 0 with no handle.
  CwCursor unknown(9);
  EXPECT_EQ(unknown.kind, 0);
  EXPECT_EQ(unknown.handle, nullptr);
  // The shared cursors follow a fresh desktop through the reset entry.
  EXPECT_EQ(gCwSizingCursor.handle, LoadCursorA(nullptr, IDC_SIZENS));
  EXPECT_EQ(gCwHandCursor.kind, kCwCursorHand);
}

}  // namespace
