// Writes a setting under the product's registry key, reads it back and prints it: the
// smallest proof that the build, the platform layer and the registry access work together.
#include <cstdio>
#include <string>

#include "common/util/VnRegistry.h"
#include "platform/win32/desktop.h"

int main(int argc, char** argv) {
  const char* keyPath = "Software/Vornhelm/Kelvarine 5";
  std::string settingsFile = argc > 1 ? argv[1] : "";
  if (!settingsFile.empty()) desktop::LoadRegistry(settingsFile);

  if (!WriteRegistryDword(keyPath, "KVEQRange", 12) || !WriteRegistryString(keyPath, "GuiPath", "resources/gui")) {
    std::fprintf(stderr, "could not write under HKEY_LOCAL_MACHINE/%s\n", keyPath);
    return 1;
  }
  DWORD range = 0;
  char guiPath[MAX_PATH];
  DWORD size = sizeof guiPath;
  if (!ReadRegistryDword(keyPath, "KVEQRange", &range) || !ReadRegistryString(keyPath, "GuiPath", guiPath, &size)) {
    std::fprintf(stderr, "could not read back under HKEY_LOCAL_MACHINE/%s\n", keyPath);
    return 1;
  }
  std::printf("HKEY_LOCAL_MACHINE/%s\n  KVEQRange = %u\n  GuiPath   = \"%s\"\n", keyPath, range, guiPath);
  if (!settingsFile.empty() && desktop::SaveRegistry(settingsFile))
    std::printf("settings saved to %s\n", settingsFile.c_str());
  return 0;
}
