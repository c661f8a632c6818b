// Converts presets of the previous product (plug "Kelvarine": ten EQ bands, a gate and one
// compressor) to this product's 103-parameter layout.
#pragma once

struct VnPreset;

// The plug name of presets written by the previous product.
inline constexpr const char* kLegacyPlugName = "Kelvarine";
// The old layout's highest index read is 71.
inline constexpr int kLegacyMinParams = 72;

// A new preset (the caller owns it) with old's name, this product's plug and version and 103
// values; settings the old product lacked take neutral values (band limits wide open, limiter
// and compressor 2 off). Null when old is null, holds fewer than kLegacyMinParams values, or
// allocation fails. old is not changed.
VnPreset* ConvertLegacyPreset(const VnPreset* old);
