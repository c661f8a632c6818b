// A fixed ring buffer of items (the apply queue of changes and the task queue of a DSP
// object). Storage is allocated once by Init; Push and Pop never allocate.
#pragma once

#include <type_traits>

#include "effect/dsp/FxAlloc.h"

template <typename T>
class FxFifo {
  static_assert(std::is_trivially_copyable_v<T>, "items are copied as plain data");

 public:
  FxFifo() = default;
  ~FxFifo() { FxFree(items); }
  FxFifo(const FxFifo&) = delete;
  FxFifo& operator=(const FxFifo&) = delete;

  // rejectWhenFull 1: a push into a full queue is dropped; 0: the oldest items make room.
  void Init(int capacityItems, int reject) {
    FxFree(items);
    items = nullptr;
    writeIndex = readIndex = count = 0;
    capacity = capacityItems > 0 ? static_cast<unsigned>(capacityItems) : 0;
    rejectWhenFull = reject;
    if (capacity) items = static_cast<T*>(FxAlloc(FxByteCount(capacity, sizeof(T))));
    if (!items) capacity = 0;
  }

  void Push(const T& item) {
    if (capacity == 0) return;
    if (count >= capacity) {
      if (rejectWhenFull) return;
      while (count >= capacity) {
        readIndex = Next(readIndex);
        --count;
      }
    }
    items[writeIndex] = item;
    writeIndex = Next(writeIndex);
    ++count;
  }

  // 1 and the oldest item in out, or 0 when empty.
  int Pop(T* out) {
    if (count == 0) return 0;
    if (out) *out = items[readIndex];
    readIndex = Next(readIndex);
    --count;
    return 1;
  }

  unsigned Count() const { return count; }
  unsigned Capacity() const { return capacity; }

 private:
  unsigned Next(unsigned index) const { return index + 1 >= capacity ? 0 : index + 1; }

  unsigned writeIndex = 0;
  unsigned readIndex = 0;
  unsigned count = 0;
  unsigned capacity = 0;
  int rejectWhenFull = 1;
  T* items = nullptr;
};
