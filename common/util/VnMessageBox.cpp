/*
 * Maps a message kind to an icon and shows a blocking OK box; null texts become empty strings.
 */
#include "common/util/VnMessageBox.h"

#include "platform/win32/win32.h"

void ShowMessageBox(const char* caption, const char* text, int kind) {
  UINT icon = kind == kMessageInfo ? MB_ICONINFORMATION : kind == kMessageWarning ? MB_ICONWARNING : MB_ICONERROR;
  MessageBoxA(nullptr, text ? text : "", caption ? caption : "", MB_OK | icon);
}
