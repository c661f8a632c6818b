#include "platform/win32/desktop.h"

namespace desktop {

void Reset() {
  ResetRegistry();
  ResetSystemServices();
}

}  // namespace desktop
