/*
 * Counts the host's opens of the module and keeps one shared process group. NewPlugIn makes that
 * group only while the module is open, and later calls reuse it. The close that brings the count
 * back to zero deletes it.
 */
#include "platform/protools/entry/PtModuleEntry.h"

#include <new>

#include "platform/protools/CEffectGroup.h"

namespace {

int gOpenCount = 0;
CEffectGroup* gGroup = nullptr;

const PtRoutineDescriptor kDescriptor = {1, NewPlugIn, WinPlugInOpen, WinPlugInClose};

}  // namespace

extern "C" {

CEffectGroup* NewPlugIn() {
  if (gOpenCount < 1) return nullptr;
  if (gGroup) return gGroup;
  try {
    gGroup = NewTemplateGroup();
    if (gGroup) gGroup->DefineEffectTypes();
  } catch (const std::bad_alloc&) {
    // A group that could not define its types is not offered half made.
    delete gGroup;
    gGroup = nullptr;
  }
  return gGroup;
}

const PtRoutineDescriptor* _PI_GetRoutineDescriptor() { return &kDescriptor; }

int WinPlugInOpen(HINSTANCE module) {
  OpenTemplateModule(module);
  ++gOpenCount;
  return 1;
}

int WinPlugInClose(HINSTANCE) {
  if (gOpenCount < 1) return 0;
  // Nested opens share the group, so only the close that matches the first open deletes it;
  // earlier closes only count down.
  if (--gOpenCount == 0) {
    delete gGroup;
    gGroup = nullptr;
  }
  return 1;
}

}  // extern "C"
