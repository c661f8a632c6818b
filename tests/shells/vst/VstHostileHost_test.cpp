// What a careless or strict host may do to the built modules: channel pointers left null and
// sample rates the effect cannot run at. Neither may crash the module, write anything but
// finite samples, or cost the instance its settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effect/KvParamIndex.h"
#include "tests/shells/vst/VstTestHost.h"

namespace {

// One block of an instance, sized from its record as a host sizes an insert.
struct Block {
  Block(const AEffect* effect, int frames)
      : frames(frames),
        in(static_cast<size_t>(effect->numInputs), std::vector<float>(static_cast<size_t>(frames))),
        out(static_cast<size_t>(effect->numOutputs), std::vector<float>(static_cast<size_t>(frames), 0.25f)) {
    for (size_t c = 0; c < in.size(); ++c) {
      for (int i = 0; i < frames; ++i)
        in[c][static_cast<size_t>(i)] = static_cast<float>((0.5 - 0.1 * static_cast<double>(c)) *
                                                           std::sin(0.03 * (1.0 + static_cast<double>(c)) * i));
      inPtr.push_back(in[c].data());
    }
    for (auto& c : out) outPtr.push_back(c.data());
  }
  int frames;
  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;
  std::vector<float*> inPtr;
  std::vector<float*> outPtr;
};

void Feed(vsthost::Host& host, Block& b, bool accumulate, bool noInputs = false) {
  float** inputs = noInputs ? nullptr : b.inPtr.data();
  if (accumulate)
    host.Process(inputs, b.outPtr.data(), b.frames);
  else
    host.ProcessReplacing(inputs, b.outPtr.data(), b.frames);
}

// Every channel of every pointer array may be null, and the input array itself: a null input
// is silence, a null output is not written, every other output is what the effect gives for
// that input (within the float rounding that a host's block size may change), and finite.
TEST_F(VstModuleTest, NullChannelPointersAreSilenceInAndNothingOut) {
  struct Case {
    const char* file;
    bool input;    // the null pointer is in the input array, else in the output array
    int position;  // -1: the whole input array is null
  };
  std::vector<Case> cases;
  for (const char* file : {"Kelvarine_5.so", "Kelvarine_5_ExtSC.so", "Kelvarine_5_Mono.so"}) {
    VstInstance probe(file);
    ASSERT_NE(probe.effect, nullptr) << file;
    for (int p = 0; p < probe.effect->numInputs; ++p) cases.push_back({file, true, p});
    for (int p = 0; p < probe.effect->numOutputs; ++p) cases.push_back({file, false, p});
    cases.push_back({file, true, -1});
  }
  constexpr int kFrames = 1000;  // not a whole number of any piece the module may cut a block into
  for (const Case& c : cases) {
    for (bool accumulate : {false, true}) {
      SCOPED_TRACE(std::string(c.file) + (c.input ? " input " : " output ") + std::to_string(c.position) +
                   (accumulate ? " process" : " processReplacing"));
      VstInstance reference(c.file), subject(c.file);
      ASSERT_NE(reference.effect, nullptr);
      ASSERT_NE(subject.effect, nullptr);
      reference.host->Start(44100.0f, kFrames);
      subject.host->Start(44100.0f, kFrames);
      for (int block = 0; block < 3; ++block) {
        Block want(reference.effect, kFrames), got(subject.effect, kFrames);
        if (c.input) {
          for (size_t p = 0; p < want.in.size(); ++p)
            if (c.position < 0 || static_cast<int>(p) == c.position)
              std::fill(want.in[p].begin(), want.in[p].end(), 0.0f);
          if (c.position >= 0) got.inPtr[static_cast<size_t>(c.position)] = nullptr;
        } else {
          got.outPtr[static_cast<size_t>(c.position)] = nullptr;
        }
        Feed(*reference.host, want, accumulate);
        Feed(*subject.host, got, accumulate, c.input && c.position < 0);
        for (size_t o = 0; o < got.out.size(); ++o) {
          if (!c.input && static_cast<int>(o) == c.position) {
            EXPECT_EQ(got.out[o], std::vector<float>(kFrames, 0.25f)) << "a null output was written, block " << block;
            continue;
          }
          float worst = 0.0f;
          for (size_t i = 0; i < got.out[o].size(); ++i) {
            ASSERT_TRUE(std::isfinite(got.out[o][i])) << "output " << o << " sample " << i;
            worst = std::max(worst, std::fabs(got.out[o][i] - want.out[o][i]));
          }
          EXPECT_LE(worst, 1e-5f) << "output " << o << ", block " << block;
        }
      }
    }
  }
}

// A rate the effect cannot run at: the host still reads, shows and sets every parameter, the
// input passes through unchanged with no latency reported, and back at a good rate the effect
// runs with what was set meanwhile, as an instance that never left that rate.
TEST_F(VstModuleTest, AnUnsupportedRateKeepsShowsAndTakesTheSettings) {
  const int level = kKvOutputLevel;
  const float quieter = NormalizedFor(level, -12.0f);
  auto setUp = [](vsthost::Host& host) {
    host.SetParameter(KvDynIndex(kKvComp1, kDynEnable), 1.0f);
    host.SetParameter(KvDynIndex(kKvComp1, kDynLook), 1.0f);  // 5 ms of look-ahead
  };
  for (float rate : {0.0f, std::nanf(""), 7999.0f, 352800.0f, 384000.0f, 1e9f}) {
    SCOPED_TRACE(rate);
    VstInstance vst("Kelvarine_5.so");
    ASSERT_NE(vst.effect, nullptr);
    vsthost::Host& host = *vst.host;
    host.Start(48000.0f, 512);
    setUp(host);
    std::vector<float> values;
    std::vector<std::string> names, displays;
    for (int i = 0; i < kKvParamCount; ++i) {
      values.push_back(host.GetParameter(i));
      names.push_back(host.ParamName(i));
      displays.push_back(host.ParamDisplay(i));
    }

    host.Suspend();
    host.Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    host.Resume();
    EXPECT_EQ(vst.effect->initialDelay, 0);
    for (int i = 0; i < kKvParamCount; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(host.GetParameter(i), values[static_cast<size_t>(i)]);
      EXPECT_EQ(host.ParamName(i), names[static_cast<size_t>(i)]);
      EXPECT_EQ(host.ParamDisplay(i), displays[static_cast<size_t>(i)]);
    }
    host.SetParameter(level, quieter);
    EXPECT_FLOAT_EQ(host.GetParameter(level), quieter);
    EXPECT_EQ(host.ParamDisplay(level).substr(0, 3), "-12");
    for (bool accumulate : {false, true}) {
      Block b(vst.effect, 512);
      Feed(host, b, accumulate);
      for (size_t o = 0; o < b.out.size(); ++o)
        for (size_t i = 0; i < b.out[o].size(); ++i)
          ASSERT_EQ(b.out[o][i], b.in[o][i] + (accumulate ? 0.25f : 0.0f)) << "output " << o << " sample " << i;
    }

    host.Suspend();
    host.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host.Resume();
    // The limiter's two segments and the 5 ms look-ahead at 48 kHz.
    EXPECT_EQ(vst.effect->initialDelay, 144 + 240);
    EXPECT_FLOAT_EQ(host.GetParameter(level), quieter);
    VstInstance stayed("Kelvarine_5.so");
    ASSERT_NE(stayed.effect, nullptr);
    stayed.host->Start(48000.0f, 512);
    setUp(*stayed.host);
    stayed.host->SetParameter(level, quieter);
    for (int block = 0; block < 4; ++block) {
      Block got(vst.effect, 512), want(stayed.effect, 512);
      Feed(host, got, false);
      Feed(*stayed.host, want, false);
      ASSERT_EQ(got.out, want.out) << "block " << block;
    }
  }
}

}  // namespace
