#include "gui/CwPopupMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/CwBitmap.h"
#include "gui/CwFrame.h"
#include "platform/win32/desktop.h"
#include "platform/win32/menu_host.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/TestImages.h"

namespace {

constexpr CwRect kFrameRect{0, 0, 100, 60};

class CwPopupMenuTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    host_ = std::make_unique<EditorTestHost>(new CwFrame(&kFrameRect));
  }
  void TearDown() override {
    host_.reset();
    ImageTest::TearDown();
  }
  HWND owner() const { return host_->frame()->GetWindow(); }

  // A preset-style menu: main items "Factory" (submenu "F1", "F2"), "User" (submenu "U1"),
  // "Save As...", "Save". The caller destroys the three menus.
  void BuildPresetMenus(CwPopupMenu* main, CwPopupMenu* factory, CwPopupMenu* user) {
    ASSERT_EQ(main->Create(0, nullptr), 1);
    ASSERT_EQ(factory->Create(0, nullptr), 1);
    ASSERT_EQ(user->Create(0, nullptr), 1);
    for (const char* name : {"F1", "F2"})
      factory->AddItem({.flags = kCwMenuText | kCwMenuIdOffset, .text = name, .idOffset = kCwMenuFactoryGroup});
    user->AddItem({.flags = kCwMenuText | kCwMenuIdOffset, .text = "U1", .idOffset = kCwMenuUserGroup});
    main->AddItem({.flags = kCwMenuText | kCwMenuSubmenu, .text = "Factory", .submenu = factory});
    main->AddItem({.flags = kCwMenuText | kCwMenuSubmenu, .text = "User", .submenu = user});
    main->AddItem({.text = "Save As..."});
    main->AddItem({.text = "Save"});
  }

  std::unique_ptr<EditorTestHost> host_;
};

// The choice comes back as an index within its group: main items from 1, factory presets
// (offset 200) from 201, user presets (offset 400) from 401.
TEST_F(CwPopupMenuTest, ChoicesDecodeIntoIndexAndGroup) {
  struct Case {
    std::vector<std::string> path;  // empty: dismissed
    int index;
    int group;
  };
  const Case cases[] = {
      {{"Factory", "F1"}, 0, 200}, {{"Factory", "F2"}, 1, 200}, {{"User", "U1"}, 0, 400},
      {{"Save As..."}, 2, 0},      {{"Save"}, 3, 0},            {{}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.empty() ? "dismissed" : c.path.back());
    CwPopupMenu main, factory, user;
    BuildPresetMenus(&main, &factory, &user);
    if (c.path.empty())
      desktop::QueueMenuDismiss();
    else
      desktop::QueueMenuAnswerByText(c.path);
    int index = 99, group = 99;
    EXPECT_EQ(main.Show(10, 20, &index, &group, owner()), 1);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(group, c.group);
    factory.Destroy();
    user.Destroy();
  }
}

TEST_F(CwPopupMenuTest, IdsDecodeByTheirRange) {
  struct Case {
    int id, index, group;
  };
  const Case cases[] = {{0, -1, 0},   {1, 0, 0},     {200, 199, 0}, {201, 0, 200},
                        {400, 199, 200}, {401, 0, 400}, {650, 249, 400}};
  for (const Case& c : cases) {
    int index = 0, group = 0;
    CwDecodeMenuId(c.id, &index, &group);
    EXPECT_EQ(index, c.index) << c.id;
    EXPECT_EQ(group, c.group) << c.id;
  }
}

// What a person is offered: ids counted over every item inserted (separators and submenu
// items too), states, marks, and the menu 27 pixels below the given point over the owner.
TEST_F(CwPopupMenuTest, OffersItemsWithIdsStatesAndMarks) {
  CwPopupMenu menu;
  ASSERT_EQ(menu.Create(0, nullptr), 1);
  menu.AddItem({.text = "6 dB"});
  menu.AddItem({.flags = kCwMenuText | kCwMenuChecked, .text = "12 dB"});
  menu.AddItem({.flags = kCwMenuSeparator, .text = ""});
  menu.AddItem({.flags = kCwMenuText | kCwMenuGrayed, .text = "48 dB"});
  menu.AddItem({.flags = kCwMenuText | kCwMenuIdOffset | kCwMenuChecked, .text = "Preset", .idOffset = 200});
  EXPECT_EQ(menu.GetItemCount(), 5);
  desktop::QueueMenuAnswer(2);
  int index = 0, group = 0;
  menu.Show(300, 400, &index, &group, owner());
  EXPECT_EQ(index, 1);
  EXPECT_EQ(group, 0);

  ASSERT_EQ(desktop::Menus().size(), 1u);
  const desktop::MenuRecord& shown = desktop::Menus()[0];
  EXPECT_EQ(shown.owner, owner());
  EXPECT_EQ(shown.x, 300);
  EXPECT_EQ(shown.y, 427);
  ASSERT_EQ(shown.items.size(), 5u);
  struct Expected {
    unsigned id;
    const char* text;
    bool separator, grayed, checked;
  };
  const Expected expected[] = {
      {1, "6 dB", false, false, false},   {2, "12 dB", false, false, true}, {0, "", true, false, false},
      {4, "48 dB", false, true, false},   {205, "Preset", false, false, true},
  };
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    if (!expected[i].separator) {
      EXPECT_EQ(shown.items[i].id, expected[i].id);
    }
    EXPECT_EQ(shown.items[i].text, expected[i].text);
    EXPECT_EQ(shown.items[i].separator, expected[i].separator);
    EXPECT_EQ(shown.items[i].grayed, expected[i].grayed);
    EXPECT_EQ(shown.items[i].checked, expected[i].checked);
  }
}

// A grayed item cannot be chosen: the menu closes as dismissed.
TEST_F(CwPopupMenuTest, GrayedItemCannotBeChosen) {
  CwPopupMenu menu;
  menu.Create(0, nullptr);
  menu.AddItem({.flags = kCwMenuText | kCwMenuGrayed, .text = "off"});
  desktop::QueueMenuAnswer(1);
  int index = 0, group = 7;
  menu.Show(0, 0, &index, &group, owner());
  EXPECT_EQ(index, -1);
  EXPECT_EQ(group, 0);
  EXPECT_TRUE(desktop::Menus().back().refused);
}

// Item bitmaps mark their items (both states) and push the texts right by two blanks; an image
// that is missing leaves its item unmarked and sets the load-failure flag.
TEST_F(CwPopupMenuTest, ItemBitmapsMarkItemsByIndex) {
  WriteImage("a.png", 13, 13, [](int, int) { return 0xFF102030u; });
  WriteImage("b.png", 13, 13, [](int, int) { return 0xFF405060u; });
  const char* names[] = {"a.png", "b.png", "missing.png"};
  CwPopupMenu menu;
  ASSERT_EQ(menu.Create(3, names), 1);
  EXPECT_EQ(gGuiLoadFailed, 1);
  menu.AddItem({.text = "first", .bitmapIndex = 1});
  menu.AddItem({.text = "second", .bitmapIndex = 0});
  menu.AddItem({.text = "third", .bitmapIndex = 2});
  menu.AddItem({.text = "fourth", .bitmapIndex = 7});
  menu.Show(0, 0, nullptr, nullptr, owner());
  const auto& items = desktop::Menus().back().items;
  ASSERT_EQ(items.size(), 4u);
  ASSERT_NE(menu.GetBitmap(0)->handle, nullptr);
  ASSERT_NE(menu.GetBitmap(1)->handle, nullptr);
  EXPECT_EQ(items[0].text, "  first");
  EXPECT_EQ(items[0].checkedMark, menu.GetBitmap(1)->handle);
  EXPECT_EQ(items[0].uncheckedMark, menu.GetBitmap(1)->handle);
  EXPECT_EQ(items[1].uncheckedMark, menu.GetBitmap(0)->handle);
  EXPECT_EQ(items[2].text, "  third");
  EXPECT_EQ(items[2].uncheckedMark, nullptr);
  EXPECT_EQ(items[3].uncheckedMark, nullptr);
}

// 200 items fill the main and the factory group; the user group takes any number.
TEST_F(CwPopupMenuTest, AtMostTwoHundredItemsOutsideTheUserGroup) {
  struct Case {
    const char* name;
    int flags;
    int offset;
    int accepted;  // of 250 added
  };
  const Case cases[] = {
      {"main", kCwMenuText, 0, 200},
      {"factory", kCwMenuText | kCwMenuIdOffset, kCwMenuFactoryGroup, 200},
      {"user", kCwMenuText | kCwMenuIdOffset, kCwMenuUserGroup, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CwPopupMenu menu;
    menu.Create(0, nullptr);
    int accepted = 0;
    for (int i = 0; i < 250; ++i)
      accepted += menu.AddItem({.flags = c.flags, .text = std::to_string(i), .idOffset = c.offset});
    EXPECT_EQ(accepted, c.accepted);
    // The last accepted item comes back as itself.
    desktop::QueueMenuAnswerByText({std::to_string(c.accepted - 1)});
    int index = 0, group = 0;
    menu.Show(0, 0, &index, &group, owner());
    EXPECT_EQ(index, c.accepted - 1);
    EXPECT_EQ(group, c.offset);
  }
}

// Submenus destroyed before their menu, as the callers do, or after it: no menu is left and
// nothing is destroyed twice.
TEST_F(CwPopupMenuTest, DestroyLeavesNoMenuInEitherOrder) {
  for (bool submenusFirst : {true, false}) {
    SCOPED_TRACE(submenusFirst);
    int before = desktop::LiveMenuCount();
    {
      CwPopupMenu main, factory, user;
      BuildPresetMenus(&main, &factory, &user);
      EXPECT_EQ(desktop::LiveMenuCount(), before + 3);
      if (submenusFirst) {
        factory.Destroy();
        user.Destroy();
        main.Destroy();
      } else {
        main.Destroy();
        EXPECT_EQ(desktop::LiveMenuCount(), before);
      }
    }
    EXPECT_EQ(desktop::LiveMenuCount(), before);
  }
}

TEST_F(CwPopupMenuTest, WithoutAMenuNothingIsAddedAndShowDismisses) {
  CwPopupMenu menu;
  EXPECT_EQ(menu.AddItem({.text = "x"}), 0);
  int index = 5, group = 5;
  EXPECT_EQ(menu.Show(0, 0, &index, &group, owner()), 1);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(group, 0);
  EXPECT_TRUE(desktop::Menus().empty());
}

}  // namespace
