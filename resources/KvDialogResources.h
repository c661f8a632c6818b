// The dialog resources of the deliverables: the "Save Preset As..." dialog and the About box,
// as dialog descriptions. Each module adds them to its resources when it loads.
#pragma once

#include "platform/win32/win32.h"

// Dialog and control ids.
#define IDD_SAVE_PRESET_AS 102
#define IDC_PRESET_NAME 1000
#define IDD_ABOUTBOX 103
#define IDC_ABOUT_MANUAL 1048
#define IDC_ABOUT_VERSION 1049
#define IDC_ABOUT_BUILD_DATE 1073
#define IDB_ABOUT_LOGO 230

extern const KvDialogTemplate kSavePresetAsDialog;
extern const KvDialogTemplate kAboutBoxDialog;

// Adds every dialog above to the resources of `module`.
void KvRegisterDialogResources(HINSTANCE module);
