// Samples through the filter in the mini graph: positions, automation split at the exact
// sample, end of stream, flushes and segments, states, and the processed audio against the
// effect host adapter driven directly.
#include <cmath>
#include <thread>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnfxC.h"
#include "effect/KvParamIndex.h"
#include "platform/dxplugin/CMediaParams.h"
#include "shells/directx/CFilterInputPin.h"
#include "shells/directx/CFilterOutputPin.h"
#include "shells/directx/DxSampleConvert.h"
#include "tests/shells/directx/DxGraphFixture.h"

namespace {

using dxhost::AudioType;
using dxhost::PushOptions;

// The fixture adds two helpers: one that brings a graph to the running state, and one that pushes
// float buffers as samples.
class CFilterStreamingTest : public DxGraphTest {
 protected:
  // The steps run in order: build with a single offered type, connect both pins at it, pause, then
  // run at stream time 0. Samples pushed after Start are received while running.
  void Start(const CMediaType& type) {
    Build({type});
    ConnectBoth(type);
    ASSERT_EQ(graph_->Pause(), S_OK);
    ASSERT_EQ(graph_->Run(0), S_OK);
  }
  // The floats are serialised to raw bytes and pushed as one sample. The options default to no
  // time, no discontinuity and no zero fill.
  HRESULT PushFloats(const std::vector<float>& samples, const PushOptions& options = {}) {
    const std::string bytes = Bytes(samples);
    return source_->Push(bytes.data(), static_cast<LONG>(bytes.size()), options);
  }
};

// The effect driven straight through an adapter, as the filter's processor drives it.
class DirectAdapter {
 public:
  // Opens the plugin and gives it the same channel count for inputs and outputs. Setup failures
  // are recorded with EXPECT and do not abort.
  DirectAdapter(float rate, int channels) : host_(gPlugin), channels_(channels) {
    EXPECT_TRUE(host_.Open());
    EXPECT_TRUE(host_.SetSampleRate(rate));
    EXPECT_TRUE(host_.SetChannels(channels, channels));
  }
  void SetNormalized(int index, float value) { EXPECT_EQ(host_.SetNormalized(index, value, 1), VnFxOk); }
  // Processes interleaved frames in place.
  void Process(float* interleaved, int frames) {
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    std::vector<float> outLeft(left.size()), outRight(left.size());
    // Mono is processed in place: the same buffer is passed as both input and output.
    if (channels_ == 1) {
      float* channel[1] = {interleaved};
      host_.Process(channel, channel, frames);
      return;
    }
    // Stereo is split into separate left and right buffers, processed into distinct output
    // buffers, then interleaved back over the caller's buffer.
    DeinterleaveFloat(interleaved, left.data(), right.data(), frames);
    float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {outLeft.data(), outRight.data()};
    host_.Process(ins, outs, frames);
    InterleaveFloat(outLeft.data(), outRight.data(), interleaved, frames);
  }
  VnFxHostC& Host() { return host_; }

 private:
  VnFxHostC host_;
  int channels_;
};

TEST_F(CFilterStreamingTest, ADiscontinuityWithATimeSetsThePosition) {
  Start(AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32));
  const std::vector<float> block(512 * 2, 0.0f);
  // A discontinuity with a start of one second sets the position to 48000. The 512 frames of the
  // block then advance it to 48512.
  ASSERT_EQ(PushFloats(block, {.start = kUnitsPerSecond, .discontinuity = true}), S_OK);
  EXPECT_EQ(filter_->SamplePosition(), 48000 + 512);
  ASSERT_EQ(PushFloats(block, {.start = 5 * kUnitsPerSecond}), S_OK);  // no discontinuity: times are not read
  EXPECT_EQ(filter_->SamplePosition(), 48000 + 1024);
  ASSERT_EQ(PushFloats(block, {.discontinuity = true}), S_OK);  // no time to resynchronise with
  EXPECT_EQ(filter_->SamplePosition(), 48000 + 1536);
  // At 48 kHz, 5000 units past two seconds are 24 samples, so the position restarts at 96024 and
  // then adds 512.
  ASSERT_EQ(PushFloats(block, {.start = 2 * kUnitsPerSecond + 5000, .discontinuity = true}), S_OK);  // start only
  EXPECT_EQ(filter_->SamplePosition(), 96000 + 24 + 512);
  // Pause starts counting again.
  ASSERT_EQ(graph_->Pause(), S_OK);
  // Pausing resets the position to 0, and all four samples had reached the sink.
  EXPECT_EQ(filter_->SamplePosition(), 0);
  EXPECT_EQ(sink_->Samples().size(), 4u);
}

TEST_F(CFilterStreamingTest, AnEnvelopeChangeSplitsTheBlockAtItsSample) {
  const float rate = 48000.0f;
  Start(AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32));
  // With the sample time format, the envelope's start and end are read as sample indices.
  ASSERT_EQ(Params()->SetTimeFormat(GUID_TIME_SAMPLES, 0), S_OK);
  // The output level jumps to -12 dB at sample 100 and nowhere else in the block.
  float low = 0.0f;
  ASSERT_EQ(Dx()->ValueToNormalized(kKvOutputLevel, -12.0f, &low), VnFxOk);
  // A jump segment whose start and end are both 100 changes the value at sample 100 only.
  MP_ENVELOPE_SEGMENT jump{100, 100, low, low, MP_CURVE_JUMP, MPF_ENVELOPE_STANDARD};
  ASSERT_EQ(Params()->AddEnvelope(kKvOutputLevel, 1, &jump), S_OK);

  std::vector<float> input = Sine(512, 2, 997.0, rate);
  ASSERT_EQ(PushFloats(input), S_OK);
  const auto samples = sink_->Samples();
  ASSERT_EQ(samples.size(), 1u);  // delivered once, whole
  const std::vector<float> got = FloatsOf(samples[0].bytes);
  ASSERT_EQ(got.size(), input.size());

  DirectAdapter direct(rate, 2);
  std::vector<float> expected = input;
  // The split is rebuilt by hand. The first 100 frames run at the old level, then the level is
  // set. The rest starts at float offset 200, which is frame 100 of the stereo block, and covers
  // 412 frames, making 512 in total.
  direct.Process(expected.data(), 100);
  direct.SetNormalized(kKvOutputLevel, low);
  direct.Process(expected.data() + 200, 412);
  EXPECT_EQ(got, expected);

  // The same block in one piece is a different sound: the split is what made them equal.
  DirectAdapter whole(rate, 2);
  std::vector<float> unsplit = input;
  whole.SetNormalized(kKvOutputLevel, low);
  whole.Process(unsplit.data(), 512);
  EXPECT_NE(got, unsplit);
  MP_DATA now = 0.0f;
  ASSERT_EQ(Params()->GetParam(kKvOutputLevel, &now), S_OK);
  // After the block, the parameter reads back the jumped value.
  EXPECT_EQ(now, low);
}

TEST_F(CFilterStreamingTest, ALinearEnvelopeIsFollowedInCurveSteps) {
  const float rate = 44100.0f;
  Start(AudioType(WAVE_FORMAT_IEEE_FLOAT, 1, 44100, 32));
  // A ramp from 0 to 1 of the normalised level over samples 0..128, in reference time.
  const REFERENCE_TIME end = 128 * kUnitsPerSecond / 44100 + 1;  // lands on sample 128
  MP_ENVELOPE_SEGMENT ramp{0, end, 0.25f, 0.75f, MP_CURVE_LINEAR, MPF_ENVELOPE_STANDARD};
  ASSERT_EQ(Params()->AddEnvelope(kKvOutputLevel, 1, &ramp), S_OK);
  std::vector<float> input = Sine(200, 1, 440.0, rate);
  ASSERT_EQ(PushFloats(input), S_OK);

  DirectAdapter direct(rate, 1);
  std::vector<float> expected = input;
  int at = 0;
  // The expected output steps the ramp every 32 frames, setting the ramp's value at each step's
  // first frame: 0.25 at 0, 0.375 at 32, 0.5 at 64, 0.625 at 96. From frame 128 the end value 0.75
  // holds for the last 72 frames, up to 200.
  for (int step : {32, 32, 32, 32, 72}) {
    direct.SetNormalized(kKvOutputLevel, at >= 128 ? 0.75f : 0.25f + 0.5f * static_cast<float>(at / 128.0));
    direct.Process(expected.data() + at, step);
    at += step;
  }
  EXPECT_EQ(FloatsOf(sink_->Data()), expected);
}

TEST_F(CFilterStreamingTest, FloatOutputEqualsTheAdapterWithTheSameSettings) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const float rate = 96000.0f;
    Start(AudioType(WAVE_FORMAT_IEEE_FLOAT, static_cast<WORD>(channels), 96000, 32));
    DirectAdapter direct(rate, channels);
    // A factory preset with the dynamics and the limiter at work, then a few host settings.
    ASSERT_EQ(filter_->LoadPreset(12), S_OK);
    const float* row = gPlugin->desc->factoryPresets[12].values;
    for (int i = 0; i < kKvParamCount; ++i) {
      float n = 0.0f;
      ASSERT_EQ(direct.Host().ValueToNormalized(i, row[i], &n), VnFxOk);
      direct.SetNormalized(i, n);
    }
    const struct {
      int index;
      float normalized;
    } settings[] = {{kKvLimiterEnable, 1.0f}, {kKvOutputLevel, 0.8f}, {static_cast<int>(kKvComp1) + kDynEnable, 1.0f}};
    for (const auto& s : settings) {
      ASSERT_EQ(Params()->SetParam(static_cast<DWORD>(s.index), s.normalized), S_OK);
      direct.SetNormalized(s.index, s.normalized);
    }
    // 1332 frames are pushed in four blocks of 333. Each block is sliced at frames times channels
    // floats, and the adapter processes the same spans in the same order.
    std::vector<float> input = Sine(4 * 333, channels, 1234.0, rate, 0.9f);
    std::vector<float> expected = input;
    for (int block = 0; block < 4; ++block) {
      std::vector<float> part(input.begin() + block * 333 * channels, input.begin() + (block + 1) * 333 * channels);
      ASSERT_EQ(PushFloats(part), S_OK);
      direct.Process(expected.data() + block * 333 * channels, 333);
    }
    EXPECT_EQ(FloatsOf(sink_->Data()), expected);
    // The graph is released so that the next channel count's Start builds a fresh one.
    ReleaseGraph();
  }
}

TEST_F(CFilterStreamingTest, Pcm16OutputIsTheFloatPathRounded) {
  // The sine is rounded to 16 bits and converted back to float, so both runs feed the effect the
  // same sample values.
  const std::vector<float> sine = Sine(2048, 2, 3000.0, 44100.0, 0.95f);
  std::vector<int16_t> pcm(sine.size());
  for (size_t i = 0; i < sine.size(); ++i) pcm[i] = FloatToPcm16Sample(sine[i]);
  std::vector<float> asFloat(pcm.size());
  Pcm16ToFloat(pcm.data(), asFloat.data(), static_cast<int>(pcm.size()));

  auto run = [&](const CMediaType& type, const std::string& bytes) {
    Start(type);
    EXPECT_EQ(filter_->LoadPreset(5), S_OK);
    EXPECT_EQ(Params()->SetParam(kKvLimiterEnable, 1.0f), S_OK);
    EXPECT_EQ(Params()->SetParam(kKvOutputLevel, 1.0f), S_OK);  // loud enough to meet the limiter
    // The input is pushed in 2048-byte pieces. That is 512 frames for the 16-bit stereo run and
    // 256 frames for the float run.
    for (size_t at = 0; at < bytes.size(); at += 2048) {
      const std::string part = bytes.substr(at, 2048);
      EXPECT_EQ(source_->Push(part.data(), static_cast<LONG>(part.size())), S_OK);
    }
    std::string out = sink_->Data();
    ReleaseGraph();
    return out;
  };
  const std::vector<int16_t> out16 = Pcm16Of(run(AudioType(WAVE_FORMAT_PCM, 2, 44100, 16), Bytes(pcm)));
  const std::vector<float> outFloat = FloatsOf(run(AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 32), Bytes(asFloat)));
  ASSERT_EQ(out16.size(), outFloat.size());
  ASSERT_EQ(out16.size(), pcm.size());
  double largest = 0.0;
  int moved = 0;
  for (size_t i = 0; i < out16.size(); ++i) {
    // The float output is scaled to 16-bit units and clipped to the int16 range before it is
    // compared with the PCM output.
    const double exact = static_cast<double>(outFloat[i]) * 32768.0;
    const double clipped = std::fmax(-32768.0, std::fmin(32767.0, exact));
    largest = std::fmax(largest, std::fabs(out16[i] - clipped));
    // This counts the output values that differ from the 16-bit input.
    moved += out16[i] != pcm[i];
  }
  EXPECT_LE(largest, 0.5 + 1e-6);  // within the rounding of one LSB
  EXPECT_GT(moved, static_cast<int>(pcm.size()) / 2);  // the effect did change the signal
}

TEST_F(CFilterStreamingTest, EndOfStreamReachesTheSinkOnce) {
  Start(AudioType(WAVE_FORMAT_PCM, 1, 44100, 16));
  const std::string block = Bytes(std::vector<int16_t>(256, 1000));
  ASSERT_EQ(source_->Push(block.data(), static_cast<LONG>(block.size())), S_OK);
  EXPECT_EQ(source_->DeliverEndOfStream(), S_OK);
  EXPECT_EQ(sink_->EndOfStreamCount(), 1);
  EXPECT_EQ(sink_->Samples().size(), 1u);  // the end of stream carries no sample
  // Every sample is back with its allocator.
  EXPECT_EQ(static_cast<CBaseAllocator*>(source_->Pin()->Allocator())->SamplesOut(), 0);
  EXPECT_EQ(static_cast<CBaseAllocator*>(filter_->OutputPin()->Allocator())->SamplesOut(), 0);
}

// The filter's output is still connected to the sink while its input is not. Pausing or running
// the filter then sends the sink an end of stream each time its state changes.
TEST_F(CFilterStreamingTest, RunAndPauseWithAnUnconnectedInputEndTheStream) {
  Build({AudioType(WAVE_FORMAT_PCM, 2, 44100, 16)});
  ConnectBoth(AudioType(WAVE_FORMAT_PCM, 2, 44100, 16));
  ASSERT_EQ(graph_->Disconnect(source_->OutputPin()), S_OK);
  ASSERT_EQ(graph_->Disconnect(FilterInput()), S_OK);
  ASSERT_TRUE(filter_->OutputPin()->IsConnected());
  // The sink is moved to each state before the filter, so the filter's end of stream finds it
  // already there.
  ASSERT_EQ(static_cast<IBaseFilter*>(sink_)->Pause(), S_OK);
  ASSERT_EQ(static_cast<IBaseFilter*>(filter_)->Pause(), S_OK);
  EXPECT_EQ(sink_->EndOfStreamCount(), 1);
  ASSERT_EQ(static_cast<IBaseFilter*>(filter_)->Pause(), S_OK);  // already paused: nothing
  EXPECT_EQ(sink_->EndOfStreamCount(), 1);
  ASSERT_EQ(static_cast<IBaseFilter*>(sink_)->Run(0), S_OK);
  ASSERT_EQ(static_cast<IBaseFilter*>(filter_)->Run(0), S_OK);
  EXPECT_EQ(sink_->EndOfStreamCount(), 2);
  FILTER_STATE state;
  EXPECT_EQ(static_cast<IBaseFilter*>(filter_)->GetState(0, &state), S_OK);
  EXPECT_EQ(state, State_Running);
}

TEST_F(CFilterStreamingTest, StopResetsTheEffectEvenWhenStopped) {
  const CMediaType type = AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32);
  const std::vector<float> loud = Sine(480, 2, 1000.0, 48000.0, 0.9f);
  const std::vector<float> silence(480 * 2, 0.0f);
  // Returns the energy the filter outputs for a silent block that follows a loud one, with or
  // without a stop in between.
  auto tailAfter = [&](bool stopBetween) {
    Start(type);
    EXPECT_EQ(Params()->SetParam(kKvLimiterEnable, 1.0f), S_OK);  // a look-ahead delay holds a tail
    EXPECT_EQ(PushFloats(loud), S_OK);
    if (stopBetween) {
      EXPECT_EQ(graph_->Stop(), S_OK);
      // Stopped: whatever the effect still holds is cleared by the next Stop too.
      std::vector<float> l(480, 0.5f), r(480, 0.5f);
      float* channels[2] = {l.data(), r.data()};
      filter_->GetEffect()->Process(channels, channels, 480);
      EXPECT_EQ(static_cast<IBaseFilter*>(filter_)->Stop(), S_OK);
      EXPECT_EQ(graph_->Pause(), S_OK);
      EXPECT_EQ(graph_->Run(0), S_OK);
    }
    sink_->Clear();
    EXPECT_EQ(PushFloats(silence), S_OK);
    double energy = 0.0;
    for (float v : FloatsOf(sink_->Data())) energy += static_cast<double>(v) * v;
    ReleaseGraph();
    return energy;
  };
  EXPECT_GT(tailAfter(false), 1e-3);  // without a stop the delayed sine comes out
  EXPECT_LT(tailAfter(true), 1e-12);  // nothing of it after a reset
}

TEST_F(CFilterStreamingTest, FlushesAndSegmentsPassDownstream) {
  Start(AudioType(WAVE_FORMAT_PCM, 2, 44100, 16));
  // Before the flush, a new segment is delivered with start 1000, stop 5000000 and rate 1.5. The
  // sink must see exactly these values, and the input pin keeps the rate.
  EXPECT_EQ(source_->DeliverNewSegment(1000, 5000000, 1.5), S_OK);
  EXPECT_EQ(source_->DeliverBeginFlush(), S_OK);
  EXPECT_TRUE(filter_->InputPin()->IsFlushing());
  EXPECT_EQ(source_->DeliverEndFlush(), S_OK);
  EXPECT_FALSE(filter_->InputPin()->IsFlushing());
  EXPECT_EQ(sink_->BeginFlushCount(), 1);
  EXPECT_EQ(sink_->EndFlushCount(), 1);
  const auto segments = sink_->Segments();
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].start, 1000);
  EXPECT_EQ(segments[0].stop, 5000000);
  EXPECT_EQ(segments[0].rate, 1.5);
  EXPECT_EQ(filter_->InputPin()->CurrentRate(), 1.5);
}

TEST_F(CFilterStreamingTest, ASampleRefusedDownstreamIsReportedAndReleased) {
  Start(AudioType(WAVE_FORMAT_PCM, 2, 44100, 16));
  // With the sink flushing, the push is answered with S_FALSE and nothing is delivered. The filter
  // still counts the block's 32 stereo frames, made of 64 values.
  ASSERT_EQ(sink_->InputPin()->BeginFlush(), S_OK);  // the sink drops what comes while flushing
  const std::string block = Bytes(std::vector<int16_t>(64, 7));
  EXPECT_EQ(source_->Push(block.data(), static_cast<LONG>(block.size())), S_FALSE);
  EXPECT_TRUE(sink_->Samples().empty());
  EXPECT_EQ(filter_->SamplePosition(), 32);
  ASSERT_EQ(sink_->InputPin()->EndFlush(), S_OK);
  EXPECT_EQ(source_->Push(block.data(), static_cast<LONG>(block.size())), S_OK);
  // After the flush ends, a push succeeds, and no source sample remains outstanding.
  EXPECT_EQ(static_cast<CBaseAllocator*>(source_->Pin()->Allocator())->SamplesOut(), 0);
}

TEST_F(CFilterStreamingTest, ZeroFillSamplesAreProcessedAndKeepTheirMark) {
  // The fixture's zero-fill switch is turned on so that the sink reports the zero-fill mark on
  // samples it receives.
  Build({AudioType(WAVE_FORMAT_IEEE_FLOAT, 1, 48000, 32)}, /*zeroFill=*/true);
  ConnectBoth(AudioType(WAVE_FORMAT_IEEE_FLOAT, 1, 48000, 32));
  ASSERT_EQ(graph_->Pause(), S_OK);
  ASSERT_EQ(graph_->Run(0), S_OK);
  ASSERT_EQ(Params()->SetParam(kKvLimiterEnable, 1.0f), S_OK);
  ASSERT_EQ(PushFloats(Sine(480, 1, 500.0, 48000.0, 0.9f)), S_OK);
  ASSERT_EQ(PushFloats(std::vector<float>(480, 0.0f), {.zeroFill = true}), S_OK);
  const auto samples = sink_->Samples();
  ASSERT_EQ(samples.size(), 2u);
  // The second sample arrives both carrying the zero-fill property and having it set.
  EXPECT_TRUE(samples[1].hasZeroFill);
  EXPECT_TRUE(samples[1].zeroFill);
  double tail = 0.0;
  for (float v : FloatsOf(samples[1].bytes)) tail += std::fabs(v);
  EXPECT_GT(tail, 0.0);  // the limiter's delayed signal came out of the silent block
}

}  // namespace
