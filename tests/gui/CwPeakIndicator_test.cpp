// Peak read-outs: the text a sequence of peaks leaves, the font it is drawn with, the empty
// text while not shown, and the click that asks the editor for a reset.
#include "gui/CwPeakIndicator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "gui/CwFrame.h"
#include "gui/CwGlyphWidths.h"
#include "gui/CwSharedResources.h"
#include "tests/support/EditorTestHost.h"
#include "tests/support/RecordingContainer.h"
#include "tests/support/TestImages.h"

namespace {

constexpr CwRect kFrameRect{0, 0, 60, 40};
constexpr CwRect kReadoutRect{10, 20, 36, 34};  // the product's 26 x 14 read-out
constexpr int kFontHeight = 8;
// Display-font glyph pixels are 0x4080xx and peak-font pixels 0xC000xx, xx the character.
constexpr uint32_t kDisplayBase = 0xFF408000u;
constexpr uint32_t kPeakArgbBase = 0xFFC00000u;

std::string TextOf(CwStaticText* text) {
  char buffer[64];
  text->GetText(buffer, 63);
  return buffer;
}

// A colour byte as the loader stores it for an opaque pixel.
uint32_t Loaded(uint32_t c) { return c * 255 >> 8; }
uint32_t DisplayShown(char c) { return (kDisplayBase & 0xFFFFFFu) | static_cast<uint8_t>(c); }
uint32_t PeakShown(char c) { return Loaded(0xC0) << 16 | Loaded(static_cast<uint8_t>(c)); }

// Where a centred text of the display font's widths starts in the read-out, in editor
// coordinates.
int TextLeft(const char* text) {
  int width = 0;
  for (const char* p = text; *p; ++p) width += kCwDisplayFontWidths.widths[*p - kCwFirstGlyph] - 1;
  return kReadoutRect.left + kReadoutRect.Width() / 2 - width / 2;
}
constexpr int kTextTop = kReadoutRect.top + 14 / 2 - kFontHeight / 2;

class CwPeakIndicatorTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    // The shared display font, before any text view loads it; the peak font as a file.
    MakeTestFontStrip(&gCwDisplayFont, kFontHeight, kDisplayBase);
    std::vector<uint32_t> codeAt;
    for (int c = kCwFirstGlyph; c <= kCwLastGlyph; ++c)
      codeAt.insert(codeAt.end(), kCwDisplayFontWidths.widths[c - kCwFirstGlyph], static_cast<uint32_t>(c));
    WriteImage("peak.png", static_cast<int>(codeAt.size()), kFontHeight,
               [codeAt](int x, int) { return kPeakArgbBase | codeAt[static_cast<size_t>(x)]; });
  }

  // A black frame, a recording container and one read-out.
  CwFrame* MakeEditor(int flags) {
    auto* frame = new CwFrame(&kFrameRect);
    int black[2] = {0, 0};
    frame->SetBackground(kCwBackgroundFill, black, nullptr);
    parent_ = new RecordingContainer(&kFrameRect);
    frame->AddChild(parent_);
    readout_ = new CwPeakIndicator(&kReadoutRect, "display.png", "peak.png", &kCwDisplayFontWidths, flags);
    parent_->AddChild(readout_);
    parent_->Name(readout_, "read-out");
    return frame;
  }

  RecordingContainer* parent_ = nullptr;
  CwPeakIndicator* readout_ = nullptr;
};

TEST_F(CwPeakIndicatorTest, ShowsTheMostExtremePeakWithOneDecimalBelowTen) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int flags;
    std::vector<float> peaks;
    const char* text;
    float peak;
    int peakState;
  };
  const Case cases[] = {
      {0, {}, "-96", -96.0f, 0},
      {0, {3.14159f}, "3.1", 3.14159f, 1},
      {0, {3.14159f, -12.3f}, "3.1", 3.14159f, 1},  // not greater
      {0, {-12.3f}, "-12", -12.3f, 0},
      {0, {9.96f}, "10", 9.96f, 1},
      {0, {9.95f}, "9.9", 9.95f, 1},  // 9.95 as a float lies just below 9.95
      {0, {-9.96f, -9.94f}, "-9.9", -9.94f, 0},
      {0, {-20.0f, -30.0f, -10.5f}, "-10", -10.5f, 0},
      {0, {-0.04f}, "-0.0", -0.04f, 0},
      {0, {0.0f}, "0.0", 0.0f, 1},  // the peak font from 0 dB
      {0, {-100.0f}, "-96", -96.0f, 0},
      {0, {nan}, "-96", -96.0f, 0},
      {kCwPeakNoPeakFont, {3.0f}, "3.0", 3.0f, 0},
      {kCwPeakMinimum, {}, "0", 0.0f, 0},
      {kCwPeakMinimum, {-2.5f, -1.0f}, "-2.5", -2.5f, 0},  // -1 is not smaller
      {kCwPeakMinimum, {2.0f}, "0", 0.0f, 0},
      {kCwPeakMinimum, {-2.5f, -24.4f}, "-24", -24.4f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << ", " << c.peaks.size() << " peaks, " << c.text);
    CwPeakIndicator readout(&kReadoutRect, nullptr, nullptr, &kCwDisplayFontWidths, c.flags);
    for (float v : c.peaks) readout.UpdatePeak(v);
    EXPECT_EQ(TextOf(&readout), c.text);
    EXPECT_FLOAT_EQ(readout.GetPeak(), c.peak);
    EXPECT_EQ(readout.GetPeakState(), c.peakState);
  }
}

TEST_F(CwPeakIndicatorTest, ResetReturnsToTheRestValueInTheDisplayFont) {
  struct Case {
    int flags;
    float peak;
    const char* rest;
    float restPeak;
    float next;  // taken after the reset although it is less extreme than the old peak
    const char* nextText;
  };
  const Case cases[] = {
      {0, 3.0f, "-96", -96.0f, -50.0f, "-50"},
      {kCwPeakMinimum, -30.0f, "0", 0.0f, -5.0f, "-5.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    CwPeakIndicator readout(&kReadoutRect, nullptr, nullptr, &kCwDisplayFontWidths, c.flags);
    readout.UpdatePeak(c.peak);
    readout.ResetPeak();
    EXPECT_EQ(TextOf(&readout), c.rest);
    EXPECT_EQ(readout.GetPeak(), c.restPeak);
    EXPECT_EQ(readout.GetPeakState(), 0);
    readout.UpdatePeak(c.next);
    EXPECT_EQ(TextOf(&readout), c.nextText);
  }
}

// The read-out rests at "-96" in the display font, turns to the peak font when a peak
// reaches 0 dB (unless flag 2), and draws nothing while it is not shown.
TEST_F(CwPeakIndicatorTest, DrawsCentredInTheDisplayOrThePeakFont) {
  for (int flags : {0, static_cast<int>(kCwPeakNoPeakFont)}) {
    SCOPED_TRACE(flags);
    EditorTestHost host(MakeEditor(flags));
    EXPECT_EQ(host.Pixel(TextLeft("-96"), kTextTop), DisplayShown('-'));
    EXPECT_EQ(host.Pixel(TextLeft("-96") - 1, kTextTop), 0u);
    EXPECT_EQ(host.Pixel(TextLeft("-96"), kTextTop - 1), 0u);

    readout_->UpdatePeak(-3.0f);
    host.Paint();
    EXPECT_EQ(host.Pixel(TextLeft("-3.0"), kTextTop), DisplayShown('-'));
    readout_->UpdatePeak(3.14159f);
    host.Paint();
    EXPECT_EQ(host.Pixel(TextLeft("3.1"), kTextTop), flags ? DisplayShown('3') : PeakShown('3'));
    EXPECT_EQ(host.Pixel(TextLeft("3.1") - 1, kTextTop), 0u) << "no trace of the wider text before";

    readout_->SetShown(0);
    readout_->Invalidate();
    host.Paint();
    for (int x = kReadoutRect.left; x < kReadoutRect.right; ++x) EXPECT_EQ(host.Pixel(x, kTextTop), 0u) << x;
    EXPECT_EQ(TextOf(readout_), "");

    readout_->SetShown(1);
    readout_->ResetPeak();
    host.Paint();
    EXPECT_EQ(host.Pixel(TextLeft("-96"), kTextTop), DisplayShown('-'));
  }
}

// The display font is the shared strip: the first text view decides it.
TEST_F(CwPeakIndicatorTest, PeakFontIsItsOwnAndTheDisplayFontIsShared) {
  EditorTestHost host(MakeEditor(0));
  EXPECT_EQ(gGuiLoadFailed, 0);
  EXPECT_EQ(readout_->GetPeakFont().height, kFontHeight);
  EXPECT_EQ(gCwDisplayFont.height, kFontHeight) << "display.png was never loaded";
  CwPeakIndicator second(&kReadoutRect, "display.png", "missing.png", &kCwDisplayFontWidths, 0);
  EXPECT_EQ(second.GetPeakFont().handle, nullptr);
  EXPECT_EQ(gGuiLoadFailed, 1) << "a peak font that cannot load";
}

// A click asks the editor to reset (notification 103 from the read-out, handled); the
// read-out keeps its peak until the editor resets it.
TEST_F(CwPeakIndicatorTest, ClickSendsPeakResetUpWithoutResetting) {
  for (desktop::MouseButton button : {desktop::MouseButton::Left, desktop::MouseButton::Right}) {
    EditorTestHost host(MakeEditor(0));
    parent_->SetLog(&host.log());
    readout_->UpdatePeak(1.5f);
    host.Press(20, 25, button);
    EXPECT_EQ(host.lastResult(), 1);
    host.Release(20, 25, button);
    EXPECT_EQ(host.log().Count("Notify 103 arg 0 from read-out"), 1);
    EXPECT_EQ(TextOf(readout_), "1.5");
    EXPECT_EQ(readout_->GetPeakState(), 1);
  }
}

}  // namespace
