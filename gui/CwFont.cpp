/*
 * Makes GDI fonts. A free function converts points to a character height at a device's vertical
 * resolution, and CwFont keeps a spec with its matching handle, rebuilt by each Create.
 */
#include "gui/CwFont.h"

#include <cstring>

#include "gui/CwDrawContext.h"

namespace {

constexpr int kBoldKind = 1;
constexpr int kTerminalKind = 2;
constexpr int kDefaultPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;

}  // namespace

HFONT CwCreateFont(bool bold, const char* face, HDC dc, int points, bool italic) {
  LOGFONTA font{};
  int pixelsPerInch = dc ? GetDeviceCaps(dc, LOGPIXELSY) : kDefaultPixelsPerInch;
  // A negative height asks for character height rather than cell height; for example, 9 points at
  // 96 pixels per inch gives MulDiv(9, 96, 72) = 12, so -12.
  font.lfHeight = -MulDiv(points, pixelsPerInch, kPointsPerInch);
  font.lfWeight = bold ? FW_BOLD : 0;
  font.lfItalic = italic ? 1 : 0;
  if (face) {
    // The explicit terminator is needed because strncpy leaves none when the face name fills the
    // buffer.
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    font.lfFaceName[LF_FACESIZE - 1] = '\0';
  }
  return CreateFontIndirectA(&font);
}

CwFont::CwFont(const CwFontSpec* spec, const CwDrawContext* like) { Create(spec, like); }

CwFont::~CwFont() { Release(); }

void CwFont::Create(const CwFontSpec* newSpec, const CwDrawContext* like) {
  Release();
  if (!newSpec) return;
  spec = *newSpec;
  HDC dc = like ? like->dc : nullptr;
  if (spec.kind == kBoldKind)
    handle = CwCreateFont(true, "Arial", dc, spec.points, false);
  else if (spec.kind == kTerminalKind)
    handle = CwCreateFont(false, "Terminal", dc, spec.points, false);
  else
    handle = CwCreateFont(false, "Arial", dc, spec.points, false);
}

void CwFont::Release() {
  if (context) context->DeselectFont();
  if (handle) DeleteObject(handle);
  handle = nullptr;
}
