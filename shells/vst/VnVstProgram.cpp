/*
 * Fills a host program's name and values from a factory preset or from another program; the name
 * is cut to kNameSize - 1 characters and always zero-terminated, and the program owns its value
 * array.
 */
#include "shells/vst/VnVstProgram.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/VnProductDesc.h"

VnVstProgram::~VnVstProgram() { delete[] values; }

void VnVstProgram::SetName(const char* text) {
  size_t n = 0;
  if (text)
    while (n < kNameSize - 1 && text[n]) ++n;
  if (n > 0) std::memcpy(name, text, n);
  name[n] = 0;
}

void VnVstProgram::CopyFrom(const VnFactoryPreset* source, int count) {
  delete[] values;
  values = nullptr;
  if (!source) {
    name[0] = 0;
    return;
  }
  SetName(source->name);
  if (count <= 0 || !source->values) return;
  values = new (std::nothrow) float[static_cast<size_t>(count)];
  if (values) std::copy(source->values, source->values + count, values);
}

void VnVstProgram::CopyFrom(const VnVstProgram& other, int count) {
  if (&other == this) return;
  SetName(other.name);
  if (count <= 0 || !other.values) return;
  // An existing array is overwritten in place; only a program without one gets a new array.
  if (!values) values = new (std::nothrow) float[static_cast<size_t>(count)];
  if (values) std::copy(other.values, other.values + count, values);
}
