// The cursors and bitmap strips that exist once per module: built by static initialisation
// at load, released at unload. A shared strip keeps the image named by the first control that
// loads it. User-interface thread only, no lock.
#pragma once

#include "gui/CwBitmap.h"
#include "gui/CwCursor.h"

extern CwCursor gCwArrowCursor;   // the default of every view, buttons
extern CwCursor gCwIBeamCursor;   // editable text
extern CwCursor gCwSizingCursor;  // knobs (north-south)
extern CwCursor gCwHandCursor;    // sliders

extern CwBitmap gCwDisplayFont;    // static, peak and editable texts
extern CwBitmap gCwSmallGlyphs;    // static texts: character codes below 32
extern CwBitmap gCwSelectionFont;  // editable text: selected characters
extern CwBitmap gCwKnobStrip;      // every knob; freed when the last knob goes

// Back to a freshly loaded module (tests only): clears gGuiLoadFailed, frees the shared
// strips and loads the shared cursors again (a fresh desktop has new cursor handles).
void CwResetGuiStateForTests();
