// The library's process and the simulated Pro Tools: how an instance is made, controls,
// gestures, connections, blocks, passes, meters and the controls chunk.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/protools/CPluginControl.h"
#include "platform/protools/PtControlsChunk.h"
#include "platform/protools/protools_host.h"
#include "tests/platform/protools/LoggingProcess.h"

namespace {

// Each test gets fresh types: a stereo real-time type and a mono AudioSuite type, both building
// LoggingProcess instances. LoggingProcess keeps its answers and trim in statics that every
// instance reads, so SetUp resets them before each test.
class PtProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoggingProcess::setUpAnswer = kPtNoErr;
    LoggingProcess::requestAnswer = kPtNoErr;
    LoggingProcess::trim = 0;
    // Format 1 on both sides gives the "in 2 out 2" that the set-up log shows; format 0 gives one
    // channel.
    stereo_.DefineStemFormats(1, 1, 0);
    stereo_.SetProcessCreator(NewLoggingProcess, nullptr);
    monoAS_.DefineStemFormats(0, 0, 0);
    monoAS_.SetProcessCreator(NewLoggingProcess, nullptr);
  }

  // The result starts as an error, so the check fails unless Create actually writes kPtNoErr.
  std::unique_ptr<ptsim::Instance> Make(CEffectType& type, ptsim::InstanceOptions options = {}) {
    ComponentResult result = kPtErrSetUpFailed;
    auto instance = ptsim::Instance::Create(type, options, &result);
    EXPECT_EQ(result, kPtNoErr);
    return instance;
  }

  // A dynamic_cast to a reference throws std::bad_cast if the instance's process is not a
  // LoggingProcess.
  static LoggingProcess& Logged(ptsim::Instance& instance) { return dynamic_cast<LoggingProcess&>(instance.Process()); }

  CEffectTypeRTAS stereo_{PtFourCharCode("tstS"), PtFourCharCode("test"), 3};
  CEffectTypeAS monoAS_{PtFourCharCode("tstM"), PtFourCharCode("test"), 3};
};

TEST_F(PtProcessTest, AnInstanceIsConfiguredAndSetUpBeforeItsChannelsAreConnected) {
  ptsim::InstanceOptions options;
  options.sampleRate = 48000;
  // connectKey makes the host wire the key input, which sits one channel past the inputs: channel
  // 3 for two inputs.
  options.connectKey = true;
  // The host records a failing request answer, but the instance is still made and Make still sees
  // kPtNoErr.
  LoggingProcess::requestAnswer = -42;
  auto instance = Make(stereo_, options);
  ASSERT_TRUE(instance);
  // The request comes first, then set-up, then the connections. Set-up therefore still sees input
  // 1 unconnected.
  const std::vector<std::string> expected = {"request kind 3 rate 48000 in 2 out 2",
                                             "set-up, input 1 free",
                                             "connect input 1",
                                             "connect input 2",
                                             "connect input 3",
                                             "key on"};
  EXPECT_EQ(Logged(*instance).log, expected);
  EXPECT_EQ(instance->RequestAnswer(), -42);
  EXPECT_EQ(instance->Process().GetKeyChannel(), 3);
  EXPECT_TRUE(instance->Process().IsKeyInputEnabled());

  ASSERT_EQ(instance->DisconnectKey(), kPtNoErr);
  EXPECT_FALSE(instance->Process().IsKeyInputEnabled());
  EXPECT_EQ(Logged(*instance).log.back(), "key off");
  EXPECT_EQ(instance->Process().GetProcessKind(), kPtRealTime);
  auto audioSuite = Make(monoAS_);
  EXPECT_EQ(audioSuite->Process().GetProcessKind(), kPtAudioSuite);
  // With one mono input, the key channel is 2.
  EXPECT_EQ(audioSuite->Process().GetKeyChannel(), 2);
}

TEST_F(PtProcessTest, ARefusedSetUpOrAMissingCreatorMakesNoInstance) {
  // The set-up's own code comes back as the result.
  LoggingProcess::setUpAnswer = -77;
  ComponentResult result = 0;
  EXPECT_FALSE(ptsim::Instance::Create(stereo_, {}, &result));
  EXPECT_EQ(result, -77);

  CEffectTypeRTAS noCreator(1, 2, 3);
  EXPECT_FALSE(ptsim::Instance::Create(noCreator, {}, &result));
  EXPECT_EQ(result, kPtErrNoProcess);
  CEffectTypeRTAS nothingMade(1, 2, 3);
  // A creator that returns null is reported as out of memory, which differs from the code for
  // having no creator at all.
  nothingMade.SetProcessCreator([]() -> CEffectProcess* { return nullptr; }, nullptr);
  EXPECT_FALSE(ptsim::Instance::Create(nothingMade, {}, &result));
  EXPECT_EQ(result, kPtErrOutOfMemory);
}

TEST_F(PtProcessTest, ChannelsOutsideTheTablesAreRefused) {
  auto instance = Make(stereo_);
  CEffectProcess& process = instance->Process();
  float buffer[4];
  const struct {
    int channel;
    float* buffer;
  } bad[] = {{0, buffer}, {49, buffer}, {-1, buffer}, {5, nullptr}};
  for (const auto& b : bad) {
    EXPECT_EQ(process.ConnectInput(b.channel, b.buffer), kPtErrBadChannel) << b.channel;
    EXPECT_EQ(process.ConnectOutput(b.channel, b.buffer), kPtErrBadChannel) << b.channel;
  }
  EXPECT_EQ(process.DisconnectInput(0), kPtErrBadChannel);
  EXPECT_EQ(process.DisconnectOutput(49), kPtErrBadChannel);
  EXPECT_EQ(process.ConnectInput(48, buffer), kPtNoErr);
  EXPECT_EQ(process.Input(48)->buffer, buffer);
  EXPECT_EQ(process.Input(49), nullptr);
}

TEST_F(PtProcessTest, ControlsAreNumberedFrom1AndANewValueIsStoredToldAppliedAndShown) {
  auto instance = Make(stereo_);
  LoggingProcess& process = Logged(*instance);
  ASSERT_EQ(process.GetNumControls(), 3);
  // Controls are indexed from 1 to GetNumControls(), so 0 and 4 are out of range here.
  EXPECT_EQ(process.GetControl(0), nullptr);
  EXPECT_EQ(process.GetControl(4), nullptr);
  EXPECT_EQ(process.GetControl(LoggingProcess::kList)->GetID(), PtFourCharCode("list"));
  // A null control is refused and not counted.
  EXPECT_EQ(process.AddControl(nullptr), kPtErrOutOfMemory);
  EXPECT_EQ(process.GetNumControls(), 3);

  process.log.clear();
  auto* list = dynamic_cast<CPluginControl_Discrete*>(process.GetControl(LoggingProcess::kList));
  // The value passed is 5 below index 2's value. The control snaps it to index 2, applies and
  // shows it, and writes the host one gesture carrying the stored value, which the test expects to
  // be INT_MAX.
  ASSERT_EQ(process.SetControlValue(LoggingProcess::kList, list->IndexToValue(2) - 5), kPtNoErr);
  EXPECT_EQ(process.GetDiscreteValue(LoggingProcess::kList), 2);
  EXPECT_EQ(process.log, (std::vector<std::string>{"apply 2", "changed 2"}));
  ASSERT_EQ(instance->Gestures().size(), 1u);
  EXPECT_EQ(instance->Gestures()[0], (ptsim::Gesture{ptsim::Gesture::kWrite, 2, INT_MAX}));

  // From the host: applied and shown, not written back.
  process.log.clear();
  instance->ClearGestures();
  // Automation from the host applies and shows the value but records no gesture, so the change is
  // not echoed back to the host.
  ASSERT_EQ(instance->Automate(LoggingProcess::kLevel, 0), kPtNoErr);
  EXPECT_NEAR(process.GetContinuousValue(LoggingProcess::kLevel), 0.0, 48.0 / 4294967295.0);
  EXPECT_EQ(process.log, (std::vector<std::string>{"apply 3", "changed 3"}));
  EXPECT_TRUE(instance->Gestures().empty());

  EXPECT_EQ(process.SetControlValue(4, 0), kPtErrBadControl);
  EXPECT_EQ(instance->Automate(0, 0), kPtErrBadControl);
  // The readers of the other kind answer 0.
  EXPECT_EQ(process.GetDiscreteValue(LoggingProcess::kLevel), 0);
  EXPECT_EQ(process.GetContinuousValue(LoggingProcess::kList), 0.0);
}

TEST_F(PtProcessTest, TouchesWritesAndReleasesReachTheHostInOrder) {
  auto instance = Make(stereo_);
  CEffectProcess& process = instance->Process();
  ASSERT_EQ(process.TouchControl(3), kPtNoErr);
  ASSERT_EQ(process.SetControlValue(3, 100), kPtNoErr);
  ASSERT_EQ(process.SetControlValue(3, 200), kPtNoErr);
  ASSERT_EQ(process.ReleaseControl(3), kPtNoErr);
  EXPECT_EQ(process.TouchControl(9), kPtErrBadControl);
  EXPECT_EQ(process.ReleaseControl(0), kPtErrBadControl);
  using G = ptsim::Gesture;
  // Touch and release carry 0, and the writes between them carry their values in call order. The
  // refused touch and release leave no gesture.
  const std::vector<G> expected = {{G::kTouch, 3, 0}, {G::kWrite, 3, 100}, {G::kWrite, 3, 200}, {G::kRelease, 3, 0}};
  EXPECT_EQ(instance->Gestures(), expected);
}

TEST_F(PtProcessTest, ARealTimeBlockCarriesTheBypassStateAndFeedsTheMeters) {
  auto instance = Make(stereo_);
  auto& process = dynamic_cast<CEffectProcessAS&>(instance->Process());
  auto* level = dynamic_cast<CPluginControl_Continuous*>(process.GetControl(LoggingProcess::kLevel));
  // The level is set through the host at -6 dB. The expected gain below is rebuilt from the stored
  // value rather than from -6, so any rounding in the control is matched.
  ASSERT_EQ(instance->Automate(LoggingProcess::kLevel, level->UnitsToControlValue(-6.0)), kPtNoErr);

  const std::vector<float> left = {0.5f, -0.25f, 0.125f, 0.0f};
  const std::vector<float> right = {0.0f, 0.1f, -0.8f, std::numeric_limits<float>::quiet_NaN()};
  const float* in[2] = {left.data(), right.data()};
  std::vector<float> outLeft(4, 9.0f);
  std::vector<float> outRight(4, 9.0f);
  float* out[2] = {outLeft.data(), outRight.data()};
  ASSERT_EQ(instance->RenderRealTime(in, nullptr, out, 4), 4);
  // For -6 dB this is about 0.501, so the first left peak is about 0.25.
  const float gain = static_cast<float>(std::pow(10.0, level->GetContinuousValue() / 20.0));
  // Only the first three samples are compared, because the right channel's fourth sample is NaN
  // and NaN never equals itself.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(outLeft[i], left[i] * gain);
    EXPECT_EQ(outRight[i], right[i] * gain);
  }
  EXPECT_FLOAT_EQ(process.GetMeterPeak(0), 0.5f * gain);
  // A sample that is not a number shows as full scale.
  EXPECT_EQ(process.GetMeterPeak(1), 1.0f);
  // There is no third channel, so its meter stays at 0.
  EXPECT_EQ(process.GetMeterPeak(2), 0.0f);

  ASSERT_EQ(instance->SetBypass(true), kPtNoErr);
  EXPECT_TRUE(process.IsBypassed());
  ASSERT_EQ(instance->RenderRealTime(in, nullptr, out, 4), 4);
  // While bypassed, the output copies the input unscaled.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(outLeft[i], left[i]);
  // Peaks only grow until someone resets them.
  EXPECT_FLOAT_EQ(process.GetMeterPeak(0), 0.5f);
  process.SetMeterPeak(0, 0.0f);
  ASSERT_EQ(instance->SetBypass(false), kPtNoErr);
  ASSERT_EQ(instance->RenderRealTime(in, nullptr, out, 4), 4);
  // After the reset, the meter shows only the scaled block again, about 0.25.
  EXPECT_FLOAT_EQ(process.GetMeterPeak(0), 0.5f * gain);

  // A block the host buffers cannot hold is not rendered.
  EXPECT_EQ(instance->RenderRealTime(in, nullptr, out, instance->MaxBlock() + 1), 0);
  // A zero-frame block renders nothing either.
  EXPECT_EQ(instance->RenderRealTime(in, nullptr, out, 0), 0);
}

TEST_F(PtProcessTest, AnAudioSuitePassRunsUntilTheWholeSelectionCameOut) {
  // Trim drops that many samples from the first block's output. With 1000 source samples, a
  // 256-sample block needs four blocks (1024). Trim 100 delivers 156 first, so a fifth block is
  // needed (156 + 1024 = 1180). A 1000-sample block needs one block, and a 300-sample block needs
  // four (1200).
  const struct {
    int trim, block;
    std::vector<int> delivered;
  } cases[] = {
      {0, 256, {256, 256, 256, 256}},
      {100, 256, {156, 256, 256, 256, 256}},
      {0, 1000, {1000}},
      {0, 300, {300, 300, 300, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "trim " << c.trim << " block " << c.block);
    LoggingProcess::trim = c.trim;
    auto instance = Make(monoAS_);
    std::vector<float> source(1000);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<float>(i + 1);
    const ptsim::PassResult pass = instance->RenderAudioSuite({source}, nullptr, c.block);
    EXPECT_EQ(pass.delivered, c.delivered);
    // The host feeds whole blocks, so the input fed is the block count times the block size,
    // running past the end of the source.
    EXPECT_EQ(pass.inputFed, c.delivered.size() * static_cast<size_t>(c.block));
    ASSERT_EQ(pass.outputs.size(), 1u);
    ASSERT_EQ(pass.outputs[0].size(), 1000u);
    // Output i is source sample i + trim, whose value is i + trim + 1. The last trim outputs have
    // no source sample and are 0.
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(pass.outputs[0][i], i + c.trim < 1000 ? i + c.trim + 1 : 0.0f) << i;
  }
  // A process that delivers nothing does not hold the host up.
  LoggingProcess::trim = 0;
  auto silent = Make(monoAS_);
  // With its output disconnected the process delivers nothing. The host still stops after five
  // blocks of 256 rather than feeding forever.
  ASSERT_EQ(silent->DisconnectOutput(1), kPtNoErr);
  const ptsim::PassResult nothing = silent->RenderAudioSuite({std::vector<float>(1000, 1.0f)}, nullptr, 256);
  EXPECT_TRUE(nothing.outputs[0].empty());
  EXPECT_EQ(nothing.inputFed, 5u * 256);
  // Only AudioSuite processes make passes, in blocks the host buffers hold.
  auto realTime = Make(stereo_);
  // A real-time instance, or a zero-sample block, yields no outputs at all.
  EXPECT_TRUE(realTime->RenderAudioSuite({{1, 2, 3}}, nullptr, 2).outputs.empty());
  auto instance = Make(monoAS_);
  EXPECT_TRUE(instance->RenderAudioSuite({{1, 2, 3}}, nullptr, 0).outputs.empty());
}

TEST_F(PtProcessTest, TheControlsChunkRestoresEveryControlIntoANewInstance) {
  auto saved = Make(stereo_);
  CEffectProcess& a = saved->Process();
  // Both extremes and an arbitrary value check that every bit of each control survives the round
  // trip.
  a.SetControlValue(LoggingProcess::kBypass, INT_MAX);
  a.SetControlValue(LoggingProcess::kList, INT_MIN);
  a.SetControlValue(LoggingProcess::kLevel, 123456789);
  const std::vector<uint8_t> chunk = saved->SaveChunk();
  // A 48-byte header is followed by one 8-byte id and value per control: 48 + 3 × 8 = 72.
  ASSERT_EQ(chunk.size(), 48u + 3 * 8);
  // Big-endian: the size first, the chunk id at 8, the name at 12, the first control at 48.
  EXPECT_EQ(chunk[3], 72);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&chunk[8]), 4), "elck");
  EXPECT_STREQ(reinterpret_cast<const char*>(&chunk[12]), "Complete Controls State");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&chunk[48]), 4), "bypa");

  auto restored = Make(stereo_);
  LoggingProcess& b = Logged(*restored);
  b.log.clear();
  ASSERT_EQ(restored->RestoreChunk(chunk), kPtNoErr);
  // The restore applies and shows each control in index order and records no gesture for the host.
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(b.GetControlValue(c), a.GetControlValue(c)) << c;
  EXPECT_EQ(b.log, (std::vector<std::string>{"apply 1", "changed 1", "apply 2", "changed 2", "apply 3", "changed 3"}));
  EXPECT_TRUE(restored->Gestures().empty());
}

TEST_F(PtProcessTest, ADamagedChunkChangesNothing) {
  auto instance = Make(stereo_);
  const std::vector<uint8_t> good = instance->SaveChunk();
  // Copies the good chunk, then spoils one byte or its length.
  auto damaged = [&](auto change) {
    std::vector<uint8_t> chunk = good;
    change(chunk);
    return chunk;
  };
  // For the recorded size, 72 xor 8 is 64, which no longer matches the chunk's length. Byte 47
  // ends the control count, so 4 no longer matches the type's 3 controls.
  const struct {
    const char* what;
    std::vector<uint8_t> chunk;
  } cases[] = {
      {"empty", {}},
      {"cut short", damaged([](auto& c) { c.resize(c.size() - 1); })},
      {"recorded size", damaged([](auto& c) { c[3] ^= 8; })},
      {"version", damaged([](auto& c) { c[7] = 2; })},
      {"chunk id", damaged([](auto& c) { c[8] = 'x'; })},
      {"name", damaged([](auto& c) { c[20] = 'x'; })},
      {"control count", damaged([](auto& c) { c[47] = 4; })},
  };
  LoggingProcess& process = Logged(*instance);
  // A known value set first, so any restore that wrote a control would show in the check below.
  instance->Automate(LoggingProcess::kLevel, 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    process.log.clear();
    EXPECT_EQ(instance->RestoreChunk(c.chunk), kPtErrBadChunk);
    EXPECT_TRUE(process.log.empty());
    EXPECT_EQ(process.GetControlValue(LoggingProcess::kLevel), 5);
  }
  // Only the controls chunk id is handled. Asking for the chunk in a buffer one byte short is
  // refused too.
  EXPECT_EQ(process.SetChunk(PtFourCharCode("othr"), good.data(), static_cast<int>(good.size())), kPtErrBadChunk);
  int size = 0;
  EXPECT_EQ(process.GetChunkSize(PtFourCharCode("othr"), &size), kPtErrBadChunk);
  std::vector<uint8_t> small(good.size() - 1);
  EXPECT_EQ(process.GetChunk(kPtControlsChunkId, small.data(), static_cast<int>(small.size())), kPtErrBadChunk);
}

TEST_F(PtProcessTest, AChunkControlWithAnotherIdKeepsItsValue) {
  auto instance = Make(stereo_);
  std::vector<uint8_t> chunk = instance->SaveChunk();
  // Control 2's id and value (bytes 56 .. 63).
  chunk[56] = 'z';
  // Byte 63 is the lowest byte of control 2's big-endian value. Because its id no longer matches,
  // that value is skipped.
  chunk[63] = 1;
  // Controls lie 8 bytes apart from byte 48, so control 3 occupies bytes 64 to 71.
  chunk[71] = 7;  // control 3's value
  CEffectProcess& process = instance->Process();
  const int listBefore = process.GetControlValue(LoggingProcess::kList);
  ASSERT_EQ(instance->RestoreChunk(chunk), kPtNoErr);
  // The control with the changed id keeps its old value, while control 3 is still restored from
  // the same chunk.
  EXPECT_EQ(process.GetControlValue(LoggingProcess::kList), listBefore);
  EXPECT_EQ(process.GetControlValue(LoggingProcess::kLevel) & 0xFF, 7);
}

}  // namespace
