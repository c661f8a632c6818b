#include "editor/CwHelpLinks.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/VnPluginC.h"
#include "common/util/VnRegistry.h"
#include "gui/CwFrame.h"
#include "platform/win32/win32_commdlg.h"
#include "platform/win32/win32_shell.h"

namespace {

constexpr const char* kManualPathValue = "ManualPath";
// The registry value and the file dialog's name buffer, terminator included.
constexpr int kManualPathSize = 256;

const VnProductInfo* ProductInfo() {
  return gPlugin && gPlugin->desc ? gPlugin->desc->productInfo : nullptr;
}

bool EndsWithPdf(const char* path) {
  const size_t length = std::strlen(path);
  if (length < 4) return false;
  const char* tail = path + length - 4;
  return tail[0] == '.' && (tail[1] | 0x20) == 'p' && (tail[2] | 0x20) == 'd' && (tail[3] | 0x20) == 'f';
}

// The shell opens whatever it is given with the program registered for it: only a readable
// PDF document may go there, never a program, a folder or a device.
bool IsManualFile(const char* path) {
  if (!path || !*path || !EndsWithPdf(path)) return false;
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::path(path), error)) return false;
  return FileExists(path) == 1;
}

// Asks for the manual; false when cancelled.
bool AskForManual(HWND owner, const char* productName, char* path) {
  char title[128];
  std::snprintf(title, sizeof title, "Please find %s user manual", productName);
  static const char kFilter[] = "*.pdf\0*.pdf\0";
  path[0] = 0;
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = kFilter;
  dialog.lpstrFile = path;
  dialog.nMaxFile = kManualPathSize;
  dialog.lpstrTitle = title;
  dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_LONGNAMES;
  return GetOpenFileNameA(&dialog) && path[0];
}

HINSTANCE OpenPage(const char* address) {
  return ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

int FileExists(const char* path) {
  if (!path) return 0;
  FILE* file = std::fopen(path, "r");
  if (!file) return 0;
  std::fclose(file);
  return 1;
}

void OpenUserManual(CwFrame* frame) {
  const VnProductInfo* info = ProductInfo();
  if (!info || !info->settingsKey) return;
  HWND owner = frame ? frame->GetWindow() : nullptr;

  // Reading needs no right to write, so a user who may not change the machine's settings
  // still finds the manual stored for everyone.
  char path[kManualPathSize] = "";
  DWORD size = sizeof path;
  const bool stored = ReadRegistryString(info->settingsKey, kManualPathValue, path, &size) == 1;
  if (!stored || !IsManualFile(path)) {
    char chosen[kManualPathSize];
    if (!AskForManual(owner, info->name ? info->name : "", chosen) || !IsManualFile(chosen)) return;
    // Not remembered when it cannot be written: the user is asked again next time.
    WriteRegistryString(info->settingsKey, kManualPathValue, chosen);
    std::memcpy(path, chosen, std::strlen(chosen) + 1);
  }
  ShellExecuteA(nullptr, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
}

HINSTANCE OpenWebsite(CwFrame* frame) {
  (void)frame;
  return OpenPage(kCwMakerHomePage);
}

HINSTANCE OpenUpdatesPage(CwFrame* frame) {
  (void)frame;
  return OpenPage(kCwMakerDownloadsPage);
}
