// The one message box through which the system shows problems to the user.
#pragma once

enum VnMessageKind { kMessageInfo = 0, kMessageWarning = 1, kMessageError = 2 };

// Modal, without an owner window, with an OK button and the icon of the kind (any kind other
// than 0 or 1 is an error). Returns when the user has closed it.
void ShowMessageBox(const char* caption, const char* text, int kind);
