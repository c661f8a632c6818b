// The factory rows of the dynamics section preset selectors: the gate's (its parameters
// 51-63, Knee to SC EQ Width) and the compressors' (the same 13 settings, shared by Comp1 at
// 65 and Comp2 at 79). Values in parameter units, in index order.
#pragma once

#include <array>

#include "gui/CwPresetMenuPopup.h"

inline constexpr int kKvGateSectionPresetCount = 10;
inline constexpr int kKvCompSectionPresetCount = 31;
// Knee to SC EQ Width: a dynamics section without its Enable.
inline constexpr int kKvDynSectionParamCount = 13;
inline constexpr int kKvGateSectionFirstParam = 51;
inline constexpr int kKvComp1SectionFirstParam = 65;
inline constexpr int kKvComp2SectionFirstParam = 79;

extern const std::array<CwSectionPreset, kKvGateSectionPresetCount> gKvGateSectionPresets;
extern const std::array<CwSectionPreset, kKvCompSectionPresetCount> gKvCompSectionPresets;
