// The product's own editor as a VST 2 host opens it from the built module: the whole channel
// strip editor in the host's window, fed by the idle calls while audio runs.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/util/VnRegistry.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "gui/CwPresetToolbarLayout.h"
#include "platform/vst/vst_host.h"
#include "platform/win32/desktop.h"
#include "platform/win32/dialog_host.h"
#include "platform/win32/menu_host.h"
#include "tests/shells/vst/VstTestHost.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinMarker.h"

namespace {

class VstProductEditorTest : public DesktopTest {};

// The Output control: its dial (marker at 22, 8 of a frame) over its value read-out.
constexpr int kOutputX = 709, kOutputY = 291;
constexpr int kOutputTextX = kOutputX + 22, kOutputTextY = kOutputY + 41;

// The frame the Output dial shows in the editor window, or -1.
int OutputDialFrame(HWND editor) {
  const COLORREF pixel = desktop::WindowPixel(editor, kOutputX + 22, kOutputY + 8);
  int id = 0, frame = -1;
  if (!KvDecodeMarker((GetRValue(pixel) << 16) | (GetGValue(pixel) << 8) | GetBValue(pixel), &id, &frame)) return -1;
  return id == KvFindSkinImage("Vornhelm_STANDARDS_dial.png")->id ? frame : -1;
}

// Value `index`, in units, of the user preset `name` in the user preset file under `root`;
// NaN when the file or the preset is not there.
float SavedPresetValue(const std::string& root, const std::string& name, int index) {
  std::ifstream file(root + "/AppData/Vornhelm/Kelvarine 5 Presets.txt");
  std::string line;
  const std::string header = "preset name = \"" + name + "\"";
  while (std::getline(file, line) && line.compare(0, header.size(), header) != 0) {
  }
  std::vector<float> values;
  while (static_cast<int>(values.size()) <= index && std::getline(file, line)) {
    std::istringstream numbers(line.substr(0, line.find(';')));
    float value = 0.0f;
    while (numbers >> value) values.push_back(value);
  }
  return static_cast<int>(values.size()) > index ? values[static_cast<size_t>(index)] : std::nanf("");
}

// The built product module as a host holds it, with the editor's images found and a host
// window to open the editor in.
class VstProductModuleEditorTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", KV_IMAGE_DIR);
    parent_ = desktop::CreateHostWindow(900, 600);
    vst_ = std::make_unique<VstInstance>("Kelvarine_5.so");
    ASSERT_NE(vst_->effect, nullptr) << vst_->module->Error();
    host().Start(44100.0f, 256);
  }
  void TearDown() override {
    vst_.reset();
    // The module is gone with everything it made.
    EXPECT_TRUE(desktop::ChildWindows(parent_).empty());
    EXPECT_EQ(desktop::ActiveTimerCount(), 0);
    EXPECT_FALSE(vsthost::Module::IsInProcess(VstModulePath("Kelvarine_5.so")));
    DesktopTest::TearDown();
  }
  vsthost::Host& host() { return *vst_->host; }
  bool Open() { return host().Dispatch(effEditOpen, 0, 0, parent_) == 1; }
  HWND Editor() const {
    const std::vector<HWND> children = desktop::ChildWindows(parent_);
    return children.size() == 1 ? children[0] : nullptr;
  }
  POINT At(int x, int y) const { return desktop::ScreenPoint(Editor(), x, y); }
  // The host's record of whole gestures over parameter index, each a begin, automation and
  // an end; how many there were.
  static int ExpectGestures(const std::vector<vsthost::HostEvent>& events, int index) {
    int gestures = 0;
    bool open = false;
    for (size_t i = 0; i < events.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(events[i].index, index);
      if (events[i].opcode == audioMasterBeginEdit) {
        EXPECT_FALSE(open);
        open = true;
      } else if (events[i].opcode == audioMasterEndEdit) {
        EXPECT_TRUE(open);
        EXPECT_EQ(events[i - 1].opcode, audioMasterAutomate);
        open = false;
        ++gestures;
      } else {
        EXPECT_EQ(events[i].opcode, audioMasterAutomate);
        EXPECT_TRUE(open);
      }
    }
    EXPECT_FALSE(open);
    return gestures;
  }

  std::unique_ptr<VstInstance> vst_;
  HWND parent_ = nullptr;
};

TEST_F(VstProductEditorTest, OpensTheChannelStripEditor) {
  WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", KV_IMAGE_DIR);
  HWND parent = desktop::CreateHostWindow(900, 600);
  {
    VstInstance vst("Kelvarine_5.so");
    ASSERT_NE(vst.effect, nullptr) << vst.module->Error();
    vsthost::Host& host = *vst.host;
    host.Start(44100.0f, 256);
    ERect* rect = nullptr;
    host.Dispatch(effEditGetRect, 0, 0, &rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 783);
    EXPECT_EQ(rect->bottom - rect->top, 465);
    ASSERT_EQ(host.Dispatch(effEditOpen, 0, 0, parent), 1);
    EXPECT_TRUE(desktop::MessageBoxes().empty());
    const std::vector<HWND> children = desktop::ChildWindows(parent);
    ASSERT_EQ(children.size(), 1u);
    HWND editor = children[0];
    const int meterId = KvFindSkinImage("Vornhelm_QX_OUTPUTmeter.png")->id;
    // The left output bar's strip carries a marker in its first column on every row.
    auto stripShownAt = [&](int y) {
      const COLORREF pixel = desktop::WindowPixel(editor, 704, y);
      int id = 0, row = 0;
      return KvDecodeMarker((GetRValue(pixel) << 16) | (GetGValue(pixel) << 8) | GetBValue(pixel), &id, &row) &&
             id == meterId;
    };
    EXPECT_FALSE(stripShownAt(222));

    // Audio into the strip, the host's idle calls: the meters read the effect.
    VstBuffers b(256);
    b.Sine(0, 1000.0, 0.5);
    b.Sine(1, 1000.0, 0.5);
    for (int tick = 0; tick < 5; ++tick) {
      for (int block = 0; block < 20; ++block) host.ProcessReplacing(b.inPtr.data(), b.outPtr.data(), 256);
      desktop::AdvanceClock(100);
      host.Dispatch(effEditIdle, 0, 0, nullptr);
    }
    // The output knob at 0 dB shows frame 65 of the dial (its marker sits at 22, 8 of a frame).
    const COLORREF pixel = desktop::WindowPixel(editor, 709 + 22, 291 + 8);
    const uint32_t rgb = (GetRValue(pixel) << 16) | (GetGValue(pixel) << 8) | GetBValue(pixel);
    int id = 0, frame = 0;
    ASSERT_TRUE(KvDecodeMarker(rgb, &id, &frame));
    EXPECT_EQ(id, KvFindSkinImage("Vornhelm_STANDARDS_dial.png")->id);
    EXPECT_EQ(frame, 65);
    // A -6 dB sine lights the left output bar to just over half its height (-6 dB lies at 4/7
    // of the output scale): lit 50 rows up, dark near the top.
    EXPECT_TRUE(stripShownAt(222));
    EXPECT_FALSE(stripShownAt(110));
    host.Dispatch(effEditClose, 0, 0, nullptr);
  }
  EXPECT_TRUE(desktop::ChildWindows(parent).empty());
}

// A person at the editor of the loaded module: a drag on the Output dial and a value typed
// into its read-out reach the host as gestures; the editor closes and opens again on the same
// settings, showing a value the host set while it was closed.
TEST_F(VstProductModuleEditorTest, DraggedTypedIntoClosedAndReopened) {
  ASSERT_TRUE(Open());
  HWND editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(OutputDialFrame(editor), 65);  // 0 dB

  // Up the dial: the value rises with every move, and the host sees one gesture.
  host().ClearEvents();
  POINT p = At(kOutputX + 22, kOutputY + 18);
  desktop::MouseDown(desktop::MouseButton::Left, p.x, p.y);
  desktop::MouseMove(p.x, p.y - 10);
  desktop::MouseMove(p.x, p.y - 20);
  desktop::MouseUp(desktop::MouseButton::Left, p.x, p.y - 20);
  std::vector<vsthost::HostEvent> events = host().Events();
  EXPECT_EQ(ExpectGestures(events, kKvOutputLevel), 1);
  ASSERT_GE(events.size(), 4u);
  EXPECT_GT(events[1].value, 0.5f);
  EXPECT_GT(events[2].value, events[1].value);
  EXPECT_FLOAT_EQ(host().GetParameter(kKvOutputLevel), events[events.size() - 2].value);
  host().Dispatch(effEditIdle);
  EXPECT_GT(OutputDialFrame(editor), 65);

  // A double click on the read-out takes typed text through the module's hidden text entry.
  host().ClearEvents();
  p = At(kOutputTextX, kOutputTextY);
  desktop::DoubleClick(desktop::MouseButton::Left, p.x, p.y);
  EXPECT_EQ(desktop::WindowText(GetFocus()), "Vornhelm VST TextEdit Window");
  desktop::TypeText("-6");
  desktop::PressKey(VK_RETURN);
  // One typed value is one gesture, carrying the typed value.
  events = host().Events();
  EXPECT_EQ(ExpectGestures(events, kKvOutputLevel), 1);
  EXPECT_EQ(events.size(), 3u);
  for (const vsthost::HostEvent& e : events) {
    if (e.opcode == audioMasterAutomate) {
      EXPECT_FLOAT_EQ(e.value, NormalizedFor(kKvOutputLevel, -6.0f));
    }
  }
  EXPECT_EQ(host().ParamDisplay(kKvOutputLevel).substr(0, 4), "-6.0");
  UpdateWindow(editor);
  const int sixDown = OutputDialFrame(editor);
  EXPECT_LT(sixDown, 65);

  host().Dispatch(effEditClose);
  EXPECT_TRUE(desktop::ChildWindows(parent_).empty());
  EXPECT_EQ(desktop::ActiveTimerCount(), 0);
  // Set by the host while closed: the reopened editor shows it at once.
  host().SetParameter(kKvOutputLevel, NormalizedFor(kKvOutputLevel, 0.0f));
  ASSERT_TRUE(Open());
  ASSERT_NE(Editor(), nullptr);
  EXPECT_NE(Editor(), editor);
  EXPECT_EQ(OutputDialFrame(Editor()), 65);
  host().SetParameter(kKvOutputLevel, NormalizedFor(kKvOutputLevel, -6.0f));
  host().Dispatch(effEditIdle);
  EXPECT_EQ(OutputDialFrame(Editor()), sixDown);
  host().Dispatch(effEditClose);
}

// The host deletes the effect in the middle of a drag on its open editor: no window and no
// timer are left, the mouse is free, and the host's gesture was closed.
TEST_F(VstProductModuleEditorTest, DeletingTheEffectWithItsEditorOpenLeavesNoWindow) {
  ASSERT_TRUE(Open());
  host().ClearEvents();
  const POINT p = At(kOutputX + 22, kOutputY + 18);
  desktop::MouseDown(desktop::MouseButton::Left, p.x, p.y);
  desktop::MouseMove(p.x, p.y - 10);
  EXPECT_NE(GetCapture(), nullptr);
  host().Close();
  EXPECT_TRUE(desktop::ChildWindows(parent_).empty());
  EXPECT_EQ(desktop::ActiveTimerCount(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  const std::vector<vsthost::HostEvent> events = host().Events();
  EXPECT_EQ(ExpectGestures(events, kKvOutputLevel), 1);
  EXPECT_GE(events.size(), 3u);
  desktop::MouseUp(desktop::MouseButton::Left, p.x, p.y - 10);

  // A new instance of the module opens an editor of its own.
  ASSERT_NE(host().Instantiate(vst_->module->Entry()), nullptr);
  host().Start(44100.0f, 256);
  EXPECT_TRUE(Open());
  EXPECT_NE(Editor(), nullptr);
}

// A popup menu and a dialog run their modal loops inside one of the editor's window messages.
// What another thread sends meanwhile reaches the editor at the ticks that come inside the loop
// (the window's own timer, or the host's idle), and the preset saved from the dialog holds it.
TEST_F(VstProductModuleEditorTest, ValuesSentWhileAMenuOrADialogIsOpenAreShownAndSaved) {
  ASSERT_TRUE(Open());
  HWND editor = Editor();
  ASSERT_NE(editor, nullptr);
  CwPresetToolbarLayout toolbar;
  CwMakePresetToolbarLayout(gKelvarineDesc.name, gKelvarineDesc.uniqueId, &toolbar);
  const CwRect& presetMenu = toolbar.rows[kCwToolbarPresetMenu].rect;
  auto clickPresetMenu = [&] {
    desktop::AdvanceClock(600);  // no double click with the last one
    const POINT p = At((presetMenu.left + presetMenu.right) / 2, (presetMenu.top + presetMenu.bottom) / 2);
    desktop::Click(desktop::MouseButton::Left, p.x, p.y);
  };
  ASSERT_EQ(OutputDialFrame(editor), 65);  // 0 dB

  enum class Loop { Menu, Dialog };
  const struct {
    Loop loop;
    const char* what;
    float units;
  } kCases[] = {
      {Loop::Menu, "the preset menu, its window's timer ticking", -9.0f},
      {Loop::Dialog, "the Save As dialog, the host idling", -6.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const int frameBefore = OutputDialFrame(editor);
    int frameInLoop = -1;
    auto whileOpen = [&] {
      std::thread automation([&] { host().SetParameter(kKvOutputLevel, NormalizedFor(kKvOutputLevel, c.units)); });
      automation.join();
      if (c.loop == Loop::Menu) {
        desktop::AdvanceClock(300);
      } else {
        host().Dispatch(effEditIdle);
      }
      frameInLoop = OutputDialFrame(editor);
    };
    if (c.loop == Loop::Menu) {
      desktop::BrowseNextMenu([&] {
        whileOpen();
        desktop::QueueMenuDismiss();
      });
    } else {
      desktop::QueueMenuAnswerByText({"Save As..."});
      desktop::QueueDialogAnswer(
          desktop::DialogAnswer().Call([&](HWND) { whileOpen(); }).Type("Held Open").Press(IDOK));
    }
    clickPresetMenu();
    EXPECT_NE(frameInLoop, frameBefore);
    // What the editor shows of that value once the loop is over.
    host().Dispatch(effEditIdle);
    EXPECT_EQ(frameInLoop, OutputDialFrame(editor));
  }
  ASSERT_EQ(desktop::Dialogs().size(), 1u);
  EXPECT_EQ(desktop::Dialogs()[0].result, IDOK);
  EXPECT_NEAR(SavedPresetValue(root_.path(), "Held Open", kKvOutputLevel), -6.0f, 1e-3f);
}

}  // namespace
