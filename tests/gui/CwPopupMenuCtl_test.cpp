#include "gui/CwPopupMenuCtl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui/CwButton.h"
#include "gui/CwEditText.h"
#include "gui/CwEnumText.h"
#include "gui/CwFrame.h"
#include "gui/CwLayoutEntry.h"
#include "gui/CwSharedResources.h"
#include "gui/CwSliderCtl.h"
#include "platform/win32/desktop.h"
#include "platform/win32/menu_host.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/RecordingContainer.h"
#include "tests/support/TestImages.h"

namespace {

constexpr int kTypeParam = 1;   // "EQ1 Type", 0..10
constexpr int kBusParam = 102;  // "MAS Bus", 0..1024: room for numbers typed into a popup
constexpr CwRect kFrameRect{0, 0, 200, 100};
constexpr CwRect kPopupRect{15, 40, 113, 80};  // 98 x 40, as the product's EQ type selector
constexpr int kTextX = 48, kTextY = 60;        // on the value text {0, 10, 66, 30}
constexpr int kButtonX = 97, kButtonY = 62;    // on the step button {66, 6, 98, 38}

const char* const kTypeItems[11] = {"Parametric",         "Low shelf",          "High Shelf",
                                    "Resonant Low Shelf", "Resonant High Shelf", "Vintage Low Shelf",
                                    "Vintage High Shelf", "Lowpass",             "Highpass",
                                    "Notch",              "Bandpass"};

std::string Rect(const CwRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class CwPopupMenuCtlTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    MakeTestFontStrip(&gCwDisplayFont, 8, 0xFF00FF00u);
  }

  // An opened editor holding one popup (built from desc, given items, bound in units to param
  // unless param is -1), the parameter at value, and an empty log.
  std::unique_ptr<EditorTestHost> Open(const CwPopupMenuDesc* desc, const char* const* items, int count, int param,
                                       float value, int cutLength = 12) {
    auto* frame = new CwFrame(&kFrameRect);
    parent_ = new RecordingContainer(&kFrameRect);
    frame->AddChild(parent_);
    popup_ = new CwPopupMenuCtl(&kPopupRect, desc, cutLength);
    popup_->SetItems(items, count);
    if (param >= 0) popup_->Bind(0, 0, param, 0);
    parent_->AddChild(popup_);
    parent_->Name(popup_->GetButton(), "button");
    EditorTestHost::Options options;
    options.open = false;
    auto host = std::make_unique<EditorTestHost>(frame, options);
    if (param >= 0) host->params().Poke(param, value);
    host->Open();
    host->log().Clear();
    parent_->SetLog(&host->log());
    return host;
  }
  std::unique_ptr<EditorTestHost> OpenType(float value) {
    return Open(&gCwEqTypePopupDesc, kTypeItems, 11, kTypeParam, value);
  }

  // Host-side change of a parameter.
  static void HostSets(EditorTestHost& host, int param, float value) {
    host.params().Poke(param, value);
    host.Notify(CwNotifyParamChanged, param);
  }
  // Steps with the step button: a click, or with Shift held a step backward.
  static void StepButton(EditorTestHost& host, bool forward) {
    if (!forward) host.Hold(VK_SHIFT, true);
    host.Click(kButtonX, kButtonY);
    if (!forward) host.Hold(VK_SHIFT, false);
  }

  RecordingContainer* parent_ = nullptr;
  CwPopupMenuCtl* popup_ = nullptr;
};

// The step button sits at the control's right edge, as wide as its frame, whatever the table
// says of its left edge; the value text ends where the button begins.
TEST_F(CwPopupMenuCtlTest, LayoutFromTheTableAndTheRightEdge) {
  CwPopupMenuDesc noText = gCwSmallPopupDesc1;
  noText.textId = 0;
  CwPopupMenuDesc typed = gCwSmallPopupDesc1;
  typed.flags = 0;
  struct Case {
    const char* name;
    const CwPopupMenuDesc* desc;
    int width;
    std::string button, text;
    bool enumText;
  };
  const Case cases[] = {
      {"wide", &gCwEqTypePopupDesc, 98, "66,6,98,38", "0,10,66,30", true},
      {"narrow", &gCwSmallPopupDesc2, 78, "46,6,78,38", "0,10,46,30", true},
      {"wide table in a wider control", &gCwEqPresetPopupDesc, 120, "88,6,120,38", "0,10,88,30", true},
      {"narrow table in a wider control", &gCwSmallPopupDesc4, 98, "66,6,98,38", "0,10,66,30", true},
      {"no value text entry", &noText, 78, "46,6,78,38", "46,6,78,38", true},
      {"typed values", &typed, 78, "46,6,78,38", "0,10,46,30", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CwRect rect{100, 200, 100 + c.width, 240};
    CwPopupMenuCtl popup(&rect, c.desc, 12);
    CwRect r;
    popup.GetButton()->GetRect(&r);
    EXPECT_EQ(Rect(r), c.button);
    popup.GetValueText()->GetRect(&r);
    EXPECT_EQ(Rect(r), c.text);
    EXPECT_EQ(dynamic_cast<CwEnumText*>(popup.GetValueText()) != nullptr, c.enumText);
    EXPECT_EQ(dynamic_cast<CwEditText*>(popup.GetValueText()) != nullptr, !c.enumText);
    EXPECT_EQ(popup.GetValueText()->GetAlign(), 18);
    EXPECT_STREQ(popup.GetValueText()->Text(), "");
    const CwButtonDesc& button = popup.GetButton()->GetDesc();
    EXPECT_EQ(button.flags, 3);
    EXPECT_EQ(button.stateCount, 1);
    EXPECT_STREQ(button.image, "Vornhelm_Standards_SelectButton.png");
    EXPECT_EQ(popup.GetSelected(), -1);
    EXPECT_EQ(popup.GetItemCount(), 0);
    EXPECT_EQ(popup.GetParamIndex(0), -1);  // the owner binds it
  }
  CwPopupMenuCtl type(&kPopupRect, &gCwEqTypePopupDesc, 12);
  EXPECT_EQ(type.GetValueText()->GetSmallCell(), 13);
}

// Items i get their text or their number; the selection moves to item 0 and the enabled range
// ends at the last item while its start stays.
TEST_F(CwPopupMenuCtlTest, SetItemsRules) {
  CwPopupMenuCtl popup(&kPopupRect, &gCwSmallPopupDesc1, 12);
  popup.SetFirstEnabled(2);
  const std::string long70(70, 'x');
  const char* texts[] = {"Off", nullptr, long70.c_str(), ""};
  popup.SetItems(texts, 4);
  EXPECT_EQ(popup.GetSelected(), 0);
  EXPECT_EQ(popup.GetItemCount(), 4);
  EXPECT_EQ(popup.GetFirstEnabled(), 2);
  EXPECT_EQ(popup.GetLastEnabled(), 3);
  EXPECT_EQ(popup.GetItemText(0), "Off");
  EXPECT_EQ(popup.GetItemText(1), "2");
  EXPECT_EQ(popup.GetItemText(2), std::string(63, 'x'));
  EXPECT_EQ(popup.GetItemText(3), "");

  popup.SetItems(nullptr, 3);
  EXPECT_EQ(popup.GetItemText(0), "1");
  EXPECT_EQ(popup.GetItemText(2), "3");

  std::vector<std::string> many(256, "item");
  std::vector<const char*> pointers;
  for (const std::string& s : many) pointers.push_back(s.c_str());
  popup.SetItems(pointers.data(), 256);
  EXPECT_EQ(popup.GetItemCount(), 200);
  EXPECT_EQ(popup.GetLastEnabled(), 199);
}

// The parameter's value picks the item through the value table (the first item holding it);
// a value no item holds leaves the selection.
TEST_F(CwPopupMenuCtlTest, ValueTableSelectsTheItemOfAValue) {
  auto host = OpenType(9.0f);
  EXPECT_EQ(popup_->GetSelected(), 3);  // at opening
  struct Case {
    float value;
    int item;
  };
  const Case cases[] = {{0, 0}, {10, 4}, {3, 5}, {8, 10}, {2, 2}, {11, 2}, {-1, 2}, {2.5f, 2}, {7, 9}};
  for (const Case& c : cases) {
    HostSets(*host, kTypeParam, c.value);
    EXPECT_EQ(popup_->GetSelected(), c.item) << c.value;
  }
}

// Choosing item 4 in the menu of the type selector sets the type value 10 (in units, with the
// change broadcast); the menu shows every item with its mark, 27 pixels below the control.
TEST_F(CwPopupMenuCtlTest, MenuChoiceSetsTheItemsValue) {
  auto host = OpenType(9.0f);
  desktop::QueueMenuAnswer(5);
  host->Click(kTextX, kTextY);
  EXPECT_EQ(popup_->GetSelected(), 4);
  EXPECT_FLOAT_EQ(host->params().GetValue(kTypeParam), 10.0f);
  EXPECT_EQ(host->log().Count("SetValue 1 10"), 1);
  EXPECT_FLOAT_EQ(popup_->GetValue(), 10.0f);
  EXPECT_STREQ(popup_->GetValueText()->Text(), "10");  // the parameter's value text

  ASSERT_EQ(desktop::Menus().size(), 1u);
  const desktop::MenuRecord& menu = desktop::Menus()[0];
  CwRect screen;
  popup_->GetScreenRect(&screen);
  EXPECT_EQ(menu.owner, host->window());
  EXPECT_EQ(menu.x, screen.left);
  EXPECT_EQ(menu.y, screen.top + 27);
  ASSERT_EQ(menu.items.size(), 11u);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(menu.items[static_cast<size_t>(i)].id, static_cast<unsigned>(i + 1));
    EXPECT_EQ(menu.items[static_cast<size_t>(i)].text, std::string("  ") + kTypeItems[i]);
    EXPECT_FALSE(menu.items[static_cast<size_t>(i)].grayed);
  }
  EXPECT_EQ(desktop::LiveMenuCount(), 0);
}

TEST_F(CwPopupMenuCtlTest, DismissedMenuChangesNothing) {
  auto host = OpenType(9.0f);
  desktop::QueueMenuDismiss();
  host->Click(kTextX, kTextY);
  EXPECT_EQ(desktop::Menus().size(), 1u);
  EXPECT_EQ(popup_->GetSelected(), 3);
  EXPECT_FLOAT_EQ(host->params().GetValue(kTypeParam), 9.0f);
  EXPECT_EQ(host->log().Count("SetValue"), 0);
}

// Each item is marked with the item bitmap its value-table entry names: with only the image of
// one bitmap index present, only the item mapped to it carries a mark.
TEST_F(CwPopupMenuCtlTest, ItemMarksFollowTheValueTable) {
  struct Case {
    const char* image;  // bitmap index 9, 3, 0 and 8
    int item;
  };
  const Case cases[] = {{"Filter12.png", 3}, {"Filter4.png", 5}, {"Filter9.png", 0}, {"Filter1.png", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    WriteImage(c.image, 13, 13, [](int, int) { return 0xFF336699u; });
    auto host = OpenType(0.0f);
    desktop::ClearMenus();
    desktop::QueueMenuDismiss();
    host->Click(kTextX, kTextY);
    ASSERT_EQ(desktop::Menus().size(), 1u);
    const auto& items = desktop::Menus()[0].items;
    for (int i = 0; i < 11; ++i) {
      bool marked = items[static_cast<size_t>(i)].uncheckedMark != nullptr;
      EXPECT_EQ(marked, i == c.item) << "item " << i;
      EXPECT_EQ(items[static_cast<size_t>(i)].checkedMark, items[static_cast<size_t>(i)].uncheckedMark);
    }
    std::remove((root_.path() + "/" + c.image).c_str());
  }
}

// The enabled range 7..10 of the 11 types: the selection moves into it (with notification),
// items 0 to 6 are grayed, and stepping wraps within it.
TEST_F(CwPopupMenuCtlTest, EnabledRangeGraysAndWrapsStepping) {
  auto host = OpenType(0.0f);
  popup_->SetFirstEnabled(7);
  popup_->SetLastEnabled(10);
  EXPECT_EQ(popup_->GetSelected(), 7);
  EXPECT_FLOAT_EQ(host->params().GetValue(kTypeParam), 5.0f);
  EXPECT_EQ(host->log().Count("SetValue 1 5"), 1);

  desktop::QueueMenuDismiss();
  host->Click(kTextX, kTextY);
  const auto& items = desktop::Menus().back().items;
  for (int i = 0; i < 11; ++i) EXPECT_EQ(items[static_cast<size_t>(i)].grayed, i < 7) << "item " << i;

  struct Step {
    bool forward;
    int item;
    float value;
  };
  const Step steps[] = {{true, 8, 6},  {true, 9, 7},   {true, 10, 8}, {true, 7, 5},
                        {false, 10, 8}, {false, 9, 7}, {false, 8, 6}, {false, 7, 5}, {false, 10, 8}};
  for (const Step& s : steps) {
    StepButton(*host, s.forward);
    EXPECT_EQ(popup_->GetSelected(), s.item);
    EXPECT_FLOAT_EQ(host->params().GetValue(kTypeParam), s.value);
  }
  // Narrowing the range from above moves a selection past it to its new end.
  popup_->SetLastEnabled(8);
  EXPECT_EQ(popup_->GetSelected(), 8);
  EXPECT_FLOAT_EQ(host->params().GetValue(kTypeParam), 6.0f);
}

// A value set by the host outside the enabled range steps back into it.
TEST_F(CwPopupMenuCtlTest, SteppingFromOutsideTheRangeLandsInIt) {
  const char* modes[] = {"Clean Peak", "Clean RMS", "Vintage Peak", "Vintage RMS", "Vintage Warm"};
  struct Case {
    float start;
    bool forward;
    int item;
  };
  const Case cases[] = {{3, true, 0}, {3, false, 0}, {1, true, 0}, {0, false, 1}};
  for (const Case& c : cases) {
    auto host = Open(&gCwSmallPopupDesc1, modes, 5, 71, 0.0f);  // Comp1 Mode
    popup_->SetLastEnabled(1);
    HostSets(*host, 71, c.start);
    StepButton(*host, c.forward);
    EXPECT_EQ(popup_->GetSelected(), c.item) << c.start << (c.forward ? " forward" : " backward");
  }
}

// The step button tells its parents too; a right-click steps backward like Shift.
TEST_F(CwPopupMenuCtlTest, StepNotificationGoesUpAndRightClickStepsBack) {
  auto host = OpenType(2.0f);
  host->Click(kButtonX, kButtonY);
  EXPECT_EQ(popup_->GetSelected(), 3);
  host->Click(kButtonX, kButtonY, desktop::MouseButton::Right);
  EXPECT_EQ(popup_->GetSelected(), 2);
  EXPECT_EQ(host->log().Count("Notify 104 arg 1 from button"), 1);
  EXPECT_EQ(host->log().Count("Notify 104 arg 0 from button"), 1);
}

// The read-out: the parameter's value text when bound, the selected item's text when not, cut
// after the cut length; "n.a." while disabled, when nothing is chosen or stepped.
TEST_F(CwPopupMenuCtlTest, ReadOutIsCutAndShowsNaWhileDisabled) {
  auto host = Open(&gCwEqTypePopupDesc, kTypeItems, 11, -1, 0.0f, 12);
  popup_->SetFirstEnabled(3);  // item 3 "Resonant Low Shelf", applied with notification
  EXPECT_STREQ(popup_->GetValueText()->Text(), "Resonant Low...");
  EXPECT_EQ(popup_->GetCurrentText(), "Resonant Low Shelf");
  host->Click(kButtonX, kButtonY);
  EXPECT_STREQ(popup_->GetValueText()->Text(), "Resonant Hig...");

  popup_->SetEnabled(0);
  popup_->UpdateValueText();
  EXPECT_STREQ(popup_->GetValueText()->Text(), "n.a.");
  host->Click(kButtonX, kButtonY);
  host->Click(kTextX, kTextY);
  EXPECT_TRUE(desktop::Menus().empty());
  EXPECT_EQ(popup_->GetSelected(), 4);
  EXPECT_EQ(popup_->SetValue(7.0f, 1), 0);
  popup_->SetEnabled(1);
  popup_->UpdateValueText();
  EXPECT_STREQ(popup_->GetValueText()->Text(), "Resonant Hig...");
}

TEST_F(CwPopupMenuCtlTest, EllipsizeCutsAfterTheCutLength) {
  struct Case {
    int cut;
    std::string text, shown;
  };
  const Case cases[] = {
      {12, "Parametric", "Parametric"},   {12, "Resonant Low Shelf", "Resonant Low..."},
      {10, "0123456789", "0123456789"},   {10, "0123456789A", "0123456789..."},
      {0, "abc", "..."},                   {0, "", ""},
  };
  for (const Case& c : cases) {
    CwPopupMenuCtl popup(&kPopupRect, &gCwSmallPopupDesc1, c.cut);
    std::string text = c.text;
    popup.EllipsizeText(&text);
    EXPECT_EQ(text, c.shown) << c.cut << " " << c.text;
  }
}

// A press on the control beside its parts re-applies the selection: nothing changes while the
// value is the same, and a value that drifted is set back.
TEST_F(CwPopupMenuCtlTest, PressBesideThePartsReappliesTheSelection) {
  auto host = OpenType(9.0f);
  host->Click(20, 42);  // above the value text
  EXPECT_EQ(host->lastResult(), 0);  // the release is not the control's
  EXPECT_EQ(host->log().Count("SetValue"), 0);
  EXPECT_TRUE(desktop::Menus().empty());
  host->Press(20, 42);
  EXPECT_EQ(host->lastResult(), 1);
  host->Release(20, 42);

  popup_->Bind(0, 0, -1, 0);  // unbound: the stored value can drift from the selection
  EXPECT_EQ(popup_->SetValue(4.0f, 0), 1);
  EXPECT_EQ(popup_->GetSelected(), 6);
  popup_->Bind(0, 0, kTypeParam, 0);
  host->params().Poke(kTypeParam, 4.0f);
  popup_->CwCtlView::SetValue(1.0f, 0);
  host->Click(20, 42);
  EXPECT_FLOAT_EQ(popup_->GetValue(), 4.0f);
  EXPECT_EQ(host->log().Count("SetValue 1 4"), 1);
}

// A typed popup holds numbers: an item's value is its text read as an integer; a value picks
// the last item reading as it; a typed number goes to the plug-in.
TEST_F(CwPopupMenuCtlTest, TypedPopupReadsItemTextsAsNumbers) {
  CwPopupMenuDesc typed = gCwEqPresetPopupDesc;
  typed.flags = 0;
  const char* sizes[] = {"16", "32", "64", "32 bus", "128"};
  auto host = Open(&typed, sizes, 5, kBusParam, 64.0f);
  EXPECT_EQ(popup_->GetSelected(), 2);
  HostSets(*host, kBusParam, 32.0f);
  EXPECT_EQ(popup_->GetSelected(), 3);  // the last item reading 32
  HostSets(*host, kBusParam, 100.0f);
  EXPECT_EQ(popup_->GetSelected(), 3);
  StepButton(*host, true);
  EXPECT_EQ(popup_->GetSelected(), 4);
  EXPECT_FLOAT_EQ(host->params().GetValue(kBusParam), 128.0f);
  StepButton(*host, true);
  EXPECT_FLOAT_EQ(host->params().GetValue(kBusParam), 16.0f);

  host->DoubleClick(kTextX, kTextY);
  host->Type("64");
  host->Key(VK_RETURN);
  EXPECT_EQ(host->log().Count("SetValueFromText 102 64"), 1);
  EXPECT_FLOAT_EQ(host->params().GetValue(kBusParam), 64.0f);
  EXPECT_EQ(popup_->GetSelected(), 2);
  EXPECT_STREQ(popup_->GetValueText()->Text(), "64");
  EXPECT_TRUE(desktop::Menus().empty());  // the text takes the press, not the menu

  host->DoubleClick(kTextX, kTextY);
  host->Type("99");
  host->Key(VK_ESCAPE);
  EXPECT_EQ(host->log().Count("SetValueFromText"), 1);
  EXPECT_STREQ(popup_->GetValueText()->Text(), "64");
}

// Opening and every parameter change (of any parameter) make the selection and the stored
// value follow the parameter, without pushing it back.
TEST_F(CwPopupMenuCtlTest, FollowsItsParameterOnOpenAndChanges) {
  auto host = OpenType(10.0f);
  EXPECT_EQ(popup_->GetSelected(), 4);
  EXPECT_FLOAT_EQ(popup_->GetValue(), 10.0f);
  EXPECT_STREQ(popup_->GetValueText()->Text(), "10");
  host->params().Poke(kTypeParam, 3.0f);
  host->Notify(CwNotifyParamChanged, 50);  // another parameter
  EXPECT_EQ(popup_->GetSelected(), 5);
  EXPECT_STREQ(popup_->GetValueText()->Text(), "3");
  host->params().Poke(kTypeParam, 1.0f);
  host->Notify(CwNotifyRefreshAll);
  EXPECT_EQ(popup_->GetSelected(), 1);
  popup_->SetParamIndex(6);  // band 2's type, at its default 0
  EXPECT_EQ(popup_->GetSelected(), 0);
  EXPECT_EQ(host->log().Count("SetValue"), 0);
}

// Every image the product's composite descriptors name is among the editor's images, and the type
// selector's menu marks all eleven types with marks of their own.
TEST_F(CwPopupMenuCtlTest, ProductDescriptorsLoadTheEditorsImages) {
  SetGuiFolder(KV_IMAGE_DIR);
  CwResetGuiStateForTests();
  const CwPopupMenuDesc* descs[] = {&gCwEqTypePopupDesc,  &gCwEqPresetPopupDesc, &gCwGatePresetPopupDesc,
                                    &gCwCompPresetPopupDesc, &gCwSmallPopupDesc1,  &gCwSmallPopupDesc2,
                                    &gCwSmallPopupDesc3,  &gCwSmallPopupDesc4};
  for (const CwPopupMenuDesc* desc : descs) {
    CwPopupMenuCtl popup(&kPopupRect, desc, 12);
    EXPECT_EQ(popup.GetDesc().valueTable != nullptr, desc == &gCwEqTypePopupDesc);
  }
  CwKnobCtl knob(&kPopupRect, 99, &gCwKnobCtlDesc);
  CwSliderCtl slider(&kPopupRect, 66, &gCwSliderCtlDesc);
  EXPECT_EQ(gGuiLoadFailed, 0);
  auto host = OpenType(0.0f);
  desktop::QueueMenuDismiss();
  host->Click(kTextX, kTextY);
  EXPECT_EQ(gGuiLoadFailed, 0);
  const auto& items = desktop::Menus().back().items;
  std::vector<HBITMAP> marks;
  for (const auto& item : items) marks.push_back(item.uncheckedMark);
  std::sort(marks.begin(), marks.end());
  EXPECT_EQ(std::unique(marks.begin(), marks.end()) - marks.begin(), 11);
  EXPECT_NE(marks.front(), nullptr);
}

}  // namespace
