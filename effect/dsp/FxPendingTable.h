// Changes posted to a DSP object and not yet applied: an open-addressing table keyed by the
// record, so a burst of changes to one record costs one slot and one callback. The last
// value and flags posted for a record win. A record's slot follows its binding order in its
// owner's list, so changes that wait together apply in that order in every run (a bounce is
// reproducible). Sized at construction; never allocates afterwards.
#pragma once

class FxParam;

// Change flag bits.
inline constexpr int kFxChangeSmooth = 1;  // apply with the owner's smoothing on (ramps, tasks)
inline constexpr int kFxChangeForce = 2;   // run the callback even for an unchanged value

struct FxPendingChange {
  FxParam* param;
  float value;
  int changeFlags;
};

class FxPendingTable {
 public:
  using DrainFunction = void (*)(FxPendingChange* change, void* context);

  // Twice the smallest power of two at least capacity (at least 2) slots, so probing stays
  // short and the table cannot fill while an object posts only its own records.
  explicit FxPendingTable(int capacity);
  ~FxPendingTable();
  FxPendingTable(const FxPendingTable&) = delete;
  FxPendingTable& operator=(const FxPendingTable&) = delete;

  // Replaces the record's entry or takes an empty slot. A change without a record, or a new
  // record when every slot is taken, is dropped.
  void Insert(const FxPendingChange* change);
  // Calls fn for each occupied slot in slot order (the owner's records in binding order),
  // emptying it; then the table is empty.
  void Drain(DrainFunction fn, void* context);
  void Clear();
  // The waiting changes lose their smooth flag: they will apply without ramps.
  void DropSmoothFlags();

  int Used() const { return used; }
  int Size() const { return size; }

 private:
  int SlotOf(const FxParam* param) const;

  FxPendingChange* entries;
  int used;
  int size;
  int mask;
  int shift;
};
