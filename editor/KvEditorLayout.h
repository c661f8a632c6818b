// Where the product editor places its views: the 46 rows of the editor's layout table
// (window coordinates, right and bottom exclusive), looked up by id. The labels are
// descriptive only.
#pragma once

#include "gui/CwLayoutEntry.h"

enum KvLayoutId {
  kKvLayoutEqView = 1002,
  kKvLayoutDynView = 1003,
  kKvLayoutEqEnable = 1004,
  kKvLayoutEqPreset = 1005,
  kKvLayoutEqType = 1006,
  kKvLayoutPre = 1007,
  kKvLayoutPost = 1008,
  kKvLayoutBandEnable = 1009,
  kKvLayoutAddBand = 1014,
  kKvLayoutDeleteBand = 1015,
  kKvLayoutBwHiEnable = 1016,  // "Lo": the high-pass removes the lows
  kKvLayoutBwLoEnable = 1017,  // "Hi": the low-pass removes the highs
  kKvLayoutGateEnable = 1018,
  kKvLayoutComp1Enable = 1019,
  kKvLayoutComp2Enable = 1020,
  kKvLayoutGatePreset = 1024,
  kKvLayoutComp1Preset = 1025,
  kKvLayoutComp2Preset = 1026,
  kKvLayoutMode = 1027,
  kKvLayoutKnee = 1028,
  kKvLayoutLook = 1029,
  kKvLayoutScMode = 1030,
  kKvLayoutScMon = 1031,
  kKvLayoutLimiter = 1032,
  kKvLayoutFreqKnob = 1033,
  kKvLayoutHeightKnob = 1034,
  kKvLayoutWidthKnob = 1035,
  kKvLayoutBwHiKnob = 1036,
  kKvLayoutBwLoKnob = 1037,
  kKvLayoutThreshKnob = 1038,
  kKvLayoutRatioKnob = 1039,
  kKvLayoutGainKnob = 1040,
  kKvLayoutAttackKnob = 1041,
  kKvLayoutReleaseKnob = 1042,
  kKvLayoutOutputKnob = 1043,
  kKvLayoutGateThresh = 1045,
  kKvLayoutComp1Thresh = 1046,
  kKvLayoutComp2Thresh = 1047,
  kKvLayoutGateRange = 1056,
  kKvLayoutComp1Range = 1057,
  kKvLayoutComp2Range = 1058,
  kKvLayoutRta = 1059,
};

inline constexpr int kKvEditorLayoutCount = 46;
extern const CwLayoutEntry gKvEditorLayout[kKvEditorLayoutCount];

// The rect of a row; an empty rect for an id the table does not hold.
CwRect KvLayoutRect(int id);
