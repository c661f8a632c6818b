// Where the product editor places its views (window coordinates, right and bottom exclusive),
// so the panel draws each view's well, track and lettering exactly beneath it.
#pragma once

struct KvRect {
  int left, top, right, bottom;
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr int CentreX() const { return (left + right) / 2; }
};

inline constexpr int kKvPanelWidth = 783;
inline constexpr int kKvPanelHeight = 465;

namespace kvlayout {

// Preset toolbar (after the product's layout switch) and its name text.
inline constexpr KvRect kToolbarBypass{0, 0, 47, 30};
inline constexpr KvRect kToolbarName{187, 6, 361, 24};
inline constexpr KvRect kToolbarFile{421, 0, 462, 30};

// EQ section.
inline constexpr KvRect kEqView{17, 47, 327, 252};
inline constexpr KvRect kEqEnable{8, 269, 66, 301};
inline constexpr KvRect kEqTabs{99, 259, 211, 284};
inline constexpr KvRect kEqPreset{15, 298, 113, 338};
inline constexpr KvRect kEqType{15, 340, 113, 380};
inline constexpr KvRect kPre{9, 385, 58, 416};
inline constexpr KvRect kPost{58, 385, 106, 416};
inline constexpr KvRect kBandBypass{278, 318, 336, 350};
inline constexpr KvRect kAdd{214, 254, 252, 286};
inline constexpr KvRect kDelete{252, 254, 289, 286};
inline constexpr KvRect kRta{291, 254, 335, 286};
inline constexpr KvRect kLowCutEnable{117, 382, 175, 414};
inline constexpr KvRect kHighCutEnable{225, 382, 283, 414};
inline constexpr KvRect kFreqKnob{122, 306, 166, 356};
inline constexpr KvRect kHeightKnob{176, 306, 220, 356};
inline constexpr KvRect kWidthKnob{230, 306, 274, 356};
inline constexpr KvRect kLowCutKnob{176, 389, 220, 439};
inline constexpr KvRect kHighCutKnob{284, 389, 328, 439};

// Dynamics section: three columns (Gate, Comp1, Comp2) under one tab row, shared controls below.
inline constexpr KvRect kDynTabs{346, 39, 678, 247};
inline constexpr int kDynColumnWidth = 111;
inline constexpr KvRect kDynEnable[3] = {{344, 37, 402, 69}, {456, 37, 514, 69}, {568, 37, 626, 69}};
inline constexpr KvRect kDynPreset[3] = {{351, 66, 449, 106}, {463, 66, 561, 106}, {575, 66, 673, 106}};
inline constexpr KvRect kThreshSlider[3] = {{350, 130, 364, 215}, {462, 130, 476, 215}, {574, 130, 588, 215}};
inline constexpr KvRect kLevelMeter[3] = {{365, 136, 376, 209}, {477, 136, 488, 209}, {589, 136, 600, 209}};
inline constexpr KvRect kGainMeter[3] = {{412, 136, 423, 209}, {524, 136, 535, 209}, {636, 136, 647, 209}};
inline constexpr KvRect kRangeButton[3] = {{433, 137, 445, 211}, {545, 137, 557, 211}, {657, 137, 669, 211}};
inline constexpr KvRect kThreshKnob{352, 235, 396, 285};
inline constexpr KvRect kRatioKnob{413, 235, 457, 285};
inline constexpr KvRect kGainKnob{474, 235, 518, 285};
inline constexpr KvRect kAttackKnob{352, 302, 396, 352};
inline constexpr KvRect kReleaseKnob{413, 302, 457, 352};
inline constexpr KvRect kScMonitor{474, 326, 518, 358};
inline constexpr KvRect kModePopup{350, 366, 428, 406};
inline constexpr KvRect kScPopup{441, 366, 519, 406};
inline constexpr KvRect kKneePopup{350, 408, 428, 448};
inline constexpr KvRect kLookPopup{441, 408, 519, 448};
inline constexpr KvRect kDynView{527, 237, 671, 390};
inline constexpr KvRect kSectionMeter{546, 392, 665, 403};

// Output section.
inline constexpr KvRect kOutputMeterL{704, 104, 715, 273};
inline constexpr KvRect kOutputMeterR{747, 104, 758, 273};
inline constexpr KvRect kPeakL{698, 80, 724, 94};
inline constexpr KvRect kPeakR{737, 80, 763, 94};
inline constexpr KvRect kOutputKnob{709, 291, 753, 341};
inline constexpr KvRect kLimiter{702, 361, 760, 393};
inline constexpr KvRect kLimiterReadout{712, 398, 750, 414};

// Parts of the composite controls: a knob control's value text, a popup's value text.
inline constexpr KvRect KnobValue(KvRect knob) { return {knob.left, knob.top + 35, knob.right, knob.top + 48}; }
inline constexpr KvRect WidePopupValue(KvRect popup) { return {popup.left, popup.top + 10, popup.left + 64, popup.top + 30}; }
inline constexpr KvRect NarrowPopupValue(KvRect popup) { return {popup.left, popup.top + 10, popup.left + 44, popup.top + 30}; }

// The EQ view's plot (inside margins 23, 19, 13, 11) and the dynamics plot (19, 18, 6, 16).
inline constexpr KvRect kEqPlot{kEqView.left + 23, kEqView.top + 19, kEqView.right - 13, kEqView.bottom - 11};
inline constexpr KvRect kDynPlot{kDynView.left + 19, kDynView.top + 18, kDynView.right - 6, kDynView.bottom - 16};

}  // namespace kvlayout
