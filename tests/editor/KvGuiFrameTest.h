// The product editor's test fixture: the whole editor opened in the editor test host over a
// real effect instance, whose meter read-outs can be scripted and whose analyser
// configurations are recorded. Points are editor window coordinates; Centre gives the middle
// of a layout row.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/util/VnRegistry.h"
#include "editor/CwKvGuiFrame.h"
#include "editor/KvEditorCommands.h"
#include "editor/KvEditorLayout.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "effect/VnMeterReading.h"
#include "effect/VnRtaConfig.h"
#include "platform/win32/desktop.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/FxHostParamIFace.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/TestImages.h"

// The real effect, with meter answers that a test may script (per message code, until
// changed) and every analyser configuration it receives kept in order. With echoTo set it acts
// as the VST shell does on the user-interface thread: each value the editor sets is one change
// of the preset (one undo step unless a larger change group is open) and is reported back to
// the editor at once.
class KvScriptedFx : public FxHostParamIFace {
 public:
  using FxHostParamIFace::FxHostParamIFace;
  void SetValue(int index, float value) override {
    Change([&] { FxHostParamIFace::SetValue(index, value); });
    Echo(index);
  }
  void SetNormalized(int index, float value) override {
    Change([&] { FxHostParamIFace::SetNormalized(index, value); });
    Echo(index);
  }
  void LoadFactoryPreset(int row) override {
    Change([&] { FxHostParamIFace::LoadFactoryPreset(row); });
    for (int i = 0; i < kKvParamCount; ++i) Echo(i);
  }
  int SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) override {
    if (message == 131) configs.push_back(*static_cast<const VnRtaConfig*>(out));
    if (message >= 120 && message <= 127) {
      meterReads.push_back(message);
      auto it = meters.find(message);
      if (it != meters.end()) {
        *static_cast<VnMeterReading*>(out) = it->second;
        return 0;
      }
    }
    return FxHostParamIFace::SendEffectMessage(message, a, b, out, out2, x);
  }

  std::vector<VnRtaConfig> configs;
  std::vector<int> meterReads;
  std::map<int, VnMeterReading> meters;
  EditorTestHost* echoTo = nullptr;

 private:
  template <class F>
  void Change(F set) {
    if (echoTo) adapter().BeginPresetChange();
    set();
    if (echoTo) adapter().EndPresetChange();
  }
  void Echo(int index) {
    if (echoTo) echoTo->Notify(CwNotifyParamChanged, index);
  }
};

struct KvPoint {
  int x;
  int y;
};

inline KvPoint Centre(int layoutId) {
  const CwRect r = KvLayoutRect(layoutId);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
// A free spot of dynamics column `tab` (between the meters and the knobs).
inline KvPoint DynTab(int tab) { return {346 + 111 * tab + 55, 224}; }
inline KvPoint EqTab(int tab) { return {99 + 27 * tab + 13, 271}; }

inline int KvBandParamIndex(int band, KvBandParam param) { return band * kKvParamsPerBand + param; }

class KvGuiFrameTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    SetGuiFolder(KV_IMAGE_DIR);
    fx_ = std::make_unique<KvScriptedFx>(44100.0f);
    ASSERT_TRUE(fx_->ok());
  }
  void TearDown() override {
    if (fx_) fx_->echoTo = nullptr;
    host_.reset();
    fx_.reset();
    DesktopTest::TearDown();
  }

  // The editor over the effect as it stands now, opened as a shell opens it.
  void Open() {
    fx_->echoTo = nullptr;
    frame_ = new CwKvGuiFrame();
    EditorTestHost::Options options;
    options.paramIFace = fx_.get();
    host_ = std::make_unique<EditorTestHost>(frame_, options);
  }
  // The same, with every value the editor sets reported back at once, as a shell does.
  void OpenEchoing() {
    Open();
    fx_->echoTo = host_.get();
  }
  void Close() {
    fx_->echoTo = nullptr;
    host_.reset();
    frame_ = nullptr;
  }

  // The effect's value, and a value set as the host sets it (the editor is told).
  float Value(int index) {
    float value = 0.0f;
    fx_->adapter().GetParamValue(index, &value);
    return value;
  }
  void HostSets(int index, float value) {
    fx_->adapter().SetParamValue(index, value, 0);
    if (host_) host_->Notify(CwNotifyParamChanged, index);
  }
  std::array<float, kKvParamCount> AllValues() {
    std::array<float, kKvParamCount> values{};
    for (int i = 0; i < kKvParamCount; ++i) values[static_cast<size_t>(i)] = Value(i);
    return values;
  }
  void SetEnables(const std::array<int, kKvBandCount>& enables) {
    for (int b = 0; b < kKvBandCount; ++b) fx_->adapter().SetParamValue(KvBandParamIndex(b, kBandEnable), enables[b], 0);
  }

  void Click(KvPoint p) { host_->Click(p.x, p.y); }
  void ClickWith(int virtualKey, KvPoint p) {
    host_->Hold(virtualKey, true);
    host_->Click(p.x, p.y);
    host_->Hold(virtualKey, false);
  }

  CwCtlView* Command(int arg) { return frame_->GetCommandControl(arg); }

  std::unique_ptr<KvScriptedFx> fx_;
  CwKvGuiFrame* frame_ = nullptr;
  std::unique_ptr<EditorTestHost> host_;
};
