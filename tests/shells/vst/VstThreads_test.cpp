// A host's three threads at once: the audio thread processing, an automation thread setting
// parameters, and the user-interface thread loading programs and presets, reading displays and
// idling the editor. Run under ThreadSanitizer, this shows the hand-over between them; in
// every build the values the instance ends with must be the last ones sent.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "effect/KvParamIndex.h"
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

}  // namespace
