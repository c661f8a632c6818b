/*
 * Tests the path that parameter changes take into a DSP object. FxPendingTable keeps at most one
 * pending change per record, with a later post replacing an earlier one, and hands each change
 * back once through Drain's callback. InterpTaskFx::PostChange and Process use that table and
 * apply each drained change through its record's callback, with clamping and the change's smooth
 * and force flags. Several tests check results against a std::map model keyed by record, which
 * follows the same last-post-wins rule. The remaining tests cover FxParam defaults and Init,
 * FxParamList binding, FxFifo's two overflow policies and AtomicCompareExchange.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "effect/dsp/FxAtomic.h"
#include "effect/dsp/FxFifo.h"
#include "effect/dsp/FxParam.h"
#include "effect/dsp/FxParamList.h"
#include "effect/dsp/FxPendingTable.h"
#include "effect/dsp/InterpTaskFx.h"

namespace {

TEST(FxPendingTable, SlotsAreTwiceThePowerOfTwoAboveTheCapacity) {
  const struct {
    int capacity, size;
  } cases[] = {{103, 256}, {17, 64}, {16, 32}, {1, 2}, {0, 2}, {-3, 2}};
  for (const auto& c : cases) EXPECT_EQ(FxPendingTable(c.capacity).Size(), c.size) << c.capacity;
}

// Many records, random posts, one drain: exactly the last change per record, once each, in
// slot order.
TEST(FxPendingTable, LastChangePerRecordWinsAgainstAModel) {
  constexpr int kRecords = 103;
  std::vector<FxParam> records(kRecords);
  FxPendingTable table(kRecords);
  std::map<const FxParam*, FxPendingChange> model;
  std::mt19937 rng(1234);
  for (int i = 0; i < 5000; ++i) {
    // 5000 posts spread over 103 records, so nearly every record is posted many times with random
    // values and flags.
    FxPendingChange c{&records[rng() % kRecords], static_cast<float>(rng() % 1000), static_cast<int>(rng() % 4)};
    table.Insert(&c);
    model[c.param] = c;
    // Used counts distinct records rather than posts, so after each insert it must equal the
    // number of model keys.
    ASSERT_EQ(table.Used(), static_cast<int>(model.size()));
  }
  struct Drained {
    std::vector<FxPendingChange> changes;
    std::vector<const FxPendingChange*> slots;
  } drained;
  // Drain calls the function once per occupied slot, passing the context pointer. Slot addresses
  // are kept so the check below can confirm the slots are visited in increasing address order.
  table.Drain(
      [](FxPendingChange* slot, void* context) {
        auto* d = static_cast<Drained*>(context);
        d->changes.push_back(*slot);
        d->slots.push_back(slot);
      },
      &drained);
  EXPECT_EQ(table.Used(), 0);
  ASSERT_EQ(drained.changes.size(), model.size());
  std::map<const FxParam*, int> seen;
  for (size_t i = 0; i < drained.changes.size(); ++i) {
    const FxPendingChange& c = drained.changes[i];
    ++seen[c.param];
    EXPECT_EQ(c.value, model[c.param].value);
    EXPECT_EQ(c.changeFlags, model[c.param].changeFlags);
    if (i > 0) {
      EXPECT_LT(drained.slots[i - 1], drained.slots[i]) << "slot order";
    }
  }
  for (const auto& [param, count] : seen) EXPECT_EQ(count, 1);
  int calls = 0;
  // A second drain on the emptied table must make no calls at all.
  table.Drain([](FxPendingChange*, void* n) { ++*static_cast<int*>(n); }, &calls);
  EXPECT_EQ(calls, 0) << "the drain emptied the table";
}

// Records bound into a list drain in binding order, whatever their addresses and the order the
// changes were posted in: the same batch applies the same way in every process. Bound here
// from the highest address down, then in two scattered orders.
TEST(FxPendingTable, ListedRecordsDrainInBindingOrder) {
  constexpr int kRecords = 103;
  for (int placement = 0; placement < 3; ++placement) {
    SCOPED_TRACE(placement);
    std::vector<FxParam> storage(kRecords + 40);
    FxParamList list("Obj", kRecords);
    std::vector<FxParam*> bound;
    for (int i = 0; i < kRecords; ++i) {
      // Placement 0 binds storage indices 102 down to 0, the reverse of address order. Placements
      // 1 and 2 use (i*37 + placement*11) mod 143; since 37 and 143 share no factor, the 103
      // indices are distinct, for example 11 and 48 for i = 0 and 1 in placement 1.
      FxParam* record = &storage[static_cast<size_t>(placement == 0 ? kRecords - 1 - i : (i * 37 + placement * 11) % (kRecords + 40))];
      // Init with a list binds the record in call order, so bound[i] gets ListIndex i. The final
      // comparison depends on that.
      record->Init(nullptr, &list, "r", 0.0f, 1.0f, 0.0f, nullptr, 0);
      bound.push_back(record);
    }
    FxPendingTable table(kRecords);
    std::mt19937 rng(static_cast<unsigned>(placement) + 5u);
    std::vector<int> posted;
    for (int i = 0; i < kRecords; ++i)
      if (rng() % 3 != 0) posted.push_back(i);
    std::shuffle(posted.begin(), posted.end(), rng);
    for (int index : posted) {
      const FxPendingChange c{bound[static_cast<size_t>(index)], 0.5f, 0};
      table.Insert(&c);
    }
    std::vector<int> drained;
    table.Drain([](FxPendingChange* slot, void* context) { static_cast<std::vector<int>*>(context)->push_back(slot->param->ListIndex()); },
                &drained);
    // Sorted posted indices are the binding order that Drain must reproduce.
    std::sort(posted.begin(), posted.end());
    EXPECT_EQ(drained, posted);
  }
}

TEST(FxPendingTable, AFullTableDropsNewRecordsAndStillReplaces) {
  FxParam records[3];
  FxPendingTable table(1);  // two slots
  FxPendingChange a{&records[0], 1, 0}, b{&records[1], 2, 0}, c{&records[2], 3, 0}, a2{&records[0], 4, 1};
  // a and b fill both slots. c is for a third record and finds no free slot, so it is dropped. a2
  // is for a record already held, so it replaces a's value 1 with 4 without needing a slot.
  for (const auto* change : {&a, &b, &c, &a2}) table.Insert(change);
  EXPECT_EQ(table.Used(), 2);
  std::vector<FxPendingChange> out;
  table.Drain([](FxPendingChange* s, void* v) { static_cast<std::vector<FxPendingChange>*>(v)->push_back(*s); }, &out);
  ASSERT_EQ(out.size(), 2u);
  for (const auto& change : out) {
    EXPECT_NE(change.param, &records[2]);
    if (change.param == &records[0]) {
      EXPECT_EQ(change.value, 4.0f);
    }
  }
}

// A DSP object with many records counts the callbacks per record.
class CountingFx : public InterpTaskFx {
 public:
  static constexpr int kCount = 103;
  CountingFx() : InterpTaskFx(48000.0f, 2, 2, "Counting", kCount, 4) {
    // Every record is bound to this object and its params list, with range 0 to 500, start 0 and
    // OnChange as the callback. No init-callback flag is passed, so Init itself makes no calls.
    for (auto& r : records) r.Init(this, &params, "r", 0.0f, 500.0f, 0.0f, OnChange, 0);
  }
  void ProcessTransition(float**, float**, int) override {}
  void ProcessSteady(float**, float**, int) override {}
  // Finds the record's index by pointer subtraction, so it only works for members of records. The
  // flags are read from the object during the callback, which lets the test compare them with the
  // flags each change was posted with.
  static void OnChange(FxParam* param, float value, Fx* owner) {
    auto* self = static_cast<CountingFx*>(owner);
    Seen& s = self->seen[param - self->records];
    ++s.calls;
    s.value = value;
    s.flags = (self->IsSmoothing() ? kFxChangeSmooth : 0) | (self->IsForce() ? kFxChangeForce : 0);
  }
  struct Seen {
    int calls = 0;
    float value = 0;
    int flags = 0;
  };
  FxParam records[kCount];
  Seen seen[kCount];
};

TEST(Fx, EachPostedRecordAppliesOnceWithItsLastValueAndFlags) {
  CountingFx fx;
  std::map<int, FxPendingChange> model;
  std::mt19937 rng(99);
  for (int i = 0; i < 2000; ++i) {
    int index = static_cast<int>(rng() % 80);  // records 80.. are never posted
    // Values above the range are clamped to 500 when applied.
    FxPendingChange c{&fx.records[index], static_cast<float>(1 + rng() % 600), static_cast<int>(rng() % 4)};
    fx.PostChange(&c);
    model[index] = c;
  }
  float* none[4] = {};
  // A zero-frame Process on a fresh object applies every pending change; the null buffers are
  // never read.
  fx.Process(none, none, 0);
  for (int i = 0; i < CountingFx::kCount; ++i) {
    auto it = model.find(i);
    if (it == model.end()) {
      EXPECT_EQ(fx.seen[i].calls, 0) << i;
      continue;
    }
    EXPECT_EQ(fx.seen[i].calls, 1) << i;
    // Posted values run from 1 to 600, and anything above the max is clamped, so a posted 573
    // arrives as 500.
    EXPECT_EQ(fx.seen[i].value, std::fmin(it->second.value, 500.0f)) << i;
    EXPECT_EQ(fx.seen[i].flags, it->second.changeFlags) << i;
  }
  EXPECT_EQ(fx.PendingCount(), 0);
}

// One Apply scenario: a range, an optional SetMin after Init, a start value and the value applied
// with or without force, plus the expected value and the expected number of callbacks.
struct ApplyCase {
  const char* what;
  float min, max, setMin;  // setMin: NaN = keep
  float start, v;
  bool force;
  float value;
  int calls;
};

TEST(FxParam, ApplyClampsAndSkipsUnchangedValues) {
  // Clamping checks below-min first and above-max only otherwise: with min 20 and max 10, 5
  // becomes 20 and 25 becomes 10. A callback is skipped when the clamped value equals the current
  // one, unless forced. NaN and infinity are ignored even when forced.
  const ApplyCase cases[] = {
      {"inside", 0, 10, NAN, 2, 5, false, 5, 1},
      {"below min", 0, 10, NAN, 2, -3, false, 0, 1},
      {"above max", 0, 10, NAN, 2, 12, false, 10, 1},
      {"unchanged", 0, 10, NAN, 2, 2, false, 2, 0},
      {"clamps onto current", 0, 10, NAN, 10, 50, false, 10, 0},
      {"unchanged but forced", 0, 10, NAN, 2, 2, true, 2, 1},
      {"min above max, below", 0, 10, 20, 2, 5, false, 20, 1},
      {"min above max, above", 0, 10, 20, 2, 25, false, 10, 1},
      {"NaN ignored", 0, 10, NAN, 2, NAN, true, 2, 0},
      {"infinity ignored", 0, 10, NAN, 2, INFINITY, true, 2, 0},
  };
  for (const auto& c : cases) {
    CountingFx fx;
    FxParam& p = fx.records[0];
    // Passing a null list leaves the record unbound; only the owner and the callback matter here.
    p.Init(&fx, nullptr, "p", c.min, c.max, c.start, CountingFx::OnChange, 0);
    if (!std::isnan(c.setMin)) p.SetMin(c.setMin);
    EXPECT_EQ(p.Value(), c.start) << c.what << ": SetMin does not re-clamp";
    fx.SetForce(c.force ? 1 : 0);
    p.Apply(c.v);
    EXPECT_EQ(p.Value(), c.value) << c.what;
    EXPECT_EQ(fx.seen[0].calls, c.calls) << c.what;
  }
}

// PlainCallback has the value-only callback form, which carries no record pointer, so its results
// are kept in globals.
int gPlainCalls = 0;
float gPlainValue = 0;
void PlainCallback(float value, Fx*) {
  ++gPlainCalls;
  gPlainValue = value;
}

TEST(FxParam, InitRunsTheCallbackOnceWhenAsked) {
  FxParam unbound;
  EXPECT_STREQ(unbound.Name(), "");
  EXPECT_EQ(unbound.Min(), 0.0f);
  EXPECT_EQ(unbound.Max(), 1.0f);
  EXPECT_EQ(unbound.Default(), 0.5f);
  EXPECT_EQ(unbound.Flags(), FxParam::kInitCallback);
  EXPECT_EQ(unbound.Owner(), nullptr);
  // Applying the current 0.5 is a no-op. Applying 0.7 stores the value even though there is no
  // owner to call back.
  unbound.Apply(0.5f);  // unchanged, no owner: nothing to run
  unbound.Apply(0.7f);
  EXPECT_EQ(unbound.Value(), 0.7f);

  FxParamList list("Obj", 2);
  FxParam p, q;
  gPlainCalls = 0;
  // The kInitCallback flag makes Init call the callback once with the start value 0.25, even with
  // a null owner; a null name reads back as "".
  p.Init(nullptr, &list, nullptr, -1, 1, 0.25f, PlainCallback, FxParam::kInitCallback);
  EXPECT_EQ(gPlainCalls, 1);
  EXPECT_EQ(gPlainValue, 0.25f);
  EXPECT_STREQ(p.Name(), "");
  q.Init(nullptr, &list, "q", -1, 1, 0.5f, PlainCallback, 0);
  EXPECT_EQ(gPlainCalls, 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(0), &p);
  EXPECT_EQ(list.Item(1), &q);
  // Item returns nullptr for an index past the bound count.
  EXPECT_EQ(list.Item(2), nullptr);
  EXPECT_STREQ(list.FxName(), "Obj");
  EXPECT_STREQ(FxParamList(nullptr, 0).FxName(), "");
}

TEST(FxFifo, RejectingAndDroppingQueues) {
  FxFifo<int> reject;
  // With a second argument of 1 the queue rejects pushes when full and keeps the oldest items;
  // with 0 (below) each push past capacity drops the oldest, leaving 3, 4, 5.
  reject.Init(3, 1);
  int out = -1;
  // Popping an empty queue returns 0 and leaves out unchanged.
  EXPECT_EQ(reject.Pop(&out), 0);
  EXPECT_EQ(out, -1);
  for (int i = 1; i <= 5; ++i) reject.Push(i);
  std::vector<int> got;
  while (reject.Pop(&out)) got.push_back(out);
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));

  FxFifo<int> drop;
  drop.Init(3, 0);
  for (int i = 1; i <= 5; ++i) drop.Push(i);
  got.clear();
  while (drop.Pop(&out)) got.push_back(out);
  EXPECT_EQ(got, (std::vector<int>{3, 4, 5}));

  // Wrap-around keeps order across many rounds.
  for (int round = 0; round < 10; ++round) {
    // The reject queue is empty here. Two pushes and two pops per round carry the head around the
    // three-item ring many times, and order must hold across each wrap.
    reject.Push(round);
    reject.Push(round + 100);
    ASSERT_EQ(reject.Pop(&out), 1);
    EXPECT_EQ(out, round);
    ASSERT_EQ(reject.Pop(&out), 1);
    EXPECT_EQ(out, round + 100);
  }
  FxFifo<int> empty;
  // A capacity of 0 stores nothing: the push is lost and the pop fails.
  empty.Init(0, 1);
  empty.Push(1);
  EXPECT_EQ(empty.Pop(&out), 0);
}

TEST(AtomicCompareExchange, SwapsOnlyFromTheExpectedValue) {
  std::atomic<int> mark{1};
  // The arguments are target, expected and desired. A mismatch returns 0 and leaves the value as
  // it was; a match stores the desired value and returns 1.
  EXPECT_EQ(AtomicCompareExchange(&mark, 0, 5), 0);
  EXPECT_EQ(mark.load(), 1);
  EXPECT_EQ(AtomicCompareExchange(&mark, 1, 0), 1);
  EXPECT_EQ(mark.load(), 0);
}

}  // namespace
