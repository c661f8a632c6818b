/*
 * Keeps one process-wide log of every message that reaches LoggingWndProc, and a table of
 * per-message reactions whose results replace DefWindowProcA's. Both live in function-local
 * statics, so every window of every logging class shares them, and they last until a test clears
 * them. LoggedOf and LoggedNumbers filter the log by window and message number, keeping arrival
 * order.
 */
#include "tests/support/MessageLog.h"

#include <algorithm>
#include <map>

namespace {

std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>>& Reactions() {
  static std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> reactions;
  return reactions;
}

}  // namespace

std::vector<LoggedMessage>& MessageLog() {
  static std::vector<LoggedMessage> log;
  return log;
}

void ClearMessageLog() { MessageLog().clear(); }

void ClearReactions() { Reactions().clear(); }

std::vector<LoggedMessage> LoggedOf(HWND window, std::initializer_list<UINT> messages) {
  std::vector<LoggedMessage> out;
  for (const auto& m : MessageLog())
    if (m.window == window && std::find(messages.begin(), messages.end(), m.message) != messages.end())
      out.push_back(m);
  return out;
}

std::vector<UINT> LoggedNumbers(HWND window, std::initializer_list<UINT> messages) {
  std::vector<UINT> out;
  for (const auto& m : LoggedOf(window, messages)) out.push_back(m.message);
  return out;
}

LRESULT CALLBACK LoggingWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The message is logged before its reaction runs, so messages a reaction sends appear after the
  // one that caused them.
  MessageLog().push_back({window, message, wParam, lParam});
  auto it = Reactions().find(message);
  if (it != Reactions().end()) {
    // Calling the copy keeps the running function alive, because assigning into the map through
    // ReactTo destroys the stored one.
    auto reaction = it->second;  // the reaction may replace itself
    return reaction(window, wParam, lParam);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void ReactTo(UINT message, std::function<LRESULT(HWND, WPARAM, LPARAM)> reaction) {
  Reactions()[message] = std::move(reaction);
}

ATOM RegisterLoggingClass(const char* name, UINT style) {
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = LoggingWndProc;
  wc.lpszClassName = name;
  // Returns 0 when registration fails, for instance when the name is already registered.
  return RegisterClassA(&wc);
}
