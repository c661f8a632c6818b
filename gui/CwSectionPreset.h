// A row of a section's factory preset table: the name the section preset selector offers and
// the section's parameter values in units, one per parameter of the section, in index order.
// The tables are static data of the product editor.
#pragma once

inline constexpr int kCwSectionPresetNameSize = 80;

struct CwSectionPreset {
  char name[kCwSectionPresetNameSize];  // terminated
  const float* values;
};
