// The whole product driven the way hosts drive it, through the effect host adapter: any block
// size, a reset between renders, broken input, changes sent without smoothing, and smoothed
// switches in any state must leave the sound as it should be.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "effect/KV2Fx.h"
#include "effect/KvParamIndex.h"
#include "effect/VnKV2C.h"
#include "effect/VnKV2Message.h"
#include "effect/VnRtaConfig.h"
#include "effect/dsp/DynFx.h"
#include "effect/dsp/FxAlloc.h"
#include "effect/dsp/FxPendingTable.h"
#include "tests/support/TestDesktop.h"

namespace {

using Samples = std::vector<float>;

struct Stereo {
  Samples left, right;
  explicit Stereo(int frames = 0) : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)) {}
  int Frames() const { return static_cast<int>(left.size()); }
};

// Program material: a bass moving in level, a tone and noise, cut into bursts and quiet gaps so
// that the gate opens and closes and the compressors attack and release.
Stereo Music(double rate, int frames, unsigned seed = 7) {
  Stereo s(frames);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  for (int i = 0; i < frames; ++i) {
    const double t = i / rate;
    const double level = 0.55 + 0.45 * std::sin(2.0 * std::numbers::pi * 2.0 * t);
    const double burst = std::fmod(t, 0.25) < 0.12 ? 1.0 : 0.01;
    const double bassL = std::sin(2.0 * std::numbers::pi * 55.0 * t) + 0.5 * std::sin(2.0 * std::numbers::pi * 110.0 * t);
    const double bassR = std::sin(2.0 * std::numbers::pi * 55.0 * t) + 0.5 * std::sin(2.0 * std::numbers::pi * 165.0 * t);
    const double tone = 0.15 * std::sin(2.0 * std::numbers::pi * 2000.0 * t);
    s.left[static_cast<size_t>(i)] = static_cast<float>(burst * (0.5 * level * bassL + tone + 0.1 * noise(gen)));
    s.right[static_cast<size_t>(i)] = static_cast<float>(burst * (0.5 * level * bassR - tone + 0.1 * noise(gen)));
  }
  return s;
}

Stereo Tone(double rate, int frames, double hz, double amplitude) {
  Stereo s(frames);
  for (int i = 0; i < frames; ++i)
    s.left[static_cast<size_t>(i)] = s.right[static_cast<size_t>(i)] =
        static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate));
  return s;
}

using Settings = std::vector<std::pair<int, float>>;

// One stereo instance opened through the adapter as a host opens it.
class Instance {
 public:
  explicit Instance(float rate) : host_(std::make_unique<VnFxHostC>(gPlugin)) {
    host_->SetSampleRate(rate);
    host_->SetIoMode(kIoModeStereo);
    opened_ = host_->Open();
  }
  bool Opened() const { return opened_; }
  VnFxHostC& Host() { return *host_; }

  void Preset(int row, int smooth) {
    const float* values = gPlugin->desc->factoryPresets[row].values;
    for (int i = 0; i < kKvParamCount; ++i) host_->SetParamValue(i, values[i], smooth);
  }
  void Set(const Settings& settings, int smooth) {
    for (const auto& [index, value] : settings) host_->SetParamValue(index, value, smooth);
  }
  // Frames [from, to) of in into out (sized like in), in blocks of the given size.
  void Run(const Stereo& in, Stereo& out, int block, int from = 0, int to = -1) {
    if (out.Frames() != in.Frames()) out = Stereo(in.Frames());
    if (to < 0) to = in.Frames();
    for (int pos = from; pos < to; pos += block) {
      const int n = std::min(block, to - pos);
      float* inputs[2] = {const_cast<float*>(in.left.data()) + pos, const_cast<float*>(in.right.data()) + pos};
      float* outputs[2] = {out.left.data() + pos, out.right.data() + pos};
      ASSERT_EQ(host_->Process(inputs, outputs, n), 0);
    }
  }

 private:
  std::unique_ptr<VnFxHostC> host_;
  bool opened_ = false;
};

double LargestDifference(const Stereo& a, const Stereo& b) {
  double worst = 0.0;
  for (size_t i = 0; i < a.left.size(); ++i) {
    worst = std::max(worst, std::fabs(static_cast<double>(a.left[i]) - b.left[i]));
    worst = std::max(worst, std::fabs(static_cast<double>(a.right[i]) - b.right[i]));
  }
  return worst;
}

double Peak(const Stereo& s, int from, int to) {
  double peak = 0.0;
  for (int i = from; i < to; ++i)
    peak = std::max({peak, std::fabs(static_cast<double>(s.left[static_cast<size_t>(i)])),
                     std::fabs(static_cast<double>(s.right[static_cast<size_t>(i)]))});
  return peak;
}

double Rms(const Stereo& s, int from, int to) {
  double sum = 0.0;
  for (int i = from; i < to; ++i)
    for (const Samples* channel : {&s.left, &s.right}) sum += static_cast<double>((*channel)[static_cast<size_t>(i)]) * (*channel)[static_cast<size_t>(i)];
  return std::sqrt(sum / (2.0 * std::max(to - from, 1)));
}

// Every section working: ten bands of mixed shapes, both band limits, the gate, both
// compressors on the given engine with look-ahead, the limiter.
Settings EverySectionOn(bool vintage) {
  Settings s;
  const struct {
    KvEqType type;
    float hz, width, db;
  } bands[kKvBandCount] = {
      {kEqHighpass, 30, 1, 0},          {kEqLowShelf, 90, 1, 3},          {kEqParametric, 250, 1, -2.5f},
      {kEqNotch, 600, 1, -6},           {kEqParametric, 1200, 0.3f, 4},   {kEqVintageLowShelf, 120, 1, 2},
      {kEqResonantLowShelf, 200, 1, 1.5f}, {kEqVintageHighShelf, 9000, 1, 1.5f}, {kEqResonantHighShelf, 6000, 1, 2},
      {kEqHighShelf, 12000, 1, -1.5f},
  };
  for (int b = 1; b <= kKvBandCount; ++b) {
    s.push_back({KvBandIndex(b, kBandEnable), kBandOn});
    s.push_back({KvBandIndex(b, kBandType), bands[b - 1].type});
    s.push_back({KvBandIndex(b, kBandFreq), bands[b - 1].hz});
    s.push_back({KvBandIndex(b, kBandWidth), bands[b - 1].width});
    s.push_back({KvBandIndex(b, kBandHeight), bands[b - 1].db});
  }
  for (auto [index, value] : Settings{{kKvEqEnable, 1},    {kKvEqPrePost, kEqPre}, {kKvBwLoEnable, 1},
                                      {kKvBwLoFreq, 16000}, {kKvBwHiEnable, 1},     {kKvBwHiFreq, 40},
                                      {kKvLimiterEnable, 1}, {kKvEnable, 1}})
    s.push_back({index, value});
  const struct {
    KvDynSection section;
    float mode, look, thresh, ratio;
  } dyn[] = {
      {kKvGate, kModeCleanRms, kLook1Ms, -40, 3},
      {kKvComp1, static_cast<float>(vintage ? kModeVintageRms : kModeClean), kLook2Ms, -24, 4},
      {kKvComp2, static_cast<float>(vintage ? kModeVintageWarm : kModeCleanRms), kLook5Ms, -12, 2},
  };
  for (const auto& d : dyn) {
    s.push_back({KvDynIndex(d.section, kDynEnable), 1});
    s.push_back({KvDynIndex(d.section, kDynMode), d.mode});
    s.push_back({KvDynIndex(d.section, kDynLook), d.look});
    s.push_back({KvDynIndex(d.section, kDynThresh), d.thresh});
    s.push_back({KvDynIndex(d.section, kDynRatio), d.ratio});
    s.push_back({KvDynIndex(d.section, kDynAttack), 3});
    s.push_back({KvDynIndex(d.section, kDynRelease), 60});
  }
  return s;
}

class KvHostProofTest : public DesktopTest {};

// Hosts change block sizes between playback, bounce and automation: every factory preset, and
// every section on with either engine, gives the same samples at any block size. 44.1 kHz,
// where a dynamics hop is 66 frames, so no block size here is a whole number of hops.
TEST_F(KvHostProofTest, BlockSizeNeverChangesTheSound) {
  const float rate = 44100.0f;
  const Stereo in = Music(rate, 9000);
  const int presets = gPlugin->desc->factoryPresetCount;
  for (int config = 0; config < presets + 2; ++config) {
    auto load = [&](Instance& instance) {
      if (config < presets)
        instance.Preset(config, 1);
      else
        instance.Set(EverySectionOn(config == presets + 1), 1);
    };
    SCOPED_TRACE(config < presets ? gPlugin->desc->factoryPresets[config].name
                                  : (config == presets ? "every section on, clean engines" : "every section on, vintage engines"));
    Instance reference(rate);
    ASSERT_TRUE(reference.Opened());
    load(reference);
    Stereo expected;
    reference.Run(in, expected, 512);
    for (int block : {1, 7, 64, 1024, 4096}) {
      Instance instance(rate);
      load(instance);
      Stereo out;
      instance.Run(in, out, block);
      EXPECT_LT(LargestDifference(out, expected), 1e-5) << "blocks of " << block;
    }
  }
}

// Random automation (a quarter of it unsmoothed) over blocks of random sizes: the settings and
// the sound wander through every state, with transitions left running.
void Automate(Instance& instance, const Stereo& in, unsigned seed, int blocks) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> param(0, kKvParamCount - 1);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> blockSize(1, 700);
  Stereo out;
  int pos = 0;
  for (int b = 0; b < blocks; ++b) {
    for (int k = 0; k < 5; ++k) instance.Host().SetNormalized(param(gen), unit(gen), unit(gen) < 0.75f);
    const int n = blockSize(gen);
    if (pos + n > in.Frames()) pos = 0;
    instance.Run(in, out, n, pos, pos + n);
    pos += n;
  }
}

// After a reset two renders of the same region are the same: an instance taken anywhere by
// automation, given a factory preset and reset, plays what a new instance given that preset
// plays.
TEST_F(KvHostProofTest, AResetMakesTheRenderRepeatable) {
  const float rate = 44100.0f;
  const Stereo in = Music(rate, 8192);
  for (int row = 0; row < gPlugin->desc->factoryPresetCount; ++row) {
    SCOPED_TRACE(gPlugin->desc->factoryPresets[row].name);
    Instance fresh(rate);
    ASSERT_TRUE(fresh.Opened());
    fresh.Preset(row, 1);
    Stereo expected;
    fresh.Run(in, expected, 512);

    Instance used(rate);
    Automate(used, in, 100u + static_cast<unsigned>(row), 120);
    used.Preset(row, 1);
    ASSERT_EQ(used.Host().Reset(), 0);
    Stereo out;
    used.Run(in, out, 512);
    EXPECT_LT(LargestDifference(out, expected), 1e-6);
  }
}

// Places every DSP object at an offset of its own while alive: allocations through FxAlloc get
// 0..255 blocks of 16 bytes of padding in front, drawn from the given seed, so the objects and
// the parameter records inside them sit at different addresses from one layout to another.
class ShiftedDspObjects {
 public:
  explicit ShiftedDspObjects(unsigned seed) : alloc_(gFxAllocHook), free_(gFxFreeHook) {
    gen_.seed(seed);
    gFxAllocHook = Allocate;
    gFxFreeHook = Free;
  }
  ~ShiftedDspObjects() {
    gFxAllocHook = alloc_;
    gFxFreeHook = free_;
  }
  ShiftedDspObjects(const ShiftedDspObjects&) = delete;
  ShiftedDspObjects& operator=(const ShiftedDspObjects&) = delete;

 private:
  static constexpr size_t kHeader = 16;  // keeps the run-time allocator's alignment
  static void* Allocate(int size) {
    const size_t pad = 16 * static_cast<size_t>(gen_() % 256);
    auto* raw = static_cast<char*>(std::malloc(static_cast<size_t>(size) + pad + kHeader));
    if (!raw) return nullptr;
    char* p = raw + pad + kHeader;
    std::memcpy(p - sizeof(char*), &raw, sizeof(char*));
    return p;
  }
  static void Free(void* p) {
    char* raw = nullptr;
    std::memcpy(&raw, static_cast<char*>(p) - sizeof(char*), sizeof(char*));
    std::free(raw);
  }
  static inline std::mt19937 gen_;
  FxAllocHook alloc_;
  FxFreeHook free_;
};

// A bounce must be reproducible: the same automation renders the same samples wherever the
// objects were allocated. Changes that wait together (a preset loaded mid-play, automation
// arriving during a crossfade, a section forwarding to an engine still fading) must apply in
// an order that does not follow the records' addresses. Mono and stereo, random smoothing,
// random block sizes, factory presets loaded along the way.
TEST_F(KvHostProofTest, ARenderDoesNotDependOnWhereTheObjectsLive) {
  const float rate = 48000.0f;
  const Stereo in = Music(rate, static_cast<int>(rate * 2));
  for (int stereo = 0; stereo < 2; ++stereo) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(::testing::Message() << (stereo ? "stereo" : "mono") << ", automation " << seed);
      std::vector<float> reference;
      for (unsigned layout = 0; layout < 6; ++layout) {
        ShiftedDspObjects shifted(layout * 7919u + 1u);
        auto host = std::make_unique<VnFxHostC>(gPlugin);
        host->SetSampleRate(rate);
        host->SetIoMode(stereo ? kIoModeStereo : kIoModeMono);
        ASSERT_TRUE(host->Open());
        std::mt19937 gen(seed);
        std::uniform_int_distribution<int> param(0, kKvParamCount - 1);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::uniform_int_distribution<int> blockSize(1, 600);
        std::uniform_int_distribution<int> row(0, gPlugin->desc->factoryPresetCount - 1);
        Stereo out(in.Frames());
        std::vector<float> rendered;
        for (int pos = 0; pos < in.Frames();) {
          if (unit(gen) < 0.03f) {
            const float* values = gPlugin->desc->factoryPresets[row(gen)].values;
            const int smooth = unit(gen) < 0.5f ? 1 : 0;
            for (int i = 0; i < kKvParamCount; ++i) host->SetParamValue(i, values[i], smooth);
          }
          for (int k = 0; k < 6; ++k) host->SetNormalized(param(gen), unit(gen), unit(gen) < 0.7f);
          const int n = std::min(blockSize(gen), in.Frames() - pos);
          float* inputs[2] = {const_cast<float*>(in.left.data()) + pos, const_cast<float*>(in.right.data()) + pos};
          float* outputs[2] = {out.left.data() + pos, out.right.data() + pos};
          ASSERT_EQ(host->Process(inputs, outputs, n), 0);
          pos += n;
        }
        rendered.insert(rendered.end(), out.left.begin(), out.left.end());
        if (stereo) rendered.insert(rendered.end(), out.right.begin(), out.right.end());
        host.reset();
        if (layout == 0) {
          reference = rendered;
          continue;
        }
        ASSERT_EQ(rendered.size(), reference.size());
        size_t differing = 0;
        for (size_t i = 0; i < rendered.size(); ++i)
          differing += std::memcmp(&rendered[i], &reference[i], sizeof(float)) != 0 ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "layout " << layout;
      }
    }
  }
}

struct BadInputCase {
  const char* what;
  std::vector<std::pair<int, float>> samples;  // frame, value (left channel)
  int dirtyEvery;                              // > 0: every such frame from 1000 on is NaN or infinite
  double settleSeconds;                        // the output is back to the clean render after it
};

// While the strip is on the output is finite for any input: a non-finite sample counts as
// silence and an absurd one is limited at the strip's entry (+60 dBFS), so the output returns
// to what clean input gives once the filters have rung out. Limiter off, band limits on.
TEST_F(KvHostProofTest, BadInputNeverReachesTheOutput) {
  const float rate = 44100.0f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const BadInputCase cases[] = {
      {"one NaN", {{100, nan}}, 0, 0.05},
      {"one infinity", {{100, inf}}, 0, 0.05},
      {"one minus infinity", {{3000, -inf}}, 0, 0.05},
      {"one huge sample", {{100, 3.4e38f}}, 0, 1.5},
      {"a dirty file", {}, 997, -1.0},
  };
  const Settings settings = {{kKvLimiterEnable, 0}, {kKvBwLoEnable, 1}, {kKvBwLoFreq, 12000},
                             {kKvBwHiEnable, 1},    {kKvBwHiFreq, 40}};
  const int frames = static_cast<int>(rate * 2);
  const Stereo clean = Music(rate, frames);
  Instance reference(rate);
  reference.Set(settings, 0);
  Stereo expected;
  reference.Run(clean, expected, 512);
  for (const BadInputCase& c : cases) {
    SCOPED_TRACE(c.what);
    Stereo in = clean;
    for (auto [frame, value] : c.samples) in.left[static_cast<size_t>(frame)] = value;
    if (c.dirtyEvery > 0)
      for (int i = 1000; i < frames; i += c.dirtyEvery) in.left[static_cast<size_t>(i)] = i % 3 ? nan : -inf;
    Instance instance(rate);
    instance.Set(settings, 0);
    Stereo out;
    instance.Run(in, out, 512);
    int nonFinite = 0;
    for (int i = 0; i < frames; ++i)
      nonFinite += !std::isfinite(out.left[static_cast<size_t>(i)]) + !std::isfinite(out.right[static_cast<size_t>(i)]);
    EXPECT_EQ(nonFinite, 0);
    if (c.settleSeconds < 0) continue;
    const int from = c.samples.front().first + static_cast<int>(c.settleSeconds * rate);
    double worst = 0.0;
    for (int i = from; i < frames; ++i)
      worst = std::max(worst, std::fabs(static_cast<double>(out.left[static_cast<size_t>(i)]) - expected.left[static_cast<size_t>(i)]));
    EXPECT_LT(worst, 1e-3);
  }
}

// A strip switched off still passes its input bit for bit, broken samples included.
TEST_F(KvHostProofTest, ASwitchedOffStripPassesEvenBrokenInputUntouched) {
  const float rate = 44100.0f;
  Stereo in = Music(rate, 4096);
  in.left[1000] = std::numeric_limits<float>::quiet_NaN();
  in.right[2000] = std::numeric_limits<float>::infinity();
  in.left[3000] = 3.4e38f;
  Instance instance(rate);
  instance.Set({{kKvEnable, 0}}, 0);
  Stereo out;
  instance.Run(in, out, 256);
  EXPECT_EQ(std::memcmp(out.left.data(), in.left.data(), in.left.size() * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(out.right.data(), in.right.data(), in.right.size() * sizeof(float)), 0);
}

// With the strip and the limiter left on, nothing a host does gets past the ceiling: random
// automation of every other setting (a quarter unsmoothed, so switches, engine changes, EQ moves
// and warm-ups run and overlap) over loud material sprinkled with NaN, infinite and huge
// samples, in blocks of 1 to 700 frames, at low and high rates. Then, given a factory preset and
// clean input, the instance plays at the level a new one plays: nothing stayed poisoned, muted
// or stuck. (Not sample for sample: a hop-wise engine's phase follows when it last started.)
TEST_F(KvHostProofTest, ALimiterLeftOnHoldsItsCeilingThroughAnyAutomationAndInput) {
  const double ceiling = std::pow(10.0, -0.1 / 20.0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float broken[] = {nan, inf, -inf, 3.4e38f, -1e30f};
  for (float rate : {8000.0f, 44100.0f, 192000.0f}) {
    const int frames = static_cast<int>(rate * 1.5f);
    Stereo loud = Music(rate, frames);
    for (Samples* channel : {&loud.left, &loud.right})
      for (float& x : *channel) x *= 4.0f;
    for (unsigned seed : {1u, 2u}) {
      SCOPED_TRACE(::testing::Message() << rate << " Hz, automation " << seed);
      std::mt19937 gen(seed);
      std::uniform_int_distribution<int> param(0, kKvParamCount - 1);
      std::uniform_real_distribution<float> unit(0.0f, 1.0f);
      std::uniform_int_distribution<int> blockSize(1, 700);
      Stereo in = loud;
      for (int i = 0; i < frames; i += 1 + static_cast<int>(gen() % 4000))
        (gen() % 2 ? in.left : in.right)[static_cast<size_t>(i)] = broken[gen() % std::size(broken)];
      Instance instance(rate);
      ASSERT_TRUE(instance.Opened());
      instance.Set({{kKvEnable, 1}, {kKvLimiterEnable, 1}}, 0);
      Stereo out(frames);
      for (int pos = 0; pos < frames;) {
        for (int k = 0; k < 4; ++k) {
          const int index = param(gen);
          const float value = unit(gen);
          const int smooth = unit(gen) < 0.75f ? 1 : 0;
          if (index != kKvEnable && index != kKvLimiterEnable) instance.Host().SetNormalized(index, value, smooth);
        }
        const int n = std::min(blockSize(gen), frames - pos);
        instance.Run(in, out, n, pos, pos + n);
        pos += n;
      }
      int nonFinite = 0;
      double peak = 0.0;
      for (const Samples* channel : {&out.left, &out.right})
        for (float y : *channel) {
          if (!std::isfinite(y)) ++nonFinite;
          else peak = std::max(peak, std::fabs(static_cast<double>(y)));
        }
      EXPECT_EQ(nonFinite, 0);
      EXPECT_LE(peak, ceiling * (1.0 + 1e-6));

      const int row = static_cast<int>(seed * 11) % gPlugin->desc->factoryPresetCount;
      instance.Preset(row, 0);
      instance.Set({{kKvEnable, 1}, {kKvLimiterEnable, 1}}, 0);
      Stereo after;
      instance.Run(loud, after, 256);
      Instance fresh(rate);
      ASSERT_TRUE(fresh.Opened());
      fresh.Preset(row, 0);
      fresh.Set({{kKvEnable, 1}, {kKvLimiterEnable, 1}}, 0);
      Stereo expected;
      fresh.Run(loud, expected, 256);
      const double level = Rms(after, frames * 2 / 3, frames), freshLevel = Rms(expected, frames * 2 / 3, frames);
      EXPECT_GT(freshLevel, 0.05);
      EXPECT_NEAR(level / freshLevel, 1.0, 0.05);
      EXPECT_LE(Peak(after, frames * 2 / 3, frames), ceiling * (1.0 + 1e-6));
    }
  }
}

struct SwitchCase {
  const char* what;
  Settings state;
  Settings change;
  double hz, amplitude;
};

// Steady output before a change, during the change and its settling, and steady after it.
struct Levels {
  double before, during, after;
};

Levels AroundAChange(float rate, const Settings& state, const Settings& change, int smooth, double hz,
                     double amplitude, double settleSeconds, double windowSeconds) {
  const int settle = static_cast<int>(rate * settleSeconds);
  const int window = static_cast<int>(rate * windowSeconds);
  const Stereo in = Tone(rate, 2 * settle, hz, amplitude);
  Instance instance(rate);
  instance.Set(state, 0);
  Stereo out;
  instance.Run(in, out, 256, 0, settle);
  instance.Set(change, smooth);
  instance.Run(in, out, 256, settle, 2 * settle);
  return {Peak(out, settle - window, settle), Peak(out, settle, 2 * settle - window),
          Peak(out, 2 * settle - window, 2 * settle)};
}

// Gains at or below 0 dB everywhere and the limiter off, so that nothing hides a burst.
Settings Quiet(Settings s) {
  s.push_back({kKvLimiterEnable, 0});
  return s;
}

// A change sent without smoothing (a preset loaded during playback, the adapter's defaults,
// cleared smoothing flags) jumps coefficients under a running filter state; it must not burst
// beyond 6 dB over the larger of the steady outputs at either setting. A -6 dBFS tone.
TEST_F(KvHostProofTest, UnsmoothedChangesDoNotBurst) {
  const float rate = 48000.0f;
  const SwitchCase cases[] = {
      {"Comp1 SC EQ Freq 178 Hz to 10.5 kHz, monitored",
       Quiet({{KvDynIndex(kKvComp1, kDynEnable), 1},
              {KvDynIndex(kKvComp1, kDynScMode), kScInEq},
              {KvDynIndex(kKvComp1, kDynScMon), 1},
              {KvDynIndex(kKvComp1, kDynScEqWidth), 0.2f},
              {KvDynIndex(kKvComp1, kDynScEqFreq), 178}}),
       {{KvDynIndex(kKvComp1, kDynScEqFreq), 10500}},
       178, 0.5},
      {"EQ7 Freq 124 Hz to 7.79 kHz",
       Quiet({{KvBandIndex(7, kBandEnable), kBandOn},
              {KvBandIndex(7, kBandType), kEqParametric},
              {KvBandIndex(7, kBandFreq), 124},
              {KvBandIndex(7, kBandWidth), 0.1f},
              {KvBandIndex(7, kBandHeight), -18}}),
       {{KvBandIndex(7, kBandFreq), 7790}},
       150, 0.5},
      {"EQ10 Type Vint LS to Bandp",
       Quiet({{KvBandIndex(10, kBandEnable), kBandOn},
              {KvBandIndex(10, kBandType), kEqVintageLowShelf},
              {KvBandIndex(10, kBandFreq), 60},
              {KvBandIndex(10, kBandWidth), 1.4f},
              {KvBandIndex(10, kBandHeight), -12}}),
       {{KvBandIndex(10, kBandType), kEqBandpass}},
       40, 0.5},
      {"EQ2 Freq 20 Hz to 12 kHz, a low-pass",
       Quiet({{KvBandIndex(2, kBandEnable), kBandOn},
              {KvBandIndex(2, kBandType), kEqLowpass},
              {KvBandIndex(2, kBandFreq), 20}}),
       {{KvBandIndex(2, kBandFreq), 12000}},
       30, 0.5},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Levels l = AroundAChange(rate, c.state, c.change, 0, c.hz, c.amplitude, 0.5, 0.1);
    EXPECT_LE(l.during, 2.0 * std::max(l.before, l.after))
        << "before " << l.before << ", during " << l.during << ", after " << l.after;
  }
}

// Random automation over program material with a quarter of the changes unsmoothed stays
// within 6 dB of the same automation fully smoothed. Every gain at or below 0 dB.
TEST_F(KvHostProofTest, UnsmoothedAutomationDoesNotBurst) {
  const float rate = 48000.0f;
  const Stereo in = Music(rate, static_cast<int>(rate * 3));
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    double peaks[2] = {};
    for (int mixed = 0; mixed < 2; ++mixed) {
      std::mt19937 gen(seed);
      std::uniform_int_distribution<int> param(0, kKvParamCount - 1);
      std::uniform_real_distribution<float> unit(0.0f, 1.0f);
      Instance instance(rate);
      instance.Set({{kKvLimiterEnable, 0}}, 0);
      Stereo out;
      for (int pos = 0; pos < in.Frames(); pos += 64) {
        for (int k = 0; k < 4; ++k) {
          const int index = param(gen);
          float value = 0.0f;
          instance.Host().NormalizedToValue(index, unit(gen), &value);
          const bool unsmoothed = unit(gen) < 0.25f;
          const bool isGain = index == kKvOutputLevel || index == kKvEqGain ||
                              (index < kKvGate && index % kKvParamsPerBand == kBandHeight) ||
                              (index >= kKvGate && index < kKvEqPrePost && (index - kKvGate) % kKvParamsPerDyn == kDynGain);
          if (isGain) value = -std::fabs(value);
          if (index == kKvLimiterEnable) value = 0.0f;
          instance.Host().SetParamValue(index, value, mixed && unsmoothed ? 0 : 1);
        }
        instance.Run(in, out, 64, pos, std::min(pos + 64, in.Frames()));
      }
      peaks[mixed] = Peak(out, 0, in.Frames());
    }
    EXPECT_LE(peaks[1], 2.0 * peaks[0]) << "smoothed " << peaks[0] << ", a quarter unsmoothed " << peaks[1];
  }
}

// A random state of every setting: gains at or below 0 dB, the limiter off, times kept short
// enough to settle within the test's half second, the monitor mostly off.
Settings RandomState(Instance& probe, std::mt19937& gen) {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  Settings s;
  for (int i = 0; i < kKvParamCount; ++i) {
    float value = 0.0f;
    probe.Host().NormalizedToValue(i, unit(gen), &value);
    s.push_back({i, value});
  }
  auto lower = [&](int index) { s[static_cast<size_t>(index)].second = -std::fabs(s[static_cast<size_t>(index)].second); };
  for (int b = 1; b <= kKvBandCount; ++b) lower(KvBandIndex(b, kBandHeight));
  for (KvDynSection section : {kKvGate, kKvComp1, kKvComp2}) {
    lower(KvDynIndex(section, kDynGain));
    auto& release = s[static_cast<size_t>(KvDynIndex(section, kDynRelease))].second;
    release = std::min(release, 200.0f);
    auto& attack = s[static_cast<size_t>(KvDynIndex(section, kDynAttack))].second;
    attack = std::min(attack, 50.0f);
    if (unit(gen) < 0.8f) s[static_cast<size_t>(KvDynIndex(section, kDynScMon))].second = 0;
  }
  lower(kKvEqGain);
  lower(kKvOutputLevel);
  s[kKvLimiterEnable].second = 0;
  s[kKvEnable].second = 1;
  return s;
}

// A smoothed switch stays within about 1.5 times the steady level around it, in any state, on
// a steady tone: the named cases, then the three switches from random states. Levels more than
// 40 dB below the tone count as that floor: a crossfade's own spread of the tone into other
// frequencies can rise above a deeper cut.
TEST_F(KvHostProofTest, SmoothedSwitchesStayNearTheSteadyLevel) {
  const float rate = 48000.0f;
  const Settings eqCutsAndComp = Quiet({{KvBandIndex(3, kBandEnable), kBandOn},
                                        {KvBandIndex(3, kBandType), kEqParametric},
                                        {KvBandIndex(3, kBandFreq), 1000},
                                        {KvBandIndex(3, kBandHeight), -18},
                                        {KvDynIndex(kKvComp1, kDynEnable), 1},
                                        {KvDynIndex(kKvComp1, kDynThresh), -40},
                                        {KvDynIndex(kKvComp1, kDynRatio), 10}});
  std::vector<SwitchCase> cases = {
      {"EQ Pre/Post, a deep cut before a compressor", eqCutsAndComp, {{kKvEqPrePost, kEqPost}}, 1000, 0.5},
      {"EQ Pre/Post, quiet", eqCutsAndComp, {{kKvEqPrePost, kEqPost}}, 1000, 0.005},
      {"Comp2 Look 1 ms to Off",
       Quiet({{KvDynIndex(kKvComp2, kDynEnable), 1}, {KvDynIndex(kKvComp2, kDynMode), kModeClean},
              {KvDynIndex(kKvComp2, kDynLook), kLook1Ms}, {KvDynIndex(kKvComp2, kDynThresh), -60},
              {KvDynIndex(kKvComp2, kDynRatio), 10}}),
       {{KvDynIndex(kKvComp2, kDynLook), kLookOff}},
       1000, std::pow(10.0, -46.0 / 20.0)},
      {"Comp2 Mode Vnt RMS to Clean",
       Quiet({{KvDynIndex(kKvComp2, kDynEnable), 1}, {KvDynIndex(kKvComp2, kDynMode), kModeVintageRms},
              {KvDynIndex(kKvComp2, kDynThresh), -30}, {KvDynIndex(kKvComp2, kDynRatio), 4}}),
       {{KvDynIndex(kKvComp2, kDynMode), kModeClean}},
       1000, 0.5},
  };
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  Instance probe(rate);
  for (int trial = 0; trial < 8; ++trial) {
    Settings state = RandomState(probe, gen);
    const double amplitude = std::pow(10.0, (-50.0 + 50.0 * unit(gen)) / 20.0);
    const double hz = 50.0 * std::pow(100.0, unit(gen));
    const float pre = state[kKvEqPrePost].second;
    cases.push_back({"random state, EQ Pre/Post", state, {{kKvEqPrePost, pre >= 1.0f ? 0.0f : 1.0f}}, hz, amplitude});
    state[static_cast<size_t>(KvDynIndex(kKvComp2, kDynEnable))].second = 1;
    const float look = state[static_cast<size_t>(KvDynIndex(kKvComp2, kDynLook))].second;
    cases.push_back({"random state, Comp2 Look", state,
                     {{KvDynIndex(kKvComp2, kDynLook), look >= 1.0f ? 0.0f : 1.0f + static_cast<float>(trial % 3)}},
                     hz, amplitude});
    const float mode = state[static_cast<size_t>(KvDynIndex(kKvComp2, kDynMode))].second;
    cases.push_back({"random state, Comp2 Mode", state,
                     {{KvDynIndex(kKvComp2, kDynMode), mode >= 2.0f ? static_cast<float>(trial % 2) : 2.0f + static_cast<float>(trial % 3)}},
                     hz, amplitude});
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const SwitchCase& c = cases[i];
    SCOPED_TRACE(::testing::Message() << i << ": " << c.what << ", " << c.hz << " Hz at " << c.amplitude);
    const Levels l = AroundAChange(rate, c.state, c.change, 1, c.hz, c.amplitude, 0.5, 0.1);
    const double floor = 0.01 * c.amplitude;
    EXPECT_LE(l.during, 1.5 * std::max({l.before, l.after, floor}))
        << "before " << l.before << ", during " << l.during << ", after " << l.after;
  }
}

// A steady mixture like program material (bass notes with their harmonics, a tone, noise), so
// that the level before a change and after it is the steady level.
Stereo SteadyMusic(double rate, int frames, unsigned seed) {
  Stereo s(frames);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  for (int i = 0; i < frames; ++i) {
    const double t = i / rate;
    const double w = 2.0 * std::numbers::pi * t;
    const double bass = 0.35 * std::sin(55.0 * w);
    const double tone = 0.15 * std::sin(2000.0 * w);
    s.left[static_cast<size_t>(i)] = static_cast<float>(bass + 0.175 * std::sin(110.0 * w) + tone + 0.1 * noise(gen));
    s.right[static_cast<size_t>(i)] = static_cast<float>(bass + 0.175 * std::sin(165.0 * w) - tone + 0.1 * noise(gen));
  }
  return s;
}

// A random state in which a look-ahead change was heard as a burst. The high-pass at 106 Hz in
// front, Comp1's monitored side chain (a low-pass at 113 Hz) and, after the compressors, a
// band-pass at 49 Hz and a wide notch at 108 Hz cut away most of the material: the output is
// quiet, and what a change spreads into other frequencies is heard.
Settings FilteredAwayState() {
  const float values[kKvParamCount] = {
      2, 8, 49.2495f, 1.61254f, 0,  // EQ1 ... EQ10: Enable, Type, Freq, Width, Height
      2, 3, 3855.11f, 1.16075f, 0,
      0, 6, 116.338f, 2.20749f, 0,
      1, 9, 45.7547f, 4.29637f, -20.3858f,
      2, 4, 40.3668f, 1.40488f, 0,
      1, 5, 520.501f, 1.19943f, 0,
      1, 6, 8603.4f, 1.43474f, 0,
      2, 7, 108.018f, 4.75968f, 0,
      2, 9, 106.201f, 4.84766f, 0,
      0, 9, 6640.26f, 3.15461f, -8.17842f,
      // Gate, Comp1, Comp2: Enable, Knee, Thresh, Ratio, Gain, Attack, Release, Mode, Look,
      // SC Mode, SC Mon, SC EQ Type, SC EQ Freq, SC EQ Width
      0, 2, -68.0698f, 45.8654f, 0, 1.30577f, 361.741f, 1, 3, 5, 1, 5, 33.5339f, 1.06335f,
      1, 2, -39.5119f, 44.9849f, -7.62686f, 1.71117f, 947.818f, 0, 0, 5, 1, 5, 113.057f, 2.14832f,
      1, 1, -3.80204f, 2.81093f, 0, 166.708f, 1356.02f, 4, 1, 1, 0, 8, 49.7986f, 1.10408f,
      // EQ Pre/Post, EQ Gain, EQ Enable, BW Lo Enable, BW Lo Freq, BW Hi Enable, BW Hi Freq,
      // Output Level, Enable, Limiter Enable, MAS Bus
      0, 0, 1, 0, 108.529f, 1, 106.117f, 0, 1, 0, 155,
  };
  Settings s;
  for (int i = 0; i < kKvParamCount; ++i) s.push_back({i, values[i]});
  return s;
}

struct LookChange {
  std::string what;
  Settings state;
  KvDynSection section;
  float from, to;
  bool sideChainInput;
};

// A smoothed look-ahead change, on a block boundary, stays within 6 dB of the steady level
// before and after it: first in the state above (Comp2 from 1 ms to Off), then for every
// section (the gate and Comp1 on the clean engine, Comp2 on the vintage one) from each Look
// value to each other one, playing its output, monitoring its side chain, or detecting an
// external side-chain input. The rest is the state above with only the section under test
// reading the side-chain input, and a monitoring compressor after the section or before it, so
// that the quiet output shows any burst. 48 kHz, steady material.
TEST_F(KvHostProofTest, LookAheadChangesStayNearTheSteadyLevel) {
  std::vector<LookChange> cases = {
      {"found: Comp2 Look 1 ms to Off", FilteredAwayState(), kKvComp2, kLook1Ms, kLookOff, false}};
  const struct {
    KvDynSection section;
    const char* name;
  } sections[] = {{kKvGate, "Gate"}, {kKvComp1, "Comp1"}, {kKvComp2, "Comp2"}};
  enum Variant { kOutput, kMonitored, kExternal };
  const char* const variantNames[] = {"output", "monitored", "external side chain"};
  const char* const lookNames[] = {"Off", "1 ms", "2 ms", "5 ms"};
  for (const auto& sec : sections) {
    for (Variant variant : {kOutput, kMonitored, kExternal}) {
      Settings state = FilteredAwayState();
      auto set = [&](int index, float value) { state[static_cast<size_t>(index)].second = value; };
      for (KvDynSection other : {kKvGate, kKvComp1, kKvComp2}) {
        const int index = KvDynIndex(other, kDynScMode);
        const int mode = static_cast<int>(state[static_cast<size_t>(index)].second);
        if (mode >= kScExEq) set(index, static_cast<float>(mode - kScExEq + kScInEq));
      }
      // Comp1 monitors in the state; testing Comp1 itself, Comp2 after it does.
      if (sec.section == kKvComp1) set(KvDynIndex(kKvComp2, kDynScMon), 1);
      set(KvDynIndex(sec.section, kDynEnable), 1);
      set(KvDynIndex(sec.section, kDynScMon), variant == kMonitored ? 1.0f : 0.0f);
      if (variant == kExternal) set(KvDynIndex(sec.section, kDynScMode), kScExEq);
      for (int from = kLookOff; from <= kLook5Ms; ++from) {
        for (int to = kLookOff; to <= kLook5Ms; ++to) {
          if (from == to) continue;
          set(KvDynIndex(sec.section, kDynLook), static_cast<float>(from));
          const std::string what = std::string(sec.name) + ", " + variantNames[variant] + ", Look " +
                                   lookNames[from] + " to " + lookNames[to];
          cases.push_back({what, state, sec.section, static_cast<float>(from), static_cast<float>(to),
                           variant == kExternal});
        }
      }
    }
  }

  const float rate = 48000.0f;
  const int block = 256;
  const int change = 94 * block;  // about half a second
  const int frames = change + static_cast<int>(rate / 2);
  const int window = static_cast<int>(rate / 10);
  const Stereo in = SteadyMusic(rate, frames, 7);
  const Stereo key = SteadyMusic(rate, frames, 11);
  for (const LookChange& c : cases) {
    SCOPED_TRACE(c.what);
    Instance instance(rate);
    ASSERT_TRUE(instance.Opened());
    ASSERT_EQ(instance.Host().GetEffect()->SetSideChainChannels(c.sideChainInput ? 2 : 0), VnFxOk);
    instance.Set(c.state, 0);
    float look = -1.0f;
    ASSERT_EQ(instance.Host().GetParamValue(KvDynIndex(c.section, kDynLook), &look), VnFxOk);
    ASSERT_EQ(look, c.from);
    Stereo out(frames);
    for (int pos = 0; pos < frames; pos += block) {
      if (pos == change) instance.Set({{KvDynIndex(c.section, kDynLook), c.to}}, 1);
      const int n = std::min(block, frames - pos);
      float* inputs[4] = {const_cast<float*>(in.left.data()) + pos, const_cast<float*>(in.right.data()) + pos,
                          const_cast<float*>(key.left.data()) + pos, const_cast<float*>(key.right.data()) + pos};
      float* outputs[2] = {out.left.data() + pos, out.right.data() + pos};
      ASSERT_EQ(instance.Host().Process(inputs, outputs, n), 0);
    }
    const double before = Peak(out, change - window, change), after = Peak(out, frames - window, frames);
    const double during = Peak(out, change, frames - window);
    EXPECT_LE(during, 2.0 * std::max(before, after))
        << "before " << before << ", during " << during << ", after " << after;
  }
}

// The strip's Enable (its bypass) and the limiter's switch, turned on or off with delaying
// stages in the signal (the limiter's 3 ms, compressors' look-ahead), never drop out: the output
// goes from the input to the input delayed by the new latency without falling below 90 % of the
// steady level (for the sine: of its peak over each period) and without a step larger than the
// signal's own steady steps. DC and a 1 kHz sine at 0.5 (thresholds above it, the gate wide open,
// so every stage passes it at unity), at 44.1, 48 and 96 kHz.
TEST_F(KvHostProofTest, SwitchingTheStripOrTheLimiterNeverDropsOut) {
  const struct {
    const char* what;
    Settings state;
  } states[] = {
      {"defaults", {}},
      {"gate 2 ms and compressor 5 ms look-ahead",
       {{KvDynIndex(kKvGate, kDynEnable), 1}, {KvDynIndex(kKvGate, kDynThresh), -72}, {KvDynIndex(kKvGate, kDynLook), kLook2Ms},
        {KvDynIndex(kKvComp2, kDynEnable), 1}, {KvDynIndex(kKvComp2, kDynThresh), 0}, {KvDynIndex(kKvComp2, kDynKnee), 2},
        {KvDynIndex(kKvComp2, kDynLook), kLook5Ms}}},
  };
  for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
    const int frames = static_cast<int>(rate / 5);
    const int change = frames / 2 - frames / 2 % 64;
    const int period = static_cast<int>(std::ceil(rate / 1000.0));
    for (bool dc : {true, false}) {
      Stereo in = dc ? Stereo(frames) : Tone(rate, frames, 1000.0, 0.5);
      if (dc) std::fill(in.left.begin(), in.left.end(), 0.5f), std::fill(in.right.begin(), in.right.end(), 0.5f);
      for (const auto& state : states) {
        for (int which : {kKvEnable, kKvLimiterEnable}) {
          for (float on : {1.0f, 0.0f}) {
            SCOPED_TRACE(::testing::Message() << rate << " Hz, " << (dc ? "DC" : "sine") << ", " << state.what << ", "
                                              << (which == kKvEnable ? "Enable" : "Limiter Enable") << " switched "
                                              << (on ? "on" : "off"));
            Instance instance(rate);
            ASSERT_TRUE(instance.Opened());
            instance.Set(state.state, 0);
            instance.Set({{which, 1.0f - on}}, 0);
            Stereo out;
            instance.Run(in, out, 64, 0, change);
            instance.Set({{which, on}}, 1);
            instance.Run(in, out, 64, change, frames);
            const int before = change - frames / 4, after = frames - frames / 8;
            const double level = std::min(Peak(out, before, change), Peak(out, after, frames));
            double ownStep = 0.0, step = 0.0, lowest = level;
            for (int i = before; i < frames; ++i) {
              const double d = std::fabs(static_cast<double>(out.left[static_cast<size_t>(i)]) - out.left[static_cast<size_t>(i) - 1]);
              if (i < change || i >= after) ownStep = std::max(ownStep, d);
              if (i >= change - period && i < after) step = std::max(step, d);
            }
            for (int i = change - period; i < after; ++i) lowest = std::min(lowest, Peak(out, i, i + (dc ? 1 : period)));
            EXPECT_GE(lowest, 0.9 * level);
            EXPECT_LE(step, 1.05 * ownStep + 1e-4);
          }
        }
      }
    }
  }
}

// The analyser's source set from the user-interface thread just as an engine switch ends on the
// audio thread: once both have settled, every section feeds the analyser exactly as the last
// configuration says, from the engine that runs, whichever thread went first. Each round flips
// one compressor between its engines in one-frame blocks while the other thread sends its
// configuration within a frame or two of the switch's end.
TEST_F(KvHostProofTest, AnalyserRoutingSurvivesRacingEngineSwitches) {
  const float rate = 48000.0f;
  Instance instance(rate);
  ASSERT_TRUE(instance.Opened());
  for (KvDynSection section : {kKvGate, kKvComp1, kKvComp2}) instance.Set({{KvDynIndex(section, kDynEnable), 1}}, 0);
  KV2Fx* strip = static_cast<VnKV2C*>(instance.Host().GetEffect())->Strip();
  const Stereo in = Tone(rate, 1024, 440.0, 0.3);
  Stereo out(1024);
  float* inputs[2] = {const_cast<float*>(in.left.data()), const_cast<float*>(in.right.data())};
  float* outputs[2] = {out.left.data(), out.right.data()};
  instance.Host().Process(inputs, outputs, 1024);
  // An engine switch without look-ahead: two transition lengths unheard, one crossfading.
  const int switchFrames = 3 * static_cast<int>(rate * 0.004);
  std::mt19937 gen(11);
  int wrong = 0;
  const int rounds = 400;
  for (int round = 0; round < rounds; ++round) {
    const int s = 1 + round % 2;
    DynFx& switched = strip->Section(s);
    const float mode = switched.CleanActive() ? static_cast<float>(kModeVintage) : static_cast<float>(kModeClean);
    const FxPendingChange change{&switched.Param(DynFx::kMode), mode, kFxChangeSmooth};
    switched.PostChange(&change);
    const VnRtaConfig config{static_cast<int>(gen() % 4 != 0), static_cast<int>(gen() % 2), static_cast<int>(gen() % 4)};
    const int cleanBefore = switched.CleanActive();
    std::atomic<int> framesDone{0};
    std::atomic<bool> sent{false};
    // From just before the switch ends, the configuration is sent again and again until the
    // switch is seen to have happened: the last sending then meets the switch's own routing.
    std::thread ui([&] {
      while (framesDone.load(std::memory_order_acquire) < switchFrames - 2) {
      }
      VnRtaConfig copy = config;
      do {
        instance.Host().Message(VnKV2MsgRtaConfig, 0, 0, &copy, nullptr, 0.0f);
      } while (switched.CleanActive() == cleanBefore && framesDone.load(std::memory_order_acquire) < switchFrames + 8);
      sent.store(true, std::memory_order_release);
    });
    while (!sent.load(std::memory_order_acquire) || framesDone.load() < switchFrames + 8) {
      instance.Host().Process(inputs, outputs, 1);
      framesDone.fetch_add(1, std::memory_order_release);
    }
    ui.join();
    instance.Host().Process(inputs, outputs, 64);
    for (int t = 0; t < KV2Fx::kSectionCount; ++t) {
      DynFx& section = strip->Section(t);
      const DynSideChainTap& running = section.CleanActive() ? section.Clean().Tap() : section.Vintage().Tap();
      const DynSideChainTap& idle = section.CleanActive() ? section.Vintage().Tap() : section.Clean().Tap();
      const int wanted = config.enable && config.sideChainTarget == t + 1 ? 1 : 0;
      const bool right = running.on.load() == wanted && idle.on.load() == 0 && (!wanted || running.pre.load() == config.pre);
      wrong += right ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong, 0) << "sections routed wrongly after " << rounds << " rounds";
}

}  // namespace
