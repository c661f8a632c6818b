// The VST 2 layer as a host meets it: the record's binary layout, the opcodes reaching the
// virtual calls, and the effect's calls reaching the host callback.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vst/AEffEditor.h"
#include "platform/vst/AudioEffectX.h"
#include "platform/vst/vst_host.h"

namespace {

// An effect that logs what reached it.
class LoggingEffect : public AudioEffectX {
 public:
  // Three programs and four parameters, matching numPrograms and numParams in the record.
  explicit LoggingEffect(audioMasterCallback master) : AudioEffectX(master, 3, 4) {}
  // The counter is static, so it outlives the object; VstLayerTest::SetUp zeroes it.
  ~LoggingEffect() override { ++destroyed; }
  void open() override { log.push_back("open"); }
  void close() override { log.push_back("close"); }
  void suspend() override { log.push_back("suspend"); }
  void resume() override { log.push_back("resume"); }
  // Logs the call, then passes it to the base so that effGetProgram reports the program set.
  void setProgram(VstInt32 program) override {
    log.push_back("setProgram " + std::to_string(program));
    AudioEffectX::setProgram(program);
  }
  // Only logs, with std::to_string's six decimals, so a test can see which index and value
  // arrived.
  void setParameter(VstInt32 index, float value) override {
    log.push_back("setParameter " + std::to_string(index) + " " + std::to_string(value));
  }
  // Describes index 1 only and answers false for any other. It records whether the record it was
  // handed had been cleared, checking the first, a middle and the last field.
  bool getParameterProperties(VstInt32 index, VstParameterProperties* properties) override {
    if (index != 1) return false;
    // Whatever the record held before must read as zero here.
    sawZeroedRecord = properties->flags == 0 && properties->label[0] == 0 && properties->future[15] == 0;
    // The test reads the whole string back, so it fits within kVstMaxLabelLen.
    vst_strncpy(properties->label, "A name longer than eight characters", kVstMaxLabelLen);
    return true;
  }
  // Doubles channel 0, so an input of 4 must come out as 8 through the record's process pointer.
  void processReplacing(float** inputs, float** outputs, VstInt32 frames) override {
    for (VstInt32 i = 0; i < frames; ++i) outputs[0][i] = inputs[0][i] * 2.0f;
  }
  static inline int destroyed = 0;
  std::vector<std::string> log;
  bool sawZeroedRecord = false;
};

// getRect hands out a pointer to its own rect_. A test reads bottom as 20 and right as 30, so
// ERect's third field is bottom and its fourth is right.
class RectEditor : public AEffEditor {
 public:
  using AEffEditor::AEffEditor;
  bool getRect(ERect** rect) override {
    *rect = &rect_;
    return true;
  }
  // Calls the base so that isOpen() reports the open.
  bool open(void* parent) override {
    AEffEditor::open(parent);
    return true;
  }
  ERect rect_{0, 0, 20, 30};
};

// The factory keeps the last effect it made, so tests can reach the C++ object behind the AEffect
// record the host holds.
LoggingEffect* gLast = nullptr;
AEffect* MakeLoggingEffect(audioMasterCallback master) {
  gLast = new LoggingEffect(master);
  return gLast->getAeffect();
}

// The expected offsets are those of a 64-bit build, where pointer-sized fields step by 8 bytes.
// Each field is checked by name, so a failure names the field that moved.
TEST(VstRecord, FieldsSitWhereHostsReadThem) {
  struct Field {
    const char* name;
    size_t offset;
    size_t expected;
  } fields[] = {
      {"magic", offsetof(AEffect, magic), 0},
      {"dispatcher", offsetof(AEffect, dispatcher), 8},
      {"process", offsetof(AEffect, process), 16},
      {"setParameter", offsetof(AEffect, setParameter), 24},
      {"getParameter", offsetof(AEffect, getParameter), 32},
      {"numPrograms", offsetof(AEffect, numPrograms), 40},
      {"numParams", offsetof(AEffect, numParams), 44},
      {"numInputs", offsetof(AEffect, numInputs), 48},
      {"numOutputs", offsetof(AEffect, numOutputs), 52},
      {"flags", offsetof(AEffect, flags), 56},
      {"resvd1", offsetof(AEffect, resvd1), 64},
      {"resvd2", offsetof(AEffect, resvd2), 72},
      {"initialDelay", offsetof(AEffect, initialDelay), 80},
      {"ioRatio", offsetof(AEffect, ioRatio), 92},
      {"object", offsetof(AEffect, object), 96},
      {"user", offsetof(AEffect, user), 104},
      {"uniqueID", offsetof(AEffect, uniqueID), 112},
      {"version", offsetof(AEffect, version), 116},
      {"processReplacing", offsetof(AEffect, processReplacing), 120},
      {"processDoubleReplacing", offsetof(AEffect, processDoubleReplacing), 128},
      {"future", offsetof(AEffect, future), 136},
      {"sizeof AEffect", sizeof(AEffect), 192},
      {"sizeof ERect", sizeof(ERect), 8},
      {"sizeof VstTimeInfo", sizeof(VstTimeInfo), 88},
      {"VstTimeInfo flags", offsetof(VstTimeInfo, flags), 84},
      {"sizeof VstSpeakerProperties", sizeof(VstSpeakerProperties), 112},
      {"sizeof VstSpeakerArrangement", sizeof(VstSpeakerArrangement), 8 + 8 * 112},
      {"parameter label", offsetof(VstParameterProperties, label), 12},
      {"parameter flags", offsetof(VstParameterProperties, flags), 76},
      {"parameter largeStepInteger", offsetof(VstParameterProperties, largeStepInteger), 92},
      {"parameter shortLabel", offsetof(VstParameterProperties, shortLabel), 96},
      {"parameter displayIndex", offsetof(VstParameterProperties, displayIndex), 104},
      {"parameter reserved", offsetof(VstParameterProperties, reserved), 110},
      {"parameter categoryLabel", offsetof(VstParameterProperties, categoryLabel), 112},
      {"parameter future", offsetof(VstParameterProperties, future), 136},
      {"sizeof VstParameterProperties", sizeof(VstParameterProperties), 152},
  };
  for (const Field& f : fields) EXPECT_EQ(f.offset, f.expected) << f.name;
  EXPECT_EQ(kEffectMagic, ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P');
}

class VstLayerTest : public ::testing::Test {
 protected:
  // Each test gets a new effect through the host's callback. destroyed is zeroed first, so a
  // deletion during this test is counted from 0.
  void SetUp() override {
    LoggingEffect::destroyed = 0;
    effect_ = host_.Instantiate(&MakeLoggingEffect);
    ASSERT_NE(effect_, nullptr);
  }
  vsthost::Host host_;
  AEffect* effect_ = nullptr;
};

TEST_F(VstLayerTest, RecordDescribesTheEffect) {
  EXPECT_EQ(effect_->magic, kEffectMagic);
  EXPECT_EQ(effect_->numPrograms, 3);
  EXPECT_EQ(effect_->numParams, 4);
  EXPECT_EQ(effect_->object, gLast);
  // The host puts itself in the record's user field.
  EXPECT_EQ(effect_->user, &host_);
  EXPECT_EQ(host_.Dispatch(effGetVstVersion), 2400);
  EXPECT_EQ(effect_->flags & effFlagsHasEditor, 0);
  gLast->setEditor(new RectEditor(gLast));
  // Setting an editor raises effFlagsHasEditor in the record the host sees.
  EXPECT_NE(effect_->flags & effFlagsHasEditor, 0);
  gLast->canProcessReplacing();
  gLast->canMono();
  gLast->canProcessReplacing(false);
  // canProcessReplacing(false) clears the flag the earlier call set, leaving only the editor and
  // mono flags.
  EXPECT_EQ(effect_->flags, effFlagsHasEditor | effFlagsCanMono);
}

TEST_F(VstLayerTest, OpcodesReachTheirCalls) {
  // Start sends open and then resume, which is where the first two log entries come from.
  host_.Start(48000.0f, 256);
  EXPECT_FLOAT_EQ(gLast->getSampleRate(), 48000.0f);
  EXPECT_EQ(gLast->getBlockSize(), 256);
  host_.Dispatch(effSetProgram, 0, 2);
  host_.Dispatch(effSetProgram, 0, 3);   // past the last program: not passed on
  // A negative program is not passed on either, so the log holds only "setProgram 2" and the
  // effect keeps program 2.
  host_.Dispatch(effSetProgram, 0, -1);
  EXPECT_EQ(host_.Dispatch(effGetProgram), 2);
  host_.Suspend();
  host_.SetParameter(1, 0.25f);
  const std::vector<std::string> expected = {"open", "resume", "setProgram 2", "suspend", "setParameter 1 0.250000"};
  EXPECT_EQ(gLast->log, expected);
}

TEST_F(VstLayerTest, CloseDeletesTheEffectAndItsEditor) {
  gLast->setEditor(new RectEditor(gLast));
  host_.Close();
  // Close deletes the effect, and the host drops its record.
  EXPECT_EQ(LoggingEffect::destroyed, 1);
  EXPECT_EQ(host_.Effect(), nullptr);
}

TEST_F(VstLayerTest, EditorOpcodesNeedAnEditor) {
  ERect* rect = nullptr;
  // Without an editor, both editor opcodes answer 0.
  EXPECT_EQ(host_.Dispatch(effEditGetRect, 0, 0, &rect), 0);
  EXPECT_EQ(host_.Dispatch(effEditOpen, 0, 0, &rect), 0);
  gLast->setEditor(new RectEditor(gLast));
  EXPECT_EQ(host_.Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->bottom, 20);
  EXPECT_EQ(rect->right, 30);
  // A null place for the rectangle is refused.
  EXPECT_EQ(host_.Dispatch(effEditGetRect, 0, 0, nullptr), 0);
  int parent = 0;
  EXPECT_EQ(host_.Dispatch(effEditOpen, 0, 0, &parent), 1);
  EXPECT_TRUE(gLast->getEditor()->isOpen());
  host_.Dispatch(effEditClose);
  EXPECT_FALSE(gLast->getEditor()->isOpen());
}

TEST_F(VstLayerTest, EffectCallsReachTheHost) {
  // The automated call reaches the effect's setParameter and also tells the host with
  // audioMasterAutomate.
  gLast->setParameterAutomated(2, 0.5f);
  gLast->beginEdit(3);
  gLast->endEdit(3);
  // ioChanged returns true because the host answers audioMasterIOChanged.
  EXPECT_TRUE(gLast->ioChanged());
  const std::vector<vsthost::HostEvent> expected = {
      {audioMasterAutomate, 2, 0.5f}, {audioMasterBeginEdit, 3, 0.0f}, {audioMasterEndEdit, 3, 0.0f},
      {audioMasterIOChanged, 0, 0.0f}};
  EXPECT_EQ(host_.Events(), expected);
  EXPECT_EQ(gLast->log.back(), "setParameter 2 0.500000");
  EXPECT_EQ(gLast->getMasterVersion(), 2400);
}

TEST_F(VstLayerTest, PinsAndTimeComeFromTheHost) {
  // Only input pin 1 is marked disconnected; input 0 and the outputs still report connected.
  host_.SetPinConnected(true, 1, false);
  EXPECT_TRUE(gLast->isInputConnected(0));
  EXPECT_FALSE(gLast->isInputConnected(1));
  EXPECT_TRUE(gLast->isOutputConnected(1));
  VstTimeInfo time{};
  time.flags = kVstTransportPlaying;
  time.tempo = 97.0;
  host_.SetTimeInfo(time);
  const VstTimeInfo* answered = gLast->getTimeInfo(kVstTempoValid);
  ASSERT_NE(answered, nullptr);
  EXPECT_EQ(answered->tempo, 97.0);
  host_.SetNoTimeInfo();
  // When the host has no time info, the effect gets null rather than a stale record.
  EXPECT_EQ(gLast->getTimeInfo(kVstTempoValid), nullptr);
}

TEST_F(VstLayerTest, ProcessGoesThroughTheRecord) {
  float in[4] = {1, 2, 3, 4};
  float out[4] = {};
  float* inputs[] = {in};
  float* outputs[] = {out};
  // Goes through the function pointer in the record, not through the C++ object.
  host_.ProcessReplacing(inputs, outputs, 4);
  EXPECT_EQ(out[3], 8.0f);
}

TEST_F(VstLayerTest, DefaultAnswersWriteNothingUnasked) {
  EXPECT_EQ(host_.CanDo("receiveVstEvents"), 0);
  // The host fills its name buffer with 0x7f beforehand. An effect that does not answer must leave
  // it untouched and report failure.
  bool ok = true;
  EXPECT_EQ(host_.EffectName(&ok), std::string(kVstMaxEffectNameLen, 0x7f)) << "the host's buffer was written";
  EXPECT_FALSE(ok);
  EXPECT_EQ(host_.ParamDisplay(0), "");
  EXPECT_EQ(host_.ProgramName(), "");
  EXPECT_EQ(host_.Dispatch(effIdentify), 0x4E764566);
  VstSpeakerArrangement* in = nullptr;
  VstSpeakerArrangement* out = nullptr;
  EXPECT_EQ(host_.Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 0);
  // Whether or not places for the arrangements are given, the default answer is 0.
  EXPECT_EQ(host_.Dispatch(effGetSpeakerArrangement, 0, 0, nullptr), 0);
}

TEST_F(VstLayerTest, ParameterPropertiesReachTheEffectInAClearedRecord) {
  VstParameterProperties properties;
  // The host fills its record with 0x5a, so a record the layer failed to clear would show in
  // sawZeroedRecord.
  std::memset(&properties, 0x5a, sizeof properties);
  EXPECT_EQ(host_.Dispatch(effGetParameterProperties, 1, 0, &properties), 1);
  EXPECT_TRUE(gLast->sawZeroedRecord);
  EXPECT_STREQ(properties.label, "A name longer than eight characters");
  // The clearing also reaches fields the effect never writes, such as flags.
  EXPECT_EQ(properties.flags, 0);
  // An index the effect does not describe leaves the host's record as it was; and no record
  // at all.
  VstParameterProperties untouched;
  std::memset(&properties, 0x5a, sizeof properties);
  std::memcpy(&untouched, &properties, sizeof properties);
  EXPECT_EQ(host_.Dispatch(effGetParameterProperties, 0, 0, &properties), 0);
  EXPECT_EQ(std::memcmp(&properties, &untouched, sizeof properties), 0);
  // With no record at all, the call answers 0.
  EXPECT_EQ(host_.Dispatch(effGetParameterProperties, 1, 0, nullptr), 0);
}

TEST(VstHostModule, AMissingFileIsReported) {
  vsthost::Module module("/nonexistent/Kelvarine_5.so");
  EXPECT_FALSE(module.IsLoaded());
  // A failed load leaves a readable error and no entry point.
  EXPECT_FALSE(module.Error().empty());
  EXPECT_EQ(module.Entry(), nullptr);
}

TEST(VstHost, AnEntryThatRefusesGivesNoInstance) {
  vsthost::Host host;
  EXPECT_EQ(host.Instantiate([](audioMasterCallback) -> AEffect* { return nullptr; }), nullptr);
  // Both a refusing entry and a null entry give no instance.
  EXPECT_EQ(host.Instantiate(nullptr), nullptr);
}

TEST(VstStrings, CopiesAreCutAndTerminated) {
  char text[6];
  std::memset(text, 'x', sizeof text);
  // At most n - 1 characters are copied, here 5 of "Kelvarine", and the text is always terminated.
  vst_strncpy(text, "Kelvarine", 6);
  EXPECT_STREQ(text, "Kelva");
  // A null source leaves an empty string.
  vst_strncpy(text, nullptr, 6);
  EXPECT_STREQ(text, "");
}

}  // namespace
