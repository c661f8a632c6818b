/*
 * Defines the meters' position-to-dB point tables; positions are spaced evenly, so each meter's dB
 * marks sit at equal distances along its bar.
 */
#include "editor/KvMeterScales.h"

namespace {
// Step between the output scale's eight points, which span seven intervals.
constexpr float kSeventh = 1.0f / 7.0f;
// Step between the seven-point scales' points, which span six intervals.
constexpr float kSixth = 1.0f / 6.0f;
}  // namespace

// The dB gap halves each step from 48 dB at the bottom to 3 dB from -6 dB up, so the loud end gets
// most of the bar.
const CwScalePoint gKvOutputMeterScale[kKvOutputScalePoints] = {
    {0.0f, -96.0f},          {kSeventh, -48.0f},     {2.0f * kSeventh, -24.0f}, {3.0f * kSeventh, -12.0f},
    {4.0f * kSeventh, -6.0f}, {5.0f * kSeventh, -3.0f}, {6.0f * kSeventh, 0.0f},  {1.0f, 3.0f},
};

const CwScalePoint gKvLevelMeterScale[kKvLevelScalePoints] = {
    {0.0f, -72.0f},         {kSixth, -60.0f},        {2.0f * kSixth, -48.0f}, {3.0f * kSixth, -36.0f},
    {4.0f * kSixth, -24.0f}, {5.0f * kSixth, -12.0f}, {1.0f, 0.0f},
};

// Each row's step is its range divided by six, e.g. range 1 gives 24 / 6 = 4 dB per step.
const CwScalePoint gKvGainMeterScales[kKvGainRangeCount][kKvGainScalePoints] = {
    {{0.0f, -36.0f}, {kSixth, -30.0f}, {2.0f * kSixth, -24.0f}, {3.0f * kSixth, -18.0f},
     {4.0f * kSixth, -12.0f}, {5.0f * kSixth, -6.0f}, {1.0f, 0.0f}},
    {{0.0f, -24.0f}, {kSixth, -20.0f}, {2.0f * kSixth, -16.0f}, {3.0f * kSixth, -12.0f},
     {4.0f * kSixth, -8.0f}, {5.0f * kSixth, -4.0f}, {1.0f, 0.0f}},
    {{0.0f, -12.0f}, {kSixth, -10.0f}, {2.0f * kSixth, -8.0f}, {3.0f * kSixth, -6.0f},
     {4.0f * kSixth, -4.0f}, {5.0f * kSixth, -2.0f}, {1.0f, 0.0f}},
    {{0.0f, -6.0f}, {kSixth, -5.0f}, {2.0f * kSixth, -4.0f}, {3.0f * kSixth, -3.0f},
     {4.0f * kSixth, -2.0f}, {5.0f * kSixth, -1.0f}, {1.0f, 0.0f}},
};
