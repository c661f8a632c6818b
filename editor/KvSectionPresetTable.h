// Builds a section preset table at compile time from rows of {name, values}, so each name
// stays next to its values in the source.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "gui/CwPresetMenuPopup.h"

template <typename Values>
struct KvNamedSectionValues {
  const char* name;
  Values values;
};

constexpr CwSectionPreset KvMakeSectionPreset(const char* name, const float* values) {
  CwSectionPreset preset{};
  for (int i = 0; i + 1 < kFactoryPresetNameSize && name[i] != '\0'; ++i) preset.name[i] = name[i];
  preset.values = values;
  return preset;
}

template <typename Values, std::size_t N, std::size_t... I>
constexpr std::array<CwSectionPreset, N> KvMakeSectionPresetTable(const KvNamedSectionValues<Values> (&rows)[N],
                                                                  std::index_sequence<I...>) {
  return {{KvMakeSectionPreset(rows[I].name, rows[I].values.data())...}};
}

// rows must have static storage: the table points into it.
template <typename Values, std::size_t N>
constexpr std::array<CwSectionPreset, N> KvMakeSectionPresetTable(const KvNamedSectionValues<Values> (&rows)[N]) {
  return KvMakeSectionPresetTable(rows, std::make_index_sequence<N>{});
}
