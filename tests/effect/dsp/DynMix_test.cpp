#include "effect/dsp/DynMix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effect/dsp/DynCFx.h"
#include "effect/dsp/DynVFx.h"
#include "tests/support/FxRunner.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr int kBlock = 64;
constexpr int kTransition = 192;  // 4 ms at 48 kHz

// A disabled engine with a 5 ms look-ahead whose side-chain mode goes to a filtered one and
// back (each a crossfade of its own) and whose monitor is switched on, then switched on with
// the monitor playing, and the monitor switched off one block after that fade. A DC level
// under the threshold passes every path (input, engine, side chain) unchanged.
template <typename Engine>
Signal SwitchOnMonitoredThenListen() {
  auto fx = std::make_unique<Engine>(kRate, 1, 0);
  PostValue(*fx, fx->Param(Engine::kThreshold), 0.0f, false);
  PostValue(*fx, fx->Param(Engine::kLookAhead), 5.0f, false);
  const Channels in = {Constant(16000, 0.5f)};
  Channels out;
  struct Change {
    int at;
    typename Engine::Binding binding;
    float value;
  } script[] = {{2400, Engine::kEnable, 0},        {4800, Engine::kSideChainMode, 1},
                {5760, Engine::kSideChainMode, 0}, {6720, Engine::kSideChainMonitor, 1},
                {7680, Engine::kEnable, 1},        {7680 + kTransition + kBlock, Engine::kSideChainMonitor, 0}};
  int at = 0;
  for (const Change& c : script) {
    RunFx(*fx, in, out, 1, {kBlock}, at, c.at - at);
    at = c.at;
    PostValue(*fx, fx->Param(c.binding), c.value, true);
  }
  RunFx(*fx, in, out, 1, {kBlock}, at, 16000 - at);
  EXPECT_EQ(fx->Enabled(), 1);
  EXPECT_EQ(fx->Monitor(), 0);
  return out[0];
}

struct EngineCase {
  const char* name;
  Signal (*run)();
};

// Switched on while the monitor plays, an engine still feeds its look-ahead line and its
// detector with its real input: the monitor switched off soon after must not hand over to a
// line that still holds the silence of a faded-out input (a gap, then a jump back).
TEST(DynMixTest, SwitchingOnUnderTheMonitorFeedsTheEngineItsInput) {
  const EngineCase cases[] = {{"Clean", &SwitchOnMonitoredThenListen<DynCFx>},
                              {"Vintage", &SwitchOnMonitoredThenListen<DynVFx>}};
  for (const EngineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Signal out = c.run();
    for (int i = 1000; i < 16000; ++i) ASSERT_NEAR(out[static_cast<size_t>(i)], 0.5f, 2e-3) << "frame " << i;
  }
}

}  // namespace
