#include "shells/vst/VstModule.h"

#include <new>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/util/VnGlobals.h"
#include "effect/dsp/VnFft.h"
#include "resources/KvDialogResources.h"
#include "shells/vst/CsFXShellVST.h"

int gVstClassUseCount = 0;
CRITICAL_SECTION gVstClassLock{};

namespace {
bool gLockReady = false;
}

void VstModuleAttach(VnPluginC* plugin) {
  if (!gLockReady) {
    InitializeCriticalSection(&gVstClassLock);
    gLockReady = true;
  }
  if (plugin) plugin->SelectVariantFromFileName();
  KvRegisterDialogResources(gModuleInstance);
}

void VstModuleDetach() {
  // A host that unloads the module gets the tables back. Only what the module owns is touched:
  // at the process's exit this runs after the window system's own state is gone.
  FftFreeUnusedTwiddles();
  if (!gLockReady) return;
  DeleteCriticalSection(&gVstClassLock);
  gLockReady = false;
}

AEffect* VstCreateInstance(audioMasterCallback hostCallback, VnPluginC* plugin) {
  gHostKind = kHostVst;
  if (hostCallback && hostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;

  VnFxHostC* adapter = nullptr;
  try {
    adapter = new VnFxHostC(plugin);
  } catch (const std::bad_alloc&) {
    adapter = nullptr;
  }
  if (!adapter || !adapter->Open()) {
    MessageBoxA(nullptr, plugin ? plugin->GetEffectModulePath() : "", "Unable to Open VnFX DLL",
                MB_OK | MB_ICONWARNING | MB_TASKMODAL);
    delete adapter;
    return nullptr;
  }
  try {
    return (new CsFXShellVST(hostCallback, adapter))->getAeffect();
  } catch (const std::bad_alloc&) {
    delete adapter;
    return nullptr;
  }
}
