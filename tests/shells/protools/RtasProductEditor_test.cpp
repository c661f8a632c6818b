// The product's own editor in the simulated Pro Tools: opened from the built module
// Kelvarine5.so (the whole channel-strip editor in the host's plug-in window, its knobs as host
// controls with touch and release, fed by the idle calls while audio runs), and in-process,
// where the effect and the preset manager behind it can be read.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "common/util/VnGlobals.h"
#include "common/util/VnRegistry.h"
#include "gui/CwBitmap.h"
#include "gui/CwFrame.h"
#include "gui/CwSharedResources.h"
#include "shells/protools/RtasControlValue.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "platform/protools/protools_host.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "tests/shells/protools/RtasTestHost.h"
#include "tests/support/TestDesktop.h"
#include "tools/skin/KvEditorLayout.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinMarker.h"

namespace {

using kvlayout::kOutputKnob;
using kvlayout::kOutputMeterL;
using ptsim::Gesture;

constexpr int kEditorWidth = 783;
constexpr int kEditorHeight = 465;
constexpr int kOutputControl = kKvOutputLevel + 2;

class RtasProductEditorTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    module_ = LoadRtasModule();
    ASSERT_NE(module_->Group(), nullptr) << module_->Error();
    type_ = module_->FindEffectType(PtFourCharCode("vnSR"));
    ASSERT_NE(type_, nullptr);
  }
  void TearDown() override {
    module_.reset();
    EXPECT_EQ(desktop::LiveWindowCount(), 0);
    DesktopTest::TearDown();
  }

  std::unique_ptr<ptsim::Instance> NewInstance() {
    auto instance = ptsim::Instance::Create(*type_);
    EXPECT_TRUE(instance);
    return instance;
  }
  static void UseImages() { WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", KV_IMAGE_DIR); }

  // The image and frame the pixel at (x, y) of window shows, by its marker; 0, 0 for none.
  static std::pair<int, int> MarkerAt(HWND window, int x, int y) {
    const COLORREF pixel = desktop::WindowPixel(window, x, y);
    int id = 0;
    int frame = 0;
    if (!KvDecodeMarker((GetRValue(pixel) << 16) | (GetGValue(pixel) << 8) | GetBValue(pixel), &id, &frame))
      return {0, 0};
    return {id, frame};
  }
  // The frame of the output knob's dial on screen (its marker sits at 22, 8 of a frame).
  static int OutputDialFrame(HWND editor) {
    const auto [id, frame] = MarkerAt(editor, kOutputKnob.left + 22, kOutputKnob.top + 8);
    return id == KvFindSkinImage("Vornhelm_STANDARDS_dial.png")->id ? frame : -1;
  }
  // Drags the output knob up by pixels, as a person does.
  static void DragOutputKnob(HWND editor, int pixels) {
    const POINT from = desktop::ScreenPoint(editor, kOutputKnob.left + 20, kOutputKnob.top + 30);
    desktop::MouseDown(desktop::MouseButton::Left, from.x, from.y);
    for (int step = 1; step <= 4; ++step) desktop::MouseMove(from.x, from.y - pixels * step / 4);
    desktop::MouseUp(desktop::MouseButton::Left, from.x, from.y - pixels);
  }

  // The output level's range, from the product's own effect.
  static double OutputMin() { return ParamRange().first; }
  static double OutputMax() { return ParamRange().second; }
  static std::pair<double, double> ParamRange() {
    VnFxHostC host(gPlugin);
    float min = 0.0f;
    float max = 0.0f;
    if (host.Open()) {
      host.GetEffect()->GetMin(host.MapParamIndex(kKvOutputLevel), &min);
      host.GetEffect()->GetMax(host.MapParamIndex(kKvOutputLevel), &max);
    }
    return {min, max};
  }
  // The level in dB of the left output for a quiet 1 kHz sine, once any ramp has settled.
  static double OutputLevelDb(ptsim::Instance& instance) {
    constexpr int kFrames = 256;
    Channels sine(2, Signal(kFrames * 40));
    for (size_t i = 0; i < sine[0].size(); ++i)
      sine[0][i] = sine[1][i] = static_cast<float>(0.05 * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / 44100.0));
    const Channels out = RenderRealTime(instance, sine, {}, kFrames);
    double sum = 0.0;
    const size_t from = out[0].size() / 2;
    for (size_t i = from; i < out[0].size(); ++i) sum += static_cast<double>(out[0][i]) * out[0][i];
    return 10.0 * std::log10(sum / static_cast<double>(out[0].size() - from));
  }

  std::unique_ptr<ptsim::Module> module_;
  CEffectType* type_ = nullptr;
};

TEST_F(RtasProductEditorTest, OpensTheChannelStripEditorAndShowsTheMeters) {
  UseImages();
  auto instance = NewInstance();
  const PtRect16 rect = instance->EditorRect();
  EXPECT_EQ(rect.right - rect.left, kEditorWidth);
  EXPECT_EQ(rect.bottom - rect.top, kEditorHeight);
  ASSERT_TRUE(instance->OpenEditor(0, 100));
  EXPECT_TRUE(desktop::MessageBoxes().empty());
  HWND editor = instance->EditorWindow();
  RECT r{};
  GetWindowRect(editor, &r);
  POINT origin{0, 0};
  ClientToScreen(instance->PlugInWindow(), &origin);
  EXPECT_EQ(r.top - origin.y, 100 - 32);
  // The output knob at 0 dB shows frame 65 of the dial, before any idle.
  EXPECT_EQ(OutputDialFrame(editor), 65);

  const int meterId = KvFindSkinImage("Vornhelm_QX_OUTPUTmeter.png")->id;
  auto stripShownAt = [&](int y) { return MarkerAt(editor, kOutputMeterL.left, y).first == meterId; };
  EXPECT_FALSE(stripShownAt(222));
  // Audio into the strip, the host's idle calls with its clock: the meters read the effect.
  Channels sine(2, Signal(256));
  for (int i = 0; i < 256; ++i) sine[0][i] = sine[1][i] = 0.5f * std::sin(2 * M_PI * 1000.0 * i / 44100.0);
  for (int tick = 0; tick < 5; ++tick) {
    for (int block = 0; block < 20; ++block) RenderRealTime(*instance, sine, {}, 256);
    instance->Idle(100);
  }
  EXPECT_TRUE(stripShownAt(222));
  EXPECT_FALSE(stripShownAt(110));

  // The control under the output knob is the output level's.
  EXPECT_EQ(instance->ControlAtPoint(kOutputKnob.left + 20, kOutputKnob.top + 30), kOutputControl);
  instance->CloseEditor();
}

TEST_F(RtasProductEditorTest, AKnobDragIsOneTouchAndReachesTheHostControl) {
  UseImages();
  auto instance = NewInstance();
  ASSERT_TRUE(instance->OpenEditor());
  HWND editor = instance->EditorWindow();
  instance->ClearGestures();
  const int before = instance->Process().GetControlValue(kOutputControl);
  const double levelBefore = OutputLevelDb(*instance);
  DragOutputKnob(editor, 40);
  const std::vector<Gesture> gestures = instance->Gestures();
  ASSERT_GE(gestures.size(), 3u);
  EXPECT_EQ(gestures.front(), (Gesture{Gesture::kTouch, kOutputControl, 0}));
  EXPECT_EQ(gestures.back(), (Gesture{Gesture::kRelease, kOutputControl, 0}));
  for (size_t i = 1; i + 1 < gestures.size(); ++i) {
    EXPECT_EQ(gestures[i].kind, Gesture::kWrite) << i;
    EXPECT_EQ(gestures[i].control, kOutputControl) << i;
  }
  const int after = instance->Process().GetControlValue(kOutputControl);
  EXPECT_GT(after, before);
  EXPECT_EQ(gestures[gestures.size() - 2].value, after);
  desktop::PumpMessages();
  EXPECT_GT(OutputDialFrame(editor), 65);
  // The effect plays at the level the host control now holds.
  const double gainDb = ControlValueToUnits(after, OutputMin(), OutputMax()) -
                        ControlValueToUnits(before, OutputMin(), OutputMax());
  ASSERT_GT(gainDb, 1.0);
  EXPECT_NEAR(OutputLevelDb(*instance) - levelBefore, gainDb, 0.05);

  // The host's automation moves the knob back.
  instance->Automate(kOutputControl, before);
  instance->Idle(100);
  EXPECT_EQ(OutputDialFrame(editor), 65);
  instance->CloseEditor();
}

TEST_F(RtasProductEditorTest, MissingImagesShowResourceError) {
  // No "GuiPath": no image can be read.
  auto instance = NewInstance();
  const PtRect16 rect = instance->EditorRect();
  EXPECT_EQ(rect.right - rect.left, 0);
  EXPECT_EQ(rect.bottom - rect.top, 0);
  ASSERT_EQ(desktop::MessageBoxes().size(), 1u);
  EXPECT_EQ(desktop::MessageBoxes()[0].caption, "Resource error");
  EXPECT_FALSE(instance->OpenEditor());
}

TEST_F(RtasProductEditorTest, TwoInstancesWithEditorsOpenEachReachTheirOwnProcess) {
  UseImages();
  auto first = NewInstance();
  auto second = NewInstance();
  ASSERT_TRUE(first->OpenEditor());
  ASSERT_TRUE(second->OpenEditor());
  // Side by side on the screen, each editor driven through its own window.
  MoveWindow(second->PlugInWindow(), 1000, 500, kEditorWidth, kEditorHeight, TRUE);
  const int start = first->Process().GetControlValue(kOutputControl);
  DragOutputKnob(second->EditorWindow(), 40);
  EXPECT_GT(second->Process().GetControlValue(kOutputControl), start);
  EXPECT_EQ(first->Process().GetControlValue(kOutputControl), start);
  EXPECT_TRUE(first->Gestures().empty());
  DragOutputKnob(first->EditorWindow(), -40);
  EXPECT_LT(first->Process().GetControlValue(kOutputControl), start);
  EXPECT_GT(second->Process().GetControlValue(kOutputControl), start);
  // Deleting an instance with its editor still attached leaves no window of it.
  HWND window = second->PlugInWindow();
  second->DeleteProcess();
  EXPECT_TRUE(desktop::ChildWindows(window).empty());
  first->CloseEditor();
}

// In-process, the shell's own objects are at hand: a drag on the output knob reaches the host
// control, the effect and the preset manager, and is one undo step.
TEST_F(RtasProductEditorTest, InProcessADragReachesTheControlTheEffectAndThePresetManager) {
  UseImages();
  auto type = MakeType(kPtRealTime, 1, 1);
  auto instance = MakeInstance(*type);
  CTemplateProcessAS& shell = Shell(*instance);
  ASSERT_TRUE(instance->OpenEditor());
  CwFrame* frame = shell.GetEditorFrame();
  VnPresetMgr* presets = shell.GetHost()->GetPresetMgr();
  // The product's preset frame took the instance's preset manager.
  EXPECT_EQ(frame->presetMgr, presets);
  EXPECT_EQ(instance->ControlAtPoint(kOutputKnob.left + 20, kOutputKnob.top + 30), kOutputControl);

  instance->ClearGestures();
  DragOutputKnob(instance->EditorWindow(), 40);
  const std::vector<Gesture> gestures = instance->Gestures();
  ASSERT_GE(gestures.size(), 3u);
  EXPECT_EQ(gestures.front(), (Gesture{Gesture::kTouch, kOutputControl, 0}));
  EXPECT_EQ(gestures.back(), (Gesture{Gesture::kRelease, kOutputControl, 0}));
  float value = 0.0f;
  shell.GetHost()->GetParamValue(kKvOutputLevel, &value);
  EXPECT_GT(value, 1.0f);
  EXPECT_EQ(presets->GetValue(kKvOutputLevel), value);
  EXPECT_EQ(shell.GetControlValue(kOutputControl), UnitsToControlValue(value, OutputMin(), OutputMax()));
  presets->Undo();
  shell.GetHost()->GetParamValue(kKvOutputLevel, &value);
  EXPECT_EQ(value, gPlugin->desc->factoryPresets[0].values[kKvOutputLevel]);

  instance->CloseEditor();

  // Images missing (a folder without them, and none loaded before): "Resource error", an empty
  // rectangle, the flag cleared.
  WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", root_.File("nothing").c_str());
  CwResetGuiStateForTests();
  auto other = MakeInstance(*type);
  const PtRect16 rect = other->EditorRect();
  EXPECT_EQ(rect.right - rect.left, 0);
  EXPECT_EQ(rect.bottom - rect.top, 0);
  EXPECT_EQ(gGuiLoadFailed, 0);
  ASSERT_EQ(desktop::MessageBoxes().size(), 1u);
  EXPECT_EQ(desktop::MessageBoxes()[0].caption, "Resource error");
}

}  // namespace
