// The host's two threads at once: a streaming thread pushes samples whose envelopes change
// parameters inside Receive, while the user-interface thread calls IDxFilter, IMediaParams
// and the presets. Run under ThreadSanitizer, a data race fails the test.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "common/VnPresetMgr.h"
#include "common/VnfxC.h"
#include "effect/KvParamIndex.h"
#include "tests/shells/directx/DxGraphFixture.h"

namespace {

using dxhost::AudioType;

class CFilterThreadsTest : public DxGraphTest {};

class ThreadCheckingReceiver : public CNotifyReceiver {
 public:
  explicit ThreadCheckingReceiver(std::thread::id ui) : ui_(ui) {}
  int OnFilterChange(int code, int, int) override {
    if (std::this_thread::get_id() != ui_) offThread.fetch_add(1);
    if (code == 1) changes.fetch_add(1);
    return 0;
  }
  std::atomic<int> offThread{0};
  std::atomic<int> changes{0};

 private:
  std::thread::id ui_;
};

TEST_F(CFilterThreadsTest, StreamingAndTheUserInterfaceThreadMeetOnlyUnderTheFilterLock) {
  Build({AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32)});
  ConnectBoth(AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32));
  ASSERT_EQ(Params()->SetTimeFormat(GUID_TIME_SAMPLES, 0), S_OK);
  // Envelopes that keep moving three parameters while the stream runs.
  for (DWORD index : {static_cast<DWORD>(kKvOutputLevel), static_cast<DWORD>(static_cast<int>(kKvGate) + kDynThresh), 2u}) {
    MP_ENVELOPE_SEGMENT ramp{0, 256 * 200, 0.1f, 0.9f, MP_CURVE_LINEAR, MPF_ENVELOPE_STANDARD};
    ASSERT_EQ(Params()->AddEnvelope(index, 1, &ramp), S_OK);
  }
  ThreadCheckingReceiver receiver(std::this_thread::get_id());
  Dx()->SetNotifyReceiver(&receiver);
  ASSERT_EQ(graph_->Pause(), S_OK);
  ASSERT_EQ(graph_->Run(0), S_OK);

  constexpr int kBlocks = 200;
  std::atomic<bool> streaming{true};
  std::atomic<int> pushed{0};
  std::thread stream([&] {
    const std::string block = Bytes(Sine(256, 2, 440.0, 48000.0));
    for (int i = 0; i < kBlocks; ++i) {
      if (source_->Push(block.data(), static_cast<LONG>(block.size())) == S_OK) pushed.fetch_add(1);
    }
    streaming = false;
  });

  int rounds = 0;
  while (streaming || rounds < 10) {
    ++rounds;
    const int index = rounds % kKvParamCount;
    float n = 0.0f;
    char text[64];
    Dx()->SetParamNormalized(static_cast<int>(kKvComp1) + kDynRatio, 0.2f + 0.001f * static_cast<float>(rounds % 100));
    Dx()->ValueToNormalized(index, 1.0f, &n);
    Dx()->GetValueText(index, text, sizeof(text));
    Dx()->GetParamName(index, text, sizeof(text));
    VnFxConfig* config = nullptr;
    Dx()->SendEffectMessage(VnFxMsgGetConfig, 0, 0, &config, nullptr, 0.0f);
    Dx()->BeginChangeGroup();
    Params()->SetParam(static_cast<DWORD>(kKvEqGain), 0.5f);
    Dx()->EndChangeGroup();
    MP_DATA value = 0.0f;
    Params()->GetParam(static_cast<DWORD>(kKvOutputLevel), &value);
    if (rounds % 25 == 0) {
      MP_ENVELOPE_SEGMENT jump{256 * (rounds % kBlocks), 256 * (rounds % kBlocks), 0.3f, 0.3f, MP_CURVE_JUMP, 0};
      Params()->AddEnvelope(kKvEqGain, 1, &jump);
      filter_->LoadPreset(rounds % 67);
    }
    Dx()->DeliverNotifications();
    if (rounds > 100000) break;
  }
  stream.join();
  Dx()->DeliverNotifications();
  Dx()->SetNotifyReceiver(nullptr);

  EXPECT_EQ(pushed.load(), kBlocks);
  EXPECT_EQ(static_cast<int>(sink_->Samples().size()), kBlocks);
  EXPECT_EQ(receiver.offThread.load(), 0);  // the page heard only on its own thread
  EXPECT_GT(receiver.changes.load(), 0);
}

// The preset manager is the user-interface thread's (the editor works it without the filter
// lock): a value an envelope sets while streaming reaches the effect at once and the preset
// manager only when the user-interface thread next meets the filter.
TEST_F(CFilterThreadsTest, ValuesTheStreamSetsAreRecordedOnlyOnTheUserInterfaceThread) {
  Build({AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32)});
  ConnectBoth(AudioType(WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32));
  ASSERT_EQ(Params()->SetTimeFormat(GUID_TIME_SAMPLES, 0), S_OK);
  const struct {
    const char* what;
    std::function<void()> meet;
  } kMeetings[] = {
      {"the page's tick", [&] { Dx()->DeliverNotifications(); }},
      {"a change group",
       [&] {
         Dx()->BeginChangeGroup();
         Dx()->EndChangeGroup();
       }},
      {"a request for the preset manager", [&] { Dx()->GetPresetMgr(); }},
  };
  // One jump per block, block k at sample 256 k.
  constexpr int kFrames = 256;
  const float levels[] = {0.45f, 0.65f, 0.85f};
  for (int k = 0; k < 3; ++k) {
    MP_ENVELOPE_SEGMENT jump{kFrames * k, kFrames * k, levels[k], levels[k], MP_CURVE_JUMP, 0};
    ASSERT_EQ(Params()->AddEnvelope(kKvOutputLevel, 1, &jump), S_OK);
  }
  VnPresetMgr* presets = Dx()->GetPresetMgr();
  ASSERT_NE(presets, nullptr);
  ASSERT_EQ(graph_->Pause(), S_OK);
  ASSERT_EQ(graph_->Run(0), S_OK);
  const std::string block = Bytes(Sine(kFrames, 2, 440.0, 48000.0));
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(kMeetings[k].what);
    const float recorded = presets->GetValue(kKvOutputLevel);
    std::thread([&] { EXPECT_EQ(source_->Push(block.data(), static_cast<LONG>(block.size())), S_OK); }).join();
    MP_DATA now = 0.0f;
    ASSERT_EQ(Params()->GetParam(kKvOutputLevel, &now), S_OK);
    EXPECT_EQ(now, levels[k]);
    float units = 0.0f;
    ASSERT_EQ(Dx()->NormalizedToValue(kKvOutputLevel, levels[k], &units), 0);
    ASSERT_NE(units, recorded);
    EXPECT_EQ(presets->GetValue(kKvOutputLevel), recorded);  // the streaming thread left it alone
    kMeetings[k].meet();
    EXPECT_FLOAT_EQ(presets->GetValue(kKvOutputLevel), units);
  }
}

}  // namespace
