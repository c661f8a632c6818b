// The system's own control classes: "EDIT" (a single-line text field), "STATIC" and
// "BUTTON" (push buttons). They keep their text as the window text and tell their parent what
// happens through WM_COMMAND notifications. They draw only their background: text drawing
// arrives with the GDI text functions.
#include <algorithm>
#include <map>

#include "platform/win32/win32_system.h"
#include "platform/win32/window.h"

namespace win32sim {
namespace {

constexpr size_t kDefaultEditLimit = 30000;  // characters a single-line edit takes by default

// Per-window state kept beside the Window. selStart is the anchor and selEnd the caret, in either
// order; limit counts characters; pressed belongs to buttons.
struct ControlState {
  size_t selStart = 0;
  size_t selEnd = 0;
  size_t limit = kDefaultEditLimit;
  bool pressed = false;
};

// Entries are removed by ControlsWindowDestroyed and ResetControls.
std::map<HWND, ControlState>& States() {
  static std::map<HWND, ControlState> states;
  return states;
}

// operator[] creates a default entry, so any handle, even one that never received WM_NCCREATE,
// reads an empty selection and the default limit.
ControlState& StateOf(HWND h) { return States()[h]; }

void Notify(HWND control, WORD code) {
  Window* w = LookupWindow(control);
  // Only child windows whose parent still exists are told; wParam packs the control id in the low
  // word and the code in the high word.
  if (!w || !(w->style & WS_CHILD) || !LookupWindow(w->parent)) return;
  SendMessageA(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code), reinterpret_cast<LPARAM>(control));
}

// Paints the control's background. The parent may choose the colour through
// WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC, answering a brush; only system-colour brushes are
// understood until brush objects exist.
void PaintBackground(HWND h, UINT colorMessage, int colorIndex) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  // The system colour stays unless the parent answers a brush that SystemBrushColor maps to a
  // colour.
  COLORREF color = GetSysColor(colorIndex);
  if (Window* w = LookupWindow(h); w && dc && (w->style & WS_CHILD) && LookupWindow(w->parent)) {
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageA(w->parent, colorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
    COLORREF chosen;
    if (SystemBrushColor(brush, &chosen)) color = chosen;
  }
  // Fills the whole client area; nothing is drawn when the window or the DC is gone.
  if (Window* w = LookupWindow(h); w && dc) FillDcRect(dc, RECT{0, 0, ClientWidth(*w), ClientHeight(*w)}, color);
  EndPaint(h, &ps);
}

void ClampSelection(ControlState& s, size_t length) {
  // The text may have changed since the selection was set, so both ends are cut to its length.
  s.selStart = std::min(s.selStart, length);
  s.selEnd = std::min(s.selEnd, length);
}

// Replaces the selection by `insert` within the limit; true when the text changed.
bool ReplaceSelection(HWND h, const std::string& insert) {
  Window* w = LookupWindow(h);
  if (!w) return false;
  ControlState& s = StateOf(h);
  ClampSelection(s, w->text.size());
  // Normalised because the anchor may lie after the caret.
  size_t from = std::min(s.selStart, s.selEnd), to = std::max(s.selStart, s.selEnd);
  // Room is the limit less the text that stays, never below zero. With a limit of 10 and 8
  // characters, 3 of them selected, 5 are kept and 5 fit. The min keeps a text already over the
  // limit from wrapping round.
  size_t room = s.limit - std::min(s.limit, w->text.size() - (to - from));
  std::string piece = insert.substr(0, room);
  // Inserting nothing into an empty selection is no change, so no EN_CHANGE follows.
  if (piece.empty() && from == to) return false;
  w->text.replace(from, to - from, piece);
  // The caret lands after the inserted piece with the selection collapsed.
  s.selStart = s.selEnd = from + piece.size();
  return true;
}

LRESULT CALLBACK EditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // A fresh state at creation, so a reused handle does not inherit an old selection or limit.
      StateOf(h) = ControlState{};
      return DefWindowProcA(h, message, wParam, lParam);
    case WM_SETFOCUS:
      Notify(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Notify(h, EN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      // DLGC_HASSETSEL makes the dialog code select all text when it focuses this edit.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
      SetFocus(h);
      return 0;
    case WM_SETTEXT: {
      // The default stores the text; it is then cut to the limit and the selection goes to the
      // start. EN_CHANGE is sent even when the text is unchanged.
      DefWindowProcA(h, message, wParam, lParam);
      Window* w = LookupWindow(h);
      if (!w) return TRUE;
      ControlState& s = StateOf(h);
      if (w->text.size() > s.limit) w->text.resize(s.limit);
      s.selStart = s.selEnd = 0;
      Notify(h, EN_CHANGE);
      return TRUE;
    }
    case WM_CHAR: {
      Window* w = LookupWindow(h);
      if (!w || (w->style & ES_READONLY)) return 0;
      int ch = static_cast<int>(wParam);
      bool changed = false;
      if (ch == '\b') {
        ControlState& s = StateOf(h);
        ClampSelection(s, w->text.size());
        // Backspace with no selection widens it one character left; at the start the selection
        // stays empty and nothing changes.
        if (s.selStart == s.selEnd && s.selStart > 0) s.selStart--;
        changed = ReplaceSelection(h, "");
      } else if (ch >= 32 && ch < 127) {
        if ((w->style & ES_NUMBER) && (ch < '0' || ch > '9')) return 0;
        changed = ReplaceSelection(h, std::string(1, static_cast<char>(ch)));
      }
      if (changed) Notify(h, EN_CHANGE);
      return 0;
    }
    case WM_KEYDOWN: {
      Window* w = LookupWindow(h);
      if (!w) return 0;
      ControlState& s = StateOf(h);
      ClampSelection(s, w->text.size());
      // GetKeyState is negative while Shift is down; then the anchor stays and the selection
      // grows.
      bool extend = GetKeyState(VK_SHIFT) < 0;
      // Keys move from the caret end, not from the left edge of the selection.
      size_t caret = s.selEnd;
      switch (wParam) {
        case VK_LEFT:
          caret = caret > 0 ? caret - 1 : 0;
          break;
        case VK_RIGHT:
          caret = std::min(caret + 1, w->text.size());
          break;
        case VK_HOME:
          caret = 0;
          break;
        case VK_END:
          caret = w->text.size();
          break;
        case VK_DELETE:
          if (!(w->style & ES_READONLY)) {
            // Delete with no selection widens it one character right before removing it.
            if (s.selStart == s.selEnd && s.selEnd < w->text.size()) s.selEnd++;
            if (ReplaceSelection(h, "")) Notify(h, EN_CHANGE);
          }
          return 0;
        default:
          return 0;
      }
      s.selEnd = caret;
      if (!extend) s.selStart = caret;
      return 0;
    }
    case EM_SETSEL: {
      Window* w = LookupWindow(h);
      if (!w) return 0;
      ControlState& s = StateOf(h);
      auto start = static_cast<intptr_t>(wParam), end = static_cast<intptr_t>(lParam);
      size_t length = w->text.size();
      if (start < 0) {
        // A negative start collapses the selection onto the caret.
        s.selStart = s.selEnd = std::min(s.selEnd, length);  // -1 removes the selection
        return 0;
      }
      s.selStart = std::min(static_cast<size_t>(start), length);
      // A negative end runs to the end of the text, so (0, -1) selects it all.
      s.selEnd = end < 0 ? length : std::min(static_cast<size_t>(end), length);
      return 0;
    }
    case EM_GETSEL: {
      ControlState& s = StateOf(h);
      DWORD from = static_cast<DWORD>(std::min(s.selStart, s.selEnd)),
            to = static_cast<DWORD>(std::max(s.selStart, s.selEnd));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
      // Low word start, high word end; the DWORD outputs get the same values when their pointers
      // are given.
      return MAKELRESULT(from, to);
    }
    case EM_LIMITTEXT:
      // Zero asks for the largest limit.
      StateOf(h).limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(StateOf(h).limit);
    case WM_PAINT:
      PaintBackground(h, WM_CTLCOLOREDIT, COLOR_WINDOW);
      return 0;
    default:
      return DefWindowProcA(h, message, wParam, lParam);
  }
}

LRESULT CALLBACK StaticProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_PAINT:
      PaintBackground(h, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
      return 0;
    default:
      return DefWindowProcA(h, message, wParam, lParam);
  }
}

LRESULT CALLBACK ButtonProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      Window* w = LookupWindow(h);
      // The dialog's Return handling reads these flags to send the focused button's own id.
      bool isDefault = w && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
      return DLGC_BUTTON | (isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Capture keeps the button-up coming here even when the pointer has left the button.
      StateOf(h).pressed = true;
      SetCapture(h);
      SetFocus(h);
      return 0;
    case WM_LBUTTONUP: {
      bool wasPressed = StateOf(h).pressed;
      StateOf(h).pressed = false;
      if (GetCapture() == h) ReleaseCapture();
      Window* w = LookupWindow(h);
      // Signed client coordinates, so a release left of or above the button is negative and fails
      // the test.
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      // Releasing outside the button cancels the click, as a person expects.
      if (wasPressed && w && x >= 0 && y >= 0 && x < ClientWidth(*w) && y < ClientHeight(*w)) Notify(h, BN_CLICKED);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing capture cancels the press, so a later button-up sends no click.
      StateOf(h).pressed = false;
      return 0;
    case WM_KEYUP:
      // Space clicks on release, not on press.
      if (wParam == VK_SPACE) Notify(h, BN_CLICKED);
      return 0;
    case BM_CLICK:
      // BM_CLICK notifies at once, with no press, capture or hit test.
      Notify(h, BN_CLICKED);
      return 0;
    case WM_PAINT:
      PaintBackground(h, WM_CTLCOLORBTN, COLOR_BTNFACE);
      return 0;
    default:
      return DefWindowProcA(h, message, wParam, lParam);
  }
}

}  // namespace

void RegisterControlClasses() {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  // CS_DBLCLKS makes a fast second press arrive as WM_LBUTTONDBLCLK, which the button handles as a
  // press.
  RegisterSystemClass("EDIT", EditProc, CS_DBLCLKS, nullptr, LoadCursorA(nullptr, IDC_IBEAM));
  RegisterSystemClass("STATIC", StaticProc, CS_DBLCLKS, nullptr, arrow);
  RegisterSystemClass("BUTTON", ButtonProc, CS_DBLCLKS, nullptr, arrow);
}

// Drops the control's state when its window goes.
void ControlsWindowDestroyed(HWND window) { States().erase(window); }

void ResetControls() { States().clear(); }

}  // namespace win32sim
