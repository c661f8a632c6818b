// The VST module as a whole: what runs when it is loaded and unloaded, the creation of an
// instance for the host's entry call, and the module-wide state its editors share.
#pragma once

#include "platform/vst/AEffect.h"
#include "platform/win32/win32_system.h"

class VnPluginC;

// At load: the editor window class's lock, the mono variant from the file name, the dialog
// resources. At unload: the lock and the effect's FFT tables that no instance holds go.
// Loading and unloading the module run these; tests call them.
void VstModuleAttach(VnPluginC* plugin);
void VstModuleDetach();

// The module entry's work for one instance of plugin: a host that answers version 0 gets
// none; an effect that cannot be opened is reported in a message box and gives none.
AEffect* VstCreateInstance(audioMasterCallback host, VnPluginC* plugin);

// How many editor windows of this module exist; the editor window class is registered while
// it is above 0. Changed only under gVstClassLock.
extern int gVstClassUseCount;
extern CRITICAL_SECTION gVstClassLock;
