// The choices of a dynamics section as its parameters number them: the Mode (which engine,
// which detection) and the SC Mode (where the side chain comes from, how it is used). The
// engines, the section and the product's parameter index share them.
#pragma once

// Mode values; the gate offers the first two only.
enum DynMode { kModeClean = 0, kModeCleanRms = 1, kModeVintage = 2, kModeVintageRms = 3, kModeVintageWarm = 4 };
inline constexpr int kGateModeMax = kModeCleanRms;
inline constexpr int kModeMax = kModeVintageWarm;

inline bool DynModeIsClean(int mode) { return mode == kModeClean || mode == kModeCleanRms; }
// Peak detection; the other modes detect the mean square.
inline bool DynModeIsPeak(int mode) { return mode == kModeClean || mode == kModeVintage || mode == kModeVintageWarm; }

// SC Mode values: off (the own input, unfiltered), the own input (In) or the external
// side-chain input (Ex) through the side-chain EQ, compared with its complement (Cmp) or
// inverted against it (Inv). A section offers up to kScExInv; kScNone is the engines' extra
// value, which detects nothing.
enum DynScMode { kScOff = 0, kScInEq, kScInCmp, kScInInv, kScExEq, kScExCmp, kScExInv, kScNone };

// Whether the side chain is read from the side-chain inputs, when any are connected: in the
// Ex modes, and in kScNone, whose side chain still feeds the monitor and the analyser.
inline bool DynScReadsExternal(int mode) { return mode >= kScExEq; }
// The modes that detect on the side-chain EQ's output.
inline bool DynScIsFiltered(int mode) { return mode >= kScInEq && mode <= kScExInv; }
// The modes that weigh the side chain against its complement: Cmp (side chain minus
// complement) and Inv (complement minus side chain).
inline bool DynScIsCompare(int mode) {
  return mode == kScInCmp || mode == kScInInv || mode == kScExCmp || mode == kScExInv;
}
inline bool DynScIsInverted(int mode) { return mode == kScInInv || mode == kScExInv; }
