// The EQ display's test fixture: the display where the editor has it, in a frame of its own
// over the real effect (or a scripted store), with the five linked knobs as plain controls and
// the frame's add-band and select-band entries played by the fixture.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/VnFxHostC.h"
#include "common/util/VnRegistry.h"
#include "editor/CwEqView.h"
#include "effect/KelvarineDesc.h"
#include "effect/KvParamIndex.h"
#include "gui/CwCtlView.h"
#include "gui/CwFrame.h"
#include "tests/editor/EditorViewTestUtil.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/FxHostParamIFace.h"
#include "tests/support/RecordingContainer.h"
#include "tests/support/RecordingParamIFace.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/TestImages.h"

// The display where the editor has it; view coordinates are the editor's less (kLeft, kTop).
constexpr int kLeft = 17;
constexpr int kTop = 47;
constexpr CwRect kFrameRect{0, 0, 340, 270};
constexpr CwRect kEqRect{kLeft, kTop, kLeft + 310, kTop + 205};
constexpr int kN = 274;  // grid points: the plot's inner width

inline int BandParam(int band, KvBandParam param) { return band * kKvParamsPerBand + param; }

// The plot's arithmetic written out independently.
inline double FreqOfX(int x) { return 20.0 * std::pow(1000.0, (x - 23) / static_cast<double>(kN)); }
inline double YOfDb(double dB, double range) { return 19 + 175 * (1.0 - (dB + range) / (2 * range)); }

// A parameter store whose analyser answers are scripted.
class ScriptedParams : public RecordingParamIFace {
 public:
  using RecordingParamIFace::RecordingParamIFace;
  int SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) override {
    RecordingParamIFace::SendEffectMessage(message, a, b, out, out2, x);
    if (message != 130) return 0;
    auto* levels = static_cast<float*>(out);
    *static_cast<int*>(out2) = rtaValid;
    if (rtaValid)
      for (int q = 0; q < 31; ++q) levels[q] = rta[q];
    return 0;
  }

  float rta[31] = {};
  int rtaValid = 1;
};

class CwEqViewTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    SetGuiFolder(KV_IMAGE_DIR);
    current_ = this;
  }
  void TearDown() override {
    current_ = nullptr;
    DesktopTest::TearDown();
  }

  // The real effect at a sample rate with every band off, unless told otherwise.
  void UseEffect(float sampleRate = 44100.0f) {
    fx_ = std::make_unique<FxHostParamIFace>(sampleRate, &log_);
    ASSERT_TRUE(fx_->ok());
    for (int b = 0; b < 10; ++b) Set(BandParam(b, kBandEnable), kBandOff);
  }
  // No display setting stored as a number (a text in its place reads as missing).
  void ClearSettings() {
    for (const char* name : {"KVEQRange", "KVRTARange", "KVRTAPre", "KVRTAShow"})
      WriteRegistryString(gKelvarineInfo.settingsKey, name, "");
  }
  void Set(int index, float value) { fx_->adapter().SetParamValue(index, value, 0); }
  float Get(int index) {
    float value = 0.0f;
    fx_->adapter().GetParamValue(index, &value);
    return value;
  }
  void SetBand(int band, int type, float freq, float width, float height, int enable = kBandOn) {
    Set(BandParam(band, kBandType), static_cast<float>(type));
    Set(BandParam(band, kBandFreq), freq);
    Set(BandParam(band, kBandWidth), width);
    Set(BandParam(band, kBandHeight), height);
    Set(BandParam(band, kBandEnable), static_cast<float>(enable));
  }

  // A frame with a black background holding a recording container with the display and the
  // five linked knobs (plain controls that take no room), opened over params (the real effect
  // when null). The knobs serve band `band`.
  std::unique_ptr<EditorTestHost> Open(CwParamIFace* params = nullptr, int band = 0, int section = 0) {
    auto* frame = new CwFrame(&kFrameRect);
    int fill[2] = {0, 0};
    frame->SetBackground(kCwBackgroundFill, fill, nullptr);
    parent_ = new RecordingContainer(&kFrameRect);
    frame->AddChild(parent_);
    const CwRect none{0, 0, 0, 0};
    for (CwCtlView** knob : {&freq_, &height_, &width_, &bwHi_, &bwLo_}) {
      *knob = new CwCtlView(&none, 0);
      parent_->AddChild(*knob);
    }
    bwHi_->Bind(0, 0, kKvBwHiFreq, 1);
    bwLo_->Bind(0, 0, kKvBwLoFreq, 1);
    BindBand(band);
    view_ = new CwEqView(&kEqRect);
    parent_->AddChild(view_);
    view_->SetLinkedControls(freq_, height_, width_, bwHi_, bwLo_);
    view_->SetAddBandCallback(&AddBandAt);
    view_->SetSelectBandCallback(&SelectBand);
    view_->SetSelectedBand(band);
    view_->SetSection(section);
    EditorTestHost::Options options;
    options.paramIFace = params ? params : fx_.get();
    options.log = &log_;
    auto host = std::make_unique<EditorTestHost>(frame, options);
    parent_->SetLog(&log_);
    log_.Clear();
    return host;
  }

  void BindBand(int band) {
    freq_->Bind(0, 0, BandParam(band, kBandFreq), 1);
    height_->Bind(0, 0, BandParam(band, kBandHeight), 1);
    width_->Bind(0, 0, BandParam(band, kBandWidth), 1);
    freq_->RefreshFromParam();
    height_->RefreshFromParam();
    width_->RefreshFromParam();
  }

  // As the frame does: the knobs follow the selected band.
  static void SelectBand(CwView* view, int band) {
    current_->log_.Add("SelectBand " + std::to_string(band));
    static_cast<CwEqView*>(view)->SetSelectedBand(band);
    current_->BindBand(band);
  }
  static int AddBandAt(CwView*, float freq, float heightDb) {
    current_->added_.push_back({freq, heightDb});
    if (!current_->addAnswer_) return 0;
    current_->SetBand(current_->addBand_, kEqParametric, freq, 1, heightDb);
    SelectBand(current_->view_, current_->addBand_);
    return 1;
  }

  // A band handle's marker pixel on screen: the handle image's top-left corner.
  void ExpectHandleMarker(const EditorTestHost& host, const CwEqView::Handle& handle, const char* image, int frame) {
    ExpectMarker(host, kLeft + handle.x - 6, kTop + handle.y - 7, image, frame);
  }

  inline static CwEqViewTest* current_ = nullptr;
  CallLog log_;
  std::unique_ptr<FxHostParamIFace> fx_;
  RecordingContainer* parent_ = nullptr;
  CwCtlView* freq_ = nullptr;
  CwCtlView* height_ = nullptr;
  CwCtlView* width_ = nullptr;
  CwCtlView* bwHi_ = nullptr;
  CwCtlView* bwLo_ = nullptr;
  CwEqView* view_ = nullptr;
  std::vector<std::pair<float, float>> added_;
  int addAnswer_ = 1;
  int addBand_ = 4;
};

