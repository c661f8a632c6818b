// Writes a canvas as an 8-bit RGBA, non-interlaced PNG with straight alpha and no time or text
// chunks, so the same pixels always give the same bytes.
#pragma once

#include <string>

#include "tools/skin/KvCanvas.h"

// false when the file cannot be written.
bool KvWritePng(const std::string& path, const KvCanvas& canvas);
