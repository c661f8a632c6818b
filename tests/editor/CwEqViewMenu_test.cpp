// The EQ display's menus: the display-range menu at its left edge and the band menu elsewhere,
// both opened with the fine modifier (Shift or the right button).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect/VnRtaConfig.h"
#include "platform/win32/menu_host.h"
#include "tests/editor/CwEqViewTest.h"

namespace {

// A store that keeps the analyser configurations it is sent.
class ConfigParams : public ScriptedParams {
 public:
  using ScriptedParams::ScriptedParams;
  // Records every analyser configuration sent with message 131, then still passes the call to
  // ScriptedParams so that it is logged and analyser reads (message 130) are still answered.
  int SendEffectMessage(int message, int a, int b, void* out, void* out2, float x) override {
    if (message == 131) configs.push_back(*static_cast<VnRtaConfig*>(out));
    return ScriptedParams::SendEffectMessage(message, a, b, out, out2, x);
  }
  // One copy per message 131; each menu choice below is expected to add exactly one.
  std::vector<VnRtaConfig> configs;
};

class CwEqViewMenuTest : public CwEqViewTest {
 protected:
  // Shift is held only around this click, so later input is not fine. x and y are view
  // coordinates, moved into the editor by kLeft and kTop.
  void FineClick(EditorTestHost& host, int x, int y) {
    host.Hold(VK_SHIFT, true);
    host.Click(kLeft + x, kTop + y);
    host.Hold(VK_SHIFT, false);
  }
  static std::vector<std::string> Texts(const desktop::MenuRecord& menu) {
    std::vector<std::string> texts;
    // A separator becomes "-" so the expected lists show where the separators fall.
    for (const desktop::MenuItemRecord& item : menu.items) texts.push_back(item.separator ? "-" : item.text);
    return texts;
  }
  static std::vector<std::string> Checked(const desktop::MenuRecord& menu) {
    std::vector<std::string> texts;
    for (const desktop::MenuItemRecord& item : menu.items)
      if (item.checked) texts.push_back(item.text);
    return texts;
  }
};

// With the analyser hidden the menu holds the three EQ ranges; a choice is shown, kept and
// told to the effect with the view's analyser settings.
TEST_F(CwEqViewMenuTest, TheRangeMenuSetsTheEqRange) {
  ConfigParams params(&log_);
  auto host = Open(&params);
  // Answers are 1-based item positions, so 2 picks the second item, "12 dB".
  desktop::QueueMenuAnswer(2);  // "12 dB"
  // x = 10 lies at the display's left edge, which opens the range menu rather than the band menu.
  FineClick(*host, 10, 100);
  ASSERT_EQ(desktop::Menus().size(), 1u);
  const desktop::MenuRecord& menu = desktop::Menus()[0];
  EXPECT_EQ(Texts(menu), (std::vector<std::string>{"6 dB", "12 dB", "24 dB"}));
  // The marks show the state when the menu opened, which is the default 24 dB.
  EXPECT_EQ(Checked(menu), (std::vector<std::string>{"24 dB"}));
  CwRect screen;
  view_->GetScreenRect(&screen);
  EXPECT_EQ(menu.x, screen.left + 10);
  // The worked offset is 100 - 50 + 27 = 77 rows below the view's screen top.
  EXPECT_EQ(menu.y, screen.top + 100 - 50 + 27);
  EXPECT_EQ(view_->GetRangeDb(), 12.0f);
  DWORD stored = 0;
  EXPECT_TRUE(ReadRegistryDword(gKelvarineInfo.settingsKey, "KVEQRange", &stored));
  EXPECT_EQ(stored, 12u);
  ASSERT_EQ(params.configs.size(), 1u);
  // The analyser is hidden, so enable is 0. pre keeps its default of 1, and the target is the
  // default section 0.
  EXPECT_EQ(params.configs[0].enable, 0);
  EXPECT_EQ(params.configs[0].pre, 1);
  EXPECT_EQ(params.configs[0].sideChainTarget, 0);
  host->Paint();
  // Frame 1 of the label strip is the 12 dB EQ axis.
  ExpectMarker(*host, kLeft + 2, kTop + 15, "Vornhelm_KV_altLabels_EQ-RTA.png", 1);
  // A display setting is not an effect parameter, so no edit is begun.
  EXPECT_EQ(log_.Count("BeginEdit"), 0);
}

// With the analyser shown: the analyser's ranges, its tap and its axis, between separators
// that count in the choice.
TEST_F(CwEqViewMenuTest, TheRangeMenuSetsTheAnalysersSettings) {
  struct Case {
    UINT id;
    const char* value;
    DWORD stored;
    float rtaRange;
    int pre, show;
  };
  // Positions count separators: 1 is "6 dB", 5 to 7 are the analyser ranges, 9 and 10 are Pre and
  // Post EQ, and 12 and 13 are Show and Hide. Choosing Post EQ (10) stores 0, and Pre EQ (9)
  // stores 1.
  const Case cases[] = {
      {1, "KVEQRange", 6, 144, 1, 1},    {5, "KVRTARange", 48, 48, 1, 1},  {6, "KVRTARange", 96, 96, 1, 1},
      {7, "KVRTARange", 144, 144, 1, 1}, {10, "KVRTAPre", 0, 144, 0, 1},   {9, "KVRTAPre", 1, 144, 1, 1},
      {13, "KVRTAShow", 0, 144, 1, 0},   {12, "KVRTAShow", 1, 144, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Each case starts with no stored settings and no recorded menus, so the defaults are the ones
    // checked.
    ClearSettings();
    desktop::ClearMenus();
    ConfigParams params(&log_);
    // Section 2 has to reach the configuration as sideChainTarget 2.
    auto host = Open(&params, 0, 2);  // also in a side-chain section
    view_->SetAnalyserShown(1);
    desktop::QueueMenuAnswer(c.id);
    FineClick(*host, 5, 60);
    ASSERT_EQ(desktop::Menus().size(), 1u);
    EXPECT_EQ(Texts(desktop::Menus()[0]),
              (std::vector<std::string>{"6 dB", "12 dB", "24 dB", "-", "48 dB", "96 dB", "144 dB", "-", "RTA Pre EQ",
                                        "RTA Post EQ", "-", "Show RTA Axis", "Hide RTA Axis"}));
    EXPECT_EQ(Checked(desktop::Menus()[0]),
              (std::vector<std::string>{"24 dB", "144 dB", "RTA Pre EQ", "Show RTA Axis"}));
    // A start value of 99 means a read that leaves it untouched cannot pass as 0 or 1.
    DWORD stored = 99;
    EXPECT_TRUE(ReadRegistryDword(gKelvarineInfo.settingsKey, c.value, &stored));
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(view_->GetRtaRangeDb(), c.rtaRange);
    EXPECT_EQ(view_->GetPre(), c.pre);
    EXPECT_EQ(view_->IsRtaAxisShown(), c.show);
    ASSERT_EQ(params.configs.size(), 1u);
    EXPECT_EQ(params.configs[0].enable, 1);
    EXPECT_EQ(params.configs[0].pre, c.pre);
    EXPECT_EQ(params.configs[0].sideChainTarget, 2);
  }
}

TEST_F(CwEqViewMenuTest, ADismissedRangeMenuChangesNothing) {
  ConfigParams params(&log_);
  auto host = Open(&params);
  view_->SetAnalyserShown(1);
  // Dismissing the menu must leave the range, the configurations and the stored setting unchanged.
  desktop::QueueMenuDismiss();
  host->Click(kLeft + 5, kTop + 60, desktop::MouseButton::Right);
  ASSERT_EQ(desktop::Menus().size(), 1u);  // the right button opens it too
  EXPECT_EQ(view_->GetRangeDb(), 24.0f);
  EXPECT_TRUE(params.configs.empty());
  DWORD stored = 0;
  EXPECT_FALSE(ReadRegistryDword(gKelvarineInfo.settingsKey, "KVEQRange", &stored));
}

// The band menu lists the active bands (Bypass included) with their circles and texts, and
// selects the chosen one.
TEST_F(CwEqViewMenuTest, TheBandMenuListsTheActiveBandsAndSelectsOne) {
  UseEffect();
  SetBand(1, kEqParametric, 1000, 1, 6);
  SetBand(4, kEqNotch, 60, 0.1f, 3);
  // A bypassed band is still listed, with "Bypassed" as its state.
  SetBand(6, kEqLowShelf, 100, 1, -3, kBandBypass);
  SetBand(8, kEqHighpass, 30, 1, 0);
  auto host = Open(nullptr, 1);
  // Bands are listed in index order (1, 4, 6, 8), so the third row is band 6.
  desktop::QueueMenuAnswer(3);  // the third band listed: band 6
  FineClick(*host, 200, 180);
  ASSERT_EQ(desktop::Menus().size(), 1u);
  const desktop::MenuRecord& menu = desktop::Menus()[0];
  auto text = [this](int index) {
    char buffer[16];
    fx_->GetValueText(index, buffer, sizeof buffer);
    return std::string(buffer);
  };
  // Fields are joined by two spaces. The type text loses its first two characters. A field the
  // type lacks becomes one space: the notch shows no height, the low shelf no width, and the
  // high-pass neither.
  auto row = [&](int band, bool height, bool width, const char* state) {
    return "  " + text(BandParam(band, kBandType)).substr(2) + "  " + text(BandParam(band, kBandFreq)) + "  " +
           (height ? text(BandParam(band, kBandHeight)) : " ") + "  " +
           (width ? text(BandParam(band, kBandWidth)) : " ") + "  " + state;
  };
  EXPECT_EQ(Texts(menu), (std::vector<std::string>{row(1, true, true, ""), row(4, false, true, ""),
                                                    row(6, true, false, "Bypassed"), row(8, false, false, "")}));
  EXPECT_EQ(Texts(menu)[0].substr(0, 12), "  P-metric  ");
  for (const desktop::MenuItemRecord& item : menu.items) EXPECT_NE(item.checkedMark, nullptr);
  CwRect screen;
  view_->GetScreenRect(&screen);
  // The band menu opens at the display's right edge and top + 27, wherever the click fell.
  EXPECT_EQ(menu.x, screen.left + 310);
  EXPECT_EQ(menu.y, screen.top + 27);
  EXPECT_EQ(view_->GetSelectedBand(), 6);
  // Selection goes once through the select-band callback, and no edit is begun.
  EXPECT_EQ(log_.Count("SelectBand 6"), 1);
  EXPECT_EQ(log_.Count("BeginEdit"), 0);
}

TEST_F(CwEqViewMenuTest, TheBandMenuIsOnlyInTheEqSection) {
  UseEffect();
  SetBand(1, kEqParametric, 1000, 1, 6);
  {
    // In side-chain section 3 a fine click opens no menu at all.
    auto host = Open(nullptr, 1, 3);
    FineClick(*host, 200, 180);
    EXPECT_TRUE(desktop::Menus().empty());
  }
  // A dismissed band menu selects nothing.
  auto host = Open(nullptr, 1);
  desktop::QueueMenuDismiss();
  FineClick(*host, 200, 180);
  EXPECT_EQ(desktop::Menus().size(), 1u);
  // Band 1 stays selected because the callback is never called.
  EXPECT_EQ(view_->GetSelectedBand(), 1);
  EXPECT_EQ(log_.Count("SelectBand"), 0);
}

}  // namespace
