// The hand-over of host parameter values to the user-interface thread: a drain takes only what
// was sent before it began, so a thread that keeps sending never keeps that thread in it.
#include <gtest/gtest.h>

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

}  // namespace
