// The DirectX module as a whole: the plug-in object its filters and pages are made on, and
// what its load and unload hooks do.
#pragma once

#include "platform/win32/win32_types.h"

class VnPluginC;

// gPlugin, unless the module named another plug-in object when it loaded.
VnPluginC* DxModulePlugin();
// Makes `plugin` (null: gPlugin) the module's plug-in object; pages made afterwards use it.
void DxSetModulePlugin(VnPluginC* plugin);

// The module's load hook: takes `plugin` (null: gPlugin) as the module's plug-in object, fills
// the class-factory and setup tables from its descriptor, registers the dialogs with the
// module's handle and enters the base classes (which keep the handle and run
// FilterModuleInit). Static initialisers of other files may not have run yet.
void DxModuleAttach(HMODULE self, VnPluginC* plugin);
// The module's unload hook: the base classes' detach, then what the module itself allocated
// for the process (the analyser's FFT tables, the automation parameter table). Only what the
// module owns is touched: at the process's exit this runs after the window system is gone.
void DxModuleDetach();
