// A GDI font by kind and size. The editor draws its texts from bitmap fonts; GDI fonts serve
// the host's own controls (the hidden text entry).
#pragma once

#include "gui/CwDrawObject.h"
#include "platform/win32/win32.h"

struct CwFontSpec {
  int kind;    // 1 bold Arial, 2 Terminal, anything else Arial
  int points;  // size in points
};

class CwFont : public CwDrawObject {
 public:
  // A null spec makes a font without a GDI font; like's device context, when given, gives
  // the screen resolution.
  explicit CwFont(const CwFontSpec* spec, const CwDrawContext* like = nullptr);
  ~CwFont() override;

  // Releases the current font (deselecting it first) and makes one from spec.
  void Create(const CwFontSpec* spec, const CwDrawContext* like = nullptr);
  // Deselects the font from its context, when it is selected, and deletes the GDI font.
  void Release();

  CwFontSpec spec{};
  HFONT handle = nullptr;
};

// A never-italic or italic font of face at points, sized for dc's vertical resolution (96
// pixels per inch without a DC).
HFONT CwCreateFont(bool bold, const char* face, HDC dc, int points, bool italic);
