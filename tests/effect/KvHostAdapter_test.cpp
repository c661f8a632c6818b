// The effect host adapter over the product's own plug-in object and effect.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "effect/KvParamIndex.h"
#include "effect/dsp/Fx.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestDesktop.h"

namespace {

class KvHostAdapterTest : public DesktopTest {};

// Each slot starts at -999 so that an index the adapter never writes shows up as a mismatch, and
// each failed read is reported with its index.
std::vector<float> Values(VnFxHostC& host) {
  std::vector<float> values(kKvParamCount, -999.0f);
  for (int i = 0; i < kKvParamCount; ++i) EXPECT_EQ(host.GetParamValue(i, &values[i]), VnFxOk) << i;
  return values;
}

// Every parameter moved off row 0 to a value inside its range: a quarter of the way up its
// normalised scale (stepped parameters land on a step).
void MoveEveryParameter(VnFxHostC& host) {
  for (int i = 0; i < kKvParamCount; ++i) {
    float v = 0.0f;
    ASSERT_EQ(host.NormalizedToValue(i, 0.25f, &v), VnFxOk) << i;
    ASSERT_EQ(host.SetParamValue(i, v, 0), VnFxOk) << i;
  }
}

// Moves the parameters and sets a side-chain count, then checks that each rate change leaves both
// as they were.
TEST_F(KvHostAdapterTest, ANewRateKeepsAllValuesAndTheSideChainCount) {
  VnFxHostC host(gPlugin);
  ASSERT_EQ(host.GetParamCount(), kKvParamCount);
  ASSERT_TRUE(host.Open());
  MoveEveryParameter(host);
  const std::vector<float> before = Values(host);
  const float* row0 = gPlugin->desc->factoryPresets[0].values;
  int moved = 0;
  // Counts the parameters that differ from factory row 0. More than half must differ, so a fall
  // back to row 0 after a rate change would show up in the later comparisons.
  for (int i = 0; i < kKvParamCount; ++i) moved += before[i] != row0[i];
  EXPECT_GT(moved, kKvParamCount / 2);
  // The side-chain count is set before any rate change, so each loop pass checks that it survives
  // that change.
  ASSERT_EQ(host.GetEffect()->SetSideChainChannels(2), VnFxOk);

  for (float rate : {48000.0f, 96000.0f, 192000.0f, 44100.0f}) {
    SCOPED_TRACE(rate);
    ASSERT_TRUE(host.SetSampleRate(rate));
    EXPECT_EQ(host.GetEffect()->Config().sampleRate, rate);
    EXPECT_EQ(Values(host), before);
    EXPECT_EQ(host.GetEffect()->Dsp()->NumSideChain(), 2);
  }

  // A refused rate keeps the values readable, and a good one after it runs them.
  EXPECT_FALSE(host.SetSampleRate(192001.0f));
  // A refused rate leaves the adapter unable to process while its values stay readable. The
  // accepted 48 kHz after it restores processing.
  EXPECT_FALSE(host.CanProcess());
  EXPECT_EQ(Values(host), before);
  ASSERT_TRUE(host.SetSampleRate(48000.0f));
  EXPECT_TRUE(host.CanProcess());
  EXPECT_EQ(Values(host), before);
  EXPECT_EQ(host.GetEffect()->Dsp()->NumSideChain(), 2);
  // The preset manager must hold exactly what the adapter reports, so the two views of the values
  // cannot drift apart.
  for (int i = 0; i < kKvParamCount; ++i) EXPECT_EQ(host.GetPresetMgr()->GetValue(i), before[i]) << i;
}

TEST_F(KvHostAdapterTest, UnitsAndNormalisedValuesThroughTheAdapter) {
  VnFxHostC host(gPlugin);
  ASSERT_TRUE(host.Open());
  const int eqFreq = KvBandIndex(3, kBandFreq);
  float n = -1.0f;
  ASSERT_EQ(host.TextToNormalized(eqFreq, "1k", &n), VnFxOk);
  EXPECT_NEAR(n, 0.566323f, 1e-6);  // log(1000 / 20) / log(20000 / 20)
  float v = 0.0f;
  ASSERT_EQ(host.NormalizedToValue(eqFreq, n, &v), VnFxOk);
  EXPECT_NEAR(v, 1000.0f, 0.01f);

  // Linear ranges map their midpoint or three-quarter point directly: -72..0 at 0.5 gives -36, and
  // -24..24 at 0.75 gives 12. The two BwHiFreq rows check both ends of its log scale.
  const struct {
    int index;
    float value, normalized;
  } cases[] = {
      {KvDynIndex(kKvComp1, kDynThresh), -36.0f, 0.5f},  // -72..0 dB
      {kKvOutputLevel, 12.0f, 0.75f},                    // -24..24 dB
      {kKvBwHiFreq, 20000.0f, 1.0f},
      {kKvBwHiFreq, 20.0f, 0.0f},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(host.ValueToNormalized(c.index, c.value, &n), VnFxOk);
    EXPECT_NEAR(n, c.normalized, 1e-6) << c.index;
    ASSERT_EQ(host.SetNormalized(c.index, c.normalized, 0), VnFxOk);
    ASSERT_EQ(host.GetParamValue(c.index, &v), VnFxOk);
    // The tolerance scales with the value, so 20000 Hz may differ by 0.2 and -36 dB by 0.00036.
    EXPECT_NEAR(v, c.value, std::fabs(c.value) * 1e-5f) << c.index;
    EXPECT_EQ(host.GetPresetMgr()->GetValue(c.index), v);
  }
}

TEST_F(KvHostAdapterTest, TheAudioPathAllocatesNothingOverAWholeRun) {
  VnFxHostC host(gPlugin);
  ASSERT_TRUE(host.SetSampleRate(48000.0f));
  ASSERT_TRUE(host.Open());
  std::vector<float> l(1024), r(1024), ol(1024), or_(1024);
  for (size_t i = 0; i < l.size(); ++i) {
    l[i] = static_cast<float>(0.8 * std::sin(0.05 * i));
    r[i] = static_cast<float>(0.8 * std::sin(0.031 * i));
  }
  float* in[2] = {l.data(), r.data()};
  float* out[2] = {ol.data(), or_.data()};
  // One block is run before the counter exists, so any work done on the first block is not
  // counted.
  host.Process(in, out, 256);

  // Sections switched on and off, presets and values changing between blocks of every size.
  AllocationCounter counter;
  const VnProductDesc* desc = gPlugin->desc;
  int row = 0;
  for (int block = 0; block < 200; ++block) {
    // Sizes cycle through 0..1024 frames: block 0 gives 0, block 1 gives 37, block 28 gives 1036 %
    // 1025 = 11. The largest size still fits the 1024-frame buffers.
    const int frames = (block * 37) % 1025;
    if (block % 10 == 0) {
      // Every tenth block loads the row seven further on, wrapping by the preset count, with
      // smoothing requested.
      row = (row + 7) % desc->factoryPresetCount;
      for (int i = 0; i < kKvParamCount; ++i) host.SetParamValue(i, desc->factoryPresets[row].values[i], 1);
    }
    host.SetParamValue(KvDynIndex(kKvComp1, kDynThresh), -static_cast<float>(block % 40), 1);
    ASSERT_EQ(host.Process(in, out, frames), VnFxOk);
  }
  // The reset and the block after it also fall inside the counted span.
  host.Reset();
  host.Process(in, out, 512);
  EXPECT_EQ(counter.Allocations(), 0);
}

}  // namespace
