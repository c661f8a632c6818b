// The skin's palette: one dark channel-strip look shared by every generated image.
#pragma once

#include <cstdint>

namespace kvstyle {

// Window and section cards.
inline constexpr uint32_t kBackTop = 0x1b1f25;
// Each Top/Bottom pair gives the two ends of a vertical gradient.
inline constexpr uint32_t kBackBottom = 0x111316;
inline constexpr uint32_t kToolbarTop = 0x17191d;
inline constexpr uint32_t kToolbarBottom = 0x0e1013;
// KvDrawCard blends from kCardTop at the card's top to kCardBottom at its bottom.
inline constexpr uint32_t kCardTop = 0x252a31;
inline constexpr uint32_t kCardBottom = 0x1c1f25;
inline constexpr uint32_t kCardBorder = 0x333a44;
// Drawn at alpha 0.7 over the card's top two rows.
inline constexpr uint32_t kCardHighlight = 0x414954;

// Displays and read-out wells.
inline constexpr uint32_t kWell = 0x0b0e12;
// The well's dark rim; kWellLip is laid at alpha 0.55 and shows as one row below it.
inline constexpr uint32_t kWellBorder = 0x040507;
inline constexpr uint32_t kWellLip = 0x313843;
inline constexpr uint32_t kGridMinor = 0x141a20;
inline constexpr uint32_t kGridMajor = 0x1d252e;
inline constexpr uint32_t kGridZero = 0x2d3a47;

// Lettering.
inline constexpr uint32_t kLabel = 0x8d97a5;
inline constexpr uint32_t kLabelDim = 0x5f6876;
inline constexpr uint32_t kHeading = 0xd9e0e9;
inline constexpr uint32_t kScaleText = 0x6d7785;

// Controls.
inline constexpr uint32_t kFaceTop = 0x343a44;
// A raised face runs from the lighter kFaceTop down to this colour.
inline constexpr uint32_t kFaceBottom = 0x272c34;
// In a pressed face the top is darker than the bottom, which reverses the raised gradient.
inline constexpr uint32_t kFacePressedTop = 0x1d2127;
inline constexpr uint32_t kFacePressedBottom = 0x23272e;
inline constexpr uint32_t kFaceBorder = 0x0d0f12;
inline constexpr uint32_t kFaceText = 0xa3acb8;
inline constexpr uint32_t kFaceTextLit = 0xf2f6fa;
// The unlit lamp core; its hot spot is this colour moved 12% towards white.
inline constexpr uint32_t kLedOff = 0x3a414b;

// Section accents.
inline constexpr uint32_t kAccentEq = 0x5fe39a;
inline constexpr uint32_t kAccentGate = 0x4da3ff;
inline constexpr uint32_t kAccentComp = 0xff9f43;
inline constexpr uint32_t kAccentOutput = 0xe6ebf0;
inline constexpr uint32_t kAccentKnob = 0x4fb8ff;
inline constexpr uint32_t kAccentBypass = 0xffc247;
inline constexpr uint32_t kAccentLimiter = 0xff5a52;
inline constexpr uint32_t kAccentCache = 0x4fb8ff;

// Display font colours.
inline constexpr uint32_t kFontBlue = 0xa6d8ff;
inline constexpr uint32_t kFontRed = 0xff5e55;
inline constexpr uint32_t kSelection = 0x3d8fe0;
inline constexpr uint32_t kSelectionText = 0x081018;

// One colour per EQ band (handles and band-menu marks), and the band-limit handles.
inline constexpr uint32_t kBand[10] = {0xff6b6b, 0xffa94d, 0xffd43b, 0xa9e34b, 0x51cf66,
                                       0x3bc9db, 0x4dabf7, 0x9775fa, 0xda77f2, 0xf783ac};
inline constexpr uint32_t kBandLimit = 0xdfe4ea;

}  // namespace kvstyle
