#include "editor/CwKvEditorMeters.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "effect/VnMeterReading.h"
#include "gui/CwFrame.h"
#include "gui/CwMeterBar.h"
#include "gui/CwMinMaxMeterBar.h"
#include "gui/CwPeakIndMeterVal.h"
#include "gui/CwPeakIndicator.h"
#include "gui/CwValidMeterVal.h"
#include "platform/win32/desktop.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/RecordingParamIFace.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/TestImages.h"

namespace {

constexpr CwRect kEditorRect{0, 0, 783, 465};

// An effect that answers the meter messages from a script: per code the reading the next read
// returns (or "nothing measured"), and the message's result. Every read is recorded, with the
// reading the editor handed in before the effect wrote it.
class ScriptedMeterEffect : public RecordingParamIFace {
 public:
  struct Answer {
    VnMeterReading reading;
    int result = 0;
  };
  int SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) override {
    auto* reading = static_cast<VnMeterReading*>(out);
    reads.push_back(message);
    handedIn.push_back(*reading);
    auto it = script.find(message);
    if (it == script.end()) {
      reading->valid = 0;
      return 0;
    }
    if (it->second.reading.valid) *reading = it->second.reading;
    (void)a, (void)b, (void)out2, (void)x;
    return it->second.result;
  }
  std::map<int, Answer> script;
  std::vector<int> reads;
  std::vector<VnMeterReading> handedIn;
};

// A frame that polls the meters on every idle tick, before its children hear the tick (as the
// product editor does).
class PollingFrame : public CwFrame {
 public:
  PollingFrame() : CwFrame(&kEditorRect) { meters.CreateViews(this); }
  void OnNotify(const CwEvent* event) override {
    if (event->code == CwNotifyIdle) meters.Poll(GetParamIFace(), dynBase);
    CwFrame::OnNotify(event);
  }
  CwKvEditorMeters meters;
  int dynBase = 64;
};

class CwKvEditorMetersTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    SetGuiFolder(KV_IMAGE_DIR);
    frame_ = new PollingFrame();
    EditorTestHost::Options options;
    options.paramIFace = &effect_;
    host_ = std::make_unique<EditorTestHost>(frame_, options);
    effect_.reads.clear();
  }
  void Script(int code, float a, float b, int valid = 1, int result = 0) {
    effect_.script[code] = {{a, b, valid}, result};
  }
  CwKvEditorMeters& meters() { return frame_->meters; }

  ScriptedMeterEffect effect_;
  PollingFrame* frame_ = nullptr;
  std::unique_ptr<EditorTestHost> host_;
};

// Each tick reads every read-out exactly once, the selected section's level first, each time
// handing in {-144, -144, invalid}.
TEST_F(CwKvEditorMetersTest, EachTickReadsEveryReadOutOnce) {
  struct Case {
    int dynBase;
    std::vector<int> reads;
  };
  const Case cases[] = {
      {50, {120, 121, 122, 123, 124, 125, 126, 127}},
      {64, {121, 120, 122, 123, 124, 125, 126, 127}},
      {78, {122, 120, 121, 123, 124, 125, 126, 127}},
  };
  for (const Case& c : cases) {
    frame_->dynBase = c.dynBase;
    effect_.reads.clear();
    effect_.handedIn.clear();
    host_->Idle();
    EXPECT_EQ(effect_.reads, c.reads) << c.dynBase;
    for (const VnMeterReading& r : effect_.handedIn) {
      EXPECT_EQ(r.a, -144.0f);
      EXPECT_EQ(r.b, -144.0f);
      EXPECT_EQ(r.valid, 0);
    }
  }
}

// Where each reading goes: levels as (min, max), gains as (max, a), the selected section's
// level also to the section meter, the output to its bars and read-outs, the limiter to its
// read-out.
TEST_F(CwKvEditorMetersTest, ReadingsReachTheirMeters) {
  frame_->dynBase = 78;  // Comp2
  Script(120, -30, -20);
  Script(121, -10, -18);  // a above b: the low end is b
  Script(122, -40, -35);
  Script(123, -6, -2);
  Script(124, -3, -9);
  Script(125, 0, -1);
  Script(126, -12, 3.2f);
  Script(127, 5, 0);
  host_->Idle();

  struct Pair {
    const char* what;
    CwValidMeterVal* low;
    CwValidMeterVal* high;
    float wantLow, wantHigh;
  };
  CwKvEditorMeters& m = meters();
  const Pair pairs[] = {
      {"section", m.GetSectionValue(0), m.GetSectionValue(1), -40, -35},
      {"gate level", m.GetLevelValue(0, 0), m.GetLevelValue(0, 1), -30, -20},
      {"comp1 level", m.GetLevelValue(1, 0), m.GetLevelValue(1, 1), -18, -18},
      {"comp2 level", m.GetLevelValue(2, 0), m.GetLevelValue(2, 1), -40, -35},
      {"gate gain", m.GetGainValue(0, 0), m.GetGainValue(0, 1), -2, -6},
      {"comp1 gain", m.GetGainValue(1, 0), m.GetGainValue(1, 1), -3, -3},
      {"comp2 gain", m.GetGainValue(2, 0), m.GetGainValue(2, 1), 0, 0},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(p.low->GetValue(), p.wantLow) << p.what;
    EXPECT_EQ(p.high->GetValue(), p.wantHigh) << p.what;
  }
  EXPECT_EQ(m.GetOutputLevel(0)->GetValue(), -12.0f);
  EXPECT_EQ(m.GetOutputLevel(1)->GetValue(), 3.2f);
  EXPECT_EQ(m.GetOutputPeak(0)->GetValue(), -12.0f);
  EXPECT_EQ(m.GetOutputPeak(1)->GetValue(), 3.2f);
  EXPECT_EQ(m.GetOutputReadout(0)->GetPeak(), -12.0f);
  EXPECT_EQ(m.GetOutputReadout(1)->GetPeak(), 3.2f);
  EXPECT_EQ(m.GetLimiterReadout()->GetPeak(), 5.0f);
}

// A reading with nothing measured, or a message that failed, changes no meter: the values hold
// until they time out, the read-outs keep their peak.
TEST_F(CwKvEditorMetersTest, InvalidOrFailedReadsChangeNothing) {
  Script(121, -20, -10);
  Script(124, -6, -6);
  Script(126, -3, -4);
  Script(127, 2, 0);
  host_->Idle();
  struct Case {
    const char* what;
    int valid;
    int result;
  };
  const Case cases[] = {{"nothing measured", 0, 0}, {"failed", 1, 0x20000008}};
  for (const Case& c : cases) {
    Script(121, -60, -50, c.valid, c.result);
    Script(124, -20, -20, c.valid, c.result);
    Script(126, -1, -1, c.valid, c.result);
    Script(127, 9, 0, c.valid, c.result);
    host_->Idle();
    EXPECT_EQ(meters().GetSectionValue(1)->GetValue(), -10.0f) << c.what;
    EXPECT_EQ(meters().GetGainValue(1, 0)->GetValue(), -6.0f) << c.what;
    EXPECT_EQ(meters().GetOutputLevel(0)->GetValue(), -3.0f) << c.what;
    EXPECT_EQ(meters().GetOutputReadout(0)->GetPeak(), -3.0f) << c.what;
    EXPECT_EQ(meters().GetLimiterReadout()->GetPeak(), 2.0f) << c.what;
  }
  // Past the hold time without a valid reading the values fall back to rest.
  desktop::AdvanceClock(250);
  host_->Idle();
  host_->Idle();
  EXPECT_EQ(meters().GetSectionValue(1)->GetValue(), -144.0f);
  EXPECT_EQ(meters().GetGainValue(1, 0)->GetValue(), 0.0f);
}

// The bars draw what the same tick read: the Comp1 gain meter hangs down to its reading on the
// scale its range gives it.
TEST_F(CwKvEditorMetersTest, GainRangeSetsTheScaleOfItsBar) {
  struct Case {
    int range;
    float position;  // of -6 dB on the bar's scale
  };
  const Case cases[] = {{0, 5.0f / 6}, {1, 0.75f}, {2, 0.5f}, {3, 0.0f}, {4, 0.0f}, {-1, 0.0f}};
  for (const Case& c : cases) {
    meters().SetGainRange(1, c.range);
    EXPECT_NEAR(meters().GetGainMeter(1)->MapValue(-6.0f), c.position, 1e-6) << c.range;
  }
  EXPECT_NEAR(meters().GetGainMeter(0)->MapValue(-6.0f), 5.0f / 6, 1e-6);  // the others keep 36 dB
}

TEST_F(CwKvEditorMetersTest, CorrectionFromTheReadOuts) {
  struct Case {
    float peakL, peakR, limiter;
    int fromLimiter;
    int corrects;
    float amount;
  };
  const Case cases[] = {
      {3.2f, 4.0f, -96, 0, 1, 4.1f},   {4.0f, 3.2f, -96, 0, 1, 4.1f},   {-6.0f, -96, -96, 0, 1, -5.9f},
      {12.0f, 1.0f, -96, 0, 0, 0},     {-12.0f, -20, -96, 0, 0, 0},      {-96, -96, -96, 0, 0, 0},
      {-96, -96, 20.0f, 1, 1, 20.1f},  {-96, -96, -11.0f, 1, 1, -10.9f}, {-96, -96, -12.0f, 1, 0, 0},
  };
  for (const Case& c : cases) {
    meters().ResetReadouts();
    meters().GetOutputReadout(0)->UpdatePeak(c.peakL);
    meters().GetOutputReadout(1)->UpdatePeak(c.peakR);
    meters().GetLimiterReadout()->UpdatePeak(c.limiter);
    float amount = 0;
    const void* sender = c.fromLimiter ? static_cast<void*>(meters().GetLimiterReadout())
                                       : static_cast<void*>(meters().GetOutputReadout(1));
    EXPECT_EQ(meters().CorrectionFor(sender, &amount), c.corrects) << c.peakL << " " << c.peakR << " " << c.limiter;
    if (c.corrects) {
      EXPECT_FLOAT_EQ(amount, c.amount);
    }
  }
  EXPECT_EQ(meters().CorrectionFor(frame_, nullptr), 0);
}

}  // namespace
