// The property page in-process: the property-page protocol a host's frame follows, the editor
// window it makes in the host's window, and the roads between the editor, the filter and the
// host's automation.
#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "common/util/VnGlobals.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "gui/CwBitmap.h"
#include "platform/com/task_memory_host.h"
#include "platform/win32/desktop.h"
#include "shells/directx/DxModule.h"
#include "tests/shells/directx/DxPageFixture.h"

namespace {

using dxhost::AudioType;

std::string Text(const WCHAR* wide) {
  std::string text;
  while (wide && *wide) text += static_cast<char>(*wide++);
  return text;
}

std::string Index(int index) { return std::to_string(index); }

// Answers IMediaParams and IMediaParamsUICallback of a real filter but not IDxFilter, as an
// object of another plug-in in the same property frame might.
class PartialObject final : public IUnknown {
 public:
  explicit PartialObject(IUnknown* filter) : filter_(filter) { filter_->AddRef(); }
  ~PartialObject() { filter_->Release(); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IMediaParams || iid == IID_IMediaParamsUICallback) return filter_->QueryInterface(iid, object);
    if (iid == IID_IUnknown) {
      *object = this;
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

 private:
  IUnknown* filter_;
};

// The product with the probe editor, whose editor fails in a chosen way.
class FailingEditorPlugin : public VnKelvarinePluginC {
 public:
  enum class Failure { NoEditor, ImagesMissing };
  FailingEditorPlugin(CallLog* log, Failure failure) : VnKelvarinePluginC(&gKelvarineDesc), log_(log), failure_(failure) {}
  CwFrame* CreateEditor() override {
    if (failure_ == Failure::NoEditor) return nullptr;
    gGuiLoadFailed = 1;  // as the bitmap loader does when an image cannot be read
    return NewVstProbeEditor(log_);
  }

 private:
  CallLog* log_;
  Failure failure_;
};

class CsDxPropPageTest : public DxPageTest {
 protected:
  // References the filter holds now (asked through one AddRef and Release).
  ULONG FilterReferences() {
    IBaseFilter* filter = filter_;
    filter->AddRef();
    return filter->Release();
  }
};

TEST_F(CsDxPropPageTest, AnswersOnlyThePropertyPageInterface) {
  struct Case {
    const char* name;
    IID iid;
    bool answered;
  };
  const Case cases[] = {
      {"IUnknown", IID_IUnknown, true},        {"IPropertyPage", IID_IPropertyPage, true},
      {"IDxFilter", IID_IDxFilter, false},     {"IMediaParams", IID_IMediaParams, false},
      {"IPersist", IID_IPersist, false},       {"IClassFactory", IID_IClassFactory, false},
      {"IBaseFilter", IID_IBaseFilter, false},
  };
  for (const Case& c : cases) {
    void* object = reinterpret_cast<void*>(1);
    const HRESULT hr = page_->QueryInterface(c.iid, &object);
    EXPECT_EQ(hr, c.answered ? S_OK : E_NOINTERFACE) << c.name;
    if (c.answered) {
      // One identity: every answer is the IPropertyPage part.
      EXPECT_EQ(object, static_cast<void*>(page_)) << c.name;
      static_cast<IUnknown*>(object)->Release();
    } else {
      EXPECT_EQ(object, nullptr) << c.name;
    }
  }
}

TEST_F(CsDxPropPageTest, DescribesItselfAsSettingsOfTheEditorsSize) {
  PROPPAGEINFO info{};
  info.cb = 12345;  // left as the caller set it
  ASSERT_EQ(page_->GetPageInfo(&info), S_OK);
  EXPECT_EQ(Text(info.pszTitle), "Settings");
  IMalloc* allocator = nullptr;
  ASSERT_EQ(CoGetMalloc(1, &allocator), S_OK);
  EXPECT_EQ(allocator->GetSize(info.pszTitle), 256u);
  allocator->Release();
  EXPECT_EQ(info.size.cx, 783);
  EXPECT_EQ(info.size.cy, 465);
  EXPECT_EQ(info.pszDocString, nullptr);
  EXPECT_EQ(info.pszHelpFile, nullptr);
  EXPECT_EQ(info.dwHelpContext, 0u);
  EXPECT_EQ(info.cb, 12345u);
  CoTaskMemFree(info.pszTitle);

  EXPECT_EQ(page_->GetPageInfo(nullptr), E_POINTER);
  // No allocator, then no block: nothing is handed out.
  struct Case {
    int passing;
    HRESULT hr;
  };
  for (const Case& c : {Case{0, E_FAIL}, Case{1, E_OUTOFMEMORY}}) {
    const long blocks = com::OutstandingTaskMemoryBlocks();
    PROPPAGEINFO failed{};
    com::FailTaskMemoryAfter(c.passing);
    EXPECT_EQ(page_->GetPageInfo(&failed), c.hr) << c.passing;
    com::StopFailingTaskMemory();
    EXPECT_EQ(failed.pszTitle, nullptr);
    EXPECT_EQ(com::OutstandingTaskMemoryBlocks(), blocks);
  }
}

TEST_F(CsDxPropPageTest, HoldsOneSiteAtATime) {
  // The fixture's site is held.
  EXPECT_EQ(site_->References(), 2u);
  dxhost::PageSite* other = dxhost::PageSite::Create();
  EXPECT_EQ(page_->SetPageSite(other), E_UNEXPECTED);
  EXPECT_EQ(other->References(), 1u);
  EXPECT_EQ(page_->SetPageSite(nullptr), S_OK);
  EXPECT_EQ(site_->References(), 1u);
  EXPECT_EQ(page_->SetPageSite(nullptr), E_UNEXPECTED);
  EXPECT_EQ(page_->SetPageSite(other), S_OK);
  EXPECT_EQ(page_->SetPageSite(nullptr), S_OK);
  EXPECT_EQ(other->Release(), 0u);
}

TEST_F(CsDxPropPageTest, BindsOnlyAnObjectWithAllThreeInterfaces) {
  IUnknown* filter = static_cast<IBaseFilter*>(filter_);
  PartialObject partial(filter);
  const ULONG alone = FilterReferences();
  const RECT at{0, 0, 300, 200};

  // An object without IDxFilter is passed over, and nothing of it is kept.
  IUnknown* onlyPartial[] = {&partial};
  EXPECT_EQ(page_->SetObjects(1, onlyPartial), S_OK);
  EXPECT_EQ(FilterReferences(), alone);
  EXPECT_EQ(page_->Activate(host_, &at, FALSE), E_UNEXPECTED);
  EXPECT_EQ(Editor(), nullptr);

  // The first object that has all three is bound; the rest are ignored.
  IUnknown* mixed[] = {nullptr, &partial, filter, &partial};
  EXPECT_EQ(page_->SetObjects(4, mixed), S_OK);
  EXPECT_EQ(FilterReferences(), alone + 3);  // IMediaParams, the UI callback and IDxFilter
  ASSERT_EQ(page_->Activate(host_, &at, FALSE), S_OK);
  ASSERT_EQ(page_->Deactivate(), S_OK);

  // Binding again lets the old binding go first.
  IUnknown* same[] = {filter};
  EXPECT_EQ(page_->SetObjects(1, same), S_OK);
  EXPECT_EQ(FilterReferences(), alone + 3);

  // Count 0 unbinds; a missing array with a count is refused.
  EXPECT_EQ(page_->SetObjects(0, nullptr), S_OK);
  EXPECT_EQ(FilterReferences(), alone);
  EXPECT_EQ(page_->SetObjects(1, nullptr), E_POINTER);

  // Bound while active, the editor refreshes itself; unbound, the filter no longer tells the
  // page anything: a preset load reaches no editor.
  ASSERT_EQ(page_->SetObjects(1, same), S_OK);
  ASSERT_EQ(page_->Activate(host_, &at, FALSE), S_OK);
  log_.Clear();
  ASSERT_EQ(page_->SetObjects(1, same), S_OK);
  EXPECT_TRUE(Logged("fader notify 106 arg 0"));
  EXPECT_TRUE(Logged("fader notify 1 arg 0"));
  ASSERT_EQ(page_->SetObjects(0, nullptr), S_OK);
  log_.Clear();
  ASSERT_EQ(filter_->LoadPreset(3), S_OK);
  EXPECT_EQ(log_.Count("fader"), 0);
}

TEST_F(CsDxPropPageTest, ActivationMakesTheEditorWindowAndDeactivationTakesItAway) {
  const RECT at{10, 20, 500, 400};
  ASSERT_EQ(page_->SetObjects(1, std::vector<IUnknown*>{static_cast<IBaseFilter*>(filter_)}.data()), S_OK);
  EXPECT_EQ(page_->Activate(host_, nullptr, FALSE), E_POINTER);
  EXPECT_EQ(Editor(), nullptr);
  ASSERT_EQ(page_->Activate(host_, &at, FALSE), S_OK);

  // The editor window: the host window's only child, as large as the frame, at the rect's
  // corner, shown; its one child the hidden text entry.
  HWND editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(desktop::ChildWindows(host_), std::vector<HWND>{editor});
  EXPECT_EQ(desktop::WindowClassName(editor), "VornhelmKelvarineWC");
  EXPECT_EQ(desktop::WindowText(editor), "Vornhelm DX Shell Window");
  EXPECT_EQ(GetWindowLongPtrA(editor, GWL_STYLE), static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
  RECT client{};
  GetClientRect(editor, &client);
  EXPECT_EQ(client.right, kProbeWidth);
  EXPECT_EQ(client.bottom, kProbeHeight);
  EXPECT_EQ(desktop::ScreenPoint(editor, 0, 0).x, desktop::ScreenPoint(host_, 10, 20).x);
  EXPECT_EQ(desktop::ScreenPoint(editor, 0, 0).y, desktop::ScreenPoint(host_, 10, 20).y);
  EXPECT_TRUE(IsWindowVisible(editor));
  HWND entry = pageObject_->GetTextEntry();
  EXPECT_EQ(desktop::ChildWindows(editor), std::vector<HWND>{entry});
  EXPECT_EQ(desktop::WindowClassName(entry), "EDIT");
  EXPECT_EQ(desktop::WindowText(entry), "Vornhelm VST TextEdit Window");
  EXPECT_EQ(GetWindowLongPtrA(entry, GWL_STYLE), static_cast<LONG_PTR>(WS_CHILD | WS_CLIPCHILDREN));
  GetClientRect(entry, &client);
  EXPECT_EQ(client.right, 40);
  EXPECT_EQ(client.bottom, 15);

  // The frame was opened with the page as both interfaces, then told that everything may
  // have changed: first the preset, then every control, then the frame itself.
  CwFrame* frame = pageObject_->GetFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetParamIFace(), static_cast<CwParamIFace*>(pageObject_));
  EXPECT_EQ(frame->GetGuiHostIFace(), static_cast<CwGuiHostIFace*>(pageObject_));
  EXPECT_EQ(frame->GetWindow(), editor);
  const std::vector<std::string> opening(log_.calls.begin(), log_.calls.begin() + 8);
  EXPECT_EQ(opening, (std::vector<std::string>{"frame openframe", "fader open", "entry open", "lamp open",
                                              "fader notify 106 arg 0", "entry notify 106 arg 0",
                                              "lamp notify 106 arg 0", "fader notify 1 arg 0"}));
  EXPECT_TRUE(Logged("frame child 1 arg 0 from -"));
  desktop::PumpMessages();
  EXPECT_EQ(desktop::WindowPixel(editor, 5, 5), RGB(0x20, 0x20, 0x20));
  EXPECT_EQ(desktop::WindowPixel(editor, 30, 30), RGB(0x20, 0x60, 0xC0));

  // A second activation makes nothing.
  log_.Clear();
  EXPECT_EQ(page_->Activate(host_, &at, FALSE), E_UNEXPECTED);
  EXPECT_EQ(desktop::ChildWindows(host_).size(), 1u);
  EXPECT_TRUE(log_.calls.empty());

  struct ShowCase {
    UINT command;
    HRESULT hr;
    bool visible;
  };
  for (const ShowCase& c : {ShowCase{SW_HIDE, S_OK, false}, ShowCase{SW_SHOW, S_OK, true}, ShowCase{SW_HIDE, S_OK, false},
                            ShowCase{SW_SHOWNORMAL, S_OK, true}, ShowCase{SW_MINIMIZE, E_INVALIDARG, true},
                            ShowCase{SW_SHOWMAXIMIZED, E_INVALIDARG, true}}) {
    EXPECT_EQ(page_->Show(c.command), c.hr) << c.command;
    EXPECT_EQ(IsWindowVisible(editor) != FALSE, c.visible) << c.command;
  }
  EXPECT_EQ(page_->Move(nullptr), E_POINTER);
  const RECT moved{30, 40, 230, 140};
  EXPECT_EQ(page_->Move(&moved), S_OK);
  EXPECT_EQ(desktop::ScreenPoint(editor, 0, 0).x, desktop::ScreenPoint(host_, 30, 40).x);
  GetClientRect(editor, &client);
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 100);

  // Deactivation: no window, no timer, no window class, and the frame's views are gone.
  ASSERT_EQ(page_->Deactivate(), S_OK);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_FALSE(IsWindow(entry));
  EXPECT_TRUE(desktop::ChildWindows(host_).empty());
  EXPECT_EQ(desktop::ActiveTimerCount(), 0);
  WNDCLASSEXA wc{};
  EXPECT_FALSE(GetClassInfoExA(gModuleInstance, "VornhelmKelvarineWC", &wc));
  EXPECT_TRUE(Logged("fader gone"));
  EXPECT_EQ(pageObject_->GetFrame(), nullptr);
  EXPECT_EQ(page_->Deactivate(), E_UNEXPECTED);

  // Activated again, with a new frame.
  log_.Clear();
  ASSERT_EQ(page_->Activate(host_, &at, FALSE), S_OK);
  EXPECT_TRUE(Logged("frame openframe"));
  EXPECT_NE(Editor(), nullptr);
  EXPECT_EQ(desktop::ChildWindows(host_).size(), 1u);
}

TEST_F(CsDxPropPageTest, AFailedActivationLeavesNothingBehind) {
  enum class Kind { NoEditor, ImagesMissing, UnknownParent };
  struct Case {
    const char* name;
    Kind kind;
    bool resourceError;
  };
  const Case cases[] = {{"no editor", Kind::NoEditor, false},
                        {"images missing", Kind::ImagesMissing, true},
                        {"unknown parent", Kind::UnknownParent, false}};
  for (const Case& c : cases) {
    FailingEditorPlugin failing(&log_, c.kind == Kind::NoEditor ? FailingEditorPlugin::Failure::NoEditor
                                                                : FailingEditorPlugin::Failure::ImagesMissing);
    DxSetModulePlugin(c.kind == Kind::UnknownParent ? static_cast<VnPluginC*>(&probePlugin_) : &failing);
    ReleasePage();
    MakePage();
    log_.Clear();
    desktop::ClearMessageBoxes();
    IUnknown* objects[] = {static_cast<IBaseFilter*>(filter_)};
    ASSERT_EQ(page_->SetObjects(1, objects), S_OK);
    const RECT at{0, 0, 300, 200};
    HWND parent = c.kind == Kind::UnknownParent ? reinterpret_cast<HWND>(0x4321) : host_;
    EXPECT_EQ(page_->Activate(parent, &at, FALSE), E_FAIL) << c.name;
    EXPECT_EQ(Editor(), nullptr) << c.name;
    EXPECT_TRUE(desktop::ChildWindows(host_).empty()) << c.name;
    EXPECT_EQ(desktop::ActiveTimerCount(), 0) << c.name;
    WNDCLASSEXA wc{};
    EXPECT_FALSE(GetClassInfoExA(gModuleInstance, "VornhelmKelvarineWC", &wc)) << c.name;
    // A frame that was made is deleted again.
    EXPECT_EQ(Logged("fader gone"), c.kind != Kind::NoEditor) << c.name;
    if (c.resourceError) {
      ASSERT_EQ(desktop::MessageBoxes().size(), 1u) << c.name;
      EXPECT_EQ(desktop::MessageBoxes()[0].caption, "Resource error");
      EXPECT_EQ(desktop::MessageBoxes()[0].text,
                "Cannot load Vornhelm graphics resource, please re-install plug-in with proper installer.");
      EXPECT_EQ(desktop::MessageBoxes()[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    } else {
      EXPECT_TRUE(desktop::MessageBoxes().empty()) << c.name;
    }
    ReleasePage();
    DxSetModulePlugin(&probePlugin_);
    MakePage();
  }
  // The next activation works.
  BindAndActivate();
  EXPECT_NE(Editor(), nullptr);
}

TEST_F(CsDxPropPageTest, AnEditorDragIsOneGestureOfTheHostWithoutAnyEnvelope) {
  BindAndActivate();
  hostUi_->Clear();
  EXPECT_EQ(page_->IsPageDirty(), S_FALSE);

  POINT p = At(50, 100);
  desktop::MouseDown(desktop::MouseButton::Left, p.x, p.y);
  p = At(50, 60);  // 40 pixels into the fader: 88 of its 128 steps
  desktop::MouseMove(p.x, p.y);
  p = At(50, -40);  // far above the window: the capture keeps the drag going
  desktop::MouseMove(p.x, p.y);
  desktop::MouseUp(desktop::MouseButton::Left, p.x, p.y);

  const std::string i = Index(kProbeFaderParam);
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{"begin " + i, "changed " + i + " 0.6875", "changed " + i + " 1",
                                                  "end " + i}));
  EXPECT_EQ(GetCapture(), nullptr);
  // The value is in the automation object and the effect, set directly: no envelope exists.
  MP_DATA value = 0.0f;
  ASSERT_EQ(Params()->GetParam(kProbeFaderParam, &value), S_OK);
  EXPECT_EQ(value, 1.0f);
  float effectValue = 0.0f;
  ASSERT_EQ(filter_->GetEffect()->GetNormalized(kProbeFaderParam, &effectValue), VnFxOk);
  EXPECT_EQ(effectValue, 1.0f);
  LONGLONG times[4];
  DWORD count = 99;
  ASSERT_EQ(filter_->MediaParams()->GetChangeTimes(0, LONGLONG{1} << 40, times, 4, &count), S_OK);
  EXPECT_EQ(count, 0u);

  EXPECT_EQ(page_->IsPageDirty(), S_OK);
  EXPECT_EQ(page_->Apply(), S_OK);
  EXPECT_EQ(page_->IsPageDirty(), S_FALSE);
}

TEST_F(CsDxPropPageTest, TypedTextReachesTheEditorThroughTheHiddenTextEntry) {
  BindAndActivate();
  POINT p = At(150, 30);
  desktop::Click(desktop::MouseButton::Left, p.x, p.y);
  HWND entry = pageObject_->GetTextEntry();
  EXPECT_EQ(GetFocus(), entry);  // the keyboard goes to the hidden child
  hostUi_->Clear();
  log_.Clear();

  desktop::TypeText("-6x");
  desktop::PressKey(VK_BACK);
  desktop::PressKey(VK_RETURN);

  EXPECT_TRUE(Logged("entry key 45"));
  EXPECT_TRUE(Logged("entry key 54"));
  EXPECT_TRUE(Logged("entry key 120"));
  EXPECT_TRUE(Logged("entry key " + std::to_string(CwKeyBackspace)));
  EXPECT_TRUE(Logged("entry key " + std::to_string(CwKeyEnter)));
  EXPECT_EQ(log_.Count("entry key"), 5);  // no character of Backspace or Enter besides the keys
  float expected = 0.0f;
  ASSERT_EQ(Dx()->ParseValueText(kProbeEntryParam, "-6", &expected), 0);
  const std::string i = Index(kProbeEntryParam);
  char value[32];
  std::snprintf(value, sizeof(value), "%g", static_cast<double>(expected));
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{"begin " + i, "changed " + i + " " + value, "end " + i}));
  EXPECT_NEAR(pageObject_->GetValue(kProbeEntryParam), -6.0f, 1e-4f);
  // The edit control itself never saw a key, and the keyboard went back to the editor.
  EXPECT_EQ(desktop::WindowText(entry), "Vornhelm VST TextEdit Window");
  EXPECT_EQ(GetFocus(), Editor());
  EXPECT_EQ(page_->IsPageDirty(), S_OK);

  // A click elsewhere while the entry has the focus: the focus goes before the click arrives.
  p = At(150, 30);
  desktop::Click(desktop::MouseButton::Left, p.x, p.y);
  log_.Clear();
  p = At(130, 110);
  desktop::Click(desktop::MouseButton::Left, p.x, p.y);
  const auto at = [&](const std::string& line) { return std::find(log_.calls.begin(), log_.calls.end(), line); };
  ASSERT_NE(at("entry focus-"), log_.calls.end());
  ASSERT_NE(at("lamp down 10,10"), log_.calls.end());
  EXPECT_LT(at("entry focus-"), at("lamp down 10,10"));
}

TEST_F(CsDxPropPageTest, FilterSideChangesReachTheEditorOnItsOwnThread) {
  BindAndActivate();
  auto* fader = dynamic_cast<CwCtlView*>(pageObject_->GetFrame()->GetChild(0));
  ASSERT_NE(fader, nullptr);
  const std::string changed = "fader notify 2 arg " + Index(kProbeFaderParam);
  Wait(100);
  log_.Clear();

  // The host sets a value: the editor hears of it at the next tick.
  ASSERT_EQ(Params()->SetParam(kProbeFaderParam, 0.25f), S_OK);
  EXPECT_FALSE(Logged(changed));
  Wait(100);
  EXPECT_EQ(CountLogged(changed), 1);
  EXPECT_EQ(fader->GetValue(), 0.25f);

  // An envelope played on the streaming thread: nothing reaches the editor there.
  ASSERT_EQ(Params()->SetTimeFormat(GUID_TIME_SAMPLES, 0), S_OK);
  MP_ENVELOPE_SEGMENT jump{0, 0, 0.75f, 0.75f, MP_CURVE_JUMP, MPF_ENVELOPE_STANDARD};
  ASSERT_EQ(Params()->AddEnvelope(kProbeFaderParam, 1, &jump), S_OK);
  ASSERT_EQ(graph_->Pause(), S_OK);
  ASSERT_EQ(graph_->Run(0), S_OK);
  log_.Clear();
  std::thread stream([&] {
    const std::string block = Bytes(Sine(256, 2, 440.0, 48000.0));
    for (int k = 0; k < 4; ++k) source_->Push(block.data(), static_cast<LONG>(block.size()));
  });
  stream.join();
  EXPECT_EQ(sink_->Samples().size(), 4u);
  EXPECT_TRUE(log_.calls.empty());
  Wait(100);
  EXPECT_EQ(CountLogged(changed), 1);
  EXPECT_EQ(fader->GetValue(), 0.75f);

  // A factory preset loaded on this thread is shown at once: the preset, every control, the
  // frame itself.
  log_.Clear();
  ASSERT_EQ(filter_->LoadPreset(5), S_OK);
  EXPECT_EQ(log_.calls.front(), "fader notify 106 arg 0");
  EXPECT_TRUE(Logged("fader notify 1 arg 0"));
  EXPECT_EQ(log_.calls.back(), "frame child 1 arg 0 from -");
  MP_DATA loaded = 0.0f;
  Params()->GetParam(kProbeFaderParam, &loaded);
  EXPECT_EQ(fader->GetValue(), loaded);

  // Loaded on another thread, it waits for the editor's next tick.
  log_.Clear();
  std::thread other([&] { filter_->LoadPreset(7); });
  other.join();
  EXPECT_FALSE(Logged("fader notify 1 arg 0"));
  Wait(100);
  EXPECT_TRUE(Logged("fader notify 106 arg 0"));
  EXPECT_TRUE(Logged("fader notify 1 arg 0"));
  Params()->GetParam(kProbeFaderParam, &loaded);
  EXPECT_EQ(fader->GetValue(), loaded);
}

TEST_F(CsDxPropPageTest, TheIdleTickComesAtMostEvery100Milliseconds) {
  for (uint32_t start : {0u, 0xFFFFFF00u}) {
    ReleasePage();
    desktop::SetTickCount(start);
    MakePage();
    BindAndActivate();
    HWND editor = Editor();
    log_.Clear();
    // Messages keep arriving every 10 ms; the tick still comes once per 100 ms.
    for (int step = 0; step < 60; ++step) {
      desktop::AdvanceClock(10);
      for (int k = 0; k < 5; ++k) SendMessageA(editor, WM_MOUSEMOVE, 0, MAKELPARAM(250, 190));
    }
    EXPECT_EQ(CountLogged("lamp notify 4 arg 0"), 6) << start;
  }
}

TEST_F(CsDxPropPageTest, TheEditorWindowTurnsMessagesIntoEditorEvents) {
  BindAndActivate();
  HWND editor = Editor();
  HWND entry = pageObject_->GetTextEntry();
  POINT p = At(150, 30);
  desktop::Click(desktop::MouseButton::Left, p.x, p.y);  // the entry holds the keyboard focus
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    const char* logged;  // null: nothing reaches a view
  };
  const Case cases[] = {
      {"mapped key", WM_KEYDOWN, VK_LEFT, 0, 0, "entry key 260"},
      {"other key", WM_KEYDOWN, 'A', 0, 1, nullptr},
      {"character", WM_CHAR, 'x', 0, 0, "entry key 120"},
      {"backspace character", WM_CHAR, 8, 0, 1, nullptr},
      {"tab character", WM_CHAR, 9, 0, 1, nullptr},
      {"enter character", WM_CHAR, 13, 0, 1, nullptr},
      {"erase", WM_ERASEBKGND, 0, 0, 1, nullptr},
      {"activate", WM_ACTIVATE, 1, 0, 0, nullptr},
      {"edit colour", WM_CTLCOLOREDIT, 0x55, reinterpret_cast<LPARAM>(entry), kProbeEditBrush, "entry notify 10 arg 0"},
      {"edit focus in", WM_COMMAND, MAKEWPARAM(0, EN_SETFOCUS), reinterpret_cast<LPARAM>(entry), 0,
       "entry notify 11 arg 0"},
      {"edit focus out", WM_COMMAND, MAKEWPARAM(0, EN_KILLFOCUS), reinterpret_cast<LPARAM>(entry), 0,
       "lamp notify 12 arg 0"},
      {"other command", WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), 0, 0, nullptr},
      {"left press while right held", WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(130, 110), 0, nullptr},
      {"right press", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(130, 110), 1, "lamp down 10,10"},
      {"right release", WM_RBUTTONUP, 0, MAKELPARAM(130, 110), 1, "lamp up 10,10"},
      {"double click", WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(130, 110), 1, "lamp down 10,10"},
      {"focus in", WM_SETFOCUS, 0, 0, 0, "lamp notify 11 arg 0"},
      {"unknown", WM_USER + 5, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    log_.Clear();
    EXPECT_EQ(SendMessageA(editor, c.message, c.wParam, c.lParam), c.result) << c.name;
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged)) << c.name;
    } else {
      EXPECT_TRUE(log_.calls.empty()) << c.name << ": " << (log_.calls.empty() ? "" : log_.calls[0]);
    }
  }
}

TEST_F(CsDxPropPageTest, TheHiddenTextEntryKeepsEveryKeyFromItsEditControl) {
  BindAndActivate();
  HWND entry = pageObject_->GetTextEntry();
  POINT p = At(150, 30);
  desktop::Click(desktop::MouseButton::Left, p.x, p.y);
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    LRESULT result;
    const char* logged;
  };
  const Case cases[] = {
      {"dialog code", WM_GETDLGCODE, 0, DLGC_WANTALLKEYS, nullptr},
      {"mapped key", WM_KEYDOWN, VK_BACK, 1, "entry key 256"},
      {"other key", WM_KEYDOWN, 'A', 1, nullptr},
      {"character", WM_CHAR, 'q', 1, "entry key 113"},
      {"enter character", WM_CHAR, 13, 1, nullptr},
      {"key up", WM_KEYUP, 'A', 1, nullptr},
      {"system key", WM_SYSKEYDOWN, 'A', 1, nullptr},
      {"last key message", 0x108, 0, 1, nullptr},
  };
  for (const Case& c : cases) {
    log_.Clear();
    EXPECT_EQ(SendMessageA(entry, c.message, c.wParam, 0), c.result) << c.name;
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged)) << c.name;
    } else {
      EXPECT_TRUE(log_.calls.empty()) << c.name;
    }
  }
  // Other messages reach the edit control; losing the focus ends typing into the editor.
  EXPECT_EQ(desktop::WindowText(entry), "Vornhelm VST TextEdit Window");
  SendMessageA(entry, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc"));
  EXPECT_EQ(desktop::WindowText(entry), "abc");
  log_.Clear();
  SendMessageA(entry, WM_KILLFOCUS, 0, 0);
  EXPECT_TRUE(Logged("entry focus-"));
  EXPECT_TRUE(Logged("lamp notify 12 arg 0"));
}

TEST_F(CsDxPropPageTest, APageReleasedWhileActiveTakesItsWindowWithIt) {
  BindAndActivate();
  HWND editor = Editor();
  const LONG objects = CBaseObject::ObjectsActive();
  EXPECT_EQ(page_->Release(), 0u);
  page_ = nullptr;
  pageObject_ = nullptr;
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_TRUE(desktop::ChildWindows(host_).empty());
  EXPECT_EQ(desktop::ActiveTimerCount(), 0);
  EXPECT_EQ(CBaseObject::ObjectsActive(), objects - 1);
  EXPECT_TRUE(Logged("fader gone"));
}

TEST_F(CsDxPropPageTest, TheParameterInterfaceWorksThroughTheFilter) {
  BindAndActivate();
  CwParamIFace* params = pageObject_;
  CwGuiHostIFace* host = pageObject_;
  // The configuration comes from the running effect.
  EXPECT_EQ(params->GetSampleRate(), 48000.0f);
  EXPECT_EQ(params->GetNumInputs(), 2);
  EXPECT_EQ(params->GetNumOutputs(), 2);
  EXPECT_STREQ(params->GetPlugName(), "Kelvarine 5");
  char buffer[64] = "x";
  EXPECT_EQ(params->GetProgramName(buffer), buffer);
  EXPECT_STREQ(buffer, "");
  EXPECT_STREQ(host->GetHostName(), "DirectX");
  EXPECT_EQ(host->GetTransportState(), 0);
  EXPECT_EQ(params->GetPresetMgr(), Dx()->GetPresetMgr());
  EXPECT_EQ(params->GetEffect(), Dx()->GetEffect());
  char name[32];
  char expected[32];
  params->GetParamName(kKvOutputLevel, name, sizeof(name));
  Dx()->GetParamName(kKvOutputLevel, expected, sizeof(expected));
  EXPECT_STREQ(name, expected);

  // Every default set through the interface reads back as the factory default.
  const float* row0 = gKelvarineDesc.factoryPresets[0].values;
  for (int i = 0; i < kKvParamCount; ++i) {
    EXPECT_EQ(params->GetDefaultValue(i), row0[i]) << i;
    params->SetValue(i, params->GetDefaultValue(i));
    EXPECT_FLOAT_EQ(params->GetValue(i), row0[i]) << i;
  }
  params->GetValueText(kKvOutputLevel, name, sizeof(name));
  Dx()->GetValueText(kKvOutputLevel, expected, sizeof(expected));
  EXPECT_STREQ(name, expected);

  // A factory row is set parameter by parameter, each a gesture of its own for the host.
  hostUi_->Clear();
  params->LoadFactoryPreset(12);
  const std::vector<std::string> calls = HostCalls();
  ASSERT_EQ(calls.size(), static_cast<size_t>(3 * kKvParamCount));
  const float* row = gKelvarineDesc.factoryPresets[12].values;
  for (int i = 0; i < kKvParamCount; ++i) {
    EXPECT_EQ(calls[static_cast<size_t>(3 * i)], "begin " + Index(i));
    EXPECT_EQ(calls[static_cast<size_t>(3 * i + 2)], "end " + Index(i));
    float normalized = 0.0f;
    Dx()->ValueToNormalized(i, row[i], &normalized);
    MP_DATA value = -1.0f;
    Params()->GetParam(static_cast<DWORD>(i), &value);
    EXPECT_EQ(value, normalized) << i;
  }
  // Rows outside the table change nothing.
  hostUi_->Clear();
  params->LoadFactoryPreset(-1);
  params->LoadFactoryPreset(gKelvarineDesc.factoryPresetCount);
  EXPECT_TRUE(HostCalls().empty());
}

TEST_F(CsDxPropPageTest, OneGestureAtATimeOverRealParameters) {
  BindAndActivate();
  CwGuiHostIFace* host = pageObject_;
  hostUi_->Clear();
  const int first[] = {5, 5, -1, kKvParamCount, 7};
  host->BeginEdit(first, 5);
  EXPECT_TRUE(pageObject_->InGesture());
  pageObject_->SetNormalized(5, 0.5f);  // inside the gesture: no capture of its own
  const int second[] = {9};
  host->BeginEdit(second, 1);  // the open gesture ends first
  host->EndEdit(nullptr, 0);
  host->EndEdit(nullptr, 0);  // nothing is open any more
  EXPECT_FALSE(pageObject_->InGesture());
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{"begin 5", "begin 7", "changed 5 0.5", "end 5", "end 7", "begin 9",
                                                  "end 9"}));
}

TEST_F(CsDxPropPageTest, HelpOpensTheHelpFileBesideTheModule) {
  BindAndActivate();
  struct Case {
    const char* module;
    BOOL answer;
    const char* file;
    HRESULT hr;
  };
  const Case cases[] = {
      {"/opt/host/Plugins/Kelvarine5Dx.dll", TRUE, "/opt/host/Plugins/Kelvarine5Dx.HLP", S_OK},
      {"/opt/host/Plugins/Kelvarine5Dx.so", TRUE, "/opt/host/Plugins/Kelvarine5Dx.HLP", S_OK},
      {"/opt/host.d/Plugins/Kelvarine5Dx", TRUE, "/opt/host.d/Plugins/Kelvarine5Dx.HLP", S_OK},
      {"/opt/host/Plugins/Kelvarine5Dx.dll", FALSE, "/opt/host/Plugins/Kelvarine5Dx.HLP", E_FAIL},
  };
  for (const Case& c : cases) {
    desktop::ClearShellRecords();
    desktop::SetModuleFileName(gModuleInstance, c.module);
    desktop::SetWinHelpResult(c.answer);
    EXPECT_EQ(page_->Help(nullptr), c.hr) << c.module;
    ASSERT_EQ(desktop::WinHelpCalls().size(), 1u) << c.module;
    EXPECT_EQ(desktop::WinHelpCalls()[0].file, c.file);
    EXPECT_EQ(desktop::WinHelpCalls()[0].command, static_cast<UINT>(HELP_CONTENTS));
    EXPECT_EQ(desktop::WinHelpCalls()[0].data, 0u);
    EXPECT_EQ(desktop::WinHelpCalls()[0].owner, Editor());
  }
  EXPECT_EQ(page_->TranslateAccelerator(nullptr), E_NOTIMPL);
}

}  // namespace
