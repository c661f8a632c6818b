// The whole product editor used as an engineer uses it, over a real effect whose shell reports
// every value the editor sets back to the editor at once (as the VST shell does): tabs,
// section presets, host changes and what every control shows afterwards.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/VnProductDesc.h"
#include "editor/CwKvGuiFrame.h"
#include "editor/KvDynSectionPresets.h"
#include "editor/KvEqSectionPresets.h"
#include "gui/CwKnobCtl.h"
#include "gui/CwPopupMenuCtl.h"
#include "gui/CwPresetToolbarLayout.h"
#include "gui/CwStaticText.h"
#include "gui/CwTabContainer.h"
#include "platform/win32/dialog_host.h"
#include "platform/win32/menu_host.h"
#include "resources/KvDialogResources.h"
#include "effect/VnKelvarinePluginC.h"
#include "tests/editor/KvGuiFrameTest.h"
#include "tools/skin/KvSkinCatalog.h"
#include "tools/skin/KvSkinMarker.h"

namespace {

class KvEditorInUseTest : public KvGuiFrameTest {
 protected:
  static std::string TextOf(CwStaticText* text) {
    char buffer[64] = "";
    if (text) text->GetText(buffer, sizeof buffer - 1);
    return buffer;
  }
  std::string KnobText(int knob) { return TextOf(frame_->GetKnob(knob)->GetValueText()); }
  int KnobParam(int knob) { return frame_->GetKnob(knob)->GetParamIndex(0); }
  CwPopupMenuCtl* Popup(int arg) { return static_cast<CwPopupMenuCtl*>(Command(arg)); }
  std::string PopupText(int arg) { return TextOf(Popup(arg)->GetValueText()); }

  // A press on a popup's value text, answered with menu item id.
  void ChooseInPopup(int arg, UINT id) {
    CwRect own, text;
    Popup(arg)->GetRect(&own);
    Popup(arg)->GetValueRect(&text);
    desktop::QueueMenuAnswer(id);
    Later();
    host_->Click(own.left + (text.left + text.right) / 2, own.top + (text.top + text.bottom) / 2);
  }
  // A click on a popup's step button (the right button steps backwards).
  void StepPopup(int arg, desktop::MouseButton button = desktop::MouseButton::Left) {
    CwRect own, step;
    Popup(arg)->GetRect(&own);
    Popup(arg)->GetButtonRect(&step);
    Later();
    host_->Click(own.left + (step.left + step.right) / 2, own.top + (step.top + step.bottom) / 2, button);
  }
  void Toolbar(int button) {
    CwRect r;
    frame_->GetToolbarButton(button)->GetRect(&r);
    Later();
    host_->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  std::string PresetName() { return TextOf(frame_->GetNameText()); }
  // The characters the screen shows in rect, read from the display font's glyph markers, left
  // to right.
  std::string ShownGlyphs(const CwRect& rect) {
    const KvSkinImage* font = KvFindSkinImage("Vornhelm_STANDARDS_displayfont_blue.png");
    std::string shown;
    for (int x = rect.left; x < rect.right; ++x) {
      for (int y = rect.top; y < rect.bottom; ++y) {
        int id = 0, index = 0;
        if (KvDecodeMarker(host_->Pixel(x, y), &id, &index) && id == font->id) {
          shown += static_cast<char>(index);
          break;
        }
      }
    }
    return shown;
  }
  // Time passes between two actions, so two clicks never make a double click.
  void Later() { host_->AdvanceClock(600); }
};

// A Shift-click or a right click on a tab does not select it: the tab row keeps showing the
// section it showed, and the knobs, selectors and panel must stay with that section too.
TEST_F(KvEditorInUseTest, AFineClickOnATabLeavesTheSectionsAsShown) {
  struct Case {
    const char* what;
    KvPoint where;
    bool rightButton;
  };
  const Case cases[] = {
      {"Shift on the Gate column", DynTab(0), false},
      {"right button on the Comp2 column", DynTab(2), true},
      {"Shift on SC Gate", EqTab(1), false},
      {"right button on SC Comp2", EqTab(3), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenEchoing();
    if (c.rightButton) {
      host_->Click(c.where.x, c.where.y, desktop::MouseButton::Right);
    } else {
      ClickWith(VK_SHIFT, c.where);
    }
    EXPECT_EQ(frame_->GetDynTabs()->GetSelectedTab(), 1);
    EXPECT_EQ(frame_->GetEqTabs()->GetSelectedTab(), kKvSectionEq);
    EXPECT_EQ(frame_->GetDynBase(), kKvComp1);
    EXPECT_EQ(frame_->GetSection(), kKvSectionEq);
    EXPECT_EQ(KnobParam(kKvKnobThresh), KvDynIndex(kKvComp1, kDynThresh));
    EXPECT_EQ(Command(kKvCmdMode)->GetParamIndex(0), KvDynIndex(kKvComp1, kDynMode));
    EXPECT_EQ(KnobParam(kKvKnobFreq), KvBandParamIndex(0, kBandFreq));
    EXPECT_EQ(Command(kKvCmdEqType)->GetParamIndex(0), KvBandParamIndex(0, kBandType));
    EXPECT_NE(Command(kKvCmdAddBand)->IsEnabled(), 0);
    Close();
  }
}

// Every dynamics knob shows its own section's value after a tab switch, also when two
// sections hold the same knob position: a gate's ratio of 1:50 reads differently from a
// compressor's 50:1 (here from the Gate "Default" and Comp1 "Angry Rock Vocal" presets).
TEST_F(KvEditorInUseTest, DynamicsKnobsShowTheSelectedSectionsValues) {
  OpenEchoing();
  ChooseInPopup(kKvCmdGatePreset, 201 + 0);
  ChooseInPopup(kKvCmdComp1Preset, 201 + 26);
  ASSERT_EQ(Value(KvDynIndex(kKvGate, kDynRatio)), 50.0f);
  ASSERT_EQ(Value(KvDynIndex(kKvComp1, kDynRatio)), 50.0f);
  const int knobs[] = {kKvKnobThresh, kKvKnobRatio, kKvKnobGain, kKvKnobAttack, kKvKnobRelease};
  for (int tab : {0, 1, 2, 0, 1}) {
    SCOPED_TRACE("dynamics tab " + std::to_string(tab));
    Later();
    Click(DynTab(tab));
    for (int knob : knobs) {
      char text[64] = "";
      fx_->GetValueText(KnobParam(knob), text, sizeof text);
      EXPECT_EQ(KnobText(knob), text) << "knob " << knob;
    }
  }
}

// On a side-chain EQ tab the Width knob follows the filter type however the type changes: a
// low-pass or high-pass filter has no width, a notch or band-pass has one.
TEST_F(KvEditorInUseTest, SideChainWidthKnobFollowsTheTypeAPresetOrTheHostSets) {
  constexpr int kLowpass = 5, kHighpass = 6, kNotch = 7, kBandpass = 8;
  struct Case {
    const char* what;
    int tab;
    int startType;
    int presetRow;  // a Comp1 section preset chosen on the tab, or -1: the host sets newType
    int newType;
    bool wantWidth;
  };
  const Case cases[] = {
      {"Comp1 preset with a high-pass", kKvSectionComp1Sc, kBandpass, 6, kHighpass, false},
      {"Comp1 preset with a band-pass", kKvSectionComp1Sc, kLowpass, 0, kBandpass, true},
      {"host sets the gate's to low-pass", kKvSectionGateSc, kNotch, -1, kLowpass, false},
      {"host sets Comp2's to notch", kKvSectionComp2Sc, kHighpass, -1, kNotch, true},
  };
  const int typeParams[] = {0, KvDynIndex(kKvGate, kDynScEqType), KvDynIndex(kKvComp1, kDynScEqType),
                            KvDynIndex(kKvComp2, kDynScEqType)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int typeParam = typeParams[c.tab];
    fx_->adapter().SetParamValue(typeParam, static_cast<float>(c.startType), 0);
    OpenEchoing();
    Click(EqTab(c.tab));
    ASSERT_EQ(frame_->GetKnob(kKvKnobWidth)->IsEnabled() != 0, !c.wantWidth);
    if (c.presetRow >= 0) {
      ChooseInPopup(kKvCmdComp1Preset, 201 + static_cast<UINT>(c.presetRow));
    } else {
      HostSets(typeParam, static_cast<float>(c.newType));
    }
    ASSERT_EQ(Value(typeParam), static_cast<float>(c.newType));
    EXPECT_EQ(frame_->GetKnob(kKvKnobWidth)->IsEnabled() != 0, c.wantWidth);
    char text[64] = "n.a.";
    if (c.wantWidth) fx_->GetValueText(KnobParam(kKvKnobWidth), text, sizeof text);
    EXPECT_EQ(KnobText(kKvKnobWidth), text);
    Close();
  }
}

// On a side-chain tab the band button serves no band (the side-chain filter cannot be
// bypassed): clicking it must not light "Bypass" nor touch any band.
TEST_F(KvEditorInUseTest, BandButtonOnASideChainTabStaysOut) {
  OpenEchoing();
  const std::array<float, kKvParamCount> before = AllValues();
  const CwRect button = KvLayoutRect(kKvLayoutBandEnable);
  auto shown = [&] {
    std::vector<uint32_t> pixels;
    for (int y = button.top; y < button.bottom; ++y)
      for (int x = button.left; x < button.right; ++x) pixels.push_back(host_->Pixel(x, y));
    return pixels;
  };
  for (int tab : {kKvSectionGateSc, kKvSectionComp1Sc, kKvSectionComp2Sc}) {
    SCOPED_TRACE("EQ tab " + std::to_string(tab));
    Later();
    Click(EqTab(tab));
    const std::vector<uint32_t> look = shown();
    for (bool withCtrl : {false, true}) {
      Later();
      if (withCtrl) {
        ClickWith(VK_CONTROL, Centre(kKvLayoutBandEnable));
      } else {
        Click(Centre(kKvLayoutBandEnable));
      }
      host_->Paint();
      EXPECT_EQ(Command(kKvCmdBandEnable)->GetValue(), 1.0f);
      EXPECT_TRUE(shown() == look) << "the button looks different";
    }
  }
  EXPECT_EQ(AllValues(), before);
}

// Each click on a section preset selector's step button moves one preset on (or back, with
// the right button), also when neighbouring presets begin with the same values, as the EQ
// presets do (band 1 On in both).
TEST_F(KvEditorInUseTest, SteppingSectionPresetsMovesOnePresetPerClick) {
  struct Case {
    int arg;
    desktop::MouseButton button;
    int wantRow;
  };
  const auto fwd = desktop::MouseButton::Left, back = desktop::MouseButton::Right;
  const Case steps[] = {
      {kKvCmdEqPreset, fwd, 1}, {kKvCmdEqPreset, fwd, 2},  {kKvCmdEqPreset, fwd, 3},
      {kKvCmdEqPreset, back, 2}, {kKvCmdEqPreset, back, 1}, {kKvCmdEqPreset, back, 0},
      {kKvCmdComp2Preset, fwd, 1}, {kKvCmdComp2Preset, fwd, 2}, {kKvCmdComp2Preset, back, 1},
  };
  OpenEchoing();
  ASSERT_EQ(Popup(kKvCmdEqPreset)->GetCurrentText(), gKvEqSectionPresets[0].name);
  for (const Case& c : steps) {
    SCOPED_TRACE(std::to_string(c.arg) + " to row " + std::to_string(c.wantRow));
    StepPopup(c.arg, c.button);
    const bool eq = c.arg == kKvCmdEqPreset;
    const CwSectionPreset& row = eq ? gKvEqSectionPresets[c.wantRow] : gKvCompSectionPresets[c.wantRow];
    EXPECT_EQ(Popup(c.arg)->GetCurrentText(), row.name);
    const int first = eq ? kKvEqSectionFirstParam : kKvComp2SectionFirstParam;
    const int count = eq ? kKvEqSectionParamCount : kKvDynSectionParamCount;
    int differing = 0;
    for (int i = 0; i < count; ++i) differing += std::fabs(Value(first + i) - row.values[i]) > 0.01f;
    EXPECT_EQ(differing, 0);
  }
}

// The previous and next buttons step from the preset each A/B compare slot holds, also when
// that preset was changed since (its name marked "*", so it matches no preset by its values).
TEST_F(KvEditorInUseTest, PreviousAndNextStepFromThePresetOfTheSlotShown) {
  enum Action { kLoadRow10, kTweak, kA, kB, kCopy, kPrevious, kNext };
  struct Case {
    const char* what;
    std::vector<Action> actions;
    int wantRow;
  };
  const Case cases[] = {
      {"back on A after a look at B", {kLoadRow10, kTweak, kB, kA, kNext}, 11},
      {"B steps from its own preset", {kLoadRow10, kTweak, kB, kNext}, 1},
      {"A again after stepping on B", {kLoadRow10, kTweak, kB, kNext, kA, kPrevious}, 9},
      {"B holds a copy of A", {kLoadRow10, kTweak, kCopy, kB, kNext}, 11},
  };
  const VnProductDesc* desc = gKelvarinePlugin.desc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    OpenEchoing();
    for (Action a : c.actions) {
      switch (a) {
        case kLoadRow10:
          desktop::QueueMenuAnswer(201 + 10);
          Toolbar(kCwToolbarPresetMenu);
          ASSERT_EQ(PresetName(), desc->factoryPresets[10].name);
          break;
        case kTweak: {
          const KvPoint output = Centre(kKvLayoutOutputKnob);
          Later();
          host_->Drag(output.x, output.y, output.x, output.y - 20, 2);
          ASSERT_EQ(PresetName().back(), '*');
          break;
        }
        case kA:
          Toolbar(kCwToolbarCacheA);
          break;
        case kB:
          Toolbar(kCwToolbarCacheB);
          break;
        case kCopy:
          Toolbar(kCwToolbarCopy);
          break;
        case kPrevious:
          Toolbar(kCwToolbarPrevious);
          break;
        case kNext:
          Toolbar(kCwToolbarNext);
          break;
      }
    }
    EXPECT_EQ(PresetName(), desc->factoryPresets[c.wantRow].name);
  }
}

// Adding a band is one change: Undo takes it back whole, and the preset is the one it was
// (its name unmarked).
TEST_F(KvEditorInUseTest, UndoTakesBackAWholeBandAdd) {
  struct Case {
    const char* what;
    bool doubleClick;
  };
  const Case cases[] = {{"Add button", false}, {"double click on the display", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    OpenEchoing();
    const std::array<float, kKvParamCount> before = AllValues();
    if (c.doubleClick) {
      host_->DoubleClick(200, 120);
    } else {
      Click(Centre(kKvLayoutAddBand));
    }
    ASSERT_EQ(Value(KvBandParamIndex(4, kBandEnable)), 2.0f);
    ASSERT_EQ(PresetName(), "Default*");
    Toolbar(kCwToolbarUndo);
    EXPECT_EQ(AllValues(), before);
    EXPECT_EQ(PresetName(), "Default");
    EXPECT_EQ(PopupText(kKvCmdEqPreset), "4-band Def...");
  }
}

// A preset name too long for the name box still shows where it starts and, once changed, its
// "*" mark (a user's own names may be up to 63 characters long).
TEST_F(KvEditorInUseTest, ALongPresetNameShowsItsStartAndItsMark) {
  KvRegisterDialogResources(nullptr);
  OpenEchoing();
  const std::string name = "Lead Vocal Chain for the Big Chorus with Extra Air";
  desktop::QueueDialogAnswer(desktop::DialogAnswer().Type(name).Press(IDOK));
  desktop::QueueMenuAnswerByText({"Save As..."});
  Toolbar(kCwToolbarPresetMenu);
  ASSERT_EQ(PresetName(), name);
  CwRect box;
  frame_->GetNameText()->GetRect(&box);
  host_->Paint();
  std::string shown = ShownGlyphs(box);
  EXPECT_EQ(shown.substr(0, 10), "Lead Vocal");
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  const KvPoint output = Centre(kKvLayoutOutputKnob);
  Later();
  host_->Drag(output.x, output.y, output.x, output.y - 20, 2);
  ASSERT_EQ(PresetName(), name + "*");
  host_->Paint();
  shown = ShownGlyphs(box);
  EXPECT_EQ(shown.substr(0, 10), "Lead Vocal");
  EXPECT_EQ(shown.substr(shown.size() - 4), "...*");
  // A name that fits is shown whole.
  desktop::QueueMenuAnswer(201 + 1);
  Toolbar(kCwToolbarPresetMenu);
  host_->Paint();
  EXPECT_EQ(ShownGlyphs(box), "Industrial Kick");
}

}  // namespace
