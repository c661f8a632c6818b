// The page's editor at work on the user-interface thread while the graph streams on another
// thread and automation envelopes keep changing values inside each block. Run under
// ThreadSanitizer, a data race fails the test; the editor only ever hears of changes on its
// own thread.
#include <atomic>
#include <string>
#include <thread>

#include "common/VnPresetMgr.h"
#include "common/util/VnRegistry.h"
#include "common/VnfxC.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "platform/win32/desktop.h"
#include "shells/directx/DxModule.h"
#include "tests/shells/directx/DxPageFixture.h"

namespace {

// As the product editor does, this view reads the instance's preset manager and effect
// directly, not through the page: at every notification it takes the fader's value from both.
class DirectReader : public CwView {
 public:
  DirectReader() : CwView(&kRect, 0) {}
  void OnNotify(const CwEvent*) override {
    CwParamIFace* params = GetFrame() ? GetFrame()->GetParamIFace() : nullptr;
    if (!params) return;
    if (VnPresetMgr* presets = params->GetPresetMgr()) sum += presets->GetValue(kProbeFaderParam);
    float value = 0.0f;
    if (VnfxC* effect = params->GetEffect()) effect->GetNormalized(kProbeFaderParam, &value);
    sum += value;
  }
  double sum = 0.0;

 private:
  static constexpr CwRect kRect{0, 190, 10, 200};
};

class DirectReaderPlugin : public VnKelvarinePluginC {
 public:
  explicit DirectReaderPlugin(CallLog* log) : VnKelvarinePluginC(&gKelvarineDesc), log_(log) {}
  CwFrame* CreateEditor() override {
    CwFrame* frame = NewVstProbeEditor(log_);
    frame->AddChild(new DirectReader());
    return frame;
  }

 private:
  CallLog* log_;
};

class CsDxPropPageThreadsTest : public DxPageTest {
 protected:
  void SetUp() override {
    DxPageTest::SetUp();
    ReleasePage();
    DxSetModulePlugin(&readerPlugin_);
    MakePage();
  }
  DirectReaderPlugin readerPlugin_{&log_};
};

TEST_F(CsDxPropPageThreadsTest, TheEditorWorksWhileEnvelopesChangeValuesInTheStream) {
  BindAndActivate();
  ASSERT_EQ(Params()->SetTimeFormat(GUID_TIME_SAMPLES, 0), S_OK);
  constexpr int kBlocks = 1000;
  constexpr int kFrames = 256;
  // Envelopes over the whole stream, one of them on the fader the editor shows.
  for (DWORD index : {static_cast<DWORD>(kProbeFaderParam), static_cast<DWORD>(kKvOutputLevel),
                      static_cast<DWORD>(static_cast<int>(kKvComp1) + kDynThresh)}) {
    MP_ENVELOPE_SEGMENT ramp{0, kFrames * kBlocks, 0.1f, 0.9f, MP_CURVE_LINEAR, MPF_ENVELOPE_STANDARD};
    ASSERT_EQ(Params()->AddEnvelope(index, 1, &ramp), S_OK);
  }
  ASSERT_EQ(graph_->Pause(), S_OK);
  ASSERT_EQ(graph_->Run(0), S_OK);

  std::atomic<bool> streaming{true};
  std::atomic<int> delivered{0};
  std::thread stream([&] {
    const std::string block = Bytes(Sine(kFrames, 2, 440.0, 48000.0));
    for (int k = 0; k < kBlocks; ++k)
      if (source_->Push(block.data(), static_cast<LONG>(block.size())) == S_OK) delivered.fetch_add(1);
    streaming = false;
  });

  // The user drags the fader, types into the entry and the host moves a value, over and over;
  // time passes, so the editor ticks.
  int rounds = 0;
  while (streaming || rounds < 5) {
    ++rounds;
    POINT p = At(50, 100);
    desktop::MouseDown(desktop::MouseButton::Left, p.x, p.y);
    p = At(50, 40 + rounds % 60);
    desktop::MouseMove(p.x, p.y);
    desktop::MouseUp(desktop::MouseButton::Left, p.x, p.y);
    p = At(150, 30);
    desktop::Click(desktop::MouseButton::Left, p.x, p.y);
    desktop::TypeText(std::to_string(-(rounds % 20)));
    desktop::PressKey(VK_RETURN);
    Params()->SetParam(static_cast<DWORD>(kKvEqGain + 1), 0.01f * static_cast<float>(rounds % 100));
    if (rounds % 10 == 0) filter_->LoadPreset(rounds % 67);
    pageObject_->GetSampleRate();
    page_->Apply();
    Wait(30);
    if (rounds > 20000) break;
  }
  stream.join();
  Wait(200);

  EXPECT_EQ(delivered.load(), kBlocks);
  EXPECT_EQ(static_cast<int>(sink_->Samples().size()), kBlocks);
  // The editor heard the envelope's changes to its fader, on its own thread, at its ticks.
  EXPECT_GT(CountLogged("fader notify 2 arg " + std::to_string(kProbeFaderParam)), 0);
  EXPECT_GT(log_.Count("lamp notify 4"), 0);
}

// The product's editor: its preset toolbar works the preset manager and its meters read the
// effect while envelopes play in the stream.
TEST_F(CsDxPropPageThreadsTest, TheProductEditorWorksWhileEnvelopesChangeValuesInTheStream) {
  ReleasePage();
  DxSetModulePlugin(nullptr);
  WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", KV_IMAGE_DIR);
  MakePage();
  BindAndActivate(RECT{0, 0, 783, 465});
  ASSERT_TRUE(desktop::MessageBoxes().empty());
  ASSERT_EQ(Params()->SetTimeFormat(GUID_TIME_SAMPLES, 0), S_OK);
  constexpr int kBlocks = 1000;
  constexpr int kFrames = 256;
  for (DWORD index : {static_cast<DWORD>(kKvOutputLevel), static_cast<DWORD>(kKvEqGain),
                      static_cast<DWORD>(static_cast<int>(kKvComp1) + kDynThresh)}) {
    MP_ENVELOPE_SEGMENT ramp{0, kFrames * kBlocks, 0.2f, 0.8f, MP_CURVE_LINEAR, MPF_ENVELOPE_STANDARD};
    ASSERT_EQ(Params()->AddEnvelope(index, 1, &ramp), S_OK);
  }
  ASSERT_EQ(graph_->Pause(), S_OK);
  ASSERT_EQ(graph_->Run(0), S_OK);

  std::atomic<bool> streaming{true};
  std::atomic<int> delivered{0};
  std::thread stream([&] {
    const std::string block = Bytes(Sine(kFrames, 2, 1000.0, 48000.0));
    for (int k = 0; k < kBlocks; ++k)
      if (source_->Push(block.data(), static_cast<LONG>(block.size())) == S_OK) delivered.fetch_add(1);
    streaming = false;
  });

  // The output knob dragged, the toolbar's next preset, the B and A caches and undo clicked,
  // the host moving a value; time passes, so the meters read the effect.
  const POINT knob{731, 316};
  const POINT buttons[] = {{371, 15}, {157, 15}, {137, 15}, {67, 15}};
  int rounds = 0;
  while (streaming || rounds < 4) {
    ++rounds;
    POINT p = At(knob.x, knob.y);
    desktop::MouseDown(desktop::MouseButton::Left, p.x, p.y);
    p = At(knob.x, knob.y - 4 - rounds % 8);
    desktop::MouseMove(p.x, p.y);
    desktop::MouseUp(desktop::MouseButton::Left, p.x, p.y);
    const POINT b = buttons[rounds % 4];
    p = At(b.x, b.y);
    desktop::Click(desktop::MouseButton::Left, p.x, p.y);
    Params()->SetParam(static_cast<DWORD>(kKvEqGain + 1), 0.01f * static_cast<float>(rounds % 100));
    Wait(50);
    if (rounds > 20000) break;
  }
  stream.join();
  Wait(200);

  EXPECT_EQ(delivered.load(), kBlocks);
  EXPECT_EQ(static_cast<int>(sink_->Samples().size()), kBlocks);
  EXPECT_TRUE(desktop::MessageBoxes().empty());
  EXPECT_NE(Editor(), nullptr);
}

}  // namespace
