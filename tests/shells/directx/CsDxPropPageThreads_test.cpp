// The page's editor at work on the user-interface thread while the graph streams on another
// thread and automation envelopes keep changing values inside each block. Run under
// ThreadSanitizer, a data race fails the test; the editor only ever hears of changes on its
// own thread. Streaming never waits for the editor: not while a menu or a dialog of it is
// open, and not while the host's own callback waits for the stream.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "common/util/VnRegistry.h"
#include "editor/CwKvGuiFrame.h"
#include "editor/KvEditorLayout.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "gui/CwPresetToolbarLayout.h"
#include "platform/win32/desktop.h"
#include "resources/KvDialogResources.h"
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

// A stream the test lets through block by block: its thread pushes a block only when the test
// grants one, so a test counts what got through while the editor was busy without timing
// anything, and the sink keeps no more than the test asked for.
class GrantedStream {
 public:
  GrantedStream(dxhost::SourceFilter* source, std::string block)
      : source_(source), block_(std::move(block)), thread_([this] { Run(); }) {}
  ~GrantedStream() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  GrantedStream(const GrantedStream&) = delete;
  GrantedStream& operator=(const GrantedStream&) = delete;

  // Lets `blocks` more through and waits until the streaming thread has pushed them; how many
  // of them the graph took.
  int Deliver(int blocks) {
    std::unique_lock<std::mutex> lock(mutex_);
    const int target = pushed_ + granted_ + blocks;
    const int before = delivered_;
    granted_ += blocks;
    changed_.notify_all();
    changed_.wait(lock, [&] { return pushed_ >= target; });
    return delivered_ - before;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stop_ || granted_ > 0; });
      if (stop_) return;
      --granted_;
      lock.unlock();
      const bool taken = source_->Push(block_.data(), static_cast<LONG>(block_.size())) == S_OK;
      lock.lock();
      ++pushed_;
      if (taken) ++delivered_;
      changed_.notify_all();
    }
  }

  dxhost::SourceFilter* source_;
  std::string block_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int granted_ = 0;
  int pushed_ = 0;
  int delivered_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

// The host's own callback, as a host that keeps its automation lanes in step with playback:
// every call waits until the streaming thread has delivered one more block.
class StreamWaitingCallback final : public IMediaParamsUICallback {
 public:
  // wait(1) answers the blocks that got through, or -1 when waiting could never end.
  explicit StreamWaitingCallback(std::function<int(int)> wait) : wait_(std::move(wait)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IMediaParamsUICallback) return E_NOINTERFACE;
    *object = static_cast<IMediaParamsUICallback*>(this);
    AddRef();
    return S_OK;
  }
  // Owned by the test; the count only keeps the COM rules.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }
  HRESULT STDMETHODCALLTYPE ParamsBeginCapture(DWORD*, DWORD) override { return Wait(); }
  HRESULT STDMETHODCALLTYPE ParamsChanged(DWORD*, DWORD, MP_DATA*) override { return Wait(); }
  HRESULT STDMETHODCALLTYPE ParamsEndCapture(DWORD*, DWORD) override { return Wait(); }

  int calls = 0;
  int blocked = 0;  // calls that would have waited for good
  int blocksSeen = 0;

 private:
  HRESULT Wait() {
    ++calls;
    const int through = wait_(1);
    if (through < 0)
      ++blocked;
    else
      blocksSeen += through;
    return S_OK;
  }

  std::function<int(int)> wait_;
  std::atomic<ULONG> refs_{1};
};

// The product's editor in the page of a running filter whose envelopes keep changing values in
// every block, fed by a granted stream.
class ProductPageStreamTest : public DxPageTest {
 protected:
  static constexpr int kFrames = 256;
  static constexpr UINT kFirstFactoryItem = 201;

  void SetUp() override {
    DxPageTest::SetUp();
    ReleasePage();
    DxSetModulePlugin(nullptr);
    WriteRegistryString(gKelvarineInfo.settingsKey, "GuiPath", KV_IMAGE_DIR);
    KvRegisterDialogResources(nullptr);
    MakePage();
    ASSERT_NO_FATAL_FAILURE(BindAndActivate(RECT{0, 0, 783, 465}));
    ASSERT_TRUE(desktop::MessageBoxes().empty());
    ASSERT_EQ(Params()->SetTimeFormat(GUID_TIME_SAMPLES, 0), S_OK);
    for (DWORD index : {static_cast<DWORD>(kKvOutputLevel), static_cast<DWORD>(kKvEqGain),
                        static_cast<DWORD>(static_cast<int>(kKvComp1) + kDynThresh)}) {
      MP_ENVELOPE_SEGMENT ramp{0, kFrames * 100000, 0.2f, 0.8f, MP_CURVE_LINEAR, MPF_ENVELOPE_STANDARD};
      ASSERT_EQ(Params()->AddEnvelope(index, 1, &ramp), S_OK);
    }
    ASSERT_EQ(graph_->Pause(), S_OK);
    ASSERT_EQ(graph_->Run(0), S_OK);
    stream_ = std::make_unique<GrantedStream>(source_, Bytes(Sine(kFrames, 2, 1000.0, 48000.0)));
  }
  void TearDown() override {
    stream_.reset();
    DxPageTest::TearDown();  // lets go of any callback the test set
  }

  // On the user-interface thread: the blocks that got through while it waited for `blocks`;
  // -1, without waiting, when this thread holds the filter lock, which would stall the stream
  // for good.
  int StreamWhileWaiting(int blocks) {
    if (filter_->FilterLock()->HeldByCurrentThread()) return -1;
    return stream_->Deliver(blocks);
  }

  void ClickAt(int x, int y) {
    Wait(600);  // no double click with the last one
    const POINT p = At(x, y);
    desktop::Click(desktop::MouseButton::Left, p.x, p.y);
  }
  void ClickToolbar(int button) {
    CwRect r;
    static_cast<CwKvGuiFrame*>(pageObject_->GetFrame())->GetToolbarButton(button)->GetRect(&r);
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void DragOutputKnob() {
    Wait(600);
    const CwRect knob = KvLayoutRect(kKvLayoutOutputKnob);
    POINT p = At((knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2);
    desktop::MouseDown(desktop::MouseButton::Left, p.x, p.y);
    for (int step = 1; step <= 3; ++step) desktop::MouseMove(p.x, p.y - 4 * step);
    desktop::MouseUp(desktop::MouseButton::Left, p.x, p.y - 12);
  }
  std::string PresetName() { return pageObject_->GetPresetMgr()->GetCurrentName(); }

  std::unique_ptr<GrantedStream> stream_;
  // Outlives the filter's hold on it.
  std::unique_ptr<StreamWaitingCallback> waitingHost_;
};

// On Windows a popup menu and a dialog run a modal loop on the user-interface thread for as
// long as the person browses them; the editor's ticks go on inside it.
TEST_F(ProductPageStreamTest, TheStreamRunsOnWhileAMenuOrADialogOfTheEditorIsOpen) {
  constexpr int kBlocks = 12;
  enum class Loop { Menu, Dialog };
  const struct {
    Loop loop;
    const char* what;
    std::string nameAfter;
  } kCases[] = {
      {Loop::Menu, "the preset menu, then a factory preset", gKelvarineDesc.factoryPresets[1].name},
      {Loop::Dialog, "the Save Preset As dialog, then a name", "Held Open"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    int through = -2;
    auto whileOpen = [&] {
      Wait(300);  // the editor ticks inside the loop: meters, values the stream set
      through = StreamWhileWaiting(kBlocks);
      Wait(300);
    };
    if (c.loop == Loop::Menu) {
      desktop::BrowseNextMenu([&] {
        whileOpen();
        desktop::QueueMenuAnswer(kFirstFactoryItem + 1);
      });
    } else {
      desktop::QueueMenuAnswerByText({"Save As..."});
      desktop::QueueDialogAnswer(
          desktop::DialogAnswer().Call([&](HWND) { whileOpen(); }).Type("Held Open").Press(IDOK));
    }
    ClickToolbar(kCwToolbarPresetMenu);
    EXPECT_EQ(through, kBlocks);
    // The choice made after the wait still took effect.
    EXPECT_EQ(PresetName(), c.nameAfter);
  }
  EXPECT_EQ(desktop::Menus().size(), 2u);
  ASSERT_EQ(desktop::Dialogs().size(), 1u);
  EXPECT_EQ(desktop::Dialogs()[0].result, IDOK);
  EXPECT_TRUE(desktop::MessageBoxes().empty());
}

// A host may wait in its own callback for its streaming thread; every editor action that tells
// the host of a change, and the host's own preset load, must leave the stream free to go on.
TEST_F(ProductPageStreamTest, AHostCallbackThatWaitsForTheStreamNeverDeadlocks) {
  waitingHost_ = std::make_unique<StreamWaitingCallback>([this](int blocks) { return StreamWhileWaiting(blocks); });
  StreamWaitingCallback& host = *waitingHost_;
  ASSERT_EQ(filter_->MediaParams()->SetUICallback(&host), S_OK);
  const struct {
    const char* what;
    std::function<void()> act;
  } kActions[] = {
      {"a drag of the output knob", [&] { DragOutputKnob(); }},
      {"a factory preset from the preset menu",
       [&] {
         desktop::QueueMenuAnswer(kFirstFactoryItem + 2);
         ClickToolbar(kCwToolbarPresetMenu);
       }},
      {"undo", [&] { ClickToolbar(kCwToolbarUndo); }},
      {"the host's own factory preset", [&] { filter_->LoadPreset(3); }},
  };
  for (const auto& a : kActions) {
    SCOPED_TRACE(a.what);
    host.calls = host.blocked = host.blocksSeen = 0;
    a.act();
    EXPECT_GT(host.calls, 0);
    EXPECT_EQ(host.blocked, 0);
    EXPECT_EQ(host.blocksSeen, host.calls);
  }
  EXPECT_EQ(PresetName(), gKelvarineDesc.factoryPresets[3].name);
}

}  // namespace
