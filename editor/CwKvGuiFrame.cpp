/*
 * Builds and drives the product's editor frame. The constructor reads the stored analyser and
 * meter-range settings and loads the three panels. It then creates the tab rows, knobs, EQ and
 * dynamics views, table-driven command controls, threshold sliders and meters, keeping pointers to
 * them. After that, knobs and popups are only re-bound to other parameters as the selected band
 * (band_), EQ-row section (section_) and dynamics tab (dynBase_) change. Host notifications poll
 * the meters on idle and refresh the band selection after changes. Child notifications route
 * commands, tab clicks and read-out clicks to handlers, and the first notification pushes the
 * stored settings out.
 */
#include "editor/CwKvGuiFrame.h"

#include <cmath>

#include "common/VnPluginC.h"
#include "common/VnPresetMgr.h"
#include "common/VnProductDesc.h"
#include "common/VnfxC.h"
#include "common/util/VnRegistry.h"
#include "editor/CwDynPlot.h"
#include "editor/CwDynView.h"
#include "editor/CwEqBandEnableButton.h"
#include "editor/CwEqView.h"
#include "editor/CwKvAxisButton.h"
#include "editor/KvDynSectionPresets.h"
#include "editor/KvEditorLayout.h"
#include "editor/KvEqSectionPresets.h"
#include "editor/KvEqTypeFlags.h"
#include "editor/KvMeterScales.h"
#include "editor/KvPopupItems.h"
#include "effect/KvParamIndex.h"
#include "effect/VnKV2Message.h"
#include "effect/dsp/VnBiquadDesign.h"
#include "gui/CwButton.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwParamIFace.h"
#include "gui/CwPeakIndicator.h"
#include "gui/CwPopupMenuCtl.h"
#include "gui/CwPresetMenuPopup.h"
#include "gui/CwSliderCtl.h"
#include "gui/CwStaticText.h"
#include "gui/CwTabContainer.h"

namespace {

// The preset frame is built over a placeholder rect; the first panel's size replaces it.
constexpr CwRect kInitialRect{0, 0, 200, 200};

constexpr const char* kPanelImages[3] = {"Vornhelm_KV_Panel_default.png", "Vornhelm_KV_Panel_default2.png",
                                         "Vornhelm_KV_Panel_default3.png"};

// The frame's dial: 131 frames of 36 pixels, 100 pixels of drag for the whole range, a
// twentieth of the speed with the fine modifier.
constexpr CwKnobDesc kKnobDesc{24, "Vornhelm_STANDARDS_dial.png", 100, 0.05f, 131, 36};

// Each dynamics tab covers a whole column of the dynamics section, so a click on any free spot
// of a column selects that section.
constexpr CwRect kDynTabsRect{346, 39, 678, 247};
constexpr CwTabDesc kDynTabsDesc{3, 111, 205, "Vornhelm_KV_DynTabs.png", 1};
constexpr CwRect kEqTabsRect{99, 259, 211, 284};
constexpr CwTabDesc kEqTabsDesc{4, 27, 25, "Vornhelm_KV_EQTabs.png", 0};

struct KnobPlace {
  int layoutId;
  int param;  // at construction
};
// Entry k becomes knobs_[k], so the order must follow the kKvKnob* indices the frame uses. Knobs
// start bound to band 1 and Comp1, and the selection methods re-bind them later.
constexpr KnobPlace kKnobPlaces[kKvKnobCount] = {
    {kKvLayoutFreqKnob, KvBandIndex(1, kBandFreq)},
    {kKvLayoutHeightKnob, KvBandIndex(1, kBandHeight)},
    {kKvLayoutWidthKnob, KvBandIndex(1, kBandWidth)},
    {kKvLayoutBwHiKnob, kKvBwHiFreq},
    {kKvLayoutBwLoKnob, kKvBwLoFreq},
    {kKvLayoutThreshKnob, KvDynIndex(kKvComp1, kDynThresh)},
    {kKvLayoutRatioKnob, KvDynIndex(kKvComp1, kDynRatio)},
    {kKvLayoutGainKnob, KvDynIndex(kKvComp1, kDynGain)},
    {kKvLayoutAttackKnob, KvDynIndex(kKvComp1, kDynAttack)},
    {kKvLayoutReleaseKnob, KvDynIndex(kKvComp1, kDynRelease)},
    {kKvLayoutOutputKnob, kKvOutputLevel},
};

// Indexed by dynamics tab: 0 Gate, 1 Comp1, 2 Comp2; kSections gives each section's first
// parameter.
constexpr int kSliderLayout[kKvDynSectionCount] = {kKvLayoutGateThresh, kKvLayoutComp1Thresh,
                                                   kKvLayoutComp2Thresh};
constexpr int kSections[kKvDynSectionCount] = {kKvGate, kKvComp1, kKvComp2};

// Popup value texts are cut after this many characters.
constexpr int kPopupCutLength = 12;

constexpr int kBandCount = kKvBandCount;
// Band defaults: a third of an octave apart from 200 Hz.
constexpr double kDefaultBandFreqHz = 200.0;
// Band 3 starts at 200 × 1.2589³ ≈ 399 Hz, and band 9 at about 1589 Hz.
constexpr double kDefaultBandStep = 1.258925412;
constexpr float kDefaultBandWidth = 1.0f;

// The side-chain EQ of a section of the EQ tab row (1..3): its SC EQ Type, Freq and Width.
constexpr int ScTypeParam(int section) { return kSections[section - 1] + kDynScEqType; }
// Valid only for sections 1..3; section 1 is the gate's side chain.
constexpr int ScFreqParam(int section) { return kSections[section - 1] + kDynScEqFreq; }
constexpr int ScWidthParam(int section) { return kSections[section - 1] + kDynScEqWidth; }

// Bands are consecutive blocks of kKvParamsPerBand parameters from index 0, so band 2's parameter
// p is 2 × kKvParamsPerBand + p.
constexpr int BandParam(int band, KvBandParam param) { return band * kKvParamsPerBand + param; }

// CwWrapBandIndex: band + step wrapped into 0..9.
int WrapBandIndex(int band, int step) {
  // Only a single step past an end wraps, to the other end: 0 - 1 gives 9 and 9 + 1 gives 0. The
  // callers step by ±1.
  int b = band + step;
  if (b < 0) b = kBandCount - 1;
  if (b > kBandCount - 1) b = 0;
  return b;
}

// Null when there is no plugin, description or product info; callers then skip the registry.
const char* SettingsKey() {
  const VnProductDesc* desc = gPlugin ? gPlugin->desc : nullptr;
  return desc && desc->productInfo ? desc->productInfo->settingsKey : nullptr;
}

int ReadSetting(const char* name, int* value) {
  const char* key = SettingsKey();
  DWORD v = 0;
  // On failure *value keeps its old contents, so the constructor can reuse one variable across
  // several reads.
  if (!key || !ReadRegistryDword(key, name, &v)) return 0;
  *value = static_cast<int>(v);
  return 1;
}

// The section preset selectors: section name, first parameter and factory table of each.
struct SectionPresets {
  int slot;
  const CwPopupMenuDesc* desc;
  const char* name;
  int firstParam;
  const CwSectionPreset* table;
  int rowCount;
  int paramCount;
};
// Slots 1..3 of presetSelectors_ belong to Gate, Comp1 and Comp2; both compressors use one factory
// table, each with its own first parameter.
const SectionPresets kSectionPresets[] = {
    {0, &gCwEqPresetPopupDesc, "EQ", kKvEqSectionFirstParam, gKvEqSectionPresets.data(), kKvEqSectionPresetCount,
     kKvEqSectionParamCount},
    {1, &gCwGatePresetPopupDesc, "Gate", kKvGateSectionFirstParam, gKvGateSectionPresets.data(),
     kKvGateSectionPresetCount, kKvDynSectionParamCount},
    {2, &gCwCompPresetPopupDesc, "Comp", kKvComp1SectionFirstParam, gKvCompSectionPresets.data(),
     kKvCompSectionPresetCount, kKvDynSectionParamCount},
    {3, &gCwCompPresetPopupDesc, "Comp", kKvComp2SectionFirstParam, gKvCompSectionPresets.data(),
     kKvCompSectionPresetCount, kKvDynSectionParamCount},
};
// Any arg other than the three dynamics preset commands gets the EQ entry.
const SectionPresets& SectionPresetsFor(int arg) {
  switch (arg) {
    case kKvCmdGatePreset:
      return kSectionPresets[1];
    case kKvCmdComp1Preset:
      return kSectionPresets[2];
    case kKvCmdComp2Preset:
      return kSectionPresets[3];
    default:
      return kSectionPresets[0];
  }
}

// Truncates toward zero (2.9 gives 2, -0.5 gives 0); NaN and infinities give 0 instead of an
// undefined conversion.
int Truncated(float value) { return std::isfinite(value) ? static_cast<int>(value) : 0; }

}  // namespace

// Exposes the band wrap outside this file.
int CwWrapBandIndex(int band, int step) { return WrapBandIndex(band, step); }

CwKvGuiFrame::CwKvGuiFrame()
    : CwPresetFrame(kKvEnable, &kInitialRect, &kCwDisplayFontWidths), knobDesc_(kKnobDesc), knobCtlDesc_(gCwKnobCtlDesc) {
  // The knobs get a pointer to knobCtlDesc_, which now points at this frame's own dial descriptor,
  // so both must live as long as the knobs.
  knobCtlDesc_.knobDesc = &knobDesc_;

  int value = 0;
  // A missing registry value leaves rta_ at its initial state.
  if (ReadSetting("KVRTAEnable", &value)) rta_.enable = value;
  if (ReadSetting("KVRTAPre", &value)) rta_.pre = value;
  const char* rangeNames[kKvDynSectionCount] = {"KVGateRange", "KVComp1Range", "KVComp2Range"};
  // A stored range the meters do not offer is ignored, so button and meter agree.
  for (int s = 0; s < kKvDynSectionCount; ++s)
    if (ReadSetting(rangeNames[s], &value) && value >= 0 && value < kKvGainRangeCount) ranges_[s] = value;

  // All three panels are loaded up front; dynamics tab clicks only switch the background among
  // them.
  for (int p = 0; p < 3; ++p) panels_[p].Load(kPanelImages[p]);
  // The initial dynamics tab is Comp1's.
  SetBackground(kCwBackgroundBitmap, nullptr, &panels_[1]);

  dynTabs_ = new CwTabContainer(&kDynTabsRect, &kDynTabsDesc);
  AddChild(dynTabs_);
  eqTabs_ = new CwTabContainer(&kEqTabsRect, &kEqTabsDesc);
  AddChild(eqTabs_);
  // The knobs must exist before the views' SetLinkedControls below. The command controls must
  // exist before anything that uses eqType_, bandEnable_ or the buttons.
  CreateKnobs();
  const CwRect eqRect = KvLayoutRect(kKvLayoutEqView);
  eqView_ = new CwEqView(&eqRect);
  eqView_->SetAddBandCallback(&CwKvGuiFrame::AddBandAt);
  eqView_->SetSelectBandCallback(&CwKvGuiFrame::SelectBandFromView);
  AddChild(eqView_);
  const CwRect dynRect = KvLayoutRect(kKvLayoutDynView);
  dynView_ = new CwDynView(&dynRect);
  AddChild(dynView_);
  CreateCommandControls();
  for (int s = 0; s < kKvDynSectionCount; ++s) {
    const CwRect rect = KvLayoutRect(kSliderLayout[s]);
    sliders_[s] = new CwSliderCtl(&rect, kSections[s] + kDynThresh, &gCwSliderCtlDesc);
    AddChild(sliders_[s]);
  }
  meters_.CreateViews(this);

  eqView_->SetLinkedControls(knobs_[kKvKnobFreq], knobs_[kKvKnobHeight], knobs_[kKvKnobWidth], knobs_[kKvKnobBwHi],
                             knobs_[kKvKnobBwLo]);
  dynView_->SetLinkedControls(knobs_[kKvKnobThresh], knobs_[kKvKnobRatio], knobs_[kKvKnobGain]);

  const CwRect frameRect{0, 0, panels_[0].width, panels_[0].height};
  SetRect(&frameRect, 0);
  // The work that pushes stored values to the buttons and the effect waits for the first OnNotify.
  firstNotification_ = 1;
}

CwKvGuiFrame::~CwKvGuiFrame() {
  // Disables the analyser before the final config message, so the last config the effect receives
  // has it off; the message is sent only while the effect has a DSP.
  rta_.enable = 0;
  CwParamIFace* params = GetParamIFace();
  VnfxC* effect = params ? params->GetEffect() : nullptr;
  if (effect && effect->Dsp()) SendRtaConfig();
}

void CwKvGuiFrame::CreateKnobs() {
  for (int k = 0; k < kKvKnobCount; ++k) {
    const CwRect rect = KvLayoutRect(kKnobPlaces[k].layoutId);
    // Knob k's placement and initial parameter come from kKnobPlaces[k].
    knobs_[k] = new CwKnobCtl(&rect, kKnobPlaces[k].param, &knobCtlDesc_);
    AddChild(knobs_[k]);
  }
}

void CwKvGuiFrame::CreateCommandControls() {
  // Each table entry yields one control, stored at arg - kKvFirstCommandArg; an entry of a kind
  // not handled here leaves control null and is skipped.
  for (const KvCommandControl& c : gKvCommandControls) {
    const CwRect rect = KvLayoutRect(c.layoutId);
    const CwButtonDesc* buttonDesc = KvButtonDescForArg(c.arg);
    CwCtlView* control = nullptr;
    switch (c.kind) {
      case kKvButton: {
        auto* button = new CwButton(&rect, buttonDesc);
        button->Bind(kKvCommandMessage, c.arg, c.param, 0);
        control = button;
        break;
      }
      case kKvBandEnableButton:
        bandEnable_ = new CwEqBandEnableButton(&rect, buttonDesc);
        bandEnable_->Bind(0, c.arg, c.param, 0);
        control = bandEnable_;
        break;
      case kKvAxisButton: {
        auto* button = new CwKvAxisButton(&rect, buttonDesc);
        // The pseudo parameter names the section; it is never a parameter of the effect.
        button->Bind(kKvCommandMessage, c.arg, c.param, 0);
        // The three range args must be consecutive from kKvCmdGateRange, in the order Gate, Comp1,
        // Comp2; OnCommand uses the same offset.
        rangeButtons_[c.arg - kKvCmdGateRange] = button;
        control = button;
        break;
      }
      case kKvPopup: {
        // Any popup not matched below shows the EQ type list.
        const CwPopupMenuDesc* desc = &gCwEqTypePopupDesc;
        const char* const* items = gKvEqTypeItems;
        int count = kKvEqTypeItemCount;
        switch (c.arg) {
          case kKvCmdMode:
            desc = &gCwSmallPopupDesc1;
            items = gKvModeItems;
            count = kKvModeItemCount;
            break;
          case kKvCmdScMode:
            desc = &gCwSmallPopupDesc2;
            items = gKvScModeItems;
            count = kKvScModeItemCount;
            break;
          case kKvCmdKnee:
            desc = &gCwSmallPopupDesc2;
            items = gKvKneeItems;
            count = kKvKneeItemCount;
            break;
          case kKvCmdLook:
            desc = &gCwSmallPopupDesc3;
            items = gKvLookItems;
            count = kKvLookItemCount;
            break;
          default:
            break;
        }
        auto* popup = new CwPopupMenuCtl(&rect, desc, kPopupCutLength);
        popup->SetItems(items, count);
        popup->Bind(kKvCommandMessage, c.arg, c.param, 0);
        control = popup;
        // These pointers are kept for re-binding when the band, section or dynamics tab changes.
        if (c.arg == kKvCmdEqType) eqType_ = popup;
        if (c.arg == kKvCmdMode) mode_ = popup;
        if (c.arg == kKvCmdScMode) scMode_ = popup;
        if (c.arg == kKvCmdKnee) knee_ = popup;
        if (c.arg == kKvCmdLook) look_ = popup;
        break;
      }
      case kKvSectionPresets: {
        const SectionPresets& p = SectionPresetsFor(c.arg);
        auto* selector = new CwPresetMenuPopup(&rect, p.desc, p.name, p.firstParam, p.table, p.rowCount,
                                               p.paramCount);
        // The slot comes from the table, not from the arg, and the selector gets no Bind call.
        presetSelectors_[p.slot] = selector;
        control = selector;
        break;
      }
    }
    if (!control) continue;
    AddChild(control);
    commandControls_[c.arg - kKvFirstCommandArg] = control;
    // These casts need the table to give these args button kinds.
    if (c.arg == kKvCmdAddBand) addButton_ = static_cast<CwButton*>(control);
    if (c.arg == kKvCmdDeleteBand) deleteButton_ = static_cast<CwButton*>(control);
    if (c.arg == kKvCmdScMon) scMonButton_ = static_cast<CwButton*>(control);
    if (c.arg == kKvCmdLimiter) limiterButton_ = static_cast<CwButton*>(control);
    if (c.arg == kKvCmdRta) rtaButton_ = static_cast<CwButton*>(control);
  }
}

CwCtlView* CwKvGuiFrame::GetCommandControl(int arg) const {
  // Null outside the command arg range.
  if (arg < kKvFirstCommandArg || arg > kKvLastCommandArg) return nullptr;
  return commandControls_[arg - kKvFirstCommandArg];
}

// --- Values ---

void CwKvGuiFrame::GetValue(int index, float* out) {
  *out = 0.0f;
  // Reads as 0 when no parameter interface is attached.
  if (CwParamIFace* params = GetParamIFace()) *out = params->GetValue(index);
}

void CwKvGuiFrame::SetValue(int index, float value) {
  if (CwParamIFace* params = GetParamIFace()) params->SetValue(index, value);
}

float CwKvGuiFrame::Value(int index) {
  float value = 0.0f;
  GetValue(index, &value);
  return value;
}

// --- Band and section selection ---

void CwKvGuiFrame::SelectBand(int band) {
  // Controls switch only on the change between no band and a band, and SetBandControlsEnabled acts
  // only on the EQ tab.
  if (band < 0)
    SetBandControlsEnabled(0);
  else if (band_ < 0)
    SetBandControlsEnabled(1);
  // With band -1 the knobs keep their last binding, but they were just disabled.
  band_ = band;
  eqView_->SetSelectedBand(band);
  if (band >= 0) {
    UpdateSectionControls();
    knobs_[kKvKnobFreq]->SetParamIndex(BandParam(band, kBandFreq));
    knobs_[kKvKnobHeight]->SetParamIndex(BandParam(band, kBandHeight));
    knobs_[kKvKnobWidth]->SetParamIndex(BandParam(band, kBandWidth));
    eqType_->SetParamIndex(BandParam(band, kBandType));
    bandEnable_->SetParamIndex(BandParam(band, kBandEnable));
  }
  // The width's unit (octaves or Q) follows the band's type.
  knobs_[kKvKnobWidth]->UpdateValueText();
}

void CwKvGuiFrame::SetBandControlsEnabled(int on) {
  if (section_ != kKvSectionEq) return;
  knobs_[kKvKnobFreq]->SetEnabled(on);
  knobs_[kKvKnobHeight]->SetEnabled(on);
  knobs_[kKvKnobWidth]->SetEnabled(on);
  eqType_->SetEnabled(on);
  bandEnable_->SetEnabled(on);
  // Add is left alone; only Delete depends on a band being selected.
  deleteButton_->SetEnabled(on);
}

// Also re-binds the band-enable button: on the EQ tab to the band's enable, on a side chain
// unbound and forced on.
int CwKvGuiFrame::GetSelectedType() {
  int typeParam = -1;
  if (section_ == kKvSectionEq) {
    // No band selected: nothing to bind, and no type lacks a control.
    if (band_ < 0) return kEqParametric;
    typeParam = BandParam(band_, kBandType);
    bandEnable_->SetParamIndex(BandParam(band_, kBandEnable));
  } else {
    typeParam = ScTypeParam(section_);
    bandEnable_->SetParamIndex(-1);
    bandEnable_->SetValue(1.0f, 1);
  }
  // A non-finite type value reads as type 0.
  return Truncated(Value(typeParam));
}

int CwKvGuiFrame::TypeLacksControl(int which) {
  const int type = GetSelectedType();
  // A type outside the flags table counts as having every control.
  const int flags = type >= 0 && type < kEqTypeCount ? gKvEqTypeFlags[type] : 0;
  // A which of 1 asks about height and 2 about width; any other value gets 0.
  if (which == 1) return (flags & kKvEqTypeNoHeight) ? 1 : 0;
  if (which == 2) return (flags & kKvEqTypeNoWidth) ? 1 : 0;
  return 0;
}

void CwKvGuiFrame::UpdateSectionControls() {
  knobs_[kKvKnobHeight]->SetEnabled(!TypeLacksControl(1));
  knobs_[kKvKnobWidth]->SetEnabled(!TypeLacksControl(2));
  // On a side-chain tab the type, enable and frequency controls are on, and bands can be neither
  // added nor deleted.
  if (section_ != kKvSectionEq) {
    eqType_->SetEnabled(1);
    bandEnable_->SetEnabled(1);
    knobs_[kKvKnobFreq]->SetEnabled(1);
    addButton_->SetEnabled(0);
    deleteButton_->SetEnabled(0);
  }
}

void CwKvGuiFrame::SelectSection(int section) {
  // Sections run from the EQ tab to Comp2's side chain; any other value is ignored.
  if (section < kKvSectionEq || section > kKvSectionComp2Sc) return;
  section_ = section;
  eqView_->SetSection(section);
  if (section == kKvSectionEq) {
    // The EQ tab offers the whole type list again after a side chain narrowed it.
    eqType_->SetFirstEnabled(0);
    eqType_->SetLastEnabled(kKvEqTypeItemCount - 1);
    // Re-selecting band_ first restores the band bindings. RefreshBands then moves to the first
    // active band from band_ (or 0) and updates Add.
    SelectBand(band_);
    RefreshBands(band_ >= 0 && band_ < kBandCount ? band_ : 0);
    // Delete and enable come back only when a band is selected.
    if (band_ >= 0) {
      deleteButton_->SetEnabled(1);
      bandEnable_->SetEnabled(1);
    }
    return;
  }
  UpdateSectionControls();
  // Frequency and width follow the chosen side chain; section 2 binds Comp1's SC EQ Freq and
  // Width.
  knobs_[kKvKnobFreq]->SetParamIndex(ScFreqParam(section));
  knobs_[kKvKnobWidth]->SetParamIndex(ScWidthParam(section));
  // Re-bound before its range narrows: narrowing moves a selection outside the range, and the
  // selection must be the side chain's, not the band's it was bound to.
  eqType_->SetParamIndex(ScTypeParam(section));
  eqType_->SetFirstEnabled(kKvSideChainFirstTypeItem);
  eqType_->SetLastEnabled(kKvSideChainLastTypeItem);
  // No side-chain EQ type has a height.
  knobs_[kKvKnobHeight]->SetParamIndex(0);
  knobs_[kKvKnobHeight]->SetEnabled(0);
}

void CwKvGuiFrame::SelectDynSection(int tab) {
  if (tab < 0 || tab >= kKvDynSectionCount) return;
  const int base = kSections[tab];
  // dynBase_ also tells Poll which section's level feeds the section meter.
  dynBase_ = base;
  knobs_[kKvKnobThresh]->SetParamIndex(base + kDynThresh);
  knobs_[kKvKnobRatio]->SetParamIndex(base + kDynRatio);
  knobs_[kKvKnobGain]->SetParamIndex(base + kDynGain);
  knobs_[kKvKnobAttack]->SetParamIndex(base + kDynAttack);
  knobs_[kKvKnobRelease]->SetParamIndex(base + kDynRelease);
  // Re-binding refreshes a read-out only when the knob moves; a gate's ratio reads "1:x" where
  // a compressor's reads "x:1" at the same position.
  for (int k = kKvKnobThresh; k <= kKvKnobRelease; ++k) knobs_[k]->UpdateValueText();
  // Re-bound before the range narrows (see SelectSection).
  mode_->SetParamIndex(base + kDynMode);
  look_->SetParamIndex(base + kDynLook);
  knee_->SetParamIndex(base + kDynKnee);
  scMode_->SetParamIndex(base + kDynScMode);
  scMonButton_->SetParamIndex(base + kDynScMon);
  // A gate's mode list ends at its own last item, earlier than a compressor's.
  mode_->SetLastEnabled(base == kKvGate ? kKvGateLastMode : kKvCompLastMode);
}

// --- Bands ---

int CwKvGuiFrame::CountActiveBands() {
  // Counts every band whose enable is not kBandOff, selected or not.
  int count = 0;
  for (int b = 0; b < kBandCount; ++b)
    if (Truncated(Value(BandParam(b, kBandEnable))) != kBandOff) ++count;
  return count;
}

void CwKvGuiFrame::SelectFirstActiveBand(int start, int step) {
  // Does nothing off the EQ tab, so the side-chain bindings stay.
  if (section_ != kKvSectionEq) return;
  int b = start;
  // Visits each band once, from start in the direction of step: start 9 with step -1 checks 9, 8,
  // ..., 0. With no active band the selection is cleared.
  do {
    if (b >= 0 && b < kBandCount && Truncated(Value(BandParam(b, kBandEnable))) != kBandOff) {
      SelectBand(b);
      return;
    }
    b = WrapBandIndex(b, step);
  } while (b != start);
  SelectBand(-1);
}

void CwKvGuiFrame::RefreshBands(int start) {
  SelectFirstActiveBand(start, 1);
  // Add is enabled only on the EQ tab with at most 9 of the 10 bands active.
  addButton_->SetEnabled(CountActiveBands() <= kBandCount - 1 && section_ == kKvSectionEq);
}

int CwKvGuiFrame::FindFreeBand(int* band) {
  // Returns the lowest band that is off; *band is untouched when every band is on.
  for (int b = 0; b < kBandCount; ++b) {
    if (Truncated(Value(BandParam(b, kBandEnable))) == kBandOff) {
      *band = b;
      return 1;
    }
  }
  return 0;
}

void CwKvGuiFrame::SetBand(int band, int type, float freq, float width, float height) {
  // One change of the preset, so that Undo takes the whole band back.
  if (presetMgr) presetMgr->BeginChange();
  SetValue(BandParam(band, kBandType), static_cast<float>(type));
  SetValue(BandParam(band, kBandFreq), freq);
  SetValue(BandParam(band, kBandWidth), width);
  SetValue(BandParam(band, kBandHeight), height);
  SetValue(BandParam(band, kBandEnable), static_cast<float>(kBandOn));
  if (presetMgr) presetMgr->EndChange();
}

void CwKvGuiFrame::SetBandDefaults(int band) {
  // A parametric band with width 1 and height 0 dB at the band's default frequency.
  const float freq = static_cast<float>(kDefaultBandFreqHz * std::pow(kDefaultBandStep, band));
  SetBand(band, kEqParametric, freq, kDefaultBandWidth, 0.0f);
}

void CwKvGuiFrame::AddBand() {
  int band = 0;
  if (FindFreeBand(&band)) {
    SetBandDefaults(band);
    SelectBand(band);
    eqView_->Invalidate();
  }
  // Add turns off once all 10 bands are active, whether or not a band was added here.
  if (CountActiveBands() > kBandCount - 1) addButton_->SetEnabled(0);
}

// Static callback for the EQ view. It finds the frame through the view and adds a parametric band
// at the clicked frequency and height. Returns 0 when there is no frame or no free band.
int CwKvGuiFrame::AddBandAt(CwView* eqView, float freq, float heightDb) {
  auto* frame = eqView ? dynamic_cast<CwKvGuiFrame*>(eqView->FindFrame()) : nullptr;
  int band = 0;
  if (!frame || !frame->FindFreeBand(&band)) return 0;
  frame->SetBand(band, kEqParametric, freq, kDefaultBandWidth, heightDb);
  frame->SelectBand(band);
  frame->eqView_->Invalidate();
  return 1;
}

void CwKvGuiFrame::SelectBandFromView(CwView* eqView, int band) {
  // Does nothing for a view outside a CwKvGuiFrame.
  if (auto* frame = eqView ? dynamic_cast<CwKvGuiFrame*>(eqView->FindFrame()) : nullptr) frame->SelectBand(band);
}

void CwKvGuiFrame::DeleteBand() {
  if (band_ < 0) return;
  const int band = band_;
  // The band is only switched off; its other values stay.
  SetValue(BandParam(band, kBandEnable), static_cast<float>(kBandOff));
  // The nearest active band below, wrapping.
  SelectFirstActiveBand(WrapBandIndex(band, -1), -1);
  eqView_->Invalidate();
  // A band was just freed, so Add is enabled.
  addButton_->SetEnabled(1);
}

// --- Analyser and meters ---

void CwKvGuiFrame::SendRtaConfig() {
  // rta_ (enable, pre and side-chain target) goes to the effect as one message; without an
  // interface nothing is sent.
  if (CwParamIFace* params = GetParamIFace())
    params->SendEffectMessage(VnKV2MsgRtaConfig, 0, 0, &rta_, nullptr, 0.0f);
}

void CwKvGuiFrame::UpdateMeters() { meters_.Poll(GetParamIFace(), dynBase_); }

void CwKvGuiFrame::LimiterButtonChanged() {
  // Follows the Limiter button's state.
  meters_.SetLimiterShown(Truncated(limiterButton_->GetValue()));
}

// --- Notifications ---

void CwKvGuiFrame::OnOpen() { SelectFirstActiveBand(0, 1); }

void CwKvGuiFrame::OnFirstNotification() {
  // Pushes the ranges read and checked in the constructor to the range buttons.
  for (int s = 0; s < kKvDynSectionCount; ++s) rangeButtons_[s]->SetValue(static_cast<float>(ranges_[s]), 1);
  int enable = 0;
  // Only a stored analyser setting changes the button and the view; the config is sent either way.
  if (ReadSetting("KVRTAEnable", &enable)) {
    rtaButton_->SetValue(static_cast<float>(enable), 0);
    eqView_->SetAnalyserShown(enable != 0);
  }
  SendRtaConfig();
}

void CwKvGuiFrame::OnNotify(const CwEvent* event) {
  // Cleared before the call, so the first-notification work runs once, ahead of this event's own
  // handling.
  if (firstNotification_) {
    firstNotification_ = 0;
    OnFirstNotification();
  }
  const int code = event->code;
  // Each idle tick reads every meter message once.
  if (code == CwNotifyIdle) UpdateMeters();
  if (code == CwNotifyRefreshAll || code == CwNotifyParamChanged || code == CwNotifyPresetChanged) {
    // Keeps the selected band if it is still active, and otherwise moves to the next active one.
    RefreshBands(band_ >= 0 && band_ < kBandCount ? band_ : 0);
    // On a side-chain tab no band is re-selected, yet a section preset or the host may have
    // changed the filter's type, and with it whether it has a width.
    if (section_ != kKvSectionEq) UpdateSectionControls();
    if (code == CwNotifyRefreshAll || (code == CwNotifyParamChanged && event->arg == kKvLimiterEnable)) {
      // From the parameter: this frame hears a host's change before the Limiter button does.
      meters_.SetLimiterShown(Truncated(Value(kKvLimiterEnable)));
    }
    // The height and width read-outs depend on the band's type, which a parameter or preset change
    // may alter.
    if (code == CwNotifyParamChanged || code == CwNotifyPresetChanged) {
      knobs_[kKvKnobHeight]->UpdateValueText();
      knobs_[kKvKnobWidth]->UpdateValueText();
    }
  }
  if (code == CwNotifyPresetChanged) {
    // Emptied here; each selector shows its matching preset again when it hears the same
    // notification after the frame.
    for (CwPresetMenuPopup* selector : presetSelectors_) {
      // Only the displayed text is cleared.
      if (CwStaticText* text = selector->GetValueText()) text->SetText("");
      selector->Invalidate();
    }
  }
  // The base frame gets every event after this frame's own handling.
  CwPresetFrame::OnNotify(event);
}

void CwKvGuiFrame::OnPeakReadoutClick(const CwEvent* event) {
  float amount = 0.0f;
  // A fine click on an output or limiter read-out lowers the output level by the correction: a
  // peak of 1.5 dB takes 1.6 dB off.
  if (IsFineAdjust(0) && meters_.CorrectionFor(event->sender, &amount)) {
    SetValue(kKvOutputLevel, Value(kKvOutputLevel) - amount);
    // The knob is refreshed from the parameter, since the value was set directly.
    knobs_[kKvKnobOutput]->RefreshFromParam();
  }
  // Every click, fine or not, resets all three read-outs.
  meters_.ResetReadouts();
}

void CwKvGuiFrame::OnCommand(int arg) {
  switch (arg) {
    case kKvCmdAddBand:
      AddBand();
      break;
    case kKvCmdDeleteBand:
      DeleteBand();
      break;
    case kKvCmdEqType:
      // A new type may add or remove height and width.
      UpdateSectionControls();
      // The effect gives the width the range of the new type when the width is set again;
      // only an EQ band's width changes with its type.
      if (section_ == kKvSectionEq && band_ >= 0) {
        const int width = BandParam(band_, kBandWidth);
        SetValue(width, Value(width));
        knobs_[kKvKnobWidth]->RefreshFromParam();
      }
      knobs_[kKvKnobWidth]->UpdateValueText();
      break;
    case kKvCmdScMode:
      knobs_[kKvKnobWidth]->Invalidate();
      break;
    case kKvCmdKnee:
      dynView_->Invalidate();
      break;
    case kKvCmdLimiter:
      LimiterButtonChanged();
      break;
    case kKvCmdGateRange:
    case kKvCmdComp1Range:
    case kKvCmdComp2Range: {
      // Gate is 0, Comp1 is 1, Comp2 is 2.
      const int section = arg - kKvCmdGateRange;
      const int range = Truncated(rangeButtons_[section]->GetValue());
      // A value outside 0..3 leaves the stored range and the meter unchanged; the button writes
      // the registry itself.
      if (range >= 0 && range < kKvGainRangeCount) {
        ranges_[section] = range;
        meters_.SetGainRange(section, range);
      }
      break;
    }
    case kKvCmdRta: {
      rta_.enable = Truncated(rtaButton_->GetValue());
      // pre comes from the EQ view and the target from the current EQ-row section; only enable
      // goes to the registry.
      rta_.pre = eqView_->GetPre();
      rta_.sideChainTarget = section_;
      SendRtaConfig();
      eqView_->SetAnalyserShown(rta_.enable != 0);
      if (const char* key = SettingsKey()) WriteRegistryDword(key, "KVRTAEnable", static_cast<DWORD>(rta_.enable));
      eqView_->Invalidate();
      break;
    }
    default:
      break;
  }
}

void CwKvGuiFrame::OnTabClick(const CwEvent* event) {
  const int tab = static_cast<int>(event->arg);
  // Events from any other sender are ignored.
  CwTabContainer* row = event->sender == dynTabs_ ? dynTabs_ : event->sender == eqTabs_ ? eqTabs_ : nullptr;
  // A fine click reports its tab without selecting it: the controls stay with the section the
  // row still shows.
  if (!row || row->GetSelectedTab() != tab) return;
  if (row == dynTabs_) {
    SelectDynSection(tab);
    // The dynamics plot, knobs and background all follow the dynamics tab.
    dynView_->GetPlot()->SetSection(tab);
    if (tab >= 0 && tab < kKvDynSectionCount) SetBackground(kCwBackgroundBitmap, nullptr, &panels_[tab]);
  } else {
    // The EQ row chooses the EQ or a side chain, re-binding the EQ knobs and type popup.
    SelectSection(tab);
  }
  knobs_[kKvKnobFreq]->UpdateValueText();
  knobs_[kKvKnobHeight]->UpdateValueText();
  knobs_[kKvKnobWidth]->UpdateValueText();
  // The analyser config is sent again because its side-chain target follows section_.
  rta_.enable = Truncated(rtaButton_->GetValue());
  rta_.pre = eqView_->GetPre();
  rta_.sideChainTarget = section_;
  SendRtaConfig();
  Invalidate();
}

void CwKvGuiFrame::OnChildNotify(const CwEvent* event) {
  switch (event->code) {
    // Read-out clicks, commands and tab clicks each go to their handler; every event then also
    // goes to the base frame.
    case CwNotifyPeakReset:
      OnPeakReadoutClick(event);
      break;
    case kKvCommandMessage:
      OnCommand(static_cast<int>(event->arg));
      break;
    case CwNotifyTabClick:
      OnTabClick(event);
      break;
    default:
      break;
  }
  CwPresetFrame::OnChildNotify(event);
}
