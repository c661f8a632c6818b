/*
 * Describes the two dialogs as constant templates: item tables in an anonymous namespace, and the
 * exported DialogTemplate objects that point at them. KvRegisterDialogResources hands the address
 * of each template to AddDialogResource for a module. Each item gives its id, class, text, style
 * and then x, y, width and height. The last field is 0 everywhere except the SS_BITMAP item, where
 * it carries IDB_ABOUT_LOGO. Items with id -1 are not reached by id. The item counts come from
 * sizeof on the arrays, so adding a row needs no other change.
 */
#include "resources/KvDialogResources.h"

namespace {

// Positions and sizes in dialog units.
const DialogItemTemplate kSavePresetAsItems[] = {
    {-1, "STATIC", "Enter name for preset:", SS_LEFT | WS_VISIBLE | WS_GROUP, 16, 13, 154, 17, 0},
    {IDC_PRESET_NAME, "EDIT", "", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 15, 27, 158, 14, 0},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 36, 49, 50, 14, 0},
    {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 105, 49, 50, 14, 0},
};

// IDC_ABOUT_VERSION and IDC_ABOUT_BUILD_DATE start with empty text. The two OK buttons differ:
// this one is 54 x 11 dialog units, the other 50 x 14.
const DialogItemTemplate kAboutBoxItems[] = {
    {IDC_ABOUT_VERSION, "STATIC", "", SS_LEFT | WS_VISIBLE, 42, 75, 153, 8, 0},
    {IDC_ABOUT_BUILD_DATE, "STATIC", "", SS_LEFT | WS_VISIBLE, 42, 84, 153, 8, 0},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 132, 117, 54, 11, 0},
    {IDC_ABOUT_MANUAL, "BUTTON", "User Manual", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 8, 117, 54, 11, 0},
    {-1, "STATIC", "", SS_BITMAP | WS_BORDER | WS_VISIBLE, 49, 7, 97, 63, IDB_ABOUT_LOGO},
    {-1, "STATIC", "Vornhelm Audio Software\nFor support and updates,\nvisit the Vornhelm website.",
     SS_LEFT | WS_VISIBLE, 7, 140, 87, 60, 0},
    {-1, "STATIC",
     "Copyright (c) Vornhelm.\nAll rights reserved.\nVST is a trademark of Steinberg Media Technologies GmbH.",
     SS_LEFT | WS_VISIBLE, 108, 140, 85, 60, 0},
};

}  // namespace

// Centred on the screen when it opens; the focus goes to the edit, the first tab stop.
const DialogTemplate kSavePresetAsDialog = {
    IDD_SAVE_PRESET_AS,
    "Save Preset As...",
    DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    "MS Sans Serif",
    8,
    186,
    70,
    kSavePresetAsItems,
    static_cast<int>(sizeof kSavePresetAsItems / sizeof kSavePresetAsItems[0]),
};

// The caption is replaced when the box opens, and the box centres itself.
const DialogTemplate kAboutBoxDialog = {
    IDD_ABOUTBOX, "About",        DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,    "System", 8, 195,
    204,          kAboutBoxItems, static_cast<int>(sizeof kAboutBoxItems / sizeof kAboutBoxItems[0]),
};

// The templates have static storage, so the pointers passed here stay valid for the life of the
// program.
void KvRegisterDialogResources(HINSTANCE module) {
  AddDialogResource(module, &kSavePresetAsDialog);
  AddDialogResource(module, &kAboutBoxDialog);
}
