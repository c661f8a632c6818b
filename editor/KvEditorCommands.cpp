#include "editor/KvEditorCommands.h"

#include "effect/KvParamIndex.h"

namespace {

constexpr int kNone = -1;
constexpr int kOnOffFlags = kCwButtonPressFrames;
constexpr int kOneShotFlags = kCwButtonMomentary | kCwButtonPressFrames;

}  // namespace

// By argument, 9 to 34; the rows of controls that are not buttons are empty.
const CwButtonDesc gKvButtonDescs[kKvCommandCount] = {
    {kOnOffFlags, 2, "Vornhelm_STANDARD_enablebutton.png", 58, 32, 0},  // 9 EQ Enable
    {kOnOffFlags, 2, "Vornhelm_STANDARD_enablebutton.png", 58, 32, 0},  // 10 Gate Enable
    {kOnOffFlags, 2, "Vornhelm_STANDARD_enablebutton.png", 58, 32, 0},  // 11 Comp1 Enable
    {kOnOffFlags, 2, "Vornhelm_STANDARD_enablebutton.png", 58, 32, 0},  // 12 Comp2 Enable
    {kOneShotFlags, 1, "Vornhelm_KV_ADD_button_small.png", 38, 32, 0},  // 13 Add
    {kOneShotFlags, 1, "Vornhelm_KV_DELETE_button_small.png", 37, 32, 0},  // 14 Delete
    {},                                                                   // 15 EQ presets
    {},                                                                   // 16 EQ Type
    {kOnOffFlags, 2, "Vornhelm_PRE_button.png", 49, 32, 0},              // 17 Pre
    // Lit while the EQ runs after the compressors (Pre/Post 0).
    {kOnOffFlags, 2, "Vornhelm_POST_button.png", 48, 32, 1},  // 18 Post
    // Value 1 (On) shows the first frame, so the button lights while the band is bypassed.
    {kOnOffFlags, 2, "Vornhelm_Bypass_button.png", 58, 32, 1},          // 19 band On/Bypass
    {kOnOffFlags, 2, "Vornhelm_STANDARD_enablebutton.png", 58, 32, 0},  // 20 BW Hi Enable
    {kOnOffFlags, 2, "Vornhelm_STANDARD_enablebutton.png", 58, 32, 0},  // 21 BW Lo Enable
    {},                                                                   // 22 Gate presets
    {},                                                                   // 23 Comp1 presets
    {},                                                                   // 24 Comp2 presets
    {kOnOffFlags, 2, "Vornhelm_MONITOR_button.png", 44, 32, 0},          // 25 SC Mon
    {},                                                                   // 26 Mode
    {},                                                                   // 27 SC Mode
    {},                                                                   // 28 Knee
    {},                                                                   // 29 Look
    {kOnOffFlags, 2, "Vornhelm_LIMITER_button.png", 58, 32, 0},          // 30 Limiter
    {kCwButtonStepNotify, 4, "Vornhelm_KV_altLabels_DYN.png", 12, 74, 0},  // 31 Gate range
    {kCwButtonStepNotify, 4, "Vornhelm_KV_altLabels_DYN.png", 12, 74, 0},  // 32 Comp1 range
    {kCwButtonStepNotify, 4, "Vornhelm_KV_altLabels_DYN.png", 12, 74, 0},  // 33 Comp2 range
    {kOnOffFlags, 2, "Vornhelm_KV_RTA_button.png", 44, 32, 0},           // 34 RTA
};

const KvCommandControl gKvCommandControls[kKvCommandCount] = {
    {kKvCmdEqEnable, 1004, kKvButton, kKvEqEnable},
    {kKvCmdGateEnable, 1018, kKvButton, KvDynIndex(kKvGate, kDynEnable)},
    {kKvCmdComp1Enable, 1019, kKvButton, KvDynIndex(kKvComp1, kDynEnable)},
    {kKvCmdComp2Enable, 1020, kKvButton, KvDynIndex(kKvComp2, kDynEnable)},
    {kKvCmdAddBand, 1014, kKvButton, kNone},
    {kKvCmdDeleteBand, 1015, kKvButton, kNone},
    {kKvCmdEqPreset, 1005, kKvSectionPresets, kNone},
    {kKvCmdEqType, 1006, kKvPopup, KvBandIndex(1, kBandType)},
    {kKvCmdPre, 1007, kKvButton, kKvEqPrePost},
    {kKvCmdPost, 1008, kKvButton, kKvEqPrePost},
    {kKvCmdBandEnable, 1009, kKvBandEnableButton, kNone},
    {kKvCmdBwHiEnable, 1016, kKvButton, kKvBwHiEnable},
    {kKvCmdBwLoEnable, 1017, kKvButton, kKvBwLoEnable},
    {kKvCmdGatePreset, 1024, kKvSectionPresets, kNone},
    {kKvCmdComp1Preset, 1025, kKvSectionPresets, kNone},
    {kKvCmdComp2Preset, 1026, kKvSectionPresets, kNone},
    {kKvCmdScMon, 1031, kKvButton, KvDynIndex(kKvComp1, kDynScMon)},
    {kKvCmdMode, 1027, kKvPopup, KvDynIndex(kKvComp1, kDynMode)},
    {kKvCmdScMode, 1030, kKvPopup, KvDynIndex(kKvComp1, kDynScMode)},
    {kKvCmdKnee, 1028, kKvPopup, KvDynIndex(kKvComp1, kDynKnee)},
    {kKvCmdLook, 1029, kKvPopup, KvDynIndex(kKvComp1, kDynLook)},
    {kKvCmdLimiter, 1032, kKvButton, kKvLimiterEnable},
    {kKvCmdGateRange, 1056, kKvAxisButton, kKvGateRangeParam},
    {kKvCmdComp1Range, 1057, kKvAxisButton, kKvComp1RangeParam},
    {kKvCmdComp2Range, 1058, kKvAxisButton, kKvComp2RangeParam},
    {kKvCmdRta, 1059, kKvButton, kNone},
};

const CwButtonDesc* KvButtonDescForArg(int arg) {
  if (arg < kKvFirstCommandArg || arg > kKvLastCommandArg) return nullptr;
  const CwButtonDesc* desc = &gKvButtonDescs[arg - kKvFirstCommandArg];
  return desc->image ? desc : nullptr;
}
