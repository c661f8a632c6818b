/*
 * Paints each control image by its file name, with KvPaintControlImage dispatching to one painter
 * per image kind. Each painter walks the image's frames, which are stacked vertically with frame n
 * starting at row n * frameHeight, and draws every frame with the canvas's distance-field fills
 * and the shared face, lamp and label helpers. It then writes that frame's marker at markerX, top
 * + markerY. Button strips share one painter, and the kButtons table supplies each strip's text,
 * accent, lamp, face kind and frame layout. An unknown name returns false, so the caller can try
 * other painters.
 */
#include "tools/skin/KvControlImages.h"

#include <cmath>
#include <cstring>
#include <string>

#include "tools/skin/KvSkinStyle.h"

using namespace kvstyle;

namespace {

constexpr float kPi = 3.14159265358979f;

// The knob's value arc: 270 degrees from lower left to lower right, clockwise on screen.
constexpr float kArcStart = 0.75f * kPi;
// In screen coordinates y grows downward, so angles run clockwise. The arc starts at 135 degrees,
// at the lower left, and ends at 135 + 270 = 405 degrees, which is 45 degrees, at the lower right.
constexpr float kArcSweep = 1.5f * kPi;

void PaintDial(const KvSkinImage& image, KvCanvas* canvas) {
  const float cx = 22.0f, cyOffset = 18.5f;
  const float arcRadius = 15.0f, capRadius = 10.5f;
  for (int n = 0; n < image.frames; ++n) {
    int top = n * image.frameHeight;
    float cy = static_cast<float>(top) + cyOffset;
    // Frames are evenly spaced over the value range; with 5 frames the values are 0, 0.25, 0.5,
    // 0.75 and 1.
    float value = static_cast<float>(n) / static_cast<float>(image.frames - 1);
    int x0 = 0, x1 = image.width, y0 = top, y1 = top + image.frameHeight;
    // Track, then the lit part of the arc.
    canvas->FillShape(x0, y0, x1, y1,
                      [=](float px, float py) { return KvSdArc(px, py, cx, cy, arcRadius, 1.4f, kArcStart, kArcStart + kArcSweep); },
                      KvRgb(0x0a0c0f));
    // Frame 0 is the minimum and shows only the track, with no lit cap at the start.
    if (n > 0) {
      float end = kArcStart + kArcSweep * value;
      // The wide faint stroke is drawn first as a glow, then the narrow solid stroke on top.
      canvas->FillShape(x0, y0, x1, y1,
                        [=](float px, float py) { return KvSdArc(px, py, cx, cy, arcRadius, 2.6f, kArcStart, end); },
                        KvRgb(kAccentKnob, 0.18f));
      canvas->FillShape(x0, y0, x1, y1,
                        [=](float px, float py) { return KvSdArc(px, py, cx, cy, arcRadius, 1.3f, kArcStart, end); },
                        KvRgb(kAccentKnob));
    }
    // Cap: shadow, dark rim, a face lit from the upper left, a fine highlight ring.
    canvas->FillShape(x0, y0, x1, y1, [=](float px, float py) { return KvSdCircle(px, py, cx, cy + 1.5f, capRadius + 1.0f); },
                      KvRgb(0x000000, 0.5f));
    canvas->FillShape(x0, y0, x1, y1, [=](float px, float py) { return KvSdCircle(px, py, cx, cy, capRadius); },
                      KvRgb(0x07080a));
    KvColour lit = KvRgb(0x4a515c), shade = KvRgb(0x1f232a);
    canvas->FillShape(x0, y0, x1, y1, [=](float px, float py) { return KvSdCircle(px, py, cx, cy, capRadius - 1.0f); },
                      [=](float px, float py) {
                        // A gradient along the direction (0.45, 0.9) gives t = 0.5 at the centre,
                        // smaller toward the upper left, where the face uses lit, and larger
                        // toward the lower right, where it uses shade.
                        float t = ((px - cx) * 0.45f + (py - cy) * 0.9f) / (capRadius * 2.0f) + 0.5f;
                        return KvMix(lit, shade, std::fmin(std::fmax(t, 0.0f), 1.0f));
                      });
    // Taking the absolute distance minus 0.5 turns the circle into a one-pixel ring, drawn
    // brighter on its upper half.
    canvas->FillShape(x0, y0, x1, y1,
                      [=](float px, float py) { return std::fabs(KvSdCircle(px, py, cx, cy, capRadius - 1.5f)) - 0.5f; },
                      [=](float, float py) { return KvRgb(0xffffff, py < cy ? 0.10f : 0.03f); });
    // Pointer: a light line from near the centre to the rim.
    float angle = kArcStart + kArcSweep * value;
    float ca = std::cos(angle), sa = std::sin(angle);
    canvas->FillShape(x0, y0, x1, y1,
                      [=](float px, float py) {
                        // The pointer runs from 3.5 to 8 pixels out from the centre, with a half
                        // width of 1.
                        return KvSdSegment(px, py, cx + ca * 3.5f, cy + sa * 3.5f, cx + ca * 8.0f, cy + sa * 8.0f, 1.0f);
                      },
                      KvRgb(0xeef3f8));
    canvas->Marker(image.markerX, top + image.markerY, image.id, n);
  }
}

void PaintSlider(const KvSkinImage& image, KvCanvas* canvas) {
  // A pointer pointing right, at the level meter beside the slider.
  std::vector<float> shape = {0.5f, 0.5f, 9.0f, 0.5f, 13.5f, 4.5f, 9.0f, 8.5f, 0.5f, 8.5f};
  // The 14 by 9 box holds the tip at x 13.5; the lighter inset polygon drawn next leaves a
  // one-pixel dark rim.
  canvas->FillShape(0, 0, 14, 9, [&](float px, float py) { return KvSdPolygon(px, py, shape); }, KvRgb(0x08090b));
  std::vector<float> inner = {1.5f, 1.5f, 8.6f, 1.5f, 12.0f, 4.5f, 8.6f, 7.5f, 1.5f, 7.5f};
  canvas->FillShape(0, 0, 14, 9, [&](float px, float py) { return KvSdPolygon(px, py, inner); },
                    [](float, float py) { return KvMix(KvRgb(0xe7ecf2), KvRgb(0x9aa3ae), py / 9.0f); });
  canvas->FillRect(2, 4, 10, 5, KvRgb(0x2a2f36));
  canvas->Marker(image.markerX, image.markerY, image.id, 0);
}

// Up and down arrow heads of a stepper.
void PaintStepper(KvCanvas* canvas, float cx, float cy, KvColour colour) {
  // Each arrow's flat base lies 1.5 pixels from cy and its tip 5 pixels away, so the two heads sit
  // back to back with a 3-pixel gap.
  std::vector<float> up = {cx - 3.5f, cy - 1.5f, cx + 3.5f, cy - 1.5f, cx, cy - 5.0f};
  std::vector<float> down = {cx - 3.5f, cy + 1.5f, cx + 3.5f, cy + 1.5f, cx, cy + 5.0f};
  // The box spans 13 by 15 pixels around the truncated centre, enough to cover both heads with
  // their anti-aliased edges.
  int x0 = static_cast<int>(cx) - 6, x1 = static_cast<int>(cx) + 7;
  int y0 = static_cast<int>(cy) - 7, y1 = static_cast<int>(cy) + 8;
  canvas->FillShape(x0, y0, x1, y1, [&](float px, float py) { return KvSdPolygon(px, py, up); }, colour);
  canvas->FillShape(x0, y0, x1, y1, [&](float px, float py) { return KvSdPolygon(px, py, down); }, colour);
}

void PaintSelectButton(const KvSkinImage& image, KvCanvas* canvas) {
  for (int f = 0; f < image.frames; ++f) {
    int top = f * image.frameHeight;
    // Frame 1 is the pressed frame; pressing moves the arrows down one pixel.
    bool pressed = f == 1;
    KvDrawButtonFace(canvas, 5, top + 4, 27, top + 25, pressed, false, 0);
    PaintStepper(canvas, 16.0f, static_cast<float>(top) + 14.5f + (pressed ? 1.0f : 0.0f),
                 KvRgb(pressed ? kFaceTextLit : kFaceText));
    canvas->Marker(image.markerX, top + image.markerY, image.id, f);
  }
}

// What a button strip shows: a text, an optional lamp, a glyph instead of text.
enum ButtonGlyph { kGlyphNone, kGlyphPrevious, kGlyphNext };

// One row per button strip. The file name is matched exactly by KvPaintControlImage, and the frame
// count comes from the image, not from states.
struct ButtonLook {
  const char* file;
  const char* text;       // state 0 (and state 1 unless textLit is set)
  const char* textLit;    // state 1, or null
  uint32_t accent;
  bool lamp;
  bool toolbar;           // flat toolbar face 30 pixels high, else an editor button 32 high
  bool pressedFrames;     // strip holds a pressed frame after each state
  int states;
  float textSize;
  ButtonGlyph glyph;
};

// clang-format off
constexpr ButtonLook kButtons[] = {
    {"Vornhelm_STANDARDS_TB_BYPASS.png", "BYPASS", nullptr, kAccentLimiter, false, true, true, 2, 7.5f, kGlyphNone},
    {"Vornhelm_STANDARDS_TB_UNDO.png", "UNDO", nullptr, kAccentCache, false, true, true, 1, 7.5f, kGlyphNone},
    {"Vornhelm_STANDARDS_TB_COPY.png", "COPY", nullptr, kAccentCache, false, true, true, 1, 7.5f, kGlyphNone},
    {"Vornhelm_STANDARDS_TB_CACHE_A.png", "A", nullptr, kAccentCache, false, true, true, 2, 10.0f, kGlyphNone},
    {"Vornhelm_STANDARDS_TB_CACHE_B.png", "B", nullptr, kAccentCache, false, true, true, 2, 10.0f, kGlyphNone},
    {"Vornhelm_STANDARDS_TB_PREVIOUS.png", "", nullptr, kAccentCache, false, true, true, 1, 7.5f, kGlyphPrevious},
    {"Vornhelm_STANDARDS_TB_NEXT.png", "", nullptr, kAccentCache, false, true, true, 1, 7.5f, kGlyphNext},
    {"Vornhelm_STANDARDS_TB_PRESET_2st.png", "PRESET", nullptr, kAccentCache, false, true, false, 2, 7.5f, kGlyphNone},
    {"Vornhelm_STANDARDS_TB_TOOLS_2st.png", "TOOLS", nullptr, kAccentCache, false, true, false, 2, 7.5f, kGlyphNone},
    {"Vornhelm_STANDARD_enablebutton.png", "OFF", "ON", kAccentEq, true, false, true, 2, 8.0f, kGlyphNone},
    {"Vornhelm_Bypass_button.png", "BYPASS", nullptr, kAccentBypass, true, false, true, 2, 7.5f, kGlyphNone},
    {"Vornhelm_LIMITER_button.png", "LIMIT", nullptr, kAccentLimiter, true, false, true, 2, 7.5f, kGlyphNone},
    {"Vornhelm_PRE_button.png", "PRE", nullptr, kAccentEq, true, false, true, 2, 7.5f, kGlyphNone},
    {"Vornhelm_POST_button.png", "POST", nullptr, kAccentEq, true, false, true, 2, 7.5f, kGlyphNone},
    {"Vornhelm_MONITOR_button.png", "MON", nullptr, kAccentBypass, true, false, true, 2, 7.5f, kGlyphNone},
    {"Vornhelm_KV_RTA_button.png", "RTA", nullptr, 0x8cc2f2, true, false, true, 2, 7.5f, kGlyphNone},
    {"Vornhelm_KV_ADD_button_small.png", "ADD", nullptr, kAccentEq, false, false, true, 1, 7.5f, kGlyphNone},
    {"Vornhelm_KV_DELETE_button_small.png", "DEL", nullptr, kAccentEq, false, false, true, 1, 7.5f, kGlyphNone},
};
// clang-format on

void PaintChevron(KvCanvas* canvas, float cx, float cy, bool right, KvColour colour) {
  // The sign of d mirrors the chevron, so Next points its tip right and Previous points it left.
  float d = right ? 1.0f : -1.0f;
  std::vector<float> line = {cx - 2.0f * d, cy - 4.0f, cx + 2.0f * d, cy, cx - 2.0f * d, cy + 4.0f};
  canvas->FillShape(static_cast<int>(cx) - 6, static_cast<int>(cy) - 7, static_cast<int>(cx) + 7, static_cast<int>(cy) + 8,
                    [&](float px, float py) { return KvSdPolyline(px, py, line, 0.9f); }, colour);
}

void PaintButtonStrip(const KvSkinImage& image, const ButtonLook& look, const KvSkinFonts& fonts, KvCanvas* canvas) {
  // With pressed frames the order is state 0 up, state 0 pressed, state 1 up, state 1 pressed; for
  // example, f = 3 is state 1, pressed.
  int framesPerState = look.pressedFrames ? 2 : 1;
  for (int f = 0; f < image.frames; ++f) {
    int state = f / framesPerState;
    // A two-state strip without pressed frames shows its second state while its menu is open.
    bool pressed = look.pressedFrames ? (f % 2 == 1) : (state == 1);
    // Only strips with more than one state ever light, and only in state 1.
    bool lit = look.states > 1 && state == 1;
    int top = f * image.frameHeight;
    int w = image.width;
    // Toolbar faces span rows 3 to 27 with a one-pixel side inset; editor faces span rows 4 to 28
    // with a two-pixel inset.
    int faceTop = top + (look.toolbar ? 3 : 4);
    int faceBottom = top + (look.toolbar ? 27 : 28);
    int faceLeft = look.toolbar ? 1 : 2, faceRight = w - (look.toolbar ? 1 : 2);
    KvDrawButtonFace(canvas, faceLeft, faceTop, faceRight, faceBottom, pressed, lit, look.accent);
    int shift = pressed ? 1 : 0;
    // For a toolbar frame at top 0 this gives (3 + 27) / 2 = 15, or 16 when pressed.
    float cy = static_cast<float>(faceTop + faceBottom) * 0.5f + static_cast<float>(shift);
    int textLeft = faceLeft, textRight = faceRight;
    if (look.lamp) {
      // The lamp sits 8.5 pixels into the face, and the label's room starts 13 pixels in so it
      // stays clear of it.
      KvDrawLamp(canvas, static_cast<float>(faceLeft) + 8.5f, cy, 2.6f, look.accent, lit);
      textLeft = faceLeft + 13;
    }
    // A lit lamp button uses the lit text colour and a lit toolbar button uses its accent; a
    // pressed unlit button also takes the lit text colour.
    uint32_t colour = lit ? (look.lamp ? kFaceTextLit : look.accent) : kFaceText;
    if (pressed && !lit) colour = kFaceTextLit;
    if (look.glyph != kGlyphNone) {
      PaintChevron(canvas, static_cast<float>(w) * 0.5f, cy, look.glyph == kGlyphNext, KvRgb(colour));
    } else {
      const char* text = lit && look.textLit ? look.textLit : look.text;
      // The label fits between the lamp and the face's edge: letter spacing goes first, then size.
      int room = textRight - textLeft - 4;
      float size = look.textSize;
      // Sizes up to 9 start with one pixel of letter spacing, so the 10-point A and B labels start
      // with none.
      int tracking = size > 9.0f ? 0 : 1;
      if (fonts.bold.TextWidth(text, size, tracking) > room) tracking = 0;
      while (fonts.bold.TextWidth(text, size, tracking) > room && size > 6.0f) size -= 0.5f;
      // The baseline follows the nominal size, not the shrunk one; with cy = 15 and a size of 7.5
      // it is lround(17.7) = 18.
      int baseline = static_cast<int>(std::lround(cy + look.textSize * 0.36f));
      // Labels without a lamp are centred one pixel to the right.
      KvDrawLabel(canvas, fonts, text, (textLeft + textRight) / 2 + (look.lamp ? 0 : 1), baseline, colour, kKvCentre,
                  size, tracking);
    }
    if (lit && !look.lamp) {
      // A lit toolbar button carries an accent line along its lower edge.
      canvas->FillRect(faceLeft + 3, faceBottom - 3, faceRight - 3, faceBottom - 2, KvRgb(look.accent, 0.9f));
    }
    canvas->Marker(image.markerX, top + image.markerY, image.id, f);
  }
}

// Frame f outlines tab f: the tabs start 111 pixels apart and are 110 wide, clipped half a pixel
// inside the image. Frame 0 uses the gate accent and every other frame the compressor accent.
void PaintDynTabs(const KvSkinImage& image, KvCanvas* canvas) {
  for (int f = 0; f < image.frames; ++f) {
    int top = f * image.frameHeight;
    uint32_t accent = f == 0 ? kAccentGate : kAccentComp;
    float x0 = static_cast<float>(f * 111) + 0.5f, x1 = std::fmin(x0 + 110.0f, static_cast<float>(image.width) - 0.5f);
    float y0 = static_cast<float>(top) + 1.5f, y1 = static_cast<float>(top) + 179.5f;
    // The box is widened past the shape's edges so the anti-aliased rim and outline are not cut
    // off.
    canvas->FillShape(static_cast<int>(x0) - 1, top, static_cast<int>(x1) + 2, top + 182,
                      [=](float px, float py) { return KvSdRoundRect(px, py, x0, y0, x1, y1, 5.0f); },
                      KvRgb(0xffffff, 0.035f));
    // The absolute distance minus 0.5 draws a one-pixel outline over the faint fill.
    canvas->FillShape(static_cast<int>(x0) - 1, top, static_cast<int>(x1) + 2, top + 182,
                      [=](float px, float py) { return std::fabs(KvSdRoundRect(px, py, x0, y0, x1, y1, 5.0f)) - 0.5f; },
                      KvRgb(accent, 0.55f));
    canvas->Marker(image.markerX, top + image.markerY, image.id, f);
  }
}

void PaintEqTabs(const KvSkinImage& image, const KvSkinFonts& fonts, KvCanvas* canvas) {
  // Both the frame index and the tab index select one of four tabs, so the strip is painted with
  // at most four frames.
  static const char* const kTop[4] = {"EQ", "SC", "SC", "SC"};
  static const char* const kBottom[4] = {nullptr, "GATE", "CMP1", "CMP2"};
  for (int f = 0; f < image.frames; ++f) {
    int top = f * image.frameHeight;
    float y0 = static_cast<float>(top) + 1.0f, y1 = static_cast<float>(top) + 24.0f;
    canvas->FillShape(0, top, 109, top + 25, [=](float px, float py) { return KvSdRoundRect(px, py, 0.0f, y0, 108.0f, y1, 4.0f); },
                      KvRgb(kFaceBorder));
    for (int t = 0; t < 4; ++t) {
      bool selected = t == f;
      // The tabs are 27 pixels wide, and the last one is a pixel narrower so it stays inside the
      // 108-pixel border.
      float tx0 = static_cast<float>(t * 27) + 1.0f, tx1 = static_cast<float>(t * 27 + 27) - (t == 3 ? 1.0f : 0.0f);
      KvColour faceTop = selected ? KvMix(KvRgb(kFaceTop), KvRgb(kAccentEq), 0.22f) : KvRgb(0x22262d);
      KvColour faceBottom = selected ? KvMix(KvRgb(kFaceBottom), KvRgb(kAccentEq), 0.12f) : KvRgb(0x1b1e23);
      canvas->FillShape(t * 27, top, t * 27 + 27, top + 25,
                        [=](float px, float py) { return KvSdRoundRect(px, py, tx0, y0 + 1.0f, tx1, y1 - 1.0f, 3.0f); },
                        [=](float, float py) { return KvMix(faceTop, faceBottom, (py - y0) / (y1 - y0)); });
      uint32_t colour = selected ? kFaceTextLit : kFaceText;
      int cx = t * 27 + 14;
      // Tabs with a second word get two small lines; the EQ tab has one larger line placed lower.
      if (kBottom[t]) {
        KvDrawLabel(canvas, fonts, kTop[t], cx, top + 11, selected ? kAccentEq : kLabelDim, kKvCentre, 6.5f, 1);
        KvDrawLabel(canvas, fonts, kBottom[t], cx, top + 20, colour, kKvCentre, 6.5f, 0);
      } else {
        KvDrawLabel(canvas, fonts, kTop[t], cx, top + 16, colour, kKvCentre, 8.5f, 1);
      }
      if (selected) canvas->FillRect(t * 27 + 5, top + 21, t * 27 + 23, top + 22, KvRgb(kAccentEq));
    }
    canvas->Marker(image.markerX, top + image.markerY, image.id, f);
  }
}

void PaintRangeLabels(const KvSkinImage& image, const KvSkinFonts& fonts, KvCanvas* canvas) {
  static const int kRange[4] = {36, 24, 12, 6};
  for (int f = 0; f < image.frames; ++f) {
    int top = f * image.frameHeight;
    int range = kRange[f];
    // Gain meter rows: the meter spans 73 rows starting one row above this strip, 0 dB on top.
    for (int k = 0; k <= 6; ++k) {
      // At k = 6 this gives y = 72; at k = 0 it gives -1, which is clamped to row 0, the 0 dB top.
      float y = 72.0f - 73.0f * static_cast<float>(6 - k) / 6.0f;  // k = steps of range / 6 below 0 dB
      int row = top + static_cast<int>(std::lround(std::fmax(y, 0.0f)));
      // Odd steps get a 2-pixel tick, and even steps get a number.
      if (k % 2 == 1) canvas->FillRect(0, row, 2, row + 1, KvRgb(kScaleText));
      if (k % 2 == 0) {
        // Integer division keeps the labels whole; for range 36, k = 2, 4 and 6 give 12, 24 and
        // 36.
        std::string text = std::to_string(range * k / 6);
        // The baseline sits 3 rows below the step and is clamped to 7..73, so the top and bottom
        // labels stay inside the strip.
        int baseline = static_cast<int>(std::lround(std::fmin(std::fmax(y + 3.0f, 7.0f), 73.0f)));
        fonts.regular.Draw(canvas, text, 7.0f, 12, top + baseline, KvRgb(kLabel), kKvRight);
      }
    }
    canvas->Marker(image.markerX, top + image.markerY, image.id, f);
  }
}

}  // namespace

// The fixed names are checked first and then the button table, in order; the first exact match
// paints the image.
bool KvPaintControlImage(const KvSkinImage& image, const KvSkinFonts& fonts, KvCanvas* canvas) {
  std::string file = image.file;
  if (file == "Vornhelm_STANDARDS_dial.png") {
    PaintDial(image, canvas);
    return true;
  }
  if (file == "Vornhelm_STANDARD_meterslider_L.png") {
    PaintSlider(image, canvas);
    return true;
  }
  if (file == "Vornhelm_Standards_SelectButton.png") {
    PaintSelectButton(image, canvas);
    return true;
  }
  if (file == "Vornhelm_KV_DynTabs.png") {
    PaintDynTabs(image, canvas);
    return true;
  }
  if (file == "Vornhelm_KV_EQTabs.png") {
    PaintEqTabs(image, fonts, canvas);
    return true;
  }
  if (file == "Vornhelm_KV_altLabels_DYN.png") {
    PaintRangeLabels(image, fonts, canvas);
    return true;
  }
  for (const ButtonLook& look : kButtons)
    if (file == look.file) {
      PaintButtonStrip(image, look, fonts, canvas);
      return true;
    }
  return false;
}
