/*
 * Turns class identifiers and wide names into narrow registry text, writes string values, and
 * deletes key trees depth-first, because RegDeleteKeyA removes only a key that has no subkeys.
 */
#include "platform/directshow/setup_registry.h"

namespace dshow_setup {

std::string ClassText(REFCLSID clsid) {
  // Holds 38 characters of braced text plus the terminator; only those 38 are copied, each
  // narrowed, as the text is ASCII hex digits, hyphens and braces.
  OLECHAR wide[39];
  StringFromGUID2(clsid, wide, 39);
  std::string text;
  for (int i = 0; i < 38; ++i) text += static_cast<char>(wide[i]);
  return text;
}

std::string AnsiName(const WCHAR* name) {
  if (!name) return {};
  // With length -1 the sizing call counts the terminator, which the resize below drops again.
  const int size = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, name, -1, text.data(), size, nullptr, nullptr);
  text.resize(static_cast<size_t>(size - 1));
  return text;
}

LSTATUS SetText(HKEY key, const char* name, const std::string& text) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1));
}

LSTATUS DeleteTree(HKEY parent, const std::string& name) {
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key);
  if (status == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (status != ERROR_SUCCESS) return status;
  char child[256];
  // Index 0 every time, because each deleted child shifts the rest down; ERROR_NO_MORE_ITEMS ends
  // the loop once none remain.
  while ((status = RegEnumKeyA(key, 0, child, sizeof(child))) == ERROR_SUCCESS) {
    status = DeleteTree(key, child);
    if (status != ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  if (status != ERROR_NO_MORE_ITEMS) return status;
  status = RegDeleteKeyA(parent, name.c_str());
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

}  // namespace dshow_setup
