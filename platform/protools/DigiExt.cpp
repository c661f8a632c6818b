/*
 * Maps host window references to native windows in one table, created on first use behind a mutex.
 * The host side registers and forgets windows, and DigiExtOrdinal7 looks them up, all under the
 * lock.
 */
#include "platform/protools/DigiExt.h"

#include <map>
#include <mutex>

#include "platform/protools/protools_host.h"

namespace {

struct WindowTable {
  std::mutex lock;
  std::map<PtWindowRef, HWND> windows;
  PtWindowRef next = 0x5000;
};

WindowTable& Table() {
  static WindowTable table;
  return table;
}

}  // namespace

HWND DigiExtOrdinal7(PtWindowRef window) {
  WindowTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  const auto found = t.windows.find(window);
  // An unknown or forgotten reference gives null.
  return found == t.windows.end() ? nullptr : found->second;
}

namespace ptsim {

PtWindowRef RegisterHostWindow(HWND window) {
  // A null window gets 0, the reference that means no window.
  if (!window) return 0;
  WindowTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  // References are never reused, so a stale one stays invalid.
  const PtWindowRef ref = t.next++;
  t.windows[ref] = window;
  return ref;
}

void ForgetHostWindow(PtWindowRef window) {
  WindowTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  // Erasing a reference that is not there does nothing.
  t.windows.erase(window);
}

}  // namespace ptsim
