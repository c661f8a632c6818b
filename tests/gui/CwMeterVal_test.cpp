// The three meter holders over time, each driven by the tick clock through a script of
// readings and reads. Every script also runs with the clock about to wrap around, which must
// change nothing.
#include "gui/CwMeterVal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "gui/CwPeakIndMeterVal.h"
#include "gui/CwValidMeterVal.h"
#include "platform/win32/system_host.h"
#include "tests/support/TestDesktop.h"

namespace {

// The editor deletes its holders through the base.
static_assert(std::has_virtual_destructor_v<CwMeterVal>);

// The rest value the holders start from and fall back to, except in cases that pass their own.
constexpr float kRest = -144.0f;

// Valid and Invalid pass a reading with the valid flag 1 or 0. Read checks GetValue. ReadState
// checks a peak holder's state, kept as a float in Step::value.
enum Op { Valid, Invalid, Read, ReadState };

struct Step {
  uint32_t atMs;  // from the script's start
  Op op;
  float value;  // the reading, or what a read must answer (a state for ReadState)
};

// A plain start and one 250 ms before the tick count wraps.
constexpr uint32_t kStarts[] = {5000u, 0xFFFFFFFFu - 249u};

// Sets the fake tick count to start plus each step's offset before acting. The second start in
// kStarts makes this unsigned sum wrap past 0xFFFFFFFF partway through. Steps may share one time
// and run strictly in order.
void RunScript(CwMeterVal* holder, const std::vector<Step>& script, uint32_t start) {
  for (size_t i = 0; i < script.size(); ++i) {
    const Step& s = script[i];
    SCOPED_TRACE(testing::Message() << "step " << i << " at " << s.atMs << " ms");
    desktop::SetTickCount(start + s.atMs);
    switch (s.op) {
      case Valid:
        holder->SetValue(s.value, 1);
        break;
      case Invalid:
        holder->SetValue(s.value, 0);
        break;
      case Read:
        EXPECT_FLOAT_EQ(holder->GetValue(), s.value);
        break;
      case ReadState:
        // The cast is unchecked, so ReadState steps appear only in scripts run on a
        // CwPeakIndMeterVal.
        EXPECT_EQ(static_cast<CwPeakIndMeterVal*>(holder)->GetState(), static_cast<int>(s.value));
        break;
    }
  }
}

class CwMeterValTest : public DesktopTest {};

TEST_F(CwMeterValTest, PlainHolderKeepsTheLastValidReading) {
  CwMeterVal holder(kRest, kCwMeterLargerIsMore);
  // Starts at 0 rather than kStarts. The 100000 ms gap shows the plain holder never times out, and
  // the invalid reading 3 is ignored.
  RunScript(&holder,
            {{0, Read, kRest}, {0, Valid, -20}, {0, Invalid, 3}, {100000, Read, -20}, {0, Valid, -30}, {0, Read, -30}},
            0);
  holder.Reset();
  EXPECT_EQ(holder.GetValue(), kRest);
}

// The product's level holder: rest -144, hold 200 ms.
TEST_F(CwMeterValTest, ValidHolderFallsToRestAfterTheHold) {
  struct Case {
    const char* name;
    std::vector<Step> script;
  };
  // With a 200 ms hold, a read at 200 ms still answers -20. At 201 ms the first call that sees the
  // time-out still answers -20, and only the next one answers kRest.
  const Case cases[] = {
      {"one valid reading, then only reads: the read that finds the time-out still answers it",
       {{0, Read, kRest},
        {0, Valid, -20},
        {100, Read, -20},
        {200, Read, -20},
        {201, Read, -20},
        {201, Read, kRest},
        {300, Read, kRest}}},
      {"one valid reading, then only invalid ones: the reading that finds the time-out resets",
       {{0, Valid, -20},
        {100, Invalid, 5},
        {200, Invalid, 5},
        {200, Read, -20},
        {201, Invalid, 5},
        {201, Read, kRest}}},
      {"invalid readings never move a resting holder", {{0, Invalid, -3}, {0, Read, kRest}, {500, Read, kRest}}},
      {"each valid reading restarts the hold",
       {{0, Valid, -20}, {150, Valid, -18}, {300, Read, -18}, {350, Read, -18}, {351, Read, -18}, {351, Read, kRest}}},
      {"a valid reading right after a time-out goes live and times out again",
       {{0, Read, kRest},
        {0, Valid, -20},
        {300, Invalid, 0},
        {400, Valid, -10},
        {500, Invalid, 0},
        {600, Read, -10},
        {601, Invalid, 0},
        {601, Read, kRest}}},
  };
  // Each case runs from both starts, with the clock set before construction so the holder's first
  // time is the script's zero.
  for (const Case& c : cases)
    for (uint32_t start : kStarts) {
      SCOPED_TRACE(testing::Message() << c.name << ", clock from " << start);
      desktop::SetTickCount(start);
      // Held through a base pointer, so deletion goes through the virtual destructor asserted
      // above.
      std::unique_ptr<CwMeterVal> holder = std::make_unique<CwValidMeterVal>(kRest, kCwMeterLargerIsMore, 200);
      RunScript(holder.get(), c.script, start);
    }
}

// The product's peak holder: rest -144, hold 500 ms, falling 24 dB per second.
TEST_F(CwMeterValTest, PeakHolderHoldsThenDecaysDownToRest) {
  struct Case {
    const char* name;
    int direction;
    float rest;
    int decay;
    std::vector<Step> script;
  };
  // The first case is worked through as follows. The hold lasts 500 ms, and from 501 ms the value
  // falls 24 dB per second, so 250 ms later, at 751, it reads -6 - 6 = -12. Falling 138 dB to -144
  // takes 5.75 s, bringing it to 6251 ms, and the next read rests.
  const Case cases[] = {
      {"-6 then -10 holds -6, falls 24 dB/s after 500 ms and rests once past -144",
       kCwMeterLargerIsMore,
       kRest,
       1,
       {{0, ReadState, kCwPeakResting},
        {0, Valid, -6},
        {10, Valid, -10},
        {10, Read, -6},
        {10, ReadState, kCwPeakHolding},
        {500, Read, -6},
        {501, Invalid, 0},
        {501, ReadState, kCwPeakDecaying},
        {501, Read, -6},
        {751, Read, -12},
        {6251, Read, -144},
        {6251, ReadState, kCwPeakDecaying},
        {6252, Read, kRest},
        {6252, ReadState, kCwPeakResting}}},
      {"a further extreme restarts the hold",
       kCwMeterLargerIsMore,
       kRest,
       1,
       {{0, Valid, -6}, {400, Valid, -3}, {900, Read, -3}, {901, Read, -3}, {1151, Read, -9}}},
      {"a new extreme while decaying is held again",
       kCwMeterLargerIsMore,
       kRest,
       1,
       {{0, Valid, -6},
        {501, Read, -6},
        {1001, Read, -18},
        {1001, Valid, -12},
        {1501, Read, -12},
        {1502, Read, -12},
        {1752, Read, -18}}},
      {"a reading below the falling value changes nothing",
       kCwMeterLargerIsMore,
       kRest,
       1,
       {{0, Valid, -6}, {501, Read, -6}, {751, Valid, -20}, {1001, Read, -18}}},
      {"without decay the hold ends at the rest value",
       kCwMeterLargerIsMore,
       kRest,
       0,
       {{0, Valid, -6}, {500, Read, -6}, {501, Read, kRest}, {501, ReadState, kCwPeakResting}}},
      {"smaller is more extreme, but the decay still falls, so it rests at once",
       kCwMeterSmallerIsMore,
       0.0f,
       1,
       {{0, Valid, -3},
        {100, Valid, -1},
        {100, Read, -3},
        {100, Valid, -5},
        {100, Read, -5},
        {601, Read, -5},
        {601, ReadState, kCwPeakDecaying},
        {602, Read, 0},
        {602, ReadState, kCwPeakResting}}},
  };
  for (const Case& c : cases)
    for (uint32_t start : kStarts) {
      SCOPED_TRACE(testing::Message() << c.name << ", clock from " << start);
      desktop::SetTickCount(start);
      // Hold 500 ms, decay from the case, 24 dB per second. The rest value and direction also vary
      // per case, and the last case shows the decay falls even when smaller is more.
      auto holder = std::make_unique<CwPeakIndMeterVal>(c.rest, c.direction, 500, c.decay, 24.0f);
      RunScript(holder.get(), c.script, start);
    }
}

}  // namespace
