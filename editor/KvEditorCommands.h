// The product editor's command controls: each sends message 100 with its argument (9 to 34)
// up to the frame when its value changes (the section preset selectors and the band-enable
// button are placed in the same row of arguments but send nothing). The table says where each
// sits, what it is, which parameter it is bound to when the editor is built, and for the
// buttons the strip it is drawn from.
#pragma once

#include "gui/CwButton.h"

// Notification code of the editor commands.
inline constexpr int kKvCommandMessage = 100;

enum KvCommandArg {
  kKvCmdEqEnable = 9,
  kKvCmdGateEnable = 10,
  kKvCmdComp1Enable = 11,
  kKvCmdComp2Enable = 12,
  kKvCmdAddBand = 13,
  kKvCmdDeleteBand = 14,
  kKvCmdEqPreset = 15,
  kKvCmdEqType = 16,
  kKvCmdPre = 17,
  kKvCmdPost = 18,
  kKvCmdBandEnable = 19,
  kKvCmdBwHiEnable = 20,
  kKvCmdBwLoEnable = 21,
  kKvCmdGatePreset = 22,
  kKvCmdComp1Preset = 23,
  kKvCmdComp2Preset = 24,
  kKvCmdScMon = 25,
  kKvCmdMode = 26,
  kKvCmdScMode = 27,
  kKvCmdKnee = 28,
  kKvCmdLook = 29,
  kKvCmdLimiter = 30,
  kKvCmdGateRange = 31,
  kKvCmdComp1Range = 32,
  kKvCmdComp2Range = 33,
  kKvCmdRta = 34,
};
inline constexpr int kKvFirstCommandArg = kKvCmdEqEnable;
inline constexpr int kKvLastCommandArg = kKvCmdRta;
inline constexpr int kKvCommandCount = kKvLastCommandArg - kKvFirstCommandArg + 1;

enum KvCommandKind {
  kKvButton,            // CwButton
  kKvBandEnableButton,  // CwEqBandEnableButton, bound by the band selection, no message
  kKvAxisButton,        // CwKvAxisButton (a gain meter's range)
  kKvPopup,             // CwPopupMenuCtl
  kKvSectionPresets,    // CwPresetMenuPopup, not bound, no message
};

// "Parameters" of the three range buttons: not parameters, they name the section the button
// serves (index + 4 = 0 Gate, 1 Comp1, 2 Comp2).
inline constexpr int kKvGateRangeParam = -4;
inline constexpr int kKvComp1RangeParam = -3;
inline constexpr int kKvComp2RangeParam = -2;

struct KvCommandControl {
  int arg;
  int layoutId;
  KvCommandKind kind;
  int param;  // the parameter bound when the editor is built; -1 none
};

// Arguments 9 to 34 in ascending order (the order the editor creates them).
extern const KvCommandControl gKvCommandControls[kKvCommandCount];

// The button strips, by argument (row arg - 9); controls that are not buttons have empty rows.
extern const CwButtonDesc gKvButtonDescs[kKvCommandCount];
// The strip of the button with that argument; null for an argument that is not a button.
const CwButtonDesc* KvButtonDescForArg(int arg);
