// A fill: colour and style, and the GDI brush made from them.
#pragma once

#include "gui/CwDrawObject.h"
#include "platform/win32/win32.h"

struct CwFillSpec {
  int colour;  // bytes red, green, blue (0x00BBGGRR)
  int style;   // 0 solid, 1 hatched (forward diagonal)
};

class CwFill : public CwDrawObject {
 public:
  // A null spec makes a fill without a GDI brush.
  explicit CwFill(const CwFillSpec* spec);
  ~CwFill() override;

  // Releases the current brush (deselecting it first) and makes one from spec.
  void Create(const CwFillSpec* spec);
  // Deselects the fill from its context, when it is selected, and deletes the brush.
  void Release();

  CwFillSpec spec{};
  HBRUSH handle = nullptr;
};
