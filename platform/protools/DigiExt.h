// The host library DigiExt, as far as plug-ins call it: its export by ordinal 7 turns the
// host's window reference into the native window a plug-in's editor becomes a child of.
// Host user-interface thread.
#pragma once

#include "platform/protools/PtTypes.h"
#include "platform/win32/win32_types.h"

// Ordinal 7: the native window of a host window reference; null for 0 or a reference the host
// did not give out (or has taken back).
HWND DigiExtOrdinal7(PtWindowRef window);
