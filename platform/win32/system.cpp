// System services of the stand-in: message boxes, debugger output, clock, errors, modules,
// shell folders, files, critical sections and interlocked operations.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "platform/win32/desktop.h"
#include "platform/win32/win32_system.h"

namespace {

// One process-wide state shared by the API calls and the host functions. Every field except the
// atomic tick count is reached under its mutex.
struct SystemState {
  std::mutex mutex;
  // This is atomic so GetTickCount can read it without the lock. It changes only through
  // SetTickCount and ResetSystemServices.
  std::atomic<uint32_t> ticks{0};
  // A negative hour means no fixed time, and _strtime then reads the local clock. Minutes and
  // seconds are only read when the hour is zero or more.
  int fixedHours = -1, fixedMinutes = 0, fixedSeconds = 0;
  std::deque<int> messageBoxAnswers;
  std::vector<desktop::MessageBoxRecord> messageBoxes;
  std::string debugOutput;
  std::string folderRoot;
  // Keyed by the handle's value, so the null handle (key 0) stands for the program.
  std::map<uintptr_t, std::string> moduleNames;
};

SystemState& State() {
  static SystemState state;
  return state;
}

// The last error is per thread, as the API requires, so it is not part of the shared state.
thread_local DWORD tLastError = 0;

// The environment override wins when set and non-empty. Otherwise, for uid 1000 with no TMPDIR
// set, the root is "/tmp/win32sim-desktop-1000".
std::string DefaultFolderRoot() {
  if (const char* env = std::getenv("WIN32SIM_DESKTOP_ROOT"); env && *env) return env;
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/win32sim-desktop-" + std::to_string(getuid());
}

// Creates every prefix that ends at a '/' or at the end of the path. Starting at 1 skips the empty
// prefix of an absolute path, so "/a/b" makes "/a", then "/a/b".
bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '/') {
      std::string part = path.substr(0, pos);
      if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  // EEXIST is also returned when a plain file sits at the path, so the final stat checks that a
  // directory is really there.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// MB_OKCANCEL and any unlisted type fall to the default and answer IDOK.
int FirstButton(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}

// A fitting text returns its length without the terminator. A text too long is cut and returns the
// capacity: "abcdef" into 4 bytes gives "abc" and 4. A null buffer or zero capacity writes nothing
// and returns 0.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD capacity) {
  if (!buffer || capacity == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (text.size() + 1 > capacity) {
    std::memcpy(buffer, text.data(), capacity - 1);
    buffer[capacity - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return capacity;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

}  // namespace

// A queued answer is used whatever the box's buttons are. A null caption is recorded as "Error".
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  SystemState& s = State();
  std::lock_guard lock(s.mutex);
  int answer = FirstButton(type);
  if (!s.messageBoxAnswers.empty()) {
    answer = s.messageBoxAnswers.front();
    s.messageBoxAnswers.pop_front();
  }
  s.messageBoxes.push_back({owner, caption ? caption : "Error", text ? text : "", type, answer});
  return answer;
}

// Texts are appended as given, with no newline added between calls.
void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  SystemState& s = State();
  std::lock_guard lock(s.mutex);
  s.debugOutput += text;
}

DWORD GetTickCount() { return State().ticks.load(std::memory_order_relaxed); }

DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD error) { tLastError = error; }

// The override is copied out under the lock, and the path lookups and buffer copy run without it.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD capacity) {
  std::string path;
  {
    SystemState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.moduleNames.find(reinterpret_cast<uintptr_t>(module));
    if (it != s.moduleNames.end()) path = it->second;
  }
  if (path.empty()) {
    if (!module) {
      char buf[4096];
      // readlink does not add a terminator, so the returned length sets the string size.
      ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
      if (n <= 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
      }
      path.assign(buf, static_cast<size_t>(n));
    } else {
      Dl_info info{};
      // dladdr looks up the handle as an address inside a loaded object.
      if (!dladdr(reinterpret_cast<void*>(module), &info) || !info.dli_fname) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
      }
      char resolved[4096];
      // If realpath fails, the name dladdr reported is used unchanged.
      path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    }
  }
  return CopyOut(path, fileName, capacity);
}

BOOL GetModuleHandleExA(DWORD flags, LPCSTR moduleNameOrAddress, HMODULE* module) {
  if (!module) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *module = nullptr;
  // The program is the null handle, so a null name succeeds with *module left null.
  if (!(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)) {
    // Only the program itself is known by name here.
    if (moduleNameOrAddress) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
    return TRUE;
  }
  Dl_info info{};
  if (!dladdr(moduleNameOrAddress, &info) || !info.dli_fbase) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *module = reinterpret_cast<HMODULE>(info.dli_fbase);
  return TRUE;
}

// The output is emptied first, so each failure below, other than a null path, leaves an empty
// string.
HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
  if (!path) return E_INVALIDARG;
  path[0] = 0;
  const char* leaf = nullptr;
  switch (folder & ~CSIDL_FLAG_CREATE) {
    case CSIDL_APPDATA: leaf = "AppData"; break;
    case CSIDL_COMMON_APPDATA: leaf = "ProgramData"; break;
    case CSIDL_PERSONAL: leaf = "Documents"; break;
    default: return E_INVALIDARG;
  }
  // With the root "/tmp/x" and CSIDL_APPDATA, this yields "/tmp/x/AppData".
  std::string full = desktop::FolderRoot() + "/" + leaf;
  if ((folder & CSIDL_FLAG_CREATE) && !MakeFolders(full)) return E_FAIL;
  // The folder may already have been created when this check fails. The check uses >= because the
  // terminator must fit too.
  if (full.size() >= MAX_PATH) return E_FAIL;
  std::memcpy(path, full.c_str(), full.size() + 1);
  return S_OK;
}

// Only the last level is made, so a missing parent gives ERROR_PATH_NOT_FOUND.
BOOL CreateDirectoryA(LPCSTR path, const SECURITY_ATTRIBUTES*) {
  if (!path || !*path) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (mkdir(path, 0777) == 0) return TRUE;
  // Every errno other than EEXIST and ENOENT is reported as access denied.
  SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
  return FALSE;
}

DWORD GetFileAttributesA(LPCSTR path) {
  struct stat st;
  if (!path || stat(path, &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  // Read-only is a mark on the file, not a question of who asks: an administrator sees it too.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path, W_OK) != 0)
    attributes |= FILE_ATTRIBUTE_READONLY;
  // FILE_ATTRIBUTE_NORMAL is reported only when no other bit is set.
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// The mutex is recursive, so a thread may enter the same section again. It must leave the section
// once for each enter.
void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  if (section) section->mutex = new std::recursive_mutex;
}
void EnterCriticalSection(LPCRITICAL_SECTION section) {
  if (section && section->mutex) static_cast<std::recursive_mutex*>(section->mutex)->lock();
}
void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  if (section && section->mutex) static_cast<std::recursive_mutex*>(section->mutex)->unlock();
}
// The pointer is nulled, so a later Enter, Leave or Delete on the same section does nothing.
void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  if (!section) return;
  delete static_cast<std::recursive_mutex*>(section->mutex);
  section->mutex = nullptr;
}

LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand) {
  // On a mismatch the builtin writes the current value into comparand, and on a match comparand
  // already held it. Either way the initial value is returned.
  __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
// Both return the value after the change.
LONG InterlockedIncrement(LONG volatile* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(LONG volatile* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }

char* _strtime(char* buffer) {
  if (!buffer) return nullptr;
  int h, m, s;
  {
    SystemState& st = State();
    std::lock_guard lock(st.mutex);
    h = st.fixedHours, m = st.fixedMinutes, s = st.fixedSeconds;
  }
  if (h < 0) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    h = local.tm_hour, m = local.tm_min, s = local.tm_sec;
  }
  // A negative value prints as 0, and any value is taken modulo 100, so the text always fits 9
  // bytes. SetTimeOfDay(125, -3, 7) gives "25:00:07".
  auto two = [](int v) { return static_cast<unsigned>(v < 0 ? 0 : v % 100); };
  std::snprintf(buffer, 9, "%02u:%02u:%02u", two(h), two(m), two(s));
  return buffer;
}

namespace desktop {

void SetTickCount(uint32_t ms) { State().ticks.store(ms, std::memory_order_relaxed); }

void SetTimeOfDay(int hours, int minutes, int seconds) {
  SystemState& s = State();
  std::lock_guard lock(s.mutex);
  s.fixedHours = hours, s.fixedMinutes = minutes, s.fixedSeconds = seconds;
}

void QueueMessageBoxAnswer(int answer) {
  SystemState& s = State();
  std::lock_guard lock(s.mutex);
  s.messageBoxAnswers.push_back(answer);
}
// This is a live reference, and later message boxes keep appending to it.
const std::vector<MessageBoxRecord>& MessageBoxes() { return State().messageBoxes; }
void ClearMessageBoxes() {
  SystemState& s = State();
  std::lock_guard lock(s.mutex);
  s.messageBoxes.clear();
  s.messageBoxAnswers.clear();
}

const std::string& DebugOutput() { return State().debugOutput; }
void ClearDebugOutput() {
  SystemState& s = State();
  std::lock_guard lock(s.mutex);
  s.debugOutput.clear();
}

void SetFolderRoot(const std::string& root) {
  SystemState& s = State();
  std::lock_guard lock(s.mutex);
  s.folderRoot = root;
}
std::string FolderRoot() {
  SystemState& s = State();
  std::lock_guard lock(s.mutex);
  // The default is computed once and cached, so the environment is read again only after
  // SetFolderRoot("") or a reset.
  if (s.folderRoot.empty()) s.folderRoot = DefaultFolderRoot();
  return s.folderRoot;
}

void SetModuleFileName(HMODULE module, const std::string& path) {
  SystemState& s = State();
  std::lock_guard lock(s.mutex);
  if (path.empty())
    s.moduleNames.erase(reinterpret_cast<uintptr_t>(module));
  else
    s.moduleNames[reinterpret_cast<uintptr_t>(module)] = path;
}

// The per-thread last error and any critical sections are untouched. Clearing the folder root
// makes the next FolderRoot call recompute the default.
void ResetSystemServices() {
  SystemState& s = State();
  std::lock_guard lock(s.mutex);
  s.ticks.store(0);
  s.fixedHours = -1;
  s.messageBoxAnswers.clear();
  s.messageBoxes.clear();
  s.debugOutput.clear();
  s.folderRoot.clear();
  s.moduleNames.clear();
}

}  // namespace desktop
