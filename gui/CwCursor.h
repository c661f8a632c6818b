// A system cursor by kind. System cursors are shared and never destroyed.
#pragma once

#include "platform/win32/win32.h"

enum CwCursorKind {
  kCwCursorNone = 0,
  kCwCursorArrow = 1,
  kCwCursorIBeam = 2,
  kCwCursorSizeNS = 3,
  kCwCursorHand = 4,
  kCwCursorSizeWE = 5,
};

class CwCursor {
 public:
  explicit CwCursor(int kind = kCwCursorNone);

  // Loads the system cursor of kind (what was set before is cleared first); an unknown kind
  // leaves the cursor clear.
  void Load(int kind);
  void Clear();
  void Apply() const;

  int kind = kCwCursorNone;
  HCURSOR handle = nullptr;
};
