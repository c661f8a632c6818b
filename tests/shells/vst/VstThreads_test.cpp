// A host's three threads at once: the audio thread processing, an automation thread setting
// parameters, and the user-interface thread loading programs and presets, reading displays and
// idling the editor. Run under ThreadSanitizer, this shows the hand-over between them; in
// every build the values the instance ends with must be the last ones sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "effect/KvParamIndex.h"
#include "platform/vst/vst_host.h"
#include "shells/shared/CsParamHandover.h"
#include "shells/vst/VnFXEffectVST.h"
#include "tests/shells/vst/VstTestHost.h"

namespace {

constexpr auto kRunTime = std::chrono::milliseconds(3000);

// Parameters the automation thread moves: band 2 (its Type changes the Width's range), the
// output level, a compressor threshold and the band-limit frequency.
const int kAutomated[] = {KvBandIndex(2, kBandType), KvBandIndex(2, kBandFreq), KvBandIndex(2, kBandWidth),
                          KvBandIndex(2, kBandHeight), kKvOutputLevel, KvDynIndex(kKvComp2, kDynThresh),
                          kKvBwLoFreq};

// What getParameter must answer after the host sent `sent` (in this order) to a new instance.
std::map<int, float> ExpectedAfter(const std::vector<std::pair<int, float>>& sent) {
  VnFxHostC adapter(gPlugin);
  std::map<int, float> expected;
  if (!adapter.Open()) return expected;
  for (const auto& [index, value] : sent) adapter.SetNormalized(index, value, 1);
  for (const auto& [index, value] : sent) adapter.GetNormalized(index, &expected[index]);
  return expected;
}

TEST_F(VstModuleTest, ThreeHostThreadsKeepTheLastValuesSent) {
  VstInstance vst("Kelvarine_5.so");
  ASSERT_NE(vst.effect, nullptr);
  vsthost::Host& host = *vst.host;
  host.Start(44100.0f, 256);

  std::atomic<bool> audioRunning{true};
  std::atomic<bool> automationRunning{true};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    VstBuffers b(256);
    b.Sine(0, 440.0, 0.5);
    b.Sine(1, 660.0, 0.5);
    while (audioRunning.load()) {
      host.ProcessReplacing(b.inPtr.data(), b.outPtr.data(), 256);
      blocks.fetch_add(1);
    }
  });
  std::vector<std::pair<int, float>> finalRound;
  std::thread automation([&] {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    while (automationRunning.load()) {
      for (int index : kAutomated) host.SetParameter(index, unit(random));
      std::this_thread::yield();
    }
    // The last values, sent while the audio thread still runs.
    for (int index : kAutomated) {
      finalRound.emplace_back(index, unit(random));
      host.SetParameter(index, finalRound.back().second);
    }
  });

  // The user-interface thread: programs, displays, idle.
  const auto end = std::chrono::steady_clock::now() + kRunTime;
  int rounds = 0;
  while (std::chrono::steady_clock::now() < end) {
    host.Dispatch(effSetProgram, 0, 0);
    for (int index : kAutomated) (void)host.ParamDisplay(index);
    host.Dispatch(effIdle);
    host.Dispatch(effEditIdle);
    ++rounds;
  }
  automationRunning.store(false);
  automation.join();
  host.Dispatch(effIdle);
  const int seen = blocks.load();
  while (blocks.load() < seen + 4) std::this_thread::yield();
  audioRunning.store(false);
  audio.join();

  EXPECT_GT(rounds, 10);
  EXPECT_GT(seen, 100);
  const std::map<int, float> expected = ExpectedAfter(finalRound);
  for (const auto& [index, value] : expected) {
    EXPECT_NEAR(host.GetParameter(index), value, 1e-6f) << "parameter " << index;
  }
  // The displays follow too: what a new instance shows after the same values.
  VstInstance fresh("Kelvarine_5.so");
  ASSERT_NE(fresh.effect, nullptr);
  for (const auto& [index, value] : finalRound) fresh.host->SetParameter(index, value);
  for (int index : kAutomated) EXPECT_EQ(host.ParamDisplay(index), fresh.host->ParamDisplay(index)) << index;
}

// Counts the values the effect applied on the user-interface thread during one host call.
class CountingEffect : public VnFXEffectVST {
 public:
  using VnFXEffectVST::VnFXEffectVST;
  std::atomic<int> appliedInCall{0};

 protected:
  void NotifyParamChanged(int) override { appliedInCall.fetch_add(1, std::memory_order_relaxed); }
};

AEffect* NewCountingEffect(audioMasterCallback master) {
  auto* adapter = new VnFxHostC(gPlugin);
  if (!adapter->Open()) {
    delete adapter;
    return nullptr;
  }
  return (new CountingEffect(master, adapter))->getAeffect();
}

// A thread that sets parameters as fast as it can never holds the user-interface thread: each
// call there applies at most what was handed over when it began plus one value per parameter
// (and a program change its own values), and the calls keep returning while the flood goes on.
TEST_F(VstModuleTest, AFloodOfSetParameterNeverHoldsTheUserInterfaceThread) {
  vsthost::Host host;
  AEffect* effect = host.Instantiate(&NewCountingEffect);
  ASSERT_NE(effect, nullptr);
  auto& fx = static_cast<CountingEffect&>(*static_cast<AudioEffect*>(effect->object));
  host.Start(44100.0f, 256);
  // A drain's most, and the values of a program.
  const int bound = CsParamHandover::kQueueCapacity + 2 * kKvParamCount;

  std::atomic<bool> stop{false};
  std::atomic<long> sets{0};
  std::thread flood([&] {
    // Until the user-interface thread is done, or caught applying more in one call than it
    // may: an unbounded call would end only when the flood does.
    for (long n = 0; !stop.load() && fx.appliedInCall.load(std::memory_order_relaxed) <= bound; ++n) {
      host.SetParameter(static_cast<int>(n % kKvParamCount), static_cast<float>(n % 997) / 996.0f);
      sets.store(n + 1, std::memory_order_relaxed);
    }
    stop = true;
  });

  constexpr int kCalls = 100;
  int calls = 0;
  int most = 0;
  int applied = 0;
  auto uiCall = [&](auto&& call) {
    // Each call comes after the flood moved on, so every one meets it.
    const long seen = sets.load();
    while (sets.load() == seen && !stop.load()) std::this_thread::yield();
    fx.appliedInCall = 0;
    call();
    most = std::max(most, fx.appliedInCall.load());
    applied += fx.appliedInCall.load();
  };
  for (; calls < kCalls && !stop.load(); ++calls) {
    uiCall([&] { host.Dispatch(effEditIdle); });
    uiCall([&] { (void)host.ParamDisplay(calls % kKvParamCount); });
    // Every value of the program set, each of them once.
    uiCall([&] { host.Dispatch(effSetProgram, 0, 0); });
  }
  stop = true;
  flood.join();

  EXPECT_EQ(calls, kCalls);
  EXPECT_LE(most, bound);
  EXPECT_GT(applied, 0);
}

}  // namespace
