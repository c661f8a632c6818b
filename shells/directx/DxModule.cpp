/*
 * Keeps the module's plug-in object, falling back to gPlugin, and runs the load and unload steps
 * in order.
 */
#include "shells/directx/DxModule.h"

#include "common/VnPluginC.h"
#include "effect/dsp/VnFft.h"
#include "platform/directshow/CClassFactory.h"
#include "resources/KvDialogResources.h"
#include "shells/directx/DxModuleTables.h"
#include "shells/directx/DxParamInfo.h"

namespace {

VnPluginC* gModulePlugin = nullptr;

}  // namespace

VnPluginC* DxModulePlugin() { return gModulePlugin ? gModulePlugin : gPlugin; }

void DxSetModulePlugin(VnPluginC* plugin) { gModulePlugin = plugin; }

void DxModuleAttach(HMODULE self, VnPluginC* plugin) {
  DxSetModulePlugin(plugin);
  // The tables are read from the plug-in object chosen just above. So this call must follow
  // DxSetModulePlugin and come before the base classes' attach reads g_Templates.
  DxFillModuleTables();
  KvRegisterDialogResources(self);
  DllEntryPoint(self, DLL_PROCESS_ATTACH, nullptr);
}

void DxModuleDetach() {
  DllEntryPoint(g_hInst, DLL_PROCESS_DETACH, nullptr);
  FftFreeUnusedTwiddles();
  FreeDxParamInfo();
}
