// The panels against the editor's layout: every read-out sits on a dark well that keeps its
// lettering legible, every bar on a dark track, the displays are dark where they draw, and no
// lettering lies where the displays draw their handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/tools/skin/SkinPng.h"
#include "tools/skin/KvEditorLayout.h"
#include "tools/skin/KvSkinStyle.h"

namespace {

struct Area {
  const char* what;
  int left, top, right, bottom;
};

// Text views of the editor (window coordinates): the toolbar's preset name, the value texts
// of the knob controls (rows 35..48 under each knob), of the wide and narrow popups (rows
// 10..30, 64 or 44 wide) and the three peak read-outs.
const Area kTexts[] = {
    {"preset name", 187, 6, 361, 24},
    {"Freq value", 122, 341, 166, 354},     {"Height value", 176, 341, 220, 354},
    {"Width value", 230, 341, 274, 354},    {"BW Hi Freq value", 176, 424, 220, 437},
    {"BW Lo Freq value", 284, 424, 328, 437}, {"Thresh value", 352, 270, 396, 283},
    {"Ratio value", 413, 270, 457, 283},    {"Gain value", 474, 270, 518, 283},
    {"Attack value", 352, 337, 396, 350},   {"Release value", 413, 337, 457, 350},
    {"Output value", 709, 326, 753, 339},   {"EQ preset", 15, 308, 79, 328},
    {"EQ type", 15, 350, 79, 370},          {"Gate preset", 351, 76, 415, 96},
    {"Comp1 preset", 463, 76, 527, 96},     {"Comp2 preset", 575, 76, 639, 96},
    {"Mode", 350, 376, 394, 396},           {"SC", 441, 376, 485, 396},
    {"Knee", 350, 418, 394, 438},           {"Look", 441, 418, 485, 438},
    {"peak L", 698, 80, 724, 94},           {"peak R", 737, 80, 763, 94},
    {"limiter", 712, 398, 750, 414},
};

// Meter bars, whose unlit tracks are recessed below the card, and the inner plot areas of the
// EQ view (margins 23, 19, 13, 11 of 17,47,327,252) and the dynamics plot (19, 18, 6, 16 of
// 527,237,671,390), whose grid lines may be lighter. Each with the contrast every pixel keeps
// against the dimmest colour drawn over it, the analyser's (140, 194, 242); 4.5:1 is above
// the 3:1 that graphics need, 9:1 is only reached in a well.
struct DarkArea {
  Area area;
  float contrast;
};
const DarkArea kDark[] = {
    {{"output L", 704, 104, 715, 273}, 9.0f},    {{"output R", 747, 104, 758, 273}, 9.0f},
    {{"section meter", 546, 392, 665, 403}, 9.0f}, {{"Gate level", 365, 136, 376, 209}, 9.0f},
    {{"Gate gain", 412, 136, 423, 209}, 9.0f},   {{"Comp1 level", 477, 136, 488, 209}, 9.0f},
    {{"Comp1 gain", 524, 136, 535, 209}, 9.0f},  {{"Comp2 level", 589, 136, 600, 209}, 9.0f},
    {{"Comp2 gain", 636, 136, 647, 209}, 9.0f},  {{"EQ plot", 40, 66, 314, 241}, 4.5f},
    {{"dynamics plot", 546, 255, 665, 374}, 4.5f},
};

float Linear(uint32_t byte) {
  float c = static_cast<float>(byte) / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float Luminance(uint32_t rgb) {
  return 0.2126f * Linear((rgb >> 16) & 0xFF) + 0.7152f * Linear((rgb >> 8) & 0xFF) + 0.0722f * Linear(rgb & 0xFF);
}

float Contrast(uint32_t a, uint32_t b) {
  float la = Luminance(a), lb = Luminance(b);
  return (std::fmax(la, lb) + 0.05f) / (std::fmin(la, lb) + 0.05f);
}

class KvPanelImageTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The user's panels: the look is theirs.
  void SetUp() override { ASSERT_TRUE(ReadSkinPng(std::string(KV_USER_IMAGE_DIR) + GetParam(), &panel_)); }
  SkinPng panel_;
};

TEST_P(KvPanelImageTest, ReadOutsSitOnWellsThatKeepTheDisplayFontLegible) {
  for (const Area& a : kTexts)
    for (int y = a.top; y < a.bottom; ++y)
      for (int x = a.left; x < a.right; ++x) {
        ASSERT_EQ(panel_.Alpha(x, y), 255);
        // Well corners are rounded: the outermost pixel of each corner may show the card.
        bool corner = (x == a.left || x == a.right - 1) && (y == a.top || y == a.bottom - 1);
        if (corner) continue;
        ASSERT_GE(Contrast(kvstyle::kFontBlue, panel_.Rgb(x, y)), 11.0f) << a.what << " at " << x << "," << y;
        ASSERT_GE(Contrast(kvstyle::kFontRed, panel_.Rgb(x, y)), 4.5f) << a.what << " at " << x << "," << y;
      }
}

TEST_P(KvPanelImageTest, BarsAndPlotsLieOverDarkGround) {
  for (const DarkArea& d : kDark)
    for (int y = d.area.top; y < d.area.bottom; ++y)
      for (int x = d.area.left; x < d.area.right; ++x)
        ASSERT_GE(Contrast(0x8cc2f2, panel_.Rgb(x, y)), d.contrast) << d.area.what << " at " << x << "," << y;
}

// The axis label strip is copied opaquely into the EQ view at 19,62: its ground must be the
// display's own, or the strip would show as a patch.
TEST_P(KvPanelImageTest, EqAxisLabelsShareTheDisplayGround) {
  SkinPng strip;
  ASSERT_TRUE(ReadSkinPng(std::string(KV_USER_IMAGE_DIR) + "Vornhelm_KV_altLabels_EQ-RTA.png", &strip));
  for (int frame = 0; frame < 6; ++frame) EXPECT_EQ(strip.Rgb(8, frame * 182 + 1), panel_.Rgb(38, 62 + 1));
}

// Below the dynamics plot (rows 138..152 of the 144 x 153 view) the threshold handle stands
// on the bottom edge, at view height - 4 with 8 rows either side, anywhere from -72 to 0 dB, and
// the gate's ratio handle rides the floor line just above: no lettering may lie there. Only
// the well's rounded corners keep from being its plain ground.
TEST_P(KvPanelImageTest, TheDynamicsPlotsBottomMarginIsBareWell) {
  using namespace kvlayout;
  for (int y = kDynPlot.bottom + 1; y < kDynView.bottom - 1; ++y)
    for (int x = kDynView.left + 5; x < kDynView.right - 5; ++x)
      ASSERT_EQ(panel_.Rgb(x, y), kvstyle::kWell) << x << "," << y;
}

// The input scale the margin gave up stands under the section meter, which spans the same
// -72..0 dB: its four values show there.
TEST_P(KvPanelImageTest, TheInputScaleStandsUnderTheSectionMeter) {
  using namespace kvlayout;
  const KvRect& m = kSectionMeter;
  for (int k = 0; k <= 3; ++k) {
    const int x = std::min(m.left + m.Width() * k / 3, m.right - 2);
    int lettered = 0;
    for (int y = m.bottom + 4; y < m.bottom + 12; ++y)
      for (int dx = -4; dx <= 4; ++dx)
        if (Contrast(panel_.Rgb(x + dx, y), panel_.Rgb(m.left - 8, y)) > 2.0f) ++lettered;
    EXPECT_GT(lettered, 4) << "label " << k;
  }
}

// A band or band-limit handle at 20 Hz, the EQ plot's left edge (view x 23), is drawn from view
// x 23 - 16 / 2 + 2 = 17 on whatever row its gain puts it; the label strip lands at view x 2,
// so its columns from 15 on must hold no lettering in any frame.
TEST(KvEqAxisLabels, TheLabelsEndLeftOfAHandleAt20Hz) {
  SkinPng strip;
  ASSERT_TRUE(ReadSkinPng(std::string(KV_USER_IMAGE_DIR) + "Vornhelm_KV_altLabels_EQ-RTA.png", &strip));
  for (int y = 0; y < strip.height; ++y)
    for (int x = 15; x < strip.width; ++x) ASSERT_EQ(strip.Rgb(x, y), kvstyle::kWell) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Panels, KvPanelImageTest,
                         ::testing::Values("Vornhelm_KV_Panel_default.png", "Vornhelm_KV_Panel_default2.png",
                                           "Vornhelm_KV_Panel_default3.png"));

}  // namespace
