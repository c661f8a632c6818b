/*
 * Answers the plug-in object's host-facing queries from its product descriptor, choosing the mono
 * fields for unique id and I/O modes when mono is set. It derives paths from the file name of the
 * module that gModuleInstance names.
 */
#include "common/VnPluginC.h"

#include <cstring>

#include "common/util/VnGlobals.h"
#include "platform/win32/win32_system.h"

namespace {

// This module's full file name, always terminated; empty when it cannot be found.
void GetThisModuleFileName(char (&path)[MAX_PATH]) {
  // On failure the length is 0, so the buffer holds an empty string.
  DWORD length = GetModuleFileNameA(gModuleInstance, path, MAX_PATH);
  // A full buffer may be unterminated on the real platform.
  if (length >= MAX_PATH) length = MAX_PATH - 1;
  path[length] = 0;
}

}  // namespace

VnPluginC::~VnPluginC() = default;

const char* VnPluginC::GetEffectModulePath() {
  static char modulePath[MAX_PATH];
  char ownPath[MAX_PATH];
  GetThisModuleFileName(ownPath);
  char drive[_MAX_DRIVE];
  char dir[_MAX_DIR];
  char fname[_MAX_FNAME];
  char ext[_MAX_EXT];
  _splitpath(ownPath, drive, dir, fname, ext);
  // Keeps this module's drive and folder and uses the descriptor's effectModule as the whole file
  // name, since no extension is added.
  _makepath(modulePath, drive, dir, desc->effectModule, nullptr);
  return modulePath;
}

int VnPluginC::GetUniqueId() { return mono ? desc->uniqueIdMono : desc->uniqueId; }

const char* VnPluginC::GetWindowClassName() { return desc->windowClass; }

int VnPluginC::GetEffectModuleNumber() { return desc->effectModuleNumber; }

void VnPluginC::OnLoadState(VnFxHostC*, int, const float*) {}

int VnPluginC::GetIoModeMask() { return mono ? desc->ioModesMono : desc->ioModes; }

float VnPluginC::GetDescFloat() { return desc->reservedFloat; }

void VnPluginC::SelectVariantFromFileName() {
  char ownPath[MAX_PATH];
  GetThisModuleFileName(ownPath);
  char fname[_MAX_FNAME];
  _splitpath(ownPath, nullptr, nullptr, fname, nullptr);
  // strstr is case-sensitive, so only these three spellings count; a name such as MyMonoFx
  // matches.
  mono = (std::strstr(fname, "Mono") || std::strstr(fname, "MONO") || std::strstr(fname, "mono")) ? 1 : 0;
}
