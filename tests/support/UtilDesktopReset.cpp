// Every DesktopTest starts with the framework's process-wide values of a freshly loaded module.
#include "common/util/VnGlobals.h"
#include "tests/support/TestDesktop.h"

namespace {

const bool kAdded = (AddDesktopTestReset(&ResetGlobalsForTests), true);

}  // namespace
