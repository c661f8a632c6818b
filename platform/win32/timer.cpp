// Timers run on the host face's clock: nothing fires until the clock is advanced (or a pump
// finds a timer already due), and then each due timer fires in time order.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/win32/desktop.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/window.h"

namespace win32sim {
namespace {

constexpr UINT kMaxElapseMs = 0x7FFFFFFF;
// Thread timers (no window) get their own ids, as on the real platform.
constexpr UINT_PTR kFirstThreadTimerId = 0x7FFF;

struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapseMs;
  TIMERPROC proc;
  DWORD start;  // tick when set or last fired
};

struct TimerState {
  std::vector<Timer> timers;  // in order of creation
  UINT_PTR nextThreadId = kFirstThreadTimerId;
};

TimerState& Timers() {
  static TimerState state;
  return state;
}

// Milliseconds from now until `t` is due (0 when it already is).
uint32_t TimeToDue(const Timer& t, DWORD now) {
  uint32_t elapsed = static_cast<uint32_t>(now - t.start);
  return elapsed >= t.elapseMs ? 0 : t.elapseMs - elapsed;
}

// Index of the timer due soonest (the earliest created among equals), or -1.
int SoonestTimer(DWORD now, uint32_t* wait) {
  int best = -1;
  uint32_t bestWait = 0;
  const auto& timers = Timers().timers;
  for (size_t i = 0; i < timers.size(); ++i) {
    uint32_t w = TimeToDue(timers[i], now);
    if (best < 0 || w < bestWait) best = static_cast<int>(i), bestWait = w;
  }
  *wait = bestWait;
  return best;
}

void Fire(size_t index) {
  auto& timers = Timers().timers;
  Timer t = timers[index];
  DWORD now = GetTickCount();
  timers[index].start = now;
  if (t.window && !LookupWindow(t.window)) return;
  if (t.proc)
    t.proc(t.window, WM_TIMER, t.id, now);
  else if (t.window)
    SendMessageA(t.window, WM_TIMER, t.id, 0);
}

}  // namespace

void FireDueTimers() {
  DWORD now = GetTickCount();
  // Each timer fires at most once per call, like the one pending WM_TIMER a queue holds.
  std::vector<std::pair<HWND, UINT_PTR>> due;
  for (const Timer& t : Timers().timers)
    if (TimeToDue(t, now) == 0) due.emplace_back(t.window, t.id);
  for (auto& [window, id] : due) {
    auto& timers = Timers().timers;
    auto it =
        std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it != timers.end() && TimeToDue(*it, now) == 0) Fire(static_cast<size_t>(it - timers.begin()));
  }
}

void TimersWindowDestroyed(HWND window) {
  auto& timers = Timers().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window; }),
               timers.end());
}

void ResetTimers() { Timers() = TimerState{}; }

}  // namespace win32sim

using namespace win32sim;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (window && !LookupWindowOrFail(window)) return 0;
  if (!window && !proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  elapseMs = std::clamp<UINT>(elapseMs, USER_TIMER_MINIMUM, kMaxElapseMs);
  TimerState& s = Timers();
  if (!window) id = s.nextThreadId++;
  DWORD now = GetTickCount();
  for (Timer& t : s.timers)
    if (t.window == window && t.id == id) {
      t.elapseMs = elapseMs;
      t.proc = proc;
      t.start = now;
      return window ? (id ? id : 1) : id;
    }
  s.timers.push_back(Timer{window, id, elapseMs, proc, now});
  return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto& timers = Timers().timers;
  auto it =
      std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timers.erase(it);
  return TRUE;
}

namespace desktop {

void AdvanceClock(uint32_t ms) {
  uint32_t remaining = ms;
  for (;;) {
    // Messages already posted are delivered before the next timer, as a message loop would.
    PumpPostedAndPaint();
    uint32_t wait;
    int next = SoonestTimer(GetTickCount(), &wait);
    if (next < 0 || wait > remaining) break;
    SetTickCount(GetTickCount() + wait);
    remaining -= wait;
    Fire(static_cast<size_t>(next));
  }
  SetTickCount(GetTickCount() + remaining);
  PumpPostedAndPaint();
}

int ActiveTimerCount() { return static_cast<int>(Timers().timers.size()); }

}  // namespace desktop
