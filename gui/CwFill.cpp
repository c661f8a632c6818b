/*
 * Turns a colour and style into a GDI brush, releasing any previous brush before it builds the
 * next one.
 */
#include "gui/CwFill.h"

#include "gui/CwDrawContext.h"

namespace {
constexpr int kHatchedStyle = 1;
}  // namespace

CwFill::CwFill(const CwFillSpec* spec) { Create(spec); }

CwFill::~CwFill() { Release(); }

void CwFill::Create(const CwFillSpec* newSpec) {
  Release();
  if (!newSpec) return;
  spec = *newSpec;
  LOGBRUSH brush{};
  brush.lbColor = static_cast<COLORREF>(spec.colour);
  // Only style 1 gives a forward-diagonal hatch in the colour; every other style value gives a
  // solid brush.
  if (spec.style == kHatchedStyle) {
    brush.lbStyle = BS_HATCHED;
    brush.lbHatch = HS_FDIAGONAL;
  } else {
    brush.lbStyle = BS_SOLID;
  }
  handle = CreateBrushIndirect(&brush);
}

void CwFill::Release() {
  if (context) context->DeselectFill();
  if (handle) DeleteObject(handle);
  handle = nullptr;
}
