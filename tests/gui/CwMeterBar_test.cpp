// Meter bars on the screen of the editor test host: which pixels a value lights, where the
// peak line lies, which film-strip frame shows, how a min-max bar splits its two strips, and
// that the bars show each idle tick's readings in that tick's repaint.
#include "gui/CwMeterBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "gui/CwEvent.h"
#include "gui/CwFrame.h"
#include "gui/CwMeterVal.h"
#include "gui/CwMinMaxMeterBar.h"
#include "gui/CwPeakIndMeterVal.h"
#include "gui/CwValidMeterVal.h"
#include "platform/win32/win32.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/TestImages.h"

namespace {

constexpr CwRect kFrameRect{0, 0, 200, 200};
constexpr int kBarLeft = 20;
constexpr int kBarTop = 10;
// Position = value, so a case names its position directly.
constexpr CwScalePoint kUnitScale[] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
// -128 dB at the bottom, 0 dB at the top: on a 128-pixel bar one pixel is one dB.
constexpr CwScalePoint kDbScale[] = {{0.0f, -128.0f}, {1.0f, 0.0f}};

// A colour byte as the loader stores it for an opaque pixel.
uint32_t Loaded(uint32_t c) { return c * 255 >> 8; }
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// Strip pixels carry their own column and row, so the screen shows where each came from.
uint32_t StripArgb(int x, int y) { return 0xFFC00000u | (static_cast<uint32_t>(y) & 0xFF) << 8 | (x & 0xFF); }
uint32_t StripShown(int x, int y) { return Rgb(Loaded(0xC0), Loaded(y & 0xFF), Loaded(x & 0xFF)); }

CwRect BarRect(int width, int height) { return {kBarLeft, kBarTop, kBarLeft + width, kBarTop + height}; }

CwFrame* BlackFrame() {
  auto* frame = new CwFrame(&kFrameRect);
  int black[2] = {0, 0};
  frame->SetBackground(kCwBackgroundFill, black, nullptr);
  return frame;
}

// The runs of each kind of pixel along the bar's axis through its middle, top to bottom or
// left to right, in local coordinates: "f0..3 s4..9 #12". Background pixels ('.') are left
// out; a pixel that is neither background nor what its kind expects reads '?'.
using KindOf = std::function<char(uint32_t rgb, int x, int y)>;
std::string Runs(const EditorTestHost& host, const CwRect& bar, bool vertical, const KindOf& kindOf) {
  std::string out;
  const int n = vertical ? bar.Height() : bar.Width();
  char runKind = '.';
  int runStart = 0;
  auto close = [&](int end) {
    if (runKind == '.') return;
    if (!out.empty()) out += ' ';
    out += runKind + std::to_string(runStart);
    if (end - 1 > runStart) out += ".." + std::to_string(end - 1);
  };
  for (int i = 0; i < n; ++i) {
    int x = vertical ? bar.Width() / 2 : i;
    int y = vertical ? i : bar.Height() / 2;
    uint32_t rgb = host.Pixel(bar.left + x, bar.top + y);
    char kind = rgb == 0 ? '.' : kindOf(rgb, x, y);
    if (kind != runKind) {
      close(i);
      runKind = kind;
      runStart = i;
    }
  }
  close(n);
  return out;
}

// '#' for a strip pixel shown at the place it has in the strip.
char StripKind(uint32_t rgb, int x, int y) { return rgb == StripShown(x, y) ? '#' : '?'; }

class CwMeterBarTest : public ImageTest {
 protected:
  // A strip as large as the bar, under its own name.
  const char* Strip(int width, int height) {
    name_ = "strip_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    WriteImage(name_, width, height, StripArgb);
    return name_.c_str();
  }

  std::string name_;
};

TEST_F(CwMeterBarTest, ValueLightsTheStripFromItsStartAndThePeakLineLiesBelowItsPosition) {
  constexpr float kNoPeak = -1.0f;
  struct Case {
    const char* name;
    int width, height;
    int orientation;
    int reversed;
    int peakLine;
    float value;
    float peak;
    const char* runs;
  };
  const Case cases[] = {
      {"169 high at 0.5: p = 84, rows 85..168", 11, 169, kCwMeterVertical, 0, 0, 0.5f, kNoPeak, "#85..168"},
      {"vertical at 0", 11, 169, kCwMeterVertical, 0, 0, 0.0f, kNoPeak, ""},
      {"vertical at 1", 11, 169, kCwMeterVertical, 0, 0, 1.0f, kNoPeak, "#0..168"},
      {"vertical reversed at 0.5: from row 84 to the top", 11, 169, kCwMeterVertical, 1, 0, 0.5f, kNoPeak, "#0..84"},
      {"100 wide reversed at 0.25: x 25..99", 100, 8, kCwMeterHorizontal, 1, 0, 0.25f, kNoPeak, "#25..99"},
      {"horizontal at 0.25", 100, 8, kCwMeterHorizontal, 0, 0, 0.25f, kNoPeak, "#0..24"},
      {"100 x 0.29 is 29 in single precision (28.99... exactly)", 100, 8, kCwMeterHorizontal, 0, 0, 0.29f, kNoPeak,
       "#0..28"},
      {"above the scale: full", 100, 8, kCwMeterHorizontal, 0, 0, 1.5f, kNoPeak, "#0..99"},
      {"below the scale: dark", 100, 8, kCwMeterHorizontal, 0, 0, -0.5f, kNoPeak, ""},
      {"vertical peak at 0.5: q = 84, row 85", 11, 169, kCwMeterVertical, 0, 1, 0.25f, 0.5f, "#85 #127..168"},
      {"vertical reversed peak at 0.5: row 84", 11, 169, kCwMeterVertical, 1, 1, 0.75f, 0.5f, "#0..42 #84"},
      {"horizontal peak at 0.5: column 49", 100, 8, kCwMeterHorizontal, 0, 1, 0.25f, 0.5f, "#0..24 #49"},
      {"horizontal reversed peak at 0.5: column 50", 100, 8, kCwMeterHorizontal, 1, 1, 0.75f, 0.5f, "#50 #75..99"},
      {"a peak at 0 draws no line", 100, 8, kCwMeterHorizontal, 0, 1, 0.25f, 0.0f, "#0..24"},
      {"a reversed peak at 1 draws no line", 100, 8, kCwMeterHorizontal, 1, 1, 0.75f, 1.0f, "#75..99"},
      {"without the peak line the peak holder is not drawn", 100, 8, kCwMeterHorizontal, 0, 0, 0.25f, 0.5f, "#0..24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CwMeterVal value(0.0f, kCwMeterLargerIsMore);
    CwMeterVal peak(0.0f, kCwMeterLargerIsMore);
    value.SetValue(c.value, 1);
    peak.SetValue(c.peak, 1);
    const CwMeterBarDesc desc{Strip(c.width, c.height), c.orientation, c.reversed, c.peakLine, kUnitScale, 2};
    const CwRect rect = BarRect(c.width, c.height);
    auto* frame = BlackFrame();
    frame->AddChild(new CwMeterBar(&rect, &desc, &value, c.peak == kNoPeak ? nullptr : &peak));
    EditorTestHost host(frame);
    EXPECT_EQ(Runs(host, rect, c.orientation == kCwMeterVertical, StripKind), c.runs);
    EXPECT_EQ(gGuiLoadFailed, 0);
  }
}

// Frames as tall as the view, stacked: the frame count is the strip height over the view
// height, the position is the value's span over the whole strip, and reversing changes
// nothing.
TEST_F(CwMeterBarTest, FilmStripShowsTheFrameOfTheValue) {
  constexpr int kWidth = 6, kHeight = 10;
  struct Case {
    int stripHeight;
    float value;
    int reversed;
    int frame;
  };
  const Case cases[] = {
      {50, 0.0f, 0, 0},
      {50, 0.5f, 0, 2},
      {50, 0.99f, 0, 3},
      {50, 1.0f, 0, 4},
      {50, 0.5f, 1, 2},
      // Five whole frames; p = trunc(55 x 0.5) = 27, 27 / 55 x 4 = 1.96.
      {55, 0.5f, 0, 1},
      {55, 1.0f, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "strip " << c.stripHeight << " value " << c.value << " reversed " << c.reversed);
    // Frame k is red (k + 1) x 0x30; its rows carry their row in the frame in green.
    WriteImage("film.png", kWidth, c.stripHeight, [](int, int y) {
      return 0xFF000000u | static_cast<uint32_t>(y / kHeight + 1) * 0x30 << 16 |
             static_cast<uint32_t>(y % kHeight + 1) << 12;
    });
    CwMeterVal value(0.0f, kCwMeterLargerIsMore);
    value.SetValue(c.value, 1);
    const CwMeterBarDesc desc{"film.png", kCwMeterFilmStrip, c.reversed, 0, kUnitScale, 2};
    const CwRect rect = BarRect(kWidth, kHeight);
    auto* frame = BlackFrame();
    frame->AddChild(new CwMeterBar(&rect, &desc, &value, nullptr));
    EditorTestHost host(frame);
    const uint32_t red = Loaded(static_cast<uint32_t>(c.frame + 1) * 0x30);
    EXPECT_EQ(host.Pixel(rect.left, rect.top), Rgb(red, Loaded(0x10), 0));
    EXPECT_EQ(host.Pixel(rect.right - 1, rect.bottom - 1), Rgb(red, Loaded(0xA0), 0));
  }
}

// Normally the first strip runs from the start to the low value and the second on to the
// high value; reversed, the first runs from the low value to the far end and the second
// from the high value up to the low one.
TEST_F(CwMeterBarTest, MinMaxBarSplitsItsTwoStrips) {
  constexpr int kLength = 16, kThickness = 6;
  // One pixel per unit of value.
  constexpr CwScalePoint kPixelScale[] = {{0.0f, 0.0f}, {1.0f, static_cast<float>(kLength)}};
  struct Case {
    const char* name;
    int orientation;
    int reversed;
    float low, high;
    const char* runs;  // top to bottom, left to right
  };
  const Case cases[] = {
      {"horizontal", kCwMeterHorizontal, 0, 4, 10, "f0..3 s4..9"},
      {"any orientation but 0 is horizontal", kCwMeterFilmStrip, 0, 4, 10, "f0..3 s4..9"},
      {"horizontal reversed", kCwMeterHorizontal, 1, 10, 4, "s4..9 f10..15"},
      {"vertical", kCwMeterVertical, 0, 4, 10, "s6..11 f12..15"},
      {"vertical reversed", kCwMeterVertical, 1, 10, 4, "f0..5 s6..11"},
      {"high below low: no second span", kCwMeterHorizontal, 0, 10, 4, "f0..9"},
      {"reversed, high above low: no second span", kCwMeterHorizontal, 1, 4, 10, "f4..15"},
      {"beyond the scale's ends", kCwMeterHorizontal, 0, -5, 20, "s0..15"},
  };
  WriteImage("first.png", kLength, kLength, [](int, int) { return 0xFFFF0000u; });
  WriteImage("second.png", kLength, kLength, [](int, int) { return 0xFF00FF00u; });
  auto kind = [](uint32_t rgb, int, int) { return rgb == 0xFE0000u ? 'f' : rgb == 0x00FE00u ? 's' : '?'; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CwMeterVal low(0.0f, kCwMeterLargerIsMore), high(0.0f, kCwMeterLargerIsMore);
    low.SetValue(c.low, 1);
    high.SetValue(c.high, 1);
    const bool vertical = c.orientation == kCwMeterVertical;
    const CwMinMaxMeterBarDesc desc{"first.png", "second.png", c.orientation, c.reversed, kPixelScale, 2};
    const CwRect rect = vertical ? BarRect(kThickness, kLength) : BarRect(kLength, kThickness);
    auto* frame = BlackFrame();
    frame->AddChild(new CwMinMaxMeterBar(&rect, &desc, &low, &high));
    EditorTestHost host(frame);
    EXPECT_EQ(Runs(host, rect, vertical, kind), c.runs);
  }
}

TEST_F(CwMeterBarTest, NewScaleTakesEffectAtTheNextRedraw) {
  // The gain meters' 36 and 12 dB ranges, -36 (or -12) at the bottom, 0 at the top.
  constexpr CwScalePoint k36[] = {{0.0f, -36.0f}, {1.0f, 0.0f}};
  constexpr CwScalePoint k12[] = {{0.0f, -12.0f}, {1.0f, 0.0f}};
  CwMeterVal value(0.0f, kCwMeterSmallerIsMore), low(0.0f, kCwMeterSmallerIsMore);
  value.SetValue(-6.0f, 1);
  low.SetValue(-6.0f, 1);
  const CwRect left = BarRect(4, 72);
  const CwRect right{60, kBarTop, 64, kBarTop + 72};
  const CwMeterBarDesc desc{Strip(4, 72), kCwMeterVertical, 1, 0, k36, 2};
  const CwMinMaxMeterBarDesc minMaxDesc{"strip_4x72.png", nullptr, kCwMeterVertical, 1, k36, 2};
  auto* frame = BlackFrame();
  auto* bar = new CwMeterBar(&left, &desc, &value, nullptr);
  auto* minMax = new CwMinMaxMeterBar(&right, &minMaxDesc, &low, nullptr);
  frame->AddChild(bar);
  frame->AddChild(minMax);
  EditorTestHost host(frame);
  // -6 of 36 dB: 60 of 72 rows from the bottom, lit from there to the top (12 rows).
  EXPECT_EQ(Runs(host, left, true, StripKind), "#0..11");
  EXPECT_EQ(Runs(host, right, true, StripKind), "#0..11");
  bar->SetScale(k12, 2);
  minMax->SetScale(k12, 2);
  host.RepaintAll();
  EXPECT_EQ(Runs(host, left, true, StripKind), "#0..35");
  EXPECT_EQ(Runs(host, right, true, StripKind), "#0..35");
}

// A frame that stores each idle tick's readings into the holders before its children hear
// the tick, as the product editor does.
class PollingFrame : public CwFrame {
 public:
  using CwFrame::CwFrame;
  std::function<void()> onIdle;
  void OnNotify(const CwEvent* event) override {
    CwFrame::OnNotify(event);
    if (event && event->code == CwNotifyIdle && onIdle) onIdle();
  }
};

// The output meter's holders (level: 200 ms hold; peak: 500 ms hold, then 24 dB per second)
// through the idle ticks of the host, every 100 ms: readings at 100 and 200 ms, then only
// invalid ones.
TEST_F(CwMeterBarTest, BarsShowEachTicksReadingsInThatTicksRepaint) {
  CwValidMeterVal level(-144.0f, kCwMeterLargerIsMore, 200);
  CwPeakIndMeterVal peak(-144.0f, kCwMeterLargerIsMore, 500, 1, 24.0f);
  CwValidMeterVal low(-144.0f, kCwMeterLargerIsMore, 200), high(-144.0f, kCwMeterLargerIsMore, 200);
  const std::map<uint32_t, float> readings = {{100, -6.0f}, {200, -30.0f}};

  auto* frame = new PollingFrame(&kFrameRect);
  int black[2] = {0, 0};
  frame->SetBackground(kCwBackgroundFill, black, nullptr);
  frame->onIdle = [&] {
    auto it = readings.find(GetTickCount());
    float reading = it == readings.end() ? 0.0f : it->second;
    int valid = it == readings.end() ? 0 : 1;
    level.SetValue(reading, valid);
    peak.SetValue(reading, valid);
    low.SetValue(reading - 40.0f, valid);
    high.SetValue(reading, valid);
  };
  const CwRect barRect = BarRect(11, 128);
  const CwMeterBarDesc desc{Strip(11, 128), kCwMeterVertical, 0, 1, kDbScale, 2};
  frame->AddChild(new CwMeterBar(&barRect, &desc, &level, &peak));
  const CwRect minMaxRect{40, kBarTop, 40 + 128, kBarTop + 6};
  WriteImage("dark.png", 128, 6, [](int, int) { return 0xFF0000FFu; });
  WriteImage("bright.png", 128, 6, [](int, int) { return 0xFF00FFFFu; });
  const CwMinMaxMeterBarDesc minMaxDesc{"dark.png", "bright.png", kCwMeterHorizontal, 0, kDbScale, 2};
  frame->AddChild(new CwMinMaxMeterBar(&minMaxRect, &minMaxDesc, &low, &high));
  auto minMaxKind = [](uint32_t rgb, int, int) { return rgb == 0x0000FEu ? 'd' : rgb == 0x00FEFEu ? 'b' : '?'; };

  struct Tick {
    uint32_t atMs;
    const char* bar;
    const char* minMax;
  };
  const Tick ticks[] = {
      {100, "#6..127", "d0..81 b82..121"},     // -6: 122 rows lit; -46..-6
      {200, "#6 #30..127", "d0..57 b58..97"},  // -30 below the held peak
      {300, "#6 #30..127", "d0..57 b58..97"},  // invalid: the level holds
      {400, "#6 #30..127", "d0..57 b58..97"},  // 200 ms: not yet more than the hold
      {500, "#6", ""},                         // the level times out; the peak holds
      {600, "#6", ""},                         // 500 ms: the peak still holds
      {700, "#6", ""},                         // the decay begins
      {800, "#9", ""},                         // -8.4
      {1200, "#18", ""},                       // -18
  };
  EditorTestHost host(frame);
  uint32_t now = 0;
  for (const Tick& t : ticks) {
    SCOPED_TRACE(testing::Message() << t.atMs << " ms");
    host.AdvanceClock(t.atMs - now);
    now = t.atMs;
    EXPECT_EQ(Runs(host, barRect, true, StripKind), t.bar);
    EXPECT_EQ(Runs(host, minMaxRect, false, minMaxKind), t.minMax);
  }
}

}  // namespace
