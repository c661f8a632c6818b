// Owners for the parts of a DSP object: a unique pointer that releases a plain-layer record
// with that record's own free function. An object holds every part it makes in one, so a
// construction that fails half-way frees what it had built by itself, with no teardown code.
#pragma once

#include <memory>

#include "effect/dsp/FxAlloc.h"

template <auto Free>
struct FxFreeWith {
  template <typename T>
  void operator()(T* record) const noexcept {
    Free(record);
  }
};

template <typename T, auto Free>
using FxOwner = std::unique_ptr<T, FxFreeWith<Free>>;

// Takes over what a New or Create function returned. Null means a failed allocation: throws
// FxAllocException with size, by default the record's.
template <typename Owner>
Owner FxRequire(typename Owner::pointer record, int size = static_cast<int>(sizeof(typename Owner::element_type))) {
  if (!record) throw FxAllocException(size);
  return Owner(record);
}
