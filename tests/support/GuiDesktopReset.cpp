// Every DesktopTest starts with the GUI's shared bitmaps freed and its cursors loaded again: a
// fresh desktop has new GDI objects and cursor handles.
#include "gui/CwSharedResources.h"
#include "tests/support/TestDesktop.h"

namespace {

const bool kAdded = (AddDesktopTestReset(&CwResetGuiStateForTests), true);

}  // namespace
