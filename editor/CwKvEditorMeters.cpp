/*
 * Creates the meter values and the views that show them, and turns the effect's meter read-outs,
 * fetched by effect message, into value updates on each poll. The constructor allocates the values
 * and the destructor frees them. CreateViews wires each view to its values, hands the view to the
 * parent and keeps a pointer to it. Poll reads every level and gain message once, reusing the
 * selected section's level reading for the section meter. It feeds the output and limiter
 * read-outs only from valid readings. CorrectionFor, ResetReadouts and SetLimiterShown act on the
 * three read-outs.
 */
#include "editor/CwKvEditorMeters.h"

#include <algorithm>

#include "editor/KvMeterScales.h"
#include "effect/KvParamIndex.h"
#include "effect/VnKV2Message.h"
#include "effect/VnMeterReading.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwMeterBar.h"
#include "gui/CwMinMaxMeterBar.h"
#include "gui/CwParamIFace.h"
#include "gui/CwPeakIndMeterVal.h"
#include "gui/CwPeakIndicator.h"
#include "gui/CwValidMeterVal.h"
#include "gui/CwViewContainer.h"

namespace {

// Rest value of every level value, and what a reading holds before the effect answers.
constexpr float kFloorDb = -144.0f;
constexpr int kHoldMs = 200;
constexpr int kPeakHoldMs = 500;
constexpr float kPeakFallDbPerSecond = 24.0f;
constexpr int kGainScalePointCount = kKvGainScalePoints;

// Fine clicks correct the output only for peaks in this window (the limiter's has no upper
// bound: it reads what would be clipped).
constexpr float kCorrectionLowDb = -12.0f;
constexpr float kCorrectionHighDb = 12.0f;
// A correction leaves this much headroom.
constexpr float kCorrectionMarginDb = 0.1f;

constexpr CwRect kOutputBarRect[2] = {{704, 104, 715, 273}, {747, 104, 758, 273}};
constexpr CwRect kReadoutRect[2] = {{698, 80, 724, 94}, {737, 80, 763, 94}};
constexpr CwRect kLimiterReadoutRect{712, 398, 750, 414};
constexpr CwRect kSectionMeterRect{546, 392, 665, 403};
constexpr CwRect kLevelMeterRect[kKvDynSectionCount] = {
    {365, 136, 376, 209}, {477, 136, 488, 209}, {589, 136, 600, 209}};
constexpr CwRect kGainMeterRect[kKvDynSectionCount] = {
    {412, 136, 423, 209}, {524, 136, 535, 209}, {636, 136, 647, 209}};

constexpr const char* kFont = "Vornhelm_STANDARDS_displayfont_blue.png";
constexpr const char* kPeakFont = "Vornhelm_STANDARDS_displayfont_red.png";

constexpr int kVertical = 0;
constexpr int kHorizontal = 1;

constexpr CwMeterBarDesc kOutputBarDesc{"Vornhelm_QX_OUTPUTmeter.png", kVertical, 0, 1, gKvOutputMeterScale,
                                        kKvOutputScalePoints};
constexpr CwMinMaxMeterBarDesc kSectionMeterDesc{"Vornhelm_KV_dyndisplaymeter_darkgreen.png",
                                                 "Vornhelm_KV_dyndisplaymeter_brightgreen.png",
                                                 kHorizontal,
                                                 0,
                                                 gKvLevelMeterScale,
                                                 kKvLevelScalePoints};
constexpr CwMinMaxMeterBarDesc kLevelMeterDesc{"Vornhelm_KV_dynmeter_darkgreen.png",
                                               "Vornhelm_KV_dynmeter_brightgreen.png",
                                               kVertical,
                                               0,
                                               gKvLevelMeterScale,
                                               kKvLevelScalePoints};
// Gain reduction hangs down from the top (reversed), the gate's in blue, the compressors' in
// orange; 36 dB until the range setting says otherwise.
constexpr CwMinMaxMeterBarDesc kGateGainDesc{"Vornhelm_KV_dynmeter_darkblue.png",
                                             "Vornhelm_KV_dynmeter_lightblue.png",
                                             kVertical,
                                             1,
                                             gKvGainMeterScales[0],
                                             kGainScalePointCount};
constexpr CwMinMaxMeterBarDesc kCompGainDesc{"Vornhelm_KV_dynmeter_darkorange.png",
                                             "Vornhelm_KV_dynmeter_brightorange.png",
                                             kVertical,
                                             1,
                                             gKvGainMeterScales[0],
                                             kGainScalePointCount};

// One read-out; a failed message counts as nothing measured.
VnMeterReading Read(CwParamIFace* params, int code) {
  // Starts with valid cleared, so a reading counts only if the effect's reply sets it; any nonzero
  // return from the message clears it again.
  VnMeterReading reading{kFloorDb, kFloorDb, 0};
  if (params->SendEffectMessage(code, 0, 0, &reading, nullptr, 0.0f) != 0) reading.valid = 0;
  return reading;
}

// Both halves of a min/max pair take the same validity flag.
void SetPair(CwValidMeterVal* const values[2], float first, float second, int valid) {
  values[0]->SetValue(first, valid);
  values[1]->SetValue(second, valid);
}

}  // namespace

CwKvEditorMeters::CwKvEditorMeters() {
  for (int c = 0; c < 2; ++c) {
    // Peak values hold for 500 ms and then fall at 24 dB per second; level values hold for 200 ms.
    outputLevel_[c] = new CwValidMeterVal(kFloorDb, kCwMeterLargerIsMore, kHoldMs);
    outputPeak_[c] = new CwPeakIndMeterVal(kFloorDb, kCwMeterLargerIsMore, kPeakHoldMs, 1, kPeakFallDbPerSecond);
  }
  for (int k = 0; k < 2; ++k) section_[k] = new CwValidMeterVal(kFloorDb, kCwMeterLargerIsMore, kHoldMs);
  for (int s = 0; s < kKvDynSectionCount; ++s)
    for (int k = 0; k < 2; ++k) gain_[s][k] = new CwValidMeterVal(0.0f, kCwMeterSmallerIsMore, kHoldMs);
  for (int s = 0; s < kKvDynSectionCount; ++s)
    for (int k = 0; k < 2; ++k) level_[s][k] = new CwValidMeterVal(kFloorDb, kCwMeterLargerIsMore, kHoldMs);
}

// Frees only the values; the views from CreateViews went to the parent and are not deleted here.
CwKvEditorMeters::~CwKvEditorMeters() {
  for (int c = 0; c < 2; ++c) {
    delete outputLevel_[c];
    delete outputPeak_[c];
    delete section_[c];
  }
  for (int s = 0; s < kKvDynSectionCount; ++s) {
    for (int k = 0; k < 2; ++k) {
      delete gain_[s][k];
      delete level_[s][k];
    }
  }
}

void CwKvEditorMeters::CreateViews(CwViewContainer* parent) {
  for (int c = 0; c < 2; ++c) {
    outputBars_[c] = new CwMeterBar(&kOutputBarRect[c], &kOutputBarDesc, outputLevel_[c], outputPeak_[c]);
    parent->AddChild(outputBars_[c]);
  }
  for (int c = 0; c < 2; ++c) {
    readouts_[c] = new CwPeakIndicator(&kReadoutRect[c], kFont, kPeakFont, &kCwDisplayFontWidths, 0);
    parent->AddChild(readouts_[c]);
  }
  limiterReadout_ = new CwPeakIndicator(&kLimiterReadoutRect, kFont, kPeakFont, &kCwDisplayFontWidths, 0);
  parent->AddChild(limiterReadout_);
  sectionMeter_ = new CwMinMaxMeterBar(&kSectionMeterRect, &kSectionMeterDesc, section_[0], section_[1]);
  parent->AddChild(sectionMeter_);
  for (int s = 0; s < kKvDynSectionCount; ++s) {
    levelMeters_[s] = new CwMinMaxMeterBar(&kLevelMeterRect[s], &kLevelMeterDesc, level_[s][0], level_[s][1]);
    parent->AddChild(levelMeters_[s]);
    // Section 0 is the gate and gets the blue gain bar; sections 1 and 2 share the orange
    // descriptor.
    const CwMinMaxMeterBarDesc* gainDesc = s == 0 ? &kGateGainDesc : &kCompGainDesc;
    gainMeters_[s] = new CwMinMaxMeterBar(&kGainMeterRect[s], gainDesc, gain_[s][0], gain_[s][1]);
    parent->AddChild(gainMeters_[s]);
  }
}

void CwKvEditorMeters::Poll(CwParamIFace* params, int dynBase) {
  // Without an interface nothing is read, and every value keeps its last state.
  if (!params) return;
  // Maps the section's first parameter to 0..2; Comp1's base gives 1, and an out-of-range base
  // clamps to the nearer end.
  const int selected = std::clamp((dynBase - kKvGate) / kKvParamsPerDyn, 0, kKvDynSectionCount - 1);

  // The selected section's level is read first and shown twice.
  const VnMeterReading selectedLevel = Read(params, VnKV2MsgGateLevelMeter + selected);
  {
    // The bar's low end is the smaller of a and b and its high end is b: a=-30, b=-10 spans
    // -30..-10, but a=-10, b=-30 collapses to -30..-30.
    const float low = std::min(selectedLevel.a, selectedLevel.b);
    SetPair(section_, low, selectedLevel.b, selectedLevel.valid);
  }
  for (int s = 0; s < kKvDynSectionCount; ++s) {
    // Reuses the selected section's reading instead of sending its message a second time; each
    // other section's code is the gate's code plus the section index.
    const VnMeterReading r = s == selected ? selectedLevel : Read(params, VnKV2MsgGateLevelMeter + s);
    SetPair(level_[s], std::min(r.a, r.b), r.b, r.valid);
  }
  for (int s = 0; s < kKvDynSectionCount; ++s) {
    const VnMeterReading r = Read(params, VnKV2MsgGateGainMeter + s);
    // Gain pair: the first value is the larger of a and b, the second is a; a=-6, b=-2 gives -2
    // and -6.
    SetPair(gain_[s], std::max(r.a, r.b), r.a, r.valid);
  }

  const VnMeterReading out = Read(params, VnKV2MsgOutputMeter);
  // Channel 0 takes a and channel 1 takes b; level and peak values get the same figure, while a
  // read-out changes only on a valid reading.
  outputLevel_[0]->SetValue(out.a, out.valid);
  outputPeak_[0]->SetValue(out.a, out.valid);
  if (out.valid && readouts_[0]) readouts_[0]->UpdatePeak(out.a);
  outputLevel_[1]->SetValue(out.b, out.valid);
  outputPeak_[1]->SetValue(out.b, out.valid);
  if (out.valid && readouts_[1]) readouts_[1]->UpdatePeak(out.b);

  const VnMeterReading limiter = Read(params, VnKV2MsgLimiterMeter);
  // The limiter read-out uses only a.
  if (limiter.valid && limiterReadout_) limiterReadout_->UpdatePeak(limiter.a);
}

void CwKvEditorMeters::SetGainRange(int section, int range) {
  // An out-of-range section or range is ignored; the range indexes the scale table directly.
  if (section < 0 || section >= kKvDynSectionCount || range < 0 || range >= kKvGainRangeCount) return;
  if (gainMeters_[section]) gainMeters_[section]->SetScale(gKvGainMeterScales[range], kGainScalePointCount);
}

int CwKvEditorMeters::CorrectionFor(const void* sender, float* amountDb) const {
  if (!sender) return 0;
  // Both output read-outs share one correction, taken from the louder peak: peaks of -3 and 1.5 dB
  // ask for 1.6 dB.
  if (sender == readouts_[0] || sender == readouts_[1]) {
    const float peak = std::max(readouts_[0]->GetPeak(), readouts_[1]->GetPeak());
    // The negated test also rejects a NaN peak.
    if (!(peak > kCorrectionLowDb && peak < kCorrectionHighDb)) return 0;
    *amountDb = peak + kCorrectionMarginDb;
    return 1;
  }
  if (sender == limiterReadout_) {
    const float peak = limiterReadout_->GetPeak();
    // A limiter peak of 20 dB asks for 20.1 dB; a peak at or below -12 dB asks for nothing.
    if (!(peak > kCorrectionLowDb)) return 0;
    *amountDb = peak + kCorrectionMarginDb;
    return 1;
  }
  // Any other sender yields 0 and leaves *amountDb untouched.
  return 0;
}

void CwKvEditorMeters::ResetReadouts() {
  for (CwPeakIndicator* readout : readouts_)
    if (readout) readout->ResetPeak();
  if (limiterReadout_) limiterReadout_->ResetPeak();
}

void CwKvEditorMeters::SetLimiterShown(int shown) {
  if (!limiterReadout_) return;
  limiterReadout_->SetShown(shown);
  // Showing or hiding the limiter read-out also clears its held peak and repaints it.
  limiterReadout_->ResetPeak();
  limiterReadout_->Invalidate();
}
