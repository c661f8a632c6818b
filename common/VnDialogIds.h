// The dialogs the framework opens, by resource id. The framework holds no dialog resources:
// the deliverable adds a dialog under each id below, with the controls named here (this
// product's are in resources/).
#pragma once

// "Save Preset As..." (the preset manager): an edit that takes the name, OK and Cancel.
#define IDD_SAVE_PRESET_AS 102
#define IDC_PRESET_NAME 1000
