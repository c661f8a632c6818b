// Host face of the registry: start from a known tree, keep it in a file between runs, and play
// a user who may not write under the machine-wide roots.
#pragma once

#include <string>

#include "platform/win32/win32_types.h"

namespace desktop {

// Empties every root and closes every open key handle.
void ResetRegistry();

// Writes the whole registry as text. false when the file cannot be written.
bool SaveRegistry(const std::string& path);
// Replaces the registry by a file written by SaveRegistry. false (and nothing changed) when the
// file is missing or malformed.
bool LoadRegistry(const std::string& path);

// While refused, creating keys, setting values and deleting keys under `root` fail with
// ERROR_ACCESS_DENIED, as for a user without the rights to write there. A null root means every
// root.
void RefuseRegistryWrites(bool refuse, HKEY root = nullptr);

// Open key handles (the predefined roots do not count).
int OpenRegistryKeyCount();

}  // namespace desktop
