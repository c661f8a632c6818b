#include "gui/CwSharedResources.h"

namespace {

// The GDI tables must outlive the shared strips, whose destructors delete their bitmaps at
// unload: touching GDI here, before the strips are built, makes sure they are built first.
struct GdiFirst {
  GdiFirst() { GetStockObject(WHITE_BRUSH); }
};
GdiFirst gGdiFirst;

}  // namespace

CwCursor gCwArrowCursor(kCwCursorArrow);
CwCursor gCwIBeamCursor(kCwCursorIBeam);
CwCursor gCwSizingCursor(kCwCursorSizeNS);
CwCursor gCwHandCursor(kCwCursorHand);

CwBitmap gCwDisplayFont;
CwBitmap gCwSmallGlyphs;
CwBitmap gCwSelectionFont;
CwBitmap gCwKnobStrip;

void CwResetGuiStateForTests() {
  gGuiLoadFailed = 0;
  gCwDisplayFont.Free();
  gCwSmallGlyphs.Free();
  gCwSelectionFont.Free();
  gCwKnobStrip.Free();
  gCwArrowCursor.Load(kCwCursorArrow);
  gCwIBeamCursor.Load(kCwCursorIBeam);
  gCwSizingCursor.Load(kCwCursorSizeNS);
  gCwHandCursor.Load(kCwCursorHand);
}
