/*
 * Tests the tools toolbar button's popup menu. The first test clicks the button in an opened
 * preset editor and, from a callback that runs while the menu is shown, reads the button's value
 * and the strip frame it paints; both are 1 then and 0 once the menu closes. It also checks the
 * recorded menu: its owner, its place below the button and its five items with a separator third.
 * The second test rebuilds the fixture for each case and puts a second button inside a recording
 * container. It answers the menu by item text or dismisses it, then checks the one notification
 * sent up and the dialog, file dialog or shell launch each choice causes.
 */
#include "gui/CwFileMenuButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/CwHelpLinks.h"
#include "gui/CwPresetFrame.h"
#include "platform/win32/desktop.h"
#include "resources/KvDialogResources.h"
#include "tests/support/PresetEditor.h"
#include "tests/support/RecordingContainer.h"

namespace {

// The click point lies inside kToolsRect (x 421..462, y 0..30), so it lands on the tools button.
constexpr int kToolsX = 440, kToolsY = 15;
constexpr CwRect kToolsRect{421, 0, 462, 30};
constexpr const char* kStrip = "Vornhelm_STANDARDS_TB_TOOLS_2st.png";

class CwFileMenuButtonTest : public PresetFrameTest {};

TEST_F(CwFileMenuButtonTest, OffersItsItemsAtTheButtonAndReadsOneWhileOpen) {
  OpenEditor();
  CwButton* button = frame()->GetToolbarButton(kCwToolbarTools);
  int valueWhileOpen = -1, frameWhileOpen = -1;
  // The callback runs while the menu is up, so it sees the pressed state; the checks after Click
  // see the state after the menu has closed.
  WhileNextMenuOpen([&] {
    valueWhileOpen = static_cast<int>(button->GetValue());
    host().Paint();
    frameWhileOpen = ShownFrame(kToolsRect, kStrip);
  });
  host().Click(kToolsX, kToolsY);
  EXPECT_EQ(valueWhileOpen, 1);
  EXPECT_EQ(frameWhileOpen, 1);
  EXPECT_EQ(button->GetValue(), 0.0f);
  host().Paint();
  EXPECT_EQ(ShownFrame(kToolsRect, kStrip), 0);

  ASSERT_EQ(desktop::Menus().size(), 1u);
  const desktop::MenuRecord& menu = desktop::Menus()[0];
  EXPECT_EQ(menu.owner, host().window());
  POINT at = ScreenPoint(kToolsRect.left, kToolsRect.top);
  EXPECT_EQ(menu.x, at.x);
  // The menu opens at the button's top-left in screen coordinates, moved 27 pixels down.
  EXPECT_EQ(menu.y, at.y + 27);
  ASSERT_EQ(menu.items.size(), 5u);
  const char* texts[] = {"About...", "Open User Manual...", "", "Check for Updates...", "Visit Website..."};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(menu.items[i].separator, i == 2) << i;
    if (i != 2) {
      EXPECT_EQ(menu.items[i].text, texts[i]);
    }
  }
  EXPECT_EQ(desktop::LiveMenuCount(), 0);
}

// Each choice goes up as {100, 8, command} from the button and runs its command.
TEST_F(CwFileMenuButtonTest, EachItemRunsItsCommand) {
  struct Case {
    const char* item;   // null: the menu is dismissed
    intptr_t command;   // sent up; -1 nothing
    size_t dialogs, fileDialogs;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {"About...", 0, 1, 0, {}},
      {"Open User Manual...", 1, 0, 1, {}},
      {"Check for Updates...", 5, 0, 0, {kCwMakerDownloadsPage}},
      {"Visit Website...", 3, 0, 0, {kCwMakerHomePage}},
      {nullptr, -1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item ? c.item : "dismissed");
    // Each case restarts the fixture, so the dialog, file-dialog and shell-launch counts checked
    // below come from that case's click alone.
    TearDown();
    SetUp();
    // A second tools button inside a container that records what goes up.
    RecordingContainer* box = nullptr;
    CwFileMenuButton* tools = nullptr;
    std::vector<CwEvent> sent;
    EditorOptions options;
    options.build = [&](CwPresetFrame* f) {
      CwRect area{600, 100, 700, 140};
      box = new RecordingContainer(&area);
      CwRect at{10, 5, 51, 35};
      // The 41 x 30 frame size matches the button rect {10, 5, 51, 35}.
      CwButtonDesc desc{0, 2, kStrip, 41, 30, 0};
      tools = new CwFileMenuButton(&at, &desc);
      // The code and argument bound here are what the button sends up; the chosen item's command
      // arrives as aux.
      tools->Bind(CwNotifyToolbar, kCwToolbarTools, -1, 0);
      box->AddChild(tools);
      box->onNotify = [&](const CwEvent* e) { sent.push_back(*e); };
      f->AddChild(box);
    };
    OpenEditor(options);
    if (c.item)
      desktop::QueueMenuAnswerByText({c.item});
    else
      desktop::QueueMenuDismiss();
    // The box starts at (600, 100) and the button spans x 10..51, y 5..35 inside it, i.e. x
    // 610..651, y 105..135 on the frame, so (630, 120) hits it.
    host().Click(630, 120);

    if (c.command < 0) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].code, CwNotifyToolbar);
      EXPECT_EQ(sent[0].arg, kCwToolbarTools);
      EXPECT_EQ(sent[0].aux, c.command);
      EXPECT_EQ(sent[0].sender, tools);
    }
    EXPECT_EQ(desktop::Dialogs().size(), c.dialogs);
    if (c.dialogs) {
      EXPECT_EQ(desktop::Dialogs()[0].templateId, IDD_ABOUTBOX);
    }
    EXPECT_EQ(desktop::FileDialogs().size(), c.fileDialogs);
    if (c.fileDialogs) {
      EXPECT_EQ(desktop::FileDialogs()[0].title, "Please find Kelvarine 5 user manual");
    }
    std::vector<std::string> opened;
    for (const auto& r : desktop::ShellExecutes()) opened.push_back(r.file);
    EXPECT_EQ(opened, c.opened);
  }
}

}  // namespace
