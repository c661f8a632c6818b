// A pen: colour, style and width, and the GDI pen made from them.
#pragma once

#include "gui/CwDrawObject.h"
#include "platform/win32/win32.h"

struct CwPenSpec {
  int colour;  // 0x00BBGGRR
  int style;   // 1 dotted, anything else solid
  int width;   // pixels
};

class CwPen : public CwDrawObject {
 public:
  // A null spec makes a pen without a GDI pen.
  explicit CwPen(const CwPenSpec* spec);
  ~CwPen() override;

  // Releases the current GDI pen (deselecting it first) and makes one from spec.
  void Create(const CwPenSpec* spec);
  // Deselects the pen from its context, when it is selected, and deletes the GDI pen.
  void Release();

  CwPenSpec spec{};
  HPEN handle = nullptr;
};
