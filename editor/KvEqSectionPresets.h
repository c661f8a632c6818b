// The factory rows of the EQ section preset selector: settings of all ten bands (parameters
// 0-49: Enable, Type, Freq, Width, Height of each band), in parameter units. A band a row does
// not use is free: Off, Parametric, 20 Hz, width 0.01, 0 dB.
#pragma once

#include <array>

#include "gui/CwPresetMenuPopup.h"

inline constexpr int kKvEqSectionPresetCount = 60;
inline constexpr int kKvEqSectionParamCount = 50;
inline constexpr int kKvEqSectionFirstParam = 0;

extern const std::array<CwSectionPreset, kKvEqSectionPresetCount> gKvEqSectionPresets;
