// One host program of the VST effect: a name and one value per parameter, in units.
// User-interface thread only.
#pragma once

struct VnFactoryPreset;

struct VnVstProgram {
  static constexpr int kNameSize = 80;

  VnVstProgram() = default;
  ~VnVstProgram();
  VnVstProgram(const VnVstProgram&) = delete;
  VnVstProgram& operator=(const VnVstProgram&) = delete;

  // name = the first kNameSize - 1 characters of the source's name; values = a new copy of
  // count values (none when the source has none or memory runs out).
  void CopyFrom(const VnFactoryPreset* source, int count);
  // Becomes a copy of other (name and count values).
  void CopyFrom(const VnVstProgram& other, int count);
  // Copies at most kNameSize - 1 characters of text.
  void SetName(const char* text);

  char name[kNameSize] = {};
  float* values = nullptr;  // owned, one per parameter; null until filled
};
