/*
 * Stores pointers to parameter records in a fixed array allocated at construction; Append fills it
 * in binding order, and the returned index becomes the record's slot key in the pending table.
 */
#include "effect/dsp/FxParamList.h"

#include <cassert>

#include "effect/dsp/FxAlloc.h"

FxParamList::FxParamList(const char* name, int capacityItems)
    : fxName(name ? name : ""), capacity(capacityItems > 0 ? capacityItems : 0), count(0), items(nullptr) {
  if (capacity)
    items = static_cast<FxParam**>(FxAlloc(FxByteCount(static_cast<unsigned>(capacity), sizeof(FxParam*))));
  // A null allocation leaves capacity 0, so every Append returns -1.
  if (!items) capacity = 0;
}

FxParamList::~FxParamList() { FxFree(items); }

int FxParamList::Append(FxParam* param) {
  assert(count < capacity && "a DSP object binds more records than its parameter capacity");
  if (count >= capacity) return -1;
  items[count] = param;
  return count++;
}

FxParam* FxParamList::Item(int index) const { return index >= 0 && index < count ? items[index] : nullptr; }
