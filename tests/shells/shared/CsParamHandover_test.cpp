// The hand-over of host parameter values to the user-interface thread: a drain takes only what
// was sent before it began, so a thread that keeps sending never keeps that thread in it; and
// every value sent reaches both the audio thread and the next drain, however many sends came
// between and in whatever order two threads store theirs.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <semaphore>
#include <thread>
#include <utility>
#include <vector>

#include "shells/shared/CsParamHandover.h"

namespace {

// The user-interface side of a drain, with a sender that keeps sending while the drain runs:
// every value applied is answered with `burst` new sends, as a flooding thread would send them.
struct FloodingDrain {
  CsParamHandover* handover;
  int burst;
  int sent = 0;
  std::vector<std::pair<int, float>> applied;

  static void Apply(void* self, int index, float value) {
    auto* drain = static_cast<FloodingDrain*>(self);
    drain->applied.emplace_back(index, value);
    // Enough to show a drain that never stops, few enough to end the test when one does.
    constexpr int kMostSends = 20000;
    for (int k = 0; k < drain->burst && drain->sent < kMostSends; ++k, ++drain->sent)
      drain->handover->Send(index, value + 1.0f + static_cast<float>(k));
  }
  int Run() { return handover->Drain(&Apply, this); }
};

TEST(CsParamHandover, ValuesSentDuringADrainWaitForTheNextOne) {
  const struct {
    const char* name;
    int burst;
    // The parameters in the order the next drain applies them: as sent while they are queued,
    // by index when the queue had no room and only their slots hold them.
    std::vector<int> nextOrder;
  } cases[] = {
      {"one send per value applied", 1, {0, 2, 1}},
      {"a burst past the queue's room", CsParamHandover::kQueueCapacity + 500, {0, 1, 2}},
  };
  const float firstValues[] = {0.5f, 0.75f, 0.25f};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CsParamHandover handover(4);
    handover.Send(0, 0.5f);
    handover.Send(2, 0.25f);
    handover.Send(1, 0.75f);
    FloodingDrain drain{&handover, c.burst, 0, {}};

    EXPECT_EQ(drain.Run(), 3);
    EXPECT_EQ(drain.applied, (std::vector<std::pair<int, float>>{{0, 0.5f}, {2, 0.25f}, {1, 0.75f}}));

    // The next drain takes the latest of what the first one's sender sent.
    drain.applied.clear();
    drain.burst = 0;
    std::vector<std::pair<int, float>> expected;
    for (int index : c.nextOrder) expected.emplace_back(index, firstValues[index] + static_cast<float>(c.burst));
    EXPECT_EQ(drain.Run(), 3);
    EXPECT_EQ(drain.applied, expected);
    EXPECT_EQ(drain.Run(), 0);
  }
}

// A sender that answers every value applied by sending every parameter again: each queued set
// is replaced before its turn. Each drain still applies every parameter once, each with its
// latest value.
TEST(CsParamHandover, AFloodThatReplacesEveryValueLetsEachDrainApplyEveryParameter) {
  constexpr int kParams = 8;
  struct Flood {
    CsParamHandover handover{kParams};
    float next = 1.0f;
    std::vector<int> applied;
    int notLatest = 0;
    static void Apply(void* self, int index, float value) {
      auto* flood = static_cast<Flood*>(self);
      flood->applied.push_back(index);
      float latest = -1.0f;
      if (!flood->handover.Unapplied(index, &latest) || latest != value) ++flood->notLatest;
      // A drain that never stops fails on its count instead of running on.
      constexpr float kMostValues = 20000.0f;
      if (flood->next > kMostValues) return;
      for (int i = 0; i < kParams; ++i) flood->handover.Send(i, flood->next++);
    }
  } flood;
  for (int i = 0; i < kParams; ++i) flood.handover.Send(i, 0.0f);

  const std::vector<int> everyOne = {0, 1, 2, 3, 4, 5, 6, 7};
  for (int drain = 0; drain < 3; ++drain) {
    SCOPED_TRACE(drain);
    flood.applied.clear();
    EXPECT_EQ(flood.handover.Drain(&Flood::Apply, &flood), kParams);
    EXPECT_EQ(flood.applied, everyOne);
    EXPECT_EQ(flood.notLatest, 0);
  }
}

// Both sides of one instance: the user-interface thread's settings, taken by drains and set
// there itself, and what the audio thread plays.
struct TwoSides {
  static constexpr int kParams = 3;
  CsParamHandover handover{kParams};
  float settings[kParams] = {};
  float sound[kParams] = {};
  std::vector<int> applied;

  void Drain() {
    applied.clear();
    handover.Drain(
        [](void* self, int index, float value) {
          auto* sides = static_cast<TwoSides*>(self);
          sides->settings[index] = value;
          sides->applied.push_back(index);
        },
        this);
  }
  void Play() {
    handover.TakeNew([](void* self, int index, float value) { static_cast<TwoSides*>(self)->sound[index] = value; },
                     this);
  }
  // A set on the user-interface thread, which applies it at once.
  void SetOnUiThread(int index, float value) {
    const uint32_t sequence = handover.SendApplied(index, value);
    settings[index] = value;
    handover.MarkApplied(index, sequence);
  }
};

// Another thread takes its sequence number, then the user-interface thread sets the same
// parameter whole before the other thread stores its value: the other thread's value is the
// one left in the slot, and the one the audio thread plays.
void StoreAfterAUiSet(TwoSides& sides, int index, float otherValue, float uiValue) {
  struct Order {
    std::atomic<bool> armed{true};  // for the first send only: the other thread's
    std::binary_semaphore numbered{0};
    std::binary_semaphore uiDone{0};
  } order;
  sides.handover.SetStoreSeam(
      [](void* context) {
        auto* o = static_cast<Order*>(context);
        if (!o->armed.exchange(false)) return;
        o->numbered.release();
        o->uiDone.acquire();
      },
      &order);
  std::thread other([&] { sides.handover.Send(index, otherValue); });
  order.numbered.acquire();
  sides.SetOnUiThread(index, uiValue);
  order.uiDone.release();
  other.join();
  sides.handover.SetStoreSeam(nullptr, nullptr);
}

// Whatever came before, the first drain after the senders stop applies every parameter whose
// value it does not hold yet, and leaves the settings holding what the audio thread plays.
TEST(CsParamHandover, TheFirstDrainAfterASendAppliesItAndTheSettingsMatchTheSound) {
  const struct {
    const char* name;
    std::function<void(TwoSides&)> play;
    std::vector<int> applied;  // by the last drain, in order
    float expected[TwoSides::kParams];
  } cases[] = {
      {"sets from another thread",
       [](TwoSides& s) {
         s.handover.Send(2, 0.5f);
         s.handover.Send(0, 0.25f);
       },
       {2, 0},
       {0.25f, 0.0f, 0.5f}},
      {"a parameter left alone while the others were sent 2^31 times",
       [](TwoSides& s) {
         s.handover.Send(0, 0.25f);  // number 1
         s.Play();
         s.Drain();
         s.handover.Send(1, 0.5f);  // number 2
         // The numbers that parameter 1's further sends took.
         s.handover.SetNextSequence(3u + (1u << 31) + 5);
         s.handover.Send(1, 0.75f);
         s.handover.Send(0, 1.0f);
       },
       {1, 0},
       {1.0f, 0.75f, 0.0f}},
      {"the numbers wrap past 0, which no send takes",
       [](TwoSides& s) {
         s.handover.SetNextSequence(0xFFFFFFFFu);
         s.handover.Send(0, 0.25f);
         s.handover.Send(1, 0.5f);
         s.handover.Send(2, 0.75f);
       },
       {0, 1, 2},
       {0.25f, 0.5f, 0.75f}},
      {"another thread stores its value after a user-interface set numbered later",
       [](TwoSides& s) { StoreAfterAUiSet(s, 1, 0.75f, 0.25f); },
       {1},
       {0.0f, 0.75f, 0.0f}},
      {"a user-interface set after another thread's value still pending",
       [](TwoSides& s) {
         s.handover.Send(1, 0.75f);
         s.SetOnUiThread(1, 0.25f);
       },
       {},
       {0.0f, 0.25f, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoSides sides;
    c.play(sides);
    sides.Play();
    sides.Drain();
    EXPECT_EQ(sides.applied, c.applied);
    for (int i = 0; i < TwoSides::kParams; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(sides.sound[i], c.expected[i]);
      EXPECT_EQ(sides.settings[i], c.expected[i]);
      EXPECT_FALSE(sides.handover.Unapplied(i, nullptr));
    }
    sides.Drain();
    EXPECT_TRUE(sides.applied.empty());
  }
}

}  // namespace
