#include "common/VnPresetMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/VnDialogIds.h"
#include "common/VnPluginC.h"
#include "common/util/VnAlloc.h"
#include "common/util/VnGlobals.h"
#include "common/util/VnMessageBox.h"
#include "common/util/VnRegistry.h"
#include "common/util/VnSafeFile.h"
#include "common/util/VnTrace.h"
#include "gui/CwFrame.h"
#include "gui/CwParamIFace.h"
#include "platform/win32/win32.h"
#include "platform/win32/win32_commdlg.h"
#include "platform/win32/win32_dialog.h"

namespace {

constexpr const char* kMakerFolder = "Vornhelm";
constexpr const char* kFileSuffix = " Presets.txt";
constexpr const char* kPresetPathValue = "PresetPath";
// The longest registry value read for "PresetPath", without its terminator.
constexpr int kPresetPathMax = 255;

// Source name and lines of the traces Pro Tools builds write; support tools know them.
constexpr const char* kTraceSource = "common/VnPresetMgr";
constexpr int kTraceLineOpenFailed = 723;
constexpr int kTraceLineSyntaxError = 779;

const VnProductDesc* Desc() { return gPlugin ? gPlugin->desc : nullptr; }

char* CopyText(const char* text) {
  if (!text) text = "";
  size_t length = std::strlen(text);
  char* copy = static_cast<char*>(MemAlloc(static_cast<int>(length) + 1));
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

bool SamePlug(const VnPreset* preset, const char* plug) {
  return preset->plug && plug && std::strcmp(preset->plug, plug) == 0;
}

bool SameName(const VnPreset* preset, const char* name) {
  return std::strcmp(preset->name ? preset->name : "", name ? name : "") == 0;
}

// A name typed for a new preset holds no double quote or control character.
bool IsTypedNameAllowed(const char* name) {
  for (const char* p = name; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool IsFile(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

void TraceProTools(const char* message, int line) {
  if (gHostKind == kHostProTools) Trace(message, line, kTraceSource);
}

// Removes (and deletes) the first preset of list with this name and plug, then appends a copy
// of replacement when one is given: a save, an import merge and an export append all replace
// a preset this way.
void ReplaceNamed(VnPresetList* list, const char* name, const char* plug, const VnPreset* replacement) {
  for (VnPreset* preset = list->head; preset; preset = preset->next) {
    if (SameName(preset, name) && SamePlug(preset, plug)) {
      PresetListRemove(list, preset);
      DeletePreset(preset);
      break;
    }
  }
  if (!replacement) return;
  if (VnPreset* copy = CopyPreset(replacement)) PresetListAppend(list, copy);
}

// Each preset of from, in order, replaces the preset of its name and plug in into.
void MergeCopies(VnPresetList* into, const VnPresetList* from) {
  for (const VnPreset* preset = from->head; preset; preset = preset->next)
    ReplaceNamed(into, preset->name, preset->plug, preset);
}

bool WithinTolerance(const float* values, const std::vector<float>& current) {
  for (size_t j = 0; j < current.size(); ++j)
    if (!(std::fabs(values[j] - current[j]) <= kPresetMatchTolerance)) return false;
  return true;
}

void CopyName(char* out, const char* name) {
  if (!out) return;
  if (!name) name = "";
  size_t length = std::min(std::strlen(name), static_cast<size_t>(kPresetNameMax));
  std::memcpy(out, name, length);
  out[length] = 0;
}

// fileName in the maker's folder under the user's application-data folder, which is made when
// it is missing (and reported when it cannot be). "" without an application-data folder: there
// is then nowhere to keep presets, and every write reports that it failed.
std::string UserFolderFile(const std::string& fileName) {
  const std::string separator(1, kPathSeparator);
  char appData[MAX_PATH] = "";
  HRESULT found = SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, appData);
  bool haveAppData = SUCCEEDED(found) && appData[0] != 0;
  std::string folder = std::string(appData) + separator + kMakerFolder;
  if (!haveAppData || (!IsFolder(folder) && !CreateDirectoryA(folder.c_str(), nullptr)))
    MessageBoxA(nullptr, "Could not create Application Data\\Vornhelm folder.", nullptr, MB_OK);
  return haveAppData ? folder + separator + fileName : std::string();
}

// The file a first start seeds the user file from: the presets installed for all users, else
// the folder the installer named, else the default installation folder. It may not exist.
std::string SeedFile(const VnProductDesc* desc, const char* plug, const std::string& fileName) {
  const std::string separator(1, kPathSeparator);
  char common[MAX_PATH] = "";
  if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common)) && common[0]) {
    std::string seed = std::string(common) + separator + kMakerFolder + separator + fileName;
    if (IsFile(seed)) return seed;
  }
  const std::string plugFile = std::string(plug ? plug : "") + kFileSuffix;
  char presetPath[kPresetPathMax + 1] = "";
  DWORD size = sizeof presetPath;
  const char* key = desc && desc->productInfo ? desc->productInfo->settingsKey : nullptr;
  if (key && ReadRegistryString(key, kPresetPathValue, presetPath, &size)) {
    std::string seed = presetPath;
    // An installer that leaves off the last separator still names the folder.
    if (!seed.empty() && !EndsWithSeparator(seed)) seed += separator;
    return seed + plugFile;
  }
  return std::string("c:") + separator + "Program Files" + separator + kMakerFolder + separator + plugFile;
}

// The file name buffer of both file dialogs.
constexpr int kFileNameSize = 256;

// The "Save Preset As..." dialog: lParam is the kPresetNameSize buffer that OK fills.
INT_PTR CALLBACK SavePresetAsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SetFocus(GetDlgItem(dialog, IDC_PRESET_NAME));
      return FALSE;  // the focus is set
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          char* name = reinterpret_cast<char*>(GetWindowLongPtrA(dialog, DWLP_USER));
          if (name) GetDlgItemTextA(dialog, IDC_PRESET_NAME, name, kPresetNameSize);
          EndDialog(dialog, IDOK);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

VnPresetMgr::VnPresetMgr(const char* plug, int numParams, int version)
    : numParams_(std::max(numParams, 0)), plug_(CopyText(plug)), version_(version), userFilePath_(nullptr) {
  PresetListInit(&userPresets_);
  PresetListInit(&importList_);
  PresetListInit(&exportList_);
  for (VnPreset** slot : {&cacheA_, &cacheB_, &undoA_, &undoB_, &snapshot_})
    *slot = NewPreset("Default", plug_, version_, numParams_);
  userFilePath_ = static_cast<char*>(MemAllocZeroed(MAX_PATH));
  // Without memory for the path texts the manager still works, without a user file; a throw
  // from here would leave every block above unreleased.
  try {
    LocateUserFile();
  } catch (const std::bad_alloc&) {
    if (userFilePath_) userFilePath_[0] = 0;
  }
}

VnPresetMgr::~VnPresetMgr() {
  CloseFile();
  for (VnPreset* preset : {cacheA_, cacheB_, undoA_, undoB_, snapshot_}) DeletePreset(preset);
  ClearPresetList(&userPresets_);
  ClearPresetList(&importList_);
  ClearPresetList(&exportList_);
  MemFree(userFilePath_);
  MemFree(plug_);
}

// --- Files ---

void VnPresetMgr::LocateUserFile() {
  const VnProductDesc* desc = Desc();
  const char* stem = desc && desc->presetFileName ? desc->presetFileName : plug_;
  const std::string fileName = std::string(stem ? stem : "") + kFileSuffix;
  const std::string userFile = UserFolderFile(fileName);
  if (userFilePath_ && !userFile.empty() && userFile.size() < MAX_PATH)
    std::memcpy(userFilePath_, userFile.c_str(), userFile.size() + 1);

  if (userFilePath_ && userFilePath_[0] && !Exists(userFilePath_)) {
    const std::string seed = SeedFile(desc, plug_, fileName);
    if (IsFile(seed) && seed.size() < MAX_PATH && LoadUserPresets(seed.c_str())) WriteUserFile(0, userFilePath_);
  }
  ReloadUserPresets();
}

void VnPresetMgr::ReloadUserPresets() {
  LoadUserPresets(nullptr);
  CountUserPresets();
}

int VnPresetMgr::OpenFile(const char* path, int write) {
  CloseFile();
  if (!path) return 0;
  // Binary both ways: lines end in CR LF on disk whatever the platform. Reading never asks
  // for write access, so a write-protected file still reads.
  file_ = std::fopen(path, write ? "wb" : "rb");
  if (!file_) TraceProTools("fopen err 0\n", kTraceLineOpenFailed);
  return file_ ? 1 : 0;
}

void VnPresetMgr::CloseFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

int VnPresetMgr::ReadList(const char* path, VnPresetList* list, bool* complete) {
  *complete = false;
  if (!OpenFile(path, 0)) return 0;
  *complete = ReadPresetFile(file_, list) == 1;
  CloseFile();
  if (!*complete) TraceProTools("preset file syntax error\n", kTraceLineSyntaxError);
  return 1;
}

int VnPresetMgr::LoadUserPresets(const char* path) {
  const bool userFile = path == nullptr;
  if (userFile) path = userFilePath_ ? userFilePath_ : "";
  VnPresetList read;
  PresetListInit(&read);
  bool complete = false;
  if (!ReadList(path, &read, &complete)) {
    if (!userFile) return 0;
    if (Exists(path)) {
      // There, but unreadable: its presets are unknown, so it must never be replaced
      // without a copy, and a copy cannot be made. Creating it anew would empty it.
      ClearPresetList(&userPresets_);
      userFileDamaged_ = true;
      ShowFileError("The preset file \"%s\" could not be read. It is left as it is.", path);
      return 0;
    }
    bool created = OpenFile(path, 1);
    CloseFile();
    if (!created || !ReadList(path, &read, &complete)) {
      MessageBoxA(nullptr, "Could not create new User preset file.", nullptr, MB_OK);
      return 0;
    }
  }
  ClearPresetList(&userPresets_);
  userPresets_ = read;
  if (userFile) {
    userFileDamaged_ = !complete;
    if (complete) userFileBackedUp_ = false;
  }
  return 1;
}

void VnPresetMgr::ShowFileError(const char* format, const char* path, const char* path2) {
  char text[3 * MAX_PATH + 256];
  std::snprintf(text, sizeof text, format, path ? path : "", path2 ? path2 : "");
  ShowMessageBox(plug_, text, kMessageError);
}

int VnPresetMgr::ReplaceFile(const char* path, const VnPresetList* list, const VnPreset* extra, bool damaged) {
  if (!path || !*path) {
    ShowFileError("Could not write the preset file \"%s\": there is no folder for it.", path);
    return 0;
  }
  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    ShowFileError("Could not write the preset file \"%s\": it is read-only. It was not changed.", path);
    return 0;
  }
  // The user file may also be chosen in a file dialog: what is known of it holds then too.
  const bool userFile = userFilePath_ && std::strcmp(path, userFilePath_) == 0;
  damaged = damaged || (userFile && userFileDamaged_);
  if (damaged && !(userFile && userFileBackedUp_)) {
    // The file holds presets that could not be read; rewriting it would drop them.
    std::string backup = SafeFileBackup(path);
    if (backup.empty()) {
      ShowFileError("The preset file \"%s\" could not be read completely and no copy of it could be kept, "
                    "so it was not changed.",
                    path);
      return 0;
    }
    ShowFileError("The preset file \"%s\" could not be read completely. A copy of it was kept as \"%s\".", path,
                  backup.c_str());
    if (userFile) userFileBackedUp_ = true;
  }

  // The old file stays until the new one is complete.
  const VnSafeFileResult result = SafeFileReplace(path, [&](FILE* file) {
    bool ok = WritePresetList(file, list) == 1;
    if (extra) ok = WritePreset(file, extra) == 1 && ok;
    return ok;
  });
  if (result == kSafeFileOpenFailed) TraceProTools("fopen err 0\n", kTraceLineOpenFailed);
  if (result != kSafeFileDone) ShowFileError("Could not write the preset file \"%s\". It was not changed.", path);
  return result == kSafeFileDone ? 1 : 0;
}

int VnPresetMgr::WriteUserFile(int appendCurrent, const char* path) {
  if (appendCurrent) {
    VnPreset* copy = CopyPreset(Current());
    if (!copy) return 0;
    PresetListAppend(&userPresets_, copy);
  }
  return ReplaceFile(path, &userPresets_, nullptr, false);
}

int VnPresetMgr::AppendAndWrite(const char* path, VnPreset* preset) {
  return ReplaceFile(path, &userPresets_, preset, false);
}

int VnPresetMgr::DeleteUserPreset(VnPreset* preset) {
  if (!preset || !PresetListRemove(&userPresets_, preset)) return 0;
  // Delete from what the file holds now: another instance may have saved since it was read.
  // A file that cannot be read has been reported and is not touched.
  int ok = 0;
  if (LoadUserPresets(nullptr)) {
    // The one with the same values, else the first of that name and plug; none when it is
    // already gone.
    VnPreset* gone = nullptr;
    for (VnPreset* p = userPresets_.head; p; p = p->next) {
      if (!SameName(p, preset->name) || !SamePlug(p, preset->plug)) continue;
      if (p->numParams == preset->numParams && PresetValuesEqual(preset, p)) {
        gone = p;
        break;
      }
      if (!gone) gone = p;
    }
    ok = 1;
    if (gone) {
      PresetListRemove(&userPresets_, gone);
      DeletePreset(gone);
      ok = WriteUserFile(0, userFilePath_);
    }
  }
  DeletePreset(preset);
  CountUserPresets();
  return ok;
}

void VnPresetMgr::CountUserPresets() {
  userCount_ = 0;
  for (const VnPreset* preset = userPresets_.head; preset; preset = preset->next)
    if (SamePlug(preset, plug_)) ++userCount_;
}

// --- Current preset ---

const char* VnPresetMgr::GetCurrentName() {
  VnPreset* current = Current();
  return current && current->name ? current->name : "";
}

void VnPresetMgr::ReplaceName(VnPreset* preset, const char* name) {
  if (!preset) return;
  char* copy = CopyText(name);
  if (!copy) return;
  MemFree(preset->name);
  preset->name = copy;
}

void VnPresetMgr::SetCurrentName(const char* name) { ReplaceName(Current(), name); }

void VnPresetMgr::SetCurrentNameQuiet(const char* name) { ReplaceName(Current(), name); }

void VnPresetMgr::SetValue(int index, float value) {
  VnPreset* current = Current();
  // A value that is not finite never reaches a preset, so every preset stays writable.
  if (suppress_ || !current || index < 0 || index >= current->numParams || !std::isfinite(value)) return;
  if (current->values[index] != value) {
    current->values[index] = value;
    current->modified = 1;
  }
}

float VnPresetMgr::GetValue(int index) {
  VnPreset* current = Current();
  if (!current || index < 0 || index >= current->numParams) return -1.0f;
  return current->values[index];
}

void VnPresetMgr::ClearModified() {
  if (Current()) Current()->modified = 0;
}

VnPreset* VnPresetMgr::ApplyCurrent() {
  VnPreset* current = Current();
  suppress_ = 1;
  if (target_ && current)
    for (int i = 0; i < current->numParams; ++i) target_->SetValue(i, current->values[i]);
  suppress_ = 0;
  if (current) current->modified = 0;
  return current;
}

// --- Compare and undo ---

void VnPresetMgr::ToggleCache() {
  activeCache_ = 1 - activeCache_;
  std::swap(currentIndex_, otherIndex_);
  ApplyCurrent();
}

void VnPresetMgr::CopyToOtherCache() {
  AssignPreset(Current(), &Cache(1 - activeCache_));
  otherIndex_ = currentIndex_;
}

void VnPresetMgr::Undo() {
  std::swap(Cache(activeCache_), UndoSlot(activeCache_));
  ApplyCurrent();
}

void VnPresetMgr::ResetUndo() {
  AssignPreset(cacheA_, &undoA_);
  AssignPreset(cacheB_, &undoB_);
}

void VnPresetMgr::BeginChange() {
  if (suppress_) return;
  if (++changeDepth_ == 1) {
    AssignPreset(Current(), &snapshot_);
    snapshotCache_ = activeCache_;
  }
}

void VnPresetMgr::EndChange() {
  // An end without a begin must not close someone else's group.
  if (suppress_ || changeDepth_ == 0) return;
  if (--changeDepth_ > 0) return;
  // The step belongs to the cache the group started on, even when the group switched caches.
  VnPreset* cache = Cache(snapshotCache_);
  if (snapshot_ && cache && !PresetValuesEqual(cache, snapshot_)) AssignPreset(snapshot_, &UndoSlot(snapshotCache_));
}

// --- Selection and lookup ---

int VnPresetMgr::FactoryCount() const {
  const VnProductDesc* desc = Desc();
  return desc ? std::max(desc->factoryPresetCount, 0) : 0;
}

void VnPresetMgr::SelectPrevious() {
  CountUserPresets();
  int total = FactoryCount() + userCount_;
  if (total <= 0) {
    currentIndex_ = 0;
    return;
  }
  // An index left behind by deleted presets counts from the last one that exists.
  int index = std::clamp(currentIndex_, 0, total - 1) - 1;
  currentIndex_ = index < 0 ? total - 1 : index;
}

void VnPresetMgr::SelectNext() {
  CountUserPresets();
  int total = FactoryCount() + userCount_;
  if (total <= 0) {
    currentIndex_ = 0;
    return;
  }
  int index = std::clamp(currentIndex_, 0, total - 1) + 1;
  currentIndex_ = index > total - 1 ? 0 : index;
}

int VnPresetMgr::FindPresetIndex(const char* name, const VnFactoryPreset* table, int count, int numValues,
                                 const char* plug, int first, int* index) {
  (void)numValues;
  (void)first;
  if (!frame_ || !name) return 0;
  int position = 0;
  for (const VnPreset* preset = userPresets_.head; preset; preset = preset->next) {
    if (!SamePlug(preset, plug)) continue;
    if (SameName(preset, name)) {
      if (index) *index = count + position;
      return 1;
    }
    ++position;
  }
  for (int row = 0; table && row < count; ++row) {
    if (std::strncmp(table[row].name, name, kFactoryPresetNameSize) == 0) {
      if (index) *index = row;
      return 1;
    }
  }
  return 0;
}

int VnPresetMgr::MatchCurrentValues(char* nameOut, const VnFactoryPreset* table, int count, int numValues,
                                    const char* plug, int first, int* index) {
  CwParamIFace* params = frame_ ? frame_->GetParamIFace() : nullptr;
  if (!params || numValues <= 0 || first < 0) return 0;
  std::vector<float> current(static_cast<size_t>(numValues));
  for (int j = 0; j < numValues; ++j) current[static_cast<size_t>(j)] = params->GetValue(first + j);

  // Only presets with exactly the values asked for can be the one in effect: a shorter one
  // would match on its few values alone.
  int position = 0;
  for (const VnPreset* preset = userPresets_.head; preset; preset = preset->next) {
    if (!SamePlug(preset, plug)) continue;
    if (preset->numParams == numValues && WithinTolerance(preset->values, current)) {
      CopyName(nameOut, preset->name);
      if (index) *index = count + position;
      return 1;
    }
    ++position;
  }
  for (int row = 0; table && row < count; ++row) {
    if (table[row].values && WithinTolerance(table[row].values, current)) {
      char name[kFactoryPresetNameSize + 1];
      std::memcpy(name, table[row].name, kFactoryPresetNameSize);
      name[kFactoryPresetNameSize] = 0;
      CopyName(nameOut, name);
      if (index) *index = row;
      return 1;
    }
  }
  return 0;
}

// --- Saving ---

int VnPresetMgr::SavePreset(const char* sectionPlug, int first, int count, const char* name) {
  std::string cut = name ? name : GetCurrentName();
  size_t mark = cut.find('*');
  if (mark != std::string::npos) cut.resize(mark);
  return SaveNamed(sectionPlug, first, count, cut.c_str(), name != nullptr);
}

int VnPresetMgr::SaveNamed(const char* sectionPlug, int first, int count, const char* name, bool typed) {
  VnPreset* current = Current();
  if (!current || !name) return 0;
  const char* plug = sectionPlug ? sectionPlug : plug_;
  if (sectionPlug && (first < 0 || count < 0 || first > current->numParams - count)) return 0;
  VnPreset* saved = sectionPlug ? NewPreset(name, plug, version_, count) : NewPreset(name, plug, version_, 0);
  if (!saved) return 0;
  if (!*name || (typed && !IsTypedNameAllowed(name)) || !PresetIsWritable(saved)) {
    DeletePreset(saved);
    ShowMessageBox(plug_,
                   *name ? "A preset name cannot contain double quotes or control characters."
                         : "Please give the preset a name.",
                   kMessageWarning);
    return 0;
  }
  if (sectionPlug && count > 0) std::memcpy(saved->values, current->values + first, sizeof(float) * count);

  // Start from what the file holds now: another instance may have saved since it was read.
  // A file that cannot be read has been reported and is not touched.
  if (!LoadUserPresets(nullptr)) {
    DeletePreset(saved);
    return 0;
  }
  ReplaceNamed(&userPresets_, name, plug, nullptr);
  int ok;
  if (sectionPlug) {
    ok = AppendAndWrite(userFilePath_, saved);
  } else {
    SetCurrentNameQuiet(name);
    ok = WriteUserFile(1, userFilePath_);
    if (ok) current->modified = 0;
  }
  DeletePreset(saved);
  ReloadUserPresets();
  return ok;
}

int VnPresetMgr::SavePresetAs(const char* sectionPlug, int first, int count) {
  if (!frame_) return 0;
  char name[kPresetNameSize] = "";
  INT_PTR result = DialogBoxParamA(gModuleInstance, MAKEINTRESOURCEA(IDD_SAVE_PRESET_AS), frame_->GetWindow(),
                                   SavePresetAsProc, reinterpret_cast<LPARAM>(name));
  if (result != IDOK || !name[0]) return 0;
  return SaveNamed(sectionPlug, first, count, name, true);
}

// --- Import, export, reset ---

bool VnPresetMgr::AskFileName(bool save, DWORD extraFlags, char* path) {
  // One filter, "txt files (*.txt)" showing "*.txt"; "!" marks where the zeros go.
  char filter[64];
  int length = std::snprintf(filter, sizeof filter, "%s files (*.%s)!*.%s!!", "txt", "txt", "txt");
  for (int i = 0; i < length; ++i)
    if (filter[i] == '!') filter[i] = 0;
  path[0] = 0;
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = nullptr;
  dialog.lpstrFilter = filter;
  dialog.lpstrFile = path;
  dialog.nMaxFile = kFileNameSize;
  dialog.lpstrDefExt = "txt";
  dialog.Flags = OFN_LONGNAMES | OFN_EXPLORER | OFN_HIDEREADONLY | extraFlags;
  BOOL chosen = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
  return chosen && path[0];
}

void VnPresetMgr::ConvertImports() {
  const VnProductDesc* desc = Desc();
  if (!desc || !desc->converters) return;
  VnPresetList converted;
  PresetListInit(&converted);
  VnPreset* preset = importList_.head;
  while (preset) {
    VnPreset* next = preset->next;
    preset->next = nullptr;
    VnPreset* result = nullptr;
    for (int c = 0; c < desc->converterCount; ++c) {
      if (SamePlug(preset, desc->converters[c].plug)) {
        result = desc->converters[c].convert ? desc->converters[c].convert(preset) : nullptr;
        break;
      }
    }
    // A preset the converter refuses is kept as it was: it is still the user's.
    if (result) {
      DeletePreset(preset);
      PresetListAppend(&converted, result);
    } else {
      PresetListAppend(&converted, preset);
    }
    preset = next;
  }
  importList_ = converted;
}

int VnPresetMgr::ImportPresets() {
  const int answer = AskYesNoCancel("Import Presets", "Replace existing user presets (Clicking No will Merge)?");
  if (answer == kAnswerCancel) return 1;
  char path[kFileNameSize];
  if (!AskFileName(false, 0, path)) return 0;

  ClearPresetList(&importList_);
  bool complete = false;
  if (!ReadList(path, &importList_, &complete) || !importList_.head) {
    ClearPresetList(&importList_);
    ShowFileError("No presets could be read from \"%s\". Nothing was imported.", path);
    return 0;
  }
  ConvertImports();
  // Work on what the user file holds now; one that cannot be read has been reported.
  if (!LoadUserPresets(nullptr)) {
    ClearPresetList(&importList_);
    return 0;
  }
  if (answer == kAnswerYes) {
    ClearPresetList(&userPresets_);
    userPresets_ = importList_;
    PresetListInit(&importList_);
  } else {
    MergeCopies(&userPresets_, &importList_);
    ClearPresetList(&importList_);
  }
  int ok = WriteUserFile(0, userFilePath_);
  if (ok && !complete)
    ShowFileError("The file \"%s\" could only be read in part. The presets before the fault were imported.", path);
  ReloadUserPresets();
  return ok;
}

int VnPresetMgr::ExportPresets() {
  const int answer =
      AskYesNoCancel("Export Presets", "Append to existing export file (Clicking No will create new file)?");
  if (answer == kAnswerCancel) return 1;
  const bool append = answer == kAnswerYes;
  char path[kFileNameSize];
  if (!AskFileName(!append, append ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT, path)) return 0;
  if (!LoadUserPresets(nullptr)) return 0;
  if (!append) return ReplaceFile(path, &userPresets_, nullptr, false);

  ClearPresetList(&exportList_);
  bool complete = false;
  bool opened = ReadList(path, &exportList_, &complete);
  MergeCopies(&exportList_, &userPresets_);
  // What could not be read of the chosen file is kept in a copy before it is rewritten.
  int ok = ReplaceFile(path, &exportList_, nullptr, !opened || !complete);
  ClearPresetList(&exportList_);
  return ok;
}

int VnPresetMgr::AskYesNoCancel(const char* caption, const char* text) {
  switch (MessageBoxA(nullptr, text, caption, MB_YESNOCANCEL)) {
    case IDYES: return kAnswerYes;
    case IDNO: return kAnswerNo;
    default: return kAnswerCancel;
  }
}

int VnPresetMgr::ResetUserPresets() {
  if (AskYesNoCancel("Reset Presets", "Delete all user presets?") != kAnswerYes) return 1;
  ClearPresetList(&userPresets_);
  int ok = WriteUserFile(0, userFilePath_);
  ReloadUserPresets();
  return ok;
}
