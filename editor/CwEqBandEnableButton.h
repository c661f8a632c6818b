// The button beside the EQ display that switches the selected band between On (value 1) and
// Bypass (value 0). The frame binds it to the band's Enable parameter (values 2 On, 1 Bypass,
// 0 Off); a band that is Off cannot be switched on with it. User-interface thread only.
#pragma once

#include "gui/CwButton.h"

class CwEqBandEnableButton : public CwButton {
 public:
  CwEqBandEnableButton(const CwRect* rect, const CwButtonDesc* desc);

  // Sets the band On or Bypass (unless it is Off, which the button then shows again) and
  // broadcasts the change; unbound (a side-chain tab) it stays at 1. Then its own message, if
  // it has one.
  void ValueChanged() override;
  // Value 1 exactly when the band is On; no notification.
  void RefreshFromParam() override;
  // The reset click takes the band out of Bypass through ValueChanged, so it never writes
  // the Enable default (Off for most bands, On for the first ones) around the On / Bypass rule.
  void ResetToDefault() override;
  // Disabled, which the frame makes it while no band exists, the button lights nothing: its
  // value then reads 0, which would show Bypass, but there is no band to be bypassed.
  void DrawState(CwDrawContext* ctx, int state) override;
};
