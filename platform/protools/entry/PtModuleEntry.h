// The module entry points that our Pro Tools plug-in library gives every plug-in module: the
// host opens the module (WinPlugInOpen, with the module's handle, which goes to the plug-in's
// own OpenTemplateModule), asks for the plug-in (NewPlugIn, which makes the module's process
// group through the plug-in's factory NewTemplateGroup and has it define its effect types)
// and closes it again; the group lives until the last close. _PI_GetRoutineDescriptor gives
// the same entries as one record. Host user-interface thread only.
#pragma once

#include "platform/win32/win32_types.h"

class CEffectGroup;

// The plug-in's process-group factory; null when it could not make the group.
CEffectGroup* NewTemplateGroup();
// The plug-in's own start-up, at every open of the module: the module's handle, by which the
// plug-in names itself to the window system (its window classes, its resources).
void OpenTemplateModule(HINSTANCE module);

struct PtRoutineDescriptor {
  int version;
  CEffectGroup* (*newPlugIn)();
  int (*open)(HINSTANCE module);
  int (*close)(HINSTANCE module);
};

extern "C" {
// The module's group, made and described at the first call after an open; null when the
// factory failed or the module is not open.
CEffectGroup* NewPlugIn();
const PtRoutineDescriptor* _PI_GetRoutineDescriptor();
// Hands the module handle to OpenTemplateModule; answers 1.
int WinPlugInOpen(HINSTANCE module);
// The last close deletes the group; answers 1, or 0 when the module was not open.
int WinPlugInClose(HINSTANCE module);
}
