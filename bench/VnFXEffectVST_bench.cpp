// The VST effect's user-interface calls while another thread sets parameters as fast as it can,
// for as long as the calls go on: the product's effect with its editor open, the flood cycling
// over every parameter. Each iteration is one call, timed on its own; the counters give the
// median, the 99th percentile and the slowest call. "editor idle" is the host's idle call when
// the editor's tick is due (the flood's values applied, the editor's idle notification, the
// repaint of what changed); "display" is one parameter's display text; "program" is the host
// choosing the program (every parameter set from it). Beside the wall-clock times, the
// user-interface thread's own processor time per call ("cpu"): on a loaded machine the wall
// clock also holds the time the thread waited for a core.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "common/VnPluginC.h"
#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "platform/vst/vst_host.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "shells/vst/VstModule.h"

namespace {

constexpr int kCalls = 400;

double ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

enum UiCall { kEditorIdle, kDisplay, kProgram };

AEffect* NewProductEffect(audioMasterCallback master) { return VstCreateInstance(master, gPlugin); }

// One instance as a host holds it, its editor open, and the flooding thread.
class FloodedEffect {
 public:
  FloodedEffect() {
    desktop::Reset();
    WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", KV_IMAGE_DIR);
    VstModuleAttach(gPlugin);
    host_.Instantiate(&NewProductEffect);
    host_.Start(48000.0f, 256);
    HWND parent = desktop::CreateHostWindow(900, 600);
    host_.Dispatch(effEditOpen, 0, 0, parent);
    flood_ = std::thread([this] {
      for (long n = 0; !stop_.load(std::memory_order_relaxed); ++n) {
        host_.SetParameter(static_cast<int>(n % kKvParamCount), static_cast<float>(n % 997) / 996.0f);
        sets_.store(n + 1, std::memory_order_relaxed);
      }
    });
    while (sets_.load() < 100000) std::this_thread::yield();
  }
  ~FloodedEffect() {
    stop_ = true;
    flood_.join();
    host_.Dispatch(effEditClose);
    host_.Close();
    VstModuleDetach();
    desktop::Reset();
  }
  FloodedEffect(const FloodedEffect&) = delete;
  FloodedEffect& operator=(const FloodedEffect&) = delete;

  vsthost::Host& Host() { return host_; }
  long Sets() const { return sets_.load(std::memory_order_relaxed); }

 private:
  vsthost::Host host_;
  std::thread flood_;
  std::atomic<bool> stop_{false};
  std::atomic<long> sets_{0};
};

void BM_VstUiCallUnderSetParameterFlood(benchmark::State& state) {
  const auto call = static_cast<UiCall>(state.range(0));
  FloodedEffect fx;
  vsthost::Host& host = fx.Host();
  std::vector<double> times;
  std::vector<double> cpuTimes;
  times.reserve(kCalls);
  cpuTimes.reserve(kCalls);
  const long setsBefore = fx.Sets();
  int index = 0;
  for (auto _ : state) {
    // The editor's tick falls due without the window system firing it itself.
    if (call == kEditorIdle) desktop::SetTickCount(GetTickCount() + 100);
    const double cpuStart = ThreadCpuNs();
    const auto start = std::chrono::steady_clock::now();
    switch (call) {
      case kEditorIdle:
        host.Dispatch(effEditIdle);
        break;
      case kDisplay:
        benchmark::DoNotOptimize(host.ParamDisplay(index));
        break;
      case kProgram:
        host.Dispatch(effSetProgram, 0, 0);
        break;
    }
    const auto stop = std::chrono::steady_clock::now();
    cpuTimes.push_back(ThreadCpuNs() - cpuStart);
    const double ns = std::chrono::duration<double, std::nano>(stop - start).count();
    state.SetIterationTime(ns * 1e-9);
    times.push_back(ns);
    index = (index + 1) % kKvParamCount;
  }
  const double setsPerCall = static_cast<double>(fx.Sets() - setsBefore) / static_cast<double>(times.size());
  std::sort(times.begin(), times.end());
  std::sort(cpuTimes.begin(), cpuTimes.end());
  state.counters["median_call_ns"] = times[times.size() / 2];
  state.counters["p99_call_ns"] = times[times.size() * 99 / 100];
  state.counters["max_call_ns"] = times.back();
  state.counters["median_call_cpu_ns"] = cpuTimes[cpuTimes.size() / 2];
  state.counters["max_call_cpu_ns"] = cpuTimes.back();
  state.counters["flood_sets_per_call"] = setsPerCall;
}
BENCHMARK(BM_VstUiCallUnderSetParameterFlood)
    ->ArgName("call")
    ->Arg(kEditorIdle)
    ->Arg(kDisplay)
    ->Arg(kProgram)
    ->UseManualTime()
    ->Iterations(kCalls);

}  // namespace
