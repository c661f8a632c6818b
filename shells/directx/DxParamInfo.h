// The automation parameter table, module-wide: one record per effect parameter, built by the
// first instance whose effect opens and shared by every instance's automation object until
// the module unloads.
#pragma once

#include "platform/dxplugin/CMediaParams.h"

class VnFxHostC;

extern int gDxParamInfoCount;
extern DxParamInfoRecord* gDxParamInfo;

// Builds the table from an opened adapter when it does not exist yet: a float parameter with
// every curve, range 0..1, neutral = factory row 0 normalised, no unit, label = the name (at
// most 31 characters). False when memory is exhausted (the table stays absent).
bool EnsureDxParamInfo(VnFxHostC* adapter);
// Frees the table; the module's unload hook calls it once no instance is left.
void FreeDxParamInfo();
// Forgets the table, as in a freshly loaded module (tests only).
void ResetDxParamInfoForTests();
