// The root view of the product's editor window. On top of the preset frame (toolbar, tools
// menu, default preset) it builds the channel strip's view tree from the layout table: three
// background panels, two tab rows, eleven knobs, three threshold sliders, the EQ display, the
// dynamics plot, buttons, popup selectors, four section preset selectors, meters and peak
// read-outs. One set of Freq/Height/Width/Type controls serves the selected EQ band or the
// selected side-chain EQ, one set of dynamics controls the selected dynamics section; the frame
// re-binds them as the selection changes, manages the bands (add, delete, select), polls the
// meters on every idle tick, configures the analyser and keeps the display settings in the
// registry.
//
// The frame reaches the effect only through its CwParamIFace: values in units, value texts, and
// the product messages (meters 120-127, analyser configuration 131). User-interface thread
// only.
#pragma once

#include "editor/CwKvEditorMeters.h"
#include "effect/VnRtaConfig.h"
#include "gui/CwBitmap.h"
#include "gui/CwKnob.h"
#include "gui/CwKnobCtl.h"
#include "editor/KvEditorCommands.h"
#include "gui/CwPresetFrame.h"

class CwButton;
class CwDynView;
class CwEqBandEnableButton;
class CwEqView;
class CwKvAxisButton;
class CwPopupMenuCtl;
class CwPresetMenuPopup;
class CwSliderCtl;
class CwTabContainer;

// The eleven knobs, in the order the frame creates them.
enum KvKnob {
  kKvKnobFreq,
  kKvKnobHeight,
  kKvKnobWidth,
  kKvKnobBwHi,  // "Left": BW Hi Freq, the high-pass
  kKvKnobBwLo,  // "Right": BW Lo Freq, the low-pass
  kKvKnobThresh,
  kKvKnobRatio,
  kKvKnobGain,
  kKvKnobAttack,
  kKvKnobRelease,
  kKvKnobOutput,
  kKvKnobCount,
};

// The EQ tab row's sections.
enum KvEqSection { kKvSectionEq = 0, kKvSectionGateSc = 1, kKvSectionComp1Sc = 2, kKvSectionComp2Sc = 3 };

// band + step wrapped into 0..9 (below 0 gives 9, above 9 gives 0).
int CwWrapBandIndex(int band, int step);

class CwKvGuiFrame : public CwPresetFrame {
 public:
  // Builds the whole view tree. Images that cannot be loaded set gGuiLoadFailed; the frame is
  // built all the same.
  CwKvGuiFrame();
  // Switches the analyser off (when the effect is still there), frees the meter values and
  // the panels; the bases then delete the children.
  ~CwKvGuiFrame() override;

  // Selects the first active band from band 0.
  void OnOpen() override;
  // The first notification pushes the range settings and the analyser configuration; idle
  // ticks poll the meters; parameter, refresh-all and preset changes re-select the bands.
  void OnNotify(const CwEvent* event) override;
  // Peak read-out clicks, the editor commands (message 100) and tab clicks; then the preset
  // frame's own (the toolbar).
  void OnChildNotify(const CwEvent* event) override;

  // Select an EQ band (-1 none) and bind the band controls to it.
  void SelectBand(int band);
  // Select the EQ tab: 0 EQ, 1..3 the side-chain EQ of the Gate, Comp1, Comp2.
  void SelectSection(int section);
  // Select the dynamics tab: 0 Gate, 1 Comp1, 2 Comp2.
  void SelectDynSection(int tab);
  // Enables or disables the shared EQ controls for the selected type and section.
  void UpdateSectionControls();
  // In the EQ section: the band controls on or off.
  void SetBandControlsEnabled(int on);
  // The EQ type of the selected band (EQ section) or of the side-chain EQ; binds the
  // band-enable button to the band (or unbinds it in a side-chain section) as a side effect.
  int GetSelectedType();
  // 1: the selected type has no height; 2: it has no width.
  int TypeLacksControl(int which);
  int CountActiveBands();
  // From start, in steps of step (wrapping), the first band that is not Off; -1 when none.
  // Nothing outside the EQ section.
  void SelectFirstActiveBand(int start, int step);
  // Re-selects from start and enables Add exactly when a band is free and the EQ is shown.
  void RefreshBands(int start);
  // 1 and the first Off band, else 0.
  int FindFreeBand(int* band);
  // Switches a band on with these settings (Type, Freq, Width, Height, then Enable On).
  void SetBand(int band, int type, float freq, float width, float height);
  // Parametric, width 1, 0 dB, at 200 Hz times a third of an octave per band.
  void SetBandDefaults(int band);
  void AddBand();
  void DeleteBand();
  // The EQ view's double click: switches the first free band on at freq with heightDb. 1 when a
  // band was added.
  static int AddBandAt(CwView* eqView, float freq, float heightDb);
  void LimiterButtonChanged();
  void UpdateMeters();

  // The views, for the shells' tests and the product's own.
  CwKnobCtl* GetKnob(int knob) const { return knobs_[knob]; }
  // The control with that command argument (9 to 34); null for another argument.
  CwCtlView* GetCommandControl(int arg) const;
  CwSliderCtl* GetThreshSlider(int section) const { return sliders_[section]; }
  CwEqView* GetEqView() const { return eqView_; }
  CwDynView* GetDynView() const { return dynView_; }
  CwTabContainer* GetDynTabs() const { return dynTabs_; }
  CwTabContainer* GetEqTabs() const { return eqTabs_; }
  CwKvEditorMeters& GetMeters() { return meters_; }
  CwBitmap* GetPanel(int tab) { return &panels_[tab]; }

  int GetSelectedBand() const { return band_; }
  int GetSection() const { return section_; }
  int GetDynBase() const { return dynBase_; }
  int GetGainRange(int section) const { return ranges_[section]; }
  const VnRtaConfig& GetRtaConfig() const { return rta_; }

 private:
  static void SelectBandFromView(CwView* eqView, int band);
  // The value wrappers: nothing before the frame holds an interface (out is 0 then).
  void GetValue(int index, float* out);
  void SetValue(int index, float value);
  float Value(int index);
  void CreateKnobs();
  void CreateCommandControls();
  void SendRtaConfig();
  void OnCommand(int arg);
  void OnTabClick(const CwEvent* event);
  void OnPeakReadoutClick(const CwEvent* event);
  void OnFirstNotification();

  CwBitmap panels_[3];
  CwKnobDesc knobDesc_;
  CwKnobCtlDesc knobCtlDesc_;
  CwTabContainer* dynTabs_ = nullptr;
  CwTabContainer* eqTabs_ = nullptr;
  CwDynView* dynView_ = nullptr;
  CwEqView* eqView_ = nullptr;
  CwKnobCtl* knobs_[kKvKnobCount] = {};
  CwPresetMenuPopup* presetSelectors_[4] = {};
  CwPopupMenuCtl* eqType_ = nullptr;
  CwPopupMenuCtl* mode_ = nullptr;
  CwPopupMenuCtl* scMode_ = nullptr;
  CwPopupMenuCtl* knee_ = nullptr;
  CwPopupMenuCtl* look_ = nullptr;
  CwButton* addButton_ = nullptr;
  CwButton* deleteButton_ = nullptr;
  CwButton* scMonButton_ = nullptr;
  CwButton* limiterButton_ = nullptr;
  CwButton* rtaButton_ = nullptr;
  CwEqBandEnableButton* bandEnable_ = nullptr;
  CwKvAxisButton* rangeButtons_[kKvDynSectionCount] = {};
  CwCtlView* commandControls_[kKvCommandCount] = {};
  CwSliderCtl* sliders_[kKvDynSectionCount] = {};
  // The 18 meter values and the meter views; freed before the children.
  CwKvEditorMeters meters_;

  int ranges_[kKvDynSectionCount] = {0, 0, 0};
  int section_ = kKvSectionEq;
  int band_ = 0;
  int dynBase_ = 64;
  VnRtaConfig rta_{0, 0, 0};
  int firstNotification_ = 0;
};
