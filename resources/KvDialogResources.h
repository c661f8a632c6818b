// The dialog resources of the deliverables: the "Save Preset As..." dialog and the About box,
// as dialog descriptions. Each module adds them to its resources when it loads.
#pragma once

#include "common/VnDialogIds.h"
#include "platform/win32/win32.h"

// The ids of the product's own dialogs; the framework's are in common/VnDialogIds.h.
#define IDD_ABOUTBOX 103
#define IDC_ABOUT_MANUAL 1048
#define IDC_ABOUT_VERSION 1049
#define IDC_ABOUT_BUILD_DATE 1073
#define IDB_ABOUT_LOGO 230

extern const DialogTemplate kSavePresetAsDialog;
extern const DialogTemplate kAboutBoxDialog;

// Adds every dialog above to the resources of `module`.
void KvRegisterDialogResources(HINSTANCE module);
