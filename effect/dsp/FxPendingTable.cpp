#include "effect/dsp/FxPendingTable.h"

#include <cstdint>

#include "effect/dsp/FxAlloc.h"
#include "effect/dsp/FxParam.h"

namespace {

// Records are at least 16 bytes apart, so the low address bits carry no identity.
constexpr int kAddressShift = 4;
constexpr int kMaxSlots = 1 << 30;

int SlotCount(int capacity) {
  int power = 1;
  while (power < capacity && power < kMaxSlots / 2) power <<= 1;
  return 2 * power;
}

}  // namespace

FxPendingTable::FxPendingTable(int capacity)
    : entries(nullptr), used(0), size(SlotCount(capacity)), mask(size - 1), shift(kAddressShift) {
  entries = static_cast<FxPendingChange*>(FxAlloc(FxByteCount(static_cast<unsigned>(size), sizeof(FxPendingChange))));
  if (!entries) size = mask = 0;
  Clear();
}

FxPendingTable::~FxPendingTable() { FxFree(entries); }

// A listed record's slot is its binding index, so an owner's own records never collide and
// drain in binding order: the same in every process, wherever the allocator put them. Only
// unlisted records (none in the product) fall back to their address.
int FxPendingTable::SlotOf(const FxParam* param) const {
  const int index = param->ListIndex();
  const std::uintptr_t key =
      index >= 0 ? static_cast<std::uintptr_t>(index) : reinterpret_cast<std::uintptr_t>(param) >> shift;
  return static_cast<int>(key & static_cast<std::uintptr_t>(mask));
}

void FxPendingTable::Insert(const FxPendingChange* change) {
  if (!change || !change->param || size == 0) return;
  int slot = SlotOf(change->param);
  for (int probes = 0; probes < size; ++probes) {
    FxPendingChange& entry = entries[slot];
    if (entry.param == change->param || !entry.param) {
      if (!entry.param) ++used;
      entry = *change;
      return;
    }
    slot = (slot + 1) & mask;
  }
}

void FxPendingTable::Drain(DrainFunction fn, void* context) {
  for (int i = 0; i < size; ++i) {
    if (!entries[i].param) continue;
    if (fn) fn(&entries[i], context);
    entries[i] = FxPendingChange{nullptr, 0.0f, 0};
  }
  used = 0;
}

void FxPendingTable::DropSmoothFlags() {
  for (int i = 0; i < size; ++i) entries[i].changeFlags &= ~kFxChangeSmooth;
}

void FxPendingTable::Clear() {
  for (int i = 0; i < size; ++i) entries[i] = FxPendingChange{nullptr, 0.0f, 0};
  used = 0;
}
