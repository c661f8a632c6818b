/*
 * Paints the whole editor background for images 1 to 3, one per dynamics section, placing each
 * well, track, scale and label beneath the view rectangles from kvlayout. KvPaintPanelImage fills
 * the gradient, then paints the toolbar, EQ, dynamics and output in that order, and each section
 * draws its card before its contents so that later strokes lie on top. Only the dynamics section
 * changes with the image: its accent colour, its accent rule and the plot title follow the section
 * index. Meter tracks leave out every third row, the same rows the lit strips darken.
 */
#include "tools/skin/KvPanelImage.h"

#include <cmath>
#include <string>

#include "tools/skin/KvDisplayImages.h"
#include "tools/skin/KvEditorLayout.h"
#include "tools/skin/KvSkinStyle.h"

using namespace kvstyle;
using namespace kvlayout;

namespace {

// The standard label is 7 px with one pixel of tracking, centred on x in kLabel unless the caller
// says otherwise.
void Label(KvCanvas* c, const KvSkinFonts& fonts, const std::string& text, int x, int baseline,
           uint32_t colour = kLabel, KvAlign align = kKvCentre) {
  KvDrawLabel(c, fonts, text, x, baseline, colour, align, 7.0f, 1);
}

// Scale numbers use the regular face with no tracking.
void Scale(KvCanvas* c, const KvSkinFonts& fonts, const std::string& text, int x, int baseline, KvAlign align) {
  fonts.regular.Draw(c, text, 7.0f, x, baseline, KvRgb(kScaleText), align);
}

// Lines are one pixel thick; the second coordinate is the rectangle's far edge, which is why
// callers pass p.right + 1 to reach p.right.
void HLine(KvCanvas* c, int x0, int x1, int y, KvColour colour) { c->FillRect(x0, y, x1, y + 1, colour); }
void VLine(KvCanvas* c, int x, int y0, int y1, KvColour colour) { c->FillRect(x, y0, x + 1, y1, colour); }

// A label with a rule to either side, grouping the controls below it.
void GroupLabel(KvCanvas* c, const KvSkinFonts& fonts, const std::string& text, int x0, int x1, int baseline) {
  int centre = (x0 + x1) / 2;
  // The rules stop 4 pixels left and 5 pixels right of half the bold label's width and sit 3 rows
  // above its baseline.
  int half = fonts.bold.TextWidth(text, 7.0f, 1) / 2;
  HLine(c, x0, centre - half - 4, baseline - 3, KvRgb(kCardBorder));
  HLine(c, centre + half + 5, x1, baseline - 3, KvRgb(kCardBorder));
  Label(c, fonts, text, centre, baseline);
}

// An unlit meter track: a well with the dark lamp segments the lit strip covers.
void MeterTrack(KvCanvas* c, KvRect r, bool vertical) {
  KvDrawWell(c, r, 1.5f);
  if (vertical) {
    // Rows whose distance from the bottom row is 2 mod 3 are left as the well shows; for a bottom
    // edge of 209, row 206 is skipped.
    for (int y = r.top; y < r.bottom; ++y)
      if ((r.bottom - 1 - y) % 3 != 2) HLine(c, r.left + 1, r.right - 1, y, KvRgb(0x151a20));
  } else {
    for (int x = r.left; x < r.right; ++x)
      if ((x - r.left) % 3 != 2) VLine(c, x, r.top + 1, r.bottom - 1, KvRgb(0x151a20));
  }
}

// Every knob sits in a socket: the unlit track of its arc and a dark recess, so a knob that is
// switched off (it draws nothing) still leaves its place visible.
void KnobSocket(KvCanvas* c, KvRect knob) {
  constexpr float kPi = 3.14159265358979f;
  // The centre sits 22 px right of and 18.5 px below the knob's corner, inside the top 36 rows;
  // the value text starts at row 35.
  const float cx = static_cast<float>(knob.left) + 22.0f, cy = static_cast<float>(knob.top) + 18.5f;
  c->FillShape(knob.left, knob.top, knob.right, knob.top + 36,
               [=](float px, float py) { return KvSdCircle(px, py, cx, cy, 11.0f); }, KvRgb(0x000000, 0.35f));
  // The arc track, 1.4 px thick at radius 15, sweeps 1.5π from 0.75π to 2.25π.
  c->FillShape(knob.left, knob.top, knob.right, knob.top + 36,
               [=](float px, float py) { return KvSdArc(px, py, cx, cy, 15.0f, 1.4f, 0.75f * kPi, 2.25f * kPi); },
               KvRgb(0x0a0c0f));
}

void KnobValueWell(KvCanvas* c, KvRect knob) {
  KnobSocket(c, knob);
  KvDrawWell(c, KnobValue(knob), 2.0f);
}

void PaintToolbar(KvCanvas* c, const KvSkinFonts& fonts) {
  c->FillRectV(0, 0, kKvPanelWidth, 36, KvRgb(kToolbarTop), KvRgb(kToolbarBottom));
  HLine(c, 0, kKvPanelWidth, 36, KvRgb(0x050608));
  HLine(c, 0, kKvPanelWidth, 37, KvRgb(kCardHighlight, 0.35f));
  // The name well extends two rows above and two below kToolbarName.
  KvDrawWell(c, {kToolbarName.left, kToolbarName.top - 2, kToolbarName.right, kToolbarName.bottom + 2}, 3.0f);
  // Brand lettering at the right end.
  int right = 771;
  // The single digit is set flush at the right edge first; the brand word then ends 5 px to its
  // left, measured from the digit's width.
  int fiveWidth = fonts.bold.TextWidth("5", 13.0f);
  fonts.bold.Draw(c, "5", 13.0f, right, 20, KvRgb(kAccentKnob), kKvRight);
  fonts.bold.Draw(c, "KELVARINE", 13.0f, right - fiveWidth - 5, 20, KvRgb(kHeading), kKvRight, 1);
  KvDrawLabel(c, fonts, "VORNHELM  CHANNEL STRIP", right, 31, kLabel, kKvRight, 6.5f, 1);
}

void PaintEqDisplay(KvCanvas* c, const KvSkinFonts& fonts) {
  KvDrawWell(c, kEqView, 4.0f);
  const KvRect& p = kEqPlot;
  int n = p.Width();
  // Log-frequency axis: 20 Hz maps to p.left and 20 kHz, a ratio of 1000, to p.left + n; with n
  // 274, 632 Hz lands about 137 px in.
  auto freqX = [&](float hz) { return p.left + static_cast<int>(static_cast<float>(n) * std::log(hz / 20.0f) / std::log(1000.0f)); };
  // Frequency lines: every 10, 100, 1000 Hz step, the decades stronger.
  for (float decade : {10.0f, 100.0f, 1000.0f, 10000.0f})
    for (int m = 1; m <= 9; ++m) {
      float hz = decade * static_cast<float>(m);
      // Lines run from 20 Hz (10 × 2) up to 20 kHz (10000 × 2) inclusive; every other multiple of
      // the 10 Hz decade falls outside.
      if (hz < 20.0f || hz > 20000.0f) continue;
      bool major = m == 1;
      VLine(c, freqX(hz), p.top, p.bottom + 1, KvRgb(major ? kGridMajor : kGridMinor));
    }
  VLine(c, freqX(20000.0f), p.top, p.bottom + 1, KvRgb(kGridMinor));
  for (int j = 0; j <= 8; ++j) {
    int y = p.top + static_cast<int>(KvEqGridRow(j));
    // The middle row j 4 gets the zero colour, and the other even rows are major.
    uint32_t colour = j == 4 ? kGridZero : (j % 2 == 0 ? kGridMajor : kGridMinor);
    HLine(c, p.left, p.right + 1, y, KvRgb(colour));
  }
  struct Mark {
    float hz;
    const char* text;
  };
  static const Mark kMarks[] = {{50, "50"}, {100, "100"}, {200, "200"}, {500, "500"}, {1000, "1k"},
                                {2000, "2k"}, {5000, "5k"}, {10000, "10k"}};
  int baseline = kEqView.bottom - 3;
  Scale(c, fonts, "20", p.left, baseline, kKvLeft);
  // Mark labels are centred one pixel to the right of their grid lines.
  for (const Mark& m : kMarks) Scale(c, fonts, m.text, freqX(m.hz) + 1, baseline, kKvCentre);
  Scale(c, fonts, "20k", p.right + 1, baseline, kKvRight);
  Scale(c, fonts, "dB", kEqView.left + 11, kEqView.top + 11, kKvCentre);
  Label(c, fonts, "EQUALIZER", p.right, kEqView.top + 12, kLabelDim, kKvRight);
}

void PaintEqSection(KvCanvas* c, const KvSkinFonts& fonts) {
  KvDrawCard(c, {4, 41, 339, 453});
  PaintEqDisplay(c, fonts);
  Label(c, fonts, "EQ", kEqEnable.CentreX(), kEqEnable.top - 3);
  Label(c, fonts, "EQ PRESET", WidePopupValue(kEqPreset).CentreX(), kEqPreset.top + 8, kLabelDim);
  KvDrawWell(c, WidePopupValue(kEqPreset));
  Label(c, fonts, "BAND TYPE", WidePopupValue(kEqType).CentreX(), kEqType.top + 8, kLabelDim);
  KvDrawWell(c, WidePopupValue(kEqType));
  Label(c, fonts, "FREQ", kFreqKnob.CentreX(), kFreqKnob.top - 3);
  Label(c, fonts, "GAIN", kHeightKnob.CentreX(), kHeightKnob.top - 3);
  Label(c, fonts, "WIDTH", kWidthKnob.CentreX(), kWidthKnob.top - 3);
  for (KvRect knob : {kFreqKnob, kHeightKnob, kWidthKnob, kLowCutKnob, kHighCutKnob}) KnobValueWell(c, knob);
  Label(c, fonts, "BAND", kBandBypass.CentreX(), kBandBypass.top - 3);
  GroupLabel(c, fonts, "LOW CUT", kLowCutEnable.left, kLowCutKnob.right, 376);
  GroupLabel(c, fonts, "HIGH CUT", kHighCutEnable.left, kHighCutKnob.right, 376);
  Label(c, fonts, "EQ POSITION", (kPre.left + kPost.right) / 2, kPre.bottom + 11, kLabelDim);
}

// The dynamics section's column c (0 Gate, 1 Comp1, 2 Comp2): title, preset well, slider
// groove, the two meter tracks and the level scale.
void PaintDynColumn(KvCanvas* c, const KvSkinFonts& fonts, int column) {
  static const char* const kTitle[3] = {"GATE", "COMP 1", "COMP 2"};
  uint32_t accent = column == 0 ? kAccentGate : kAccentComp;
  // The column's right edge is the tab area's left edge plus whole column widths; column 1 ends at
  // 346 + 222 = 568.
  int columnRight = kDynTabs.left + (column + 1) * kDynColumnWidth;
  // The title is centred between the enable button's right edge and the column's right edge.
  KvDrawLabel(c, fonts, kTitle[column], (kDynEnable[column].right + columnRight) / 2, kDynEnable[column].top + 20,
              accent, kKvCentre, 9.0f, 1);
  KvDrawWell(c, WidePopupValue(kDynPreset[column]));
  const KvRect& slider = kThreshSlider[column];
  const KvRect& level = kLevelMeter[column];
  const KvRect& gain = kGainMeter[column];
  Label(c, fonts, "IN", (slider.left + level.right) / 2 + 1, level.top - 9, kLabelDim);
  Label(c, fonts, "GR", gain.CentreX() + 1, level.top - 9, kLabelDim);
  Label(c, fonts, "dB", kRangeButton[column].CentreX() + 1, level.top - 9, kLabelDim);
  // Slider groove along the thumb's travel.
  KvDrawWell(c, {slider.CentreX() - 1, slider.top + 3, slider.CentreX() + 2, slider.bottom - 3}, 1.0f);
  MeterTrack(c, level, true);
  MeterTrack(c, gain, true);
  // Level scale: -72 .. 0 dB at 12 dB steps, right of the level bar.
  for (int k = 0; k <= 6; ++k) {
    // Tick k sits k sixths of the bar's height above its bottom edge; with height 73, k 3 gives
    // 209 - 36 = 173 and the label 36.
    int y = level.bottom - static_cast<int>(static_cast<float>(level.Height()) * static_cast<float>(k) / 6.0f);
    HLine(c, level.right + 1, level.right + 3, y, KvRgb(kScaleText));
    // The baseline is clamped so the end labels stay beside the bar: no higher than top + 4 and no
    // lower than bottom + 3.
    Scale(c, fonts, std::to_string(72 - 12 * k), level.right + 4, std::min(std::max(y + 3, level.top + 4), level.bottom + 3),
          kKvLeft);
  }
  // Dividers go only between columns, so none follows the last one.
  if (column < 2) VLine(c, columnRight, kDynTabs.top + 5, 216, KvRgb(kCardBorder));
}

void PaintDynPlot(KvCanvas* c, const KvSkinFonts& fonts, int section) {
  static const char* const kTitle[3] = {"GATE", "COMPRESSOR 1", "COMPRESSOR 2"};
  uint32_t accent = section == 0 ? kAccentGate : kAccentComp;
  KvDrawWell(c, kDynView, 4.0f);
  const KvRect& p = kDynPlot;
  for (int k = 0; k <= 6; ++k) {
    // The grid splits both axes into sixths, with every other line major.
    int x = p.left + static_cast<int>(static_cast<float>(p.Width()) * static_cast<float>(k) / 6.0f);
    int y = p.top + static_cast<int>(static_cast<float>(p.Height()) * static_cast<float>(k) / 6.0f);
    uint32_t colour = k % 2 == 0 ? kGridMajor : kGridMinor;
    VLine(c, x, p.top, p.bottom + 1, KvRgb(colour));
    HLine(c, p.left, p.right + 1, y, KvRgb(colour));
  }
  // The unity line: output equals input.
  float x0 = static_cast<float>(p.left), y0 = static_cast<float>(p.bottom), span = static_cast<float>(p.Width());
  // The plot is 119 by 119, so this segment from the bottom-left corner rises one row per column
  // and ends at the top-right corner.
  c->FillShape(p.left, p.top, p.right + 1, p.bottom + 1,
               [=](float px, float py) { return KvSdSegment(px, py, x0 + 0.5f, y0 + 0.5f, x0 + span + 0.5f, y0 - span + 0.5f, 0.5f); },
               KvRgb(kGridZero));
  // The output scale leaves out the floor: the gate's ratio handle rides it.
  for (int k = 2; k <= 6; k += 2) {
    // k starts at 2, so only -48, -24 and 0 are labelled and the floor value -72 is left out.
    int db = -72 + 12 * k;
    int y = p.bottom - static_cast<int>(span * static_cast<float>(k) / 6.0f);
    Scale(c, fonts, std::to_string(db), p.left - 3, std::max(y + 3, p.top + 5), kKvRight);
  }
  KvDrawLabel(c, fonts, kTitle[section], p.left, kDynView.top + 12, accent, kKvLeft, 7.0f, 1);
  Label(c, fonts, "OUT / IN", p.right, kDynView.top + 12, kLabelDim, kKvRight);
  MeterTrack(c, kSectionMeter, false);
  Label(c, fonts, "IN", p.left - 4, kSectionMeter.bottom - 2, kLabelDim, kKvRight);
  // The input scale lies under the section meter, which spans the plot's input axis: the plot's
  // bottom margin belongs to the threshold handle.
  const KvRect& m = kSectionMeter;
  // Ticks at -72, -48, -24 and 0 span the meter; at k 6, x is 665, which is pulled in to 664 for
  // the tick and 663 for the label.
  for (int k = 0; k <= 6; k += 2) {
    int x = m.left + static_cast<int>(static_cast<float>(m.Width()) * static_cast<float>(k) / 6.0f);
    VLine(c, std::min(x, m.right - 1), m.bottom + 1, m.bottom + 3, KvRgb(kScaleText));
    Scale(c, fonts, std::to_string(-72 + 12 * k), std::min(x, m.right - 2), m.bottom + 11, kKvCentre);
  }
}

void PaintDynSection(KvCanvas* c, const KvSkinFonts& fonts, int section) {
  KvDrawCard(c, {341, 41, 681, 453});
  for (int column = 0; column < 3; ++column) PaintDynColumn(c, fonts, column);
  // The shared controls serve the selected section: an accent rule marks which one.
  uint32_t accent = section == 0 ? kAccentGate : kAccentComp;
  // A thin vertical rule in the accent colour runs down the card's left edge beside the shared
  // controls.
  c->FillShape(343, 222, 347, 450, [](float px, float py) { return KvSdRoundRect(px, py, 343.5f, 223.0f, 345.5f, 449.0f, 1.0f); },
               KvRgb(accent, 0.85f));
  Label(c, fonts, "THRESH", kThreshKnob.CentreX(), kThreshKnob.top - 3);
  Label(c, fonts, "RATIO", kRatioKnob.CentreX(), kRatioKnob.top - 3);
  Label(c, fonts, "GAIN", kGainKnob.CentreX(), kGainKnob.top - 3);
  Label(c, fonts, "ATTACK", kAttackKnob.CentreX(), kAttackKnob.top - 3);
  Label(c, fonts, "RELEASE", kReleaseKnob.CentreX(), kReleaseKnob.top - 3);
  for (KvRect knob : {kThreshKnob, kRatioKnob, kGainKnob, kAttackKnob, kReleaseKnob}) KnobValueWell(c, knob);
  Label(c, fonts, "SIDECHAIN", kScMonitor.CentreX(), kScMonitor.top - 4);
  struct Popup {
    KvRect rect;
    const char* label;
  };
  for (const Popup& popup : {Popup{kModePopup, "MODE"}, Popup{kScPopup, "SC MODE"}, Popup{kKneePopup, "KNEE"},
                             Popup{kLookPopup, "LOOKAHEAD"}}) {
    KvRect value = NarrowPopupValue(popup.rect);
    Label(c, fonts, popup.label, value.CentreX(), popup.rect.top + 8, kLabelDim);
    // The popup's well reaches 4 pixels left of and 1 pixel right of the narrow value rectangle.
    KvDrawWell(c, {value.left - 4, value.top, value.right + 1, value.bottom});
  }
  PaintDynPlot(c, fonts, section);
}

void PaintOutputSection(KvCanvas* c, const KvSkinFonts& fonts) {
  KvDrawCard(c, {684, 41, 779, 453});
  // The centre between the two output bars is (715 + 747) / 2 = 731, where the shared scale and
  // headings sit.
  int centre = (kOutputMeterL.right + kOutputMeterR.left) / 2;
  KvDrawLabel(c, fonts, "OUTPUT", centre, 57, kHeading, kKvCentre, 9.0f, 1);
  Label(c, fonts, "L", kPeakL.CentreX(), kPeakL.top - 4);
  Label(c, fonts, "R", kPeakR.CentreX(), kPeakR.top - 4);
  Label(c, fonts, "PEAK", centre, kPeakL.top - 4, kLabelDim);
  KvDrawWell(c, kPeakL, 2.0f);
  KvDrawWell(c, kPeakR, 2.0f);
  MeterTrack(c, kOutputMeterL, true);
  MeterTrack(c, kOutputMeterR, true);
  static const char* const kScale[8] = {"-96", "-48", "-24", "-12", "-6", "-3", "0", "+3"};
  for (int k = 0; k <= 7; ++k) {
    // Ticks fall at sevenths of the bar's height, the same positions the lit strip uses for its
    // eight dB points, so each label lines up with the colour of its level.
    int y = kOutputMeterL.bottom - static_cast<int>(static_cast<float>(kOutputMeterL.Height()) * static_cast<float>(k) / 7.0f);
    HLine(c, kOutputMeterL.right + 1, kOutputMeterL.right + 3, y, KvRgb(kScaleText));
    HLine(c, kOutputMeterR.left - 3, kOutputMeterR.left - 1, y, KvRgb(kScaleText));
    // The top label's baseline is clamped to kOutputMeterL.top + 6 so that it stays below the PEAK
    // heading.
    Scale(c, fonts, kScale[k], centre + 1, std::max(y + 3, kOutputMeterL.top + 6), kKvCentre);
  }
  Label(c, fonts, "LEVEL", kOutputKnob.CentreX(), kOutputKnob.top - 3);
  KnobValueWell(c, kOutputKnob);
  KvDrawWell(c, kLimiterReadout, 2.0f);
  Label(c, fonts, "PEAK IN", kLimiterReadout.CentreX(), kLimiterReadout.bottom + 11, kLabelDim);
}

}  // namespace

bool KvPaintPanelImage(const KvSkinImage& image, const KvSkinFonts& fonts, KvCanvas* canvas) {
  // Only images 1 to 3 are panels; the id minus one selects the dynamics section, 0 for the gate
  // and 1 or 2 for the compressors.
  if (image.id < 1 || image.id > 3) return false;
  int section = image.id - 1;
  // The gradient covers the whole panel first, because each later section paints over it.
  canvas->FillRectV(0, 0, kKvPanelWidth, kKvPanelHeight, KvRgb(kBackTop), KvRgb(kBackBottom));
  PaintToolbar(canvas, fonts);
  PaintEqSection(canvas, fonts);
  PaintDynSection(canvas, fonts, section);
  PaintOutputSection(canvas, fonts);
  // One marker per panel image, with index 0, records which section it shows.
  canvas->Marker(image.markerX, image.markerY, image.id, 0);
  return true;
}
