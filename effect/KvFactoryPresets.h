// The product's factory presets: 67 rows of 103 values in parameter units. Row 0, "Default",
// holds the values every instance starts with. Constant data, built at compile time.
#pragma once

#include <array>

#include "common/VnProductDesc.h"

inline constexpr int kKvFactoryPresetCount = 67;

extern const std::array<VnFactoryPreset, kKvFactoryPresetCount> gKvFactoryPresets;
