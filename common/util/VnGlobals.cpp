/*
 * Defines the process-wide host kind and module handle with their load-time values.
 */
#include "common/util/VnGlobals.h"

int gHostKind = kHostVst;
HINSTANCE gModuleInstance = nullptr;

void ResetGlobalsForTests() {
  gHostKind = kHostVst;
  gModuleInstance = nullptr;
}
