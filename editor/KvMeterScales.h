// The scales of the product editor's meters ({position 0..1, value dB} points, ascending):
// the output bars, the section level bars, and the four ranges of the gain-reduction bars.
#pragma once

#include "gui/CwScaleTable.h"

inline constexpr int kKvOutputScalePoints = 8;
inline constexpr int kKvLevelScalePoints = 7;
inline constexpr int kKvGainScalePoints = 7;
inline constexpr int kKvGainRangeCount = 4;

// -96, -48, -24, -12, -6, -3, 0 and +3 dB at 0, 1/7, ..., 1.
extern const CwScalePoint gKvOutputMeterScale[kKvOutputScalePoints];
// -72 to 0 dB in 12 dB steps at 0, 1/6, ..., 1.
extern const CwScalePoint gKvLevelMeterScale[kKvLevelScalePoints];
// By range setting: 0 spans 36 dB, 1 24 dB, 2 12 dB, 3 6 dB, each from -range to 0 in six
// equal steps.
extern const CwScalePoint gKvGainMeterScales[kKvGainRangeCount][kKvGainScalePoints];
