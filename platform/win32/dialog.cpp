// Modal dialog boxes built from the modules' dialog descriptions, the dialog window class,
// keyboard navigation inside a dialog, and the host face that plays the person in front of it.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <utility>

#include "platform/win32/desktop.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/window.h"

namespace win32sim {
namespace {

// The system dialog class every dialog box is created with.
constexpr char kDialogClassName[] = "#32770";

// Dialog base units (average character width, character height) of the dialog fonts, at the
// screen's 96 dots per inch.
struct BaseUnits {
  int x;
  int y;
};

// No face or "System" gives 8 x 16. Otherwise the size scales from 8 points with rounding: 8
// points gives 6 x 13, and 10 points gives (64/8, 134/8) = 8 x 16. The max keeps tiny fonts at
// least 1 unit wide.
BaseUnits UnitsForFont(const char* face, int points) {
  if (!face || !*face || std::strcmp(face, "System") == 0) return BaseUnits{8, 16};
  if (points <= 0) points = 8;
  // The 8-point sans-serif dialog fonts measure 6 x 13; other sizes scale with the points.
  return BaseUnits{std::max(1, (6 * points + 4) / 8), std::max(1, (13 * points + 4) / 8)};
}

// modal marks boxes made by DialogBoxParamA, and EndDialog sets ended and result. units serve
// MapDialogRect; defaultId comes from the first default push button or DM_SETDEFID.
struct DialogInfo {
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  BaseUnits units{8, 16};
  int defaultId = 0;
};

struct DialogState {
  // Templates are kept by pointer, not copied, keyed by module handle and id; ResetDialogs leaves
  // them.
  std::map<std::pair<uintptr_t, int>, const DialogTemplate*> resources;  // kept across resets
  std::map<HWND, DialogInfo> dialogs;
  // Each DialogBoxParamA takes the oldest queued answer; records collect one entry per finished
  // run.
  std::deque<desktop::DialogAnswer> answers;
  std::vector<desktop::DialogRecord> records;
};

DialogState& DialogSystem() {
  static DialogState state;
  return state;
}

DialogInfo* InfoOf(HWND dialog) {
  auto& dialogs = DialogSystem().dialogs;
  auto it = dialogs.find(dialog);
  return it == dialogs.end() ? nullptr : &it->second;
}

bool IsOpenModal(HWND dialog) {
  DialogInfo* info = InfoOf(dialog);
  // Open means made modal, not yet ended, and the window still exists.
  return info && info->modal && !info->ended && LookupWindow(dialog);
}

// X units are quarters of the base width and Y units eighths of the base height: with 6 x 13, 100
// by 50 units is 150 by 81 pixels.
int DialogUnitsToPixelsX(const BaseUnits& u, int value) { return value * u.x / 4; }
int DialogUnitsToPixelsY(const BaseUnits& u, int value) { return value * u.y / 8; }

// Messages whose answer is what the dialog procedure returns, not its DWLP_MSGRESULT slot.
bool AnsweredDirectly(UINT message) {
  return message == WM_INITDIALOG || (message >= WM_CTLCOLOREDIT && message <= WM_CTLCOLORSTATIC) ||
         message == WM_GETDLGCODE;
}

LRESULT CALLBACK DialogWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(h, DWLP_DLGPROC));
  if (proc) {
    INT_PTR handled = proc(h, message, wParam, lParam);
    // A handled message answers from the DWLP_MSGRESULT slot, except for the directly answered
    // ones.
    if (handled) return AnsweredDirectly(message) ? handled : GetWindowLongPtrA(h, DWLP_MSGRESULT);
    // The procedure may have destroyed the dialog; then the default handling is skipped.
    if (!LookupWindow(h)) return 0;
  }
  switch (message) {
    case WM_INITDIALOG:
      // TRUE lets DialogBoxParamA focus the first tab stop.
      return TRUE;
    case WM_CLOSE:
      // Closing is posted as a Cancel click, with the Cancel item's handle, or null when there is
      // none.
      PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
      return 0;
    case DM_GETDEFID: {
      DialogInfo* info = InfoOf(h);
      // DC_HASDEFID goes in the high word only when a default id is set; 0 otherwise.
      return info && info->defaultId ? MAKELRESULT(info->defaultId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
      if (DialogInfo* info = InfoOf(h)) info->defaultId = static_cast<int>(wParam);
      return TRUE;
    default:
      return DefWindowProcA(h, message, wParam, lParam);
  }
}

bool IsTabStop(HWND control) {
  Window* w = LookupWindow(control);
  return w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Gives a control the focus as the dialog manager does: an edit control gets all its text
// selected.
void FocusControl(HWND control) {
  SetFocus(control);
  // Only controls reporting DLGC_HASSETSEL get EM_SETSEL 0, -1, which selects their whole text.
  if (LookupWindow(control) && (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
    SendMessageA(control, EM_SETSEL, 0, -1);
}

std::vector<desktop::DialogItemRecord> SnapshotItems(HWND dialog) {
  std::vector<desktop::DialogItemRecord> out;
  Window* d = LookupWindow(dialog);
  if (!d) return out;
  for (HWND c : d->children) {
    Window* w = LookupWindow(c);
    if (!w) continue;
    // One record per child, in child order.
    out.push_back(desktop::DialogItemRecord{static_cast<int>(w->id), w->windowClass->name, w->text, w->style, w->rect});
  }
  return out;
}

void CommandFromKey(HWND dialog, int id) {
  // Sends the click as WM_COMMAND whether or not such an item exists; lParam is then null.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// One step of the host's answer; false when a person could not do it.
bool RunStep(HWND dialog, const desktop::DialogAnswer::Step& step) {
  using Kind = desktop::DialogAnswer::Step::Kind;
  switch (step.kind) {
    case Kind::SetText: {
      HWND item = GetDlgItem(dialog, step.itemId);
      if (!item) return false;
      SetWindowTextA(item, step.text.c_str());
      return true;
    }
    case Kind::Press: {
      HWND item = GetDlgItem(dialog, step.itemId);
      // Done as a real left click at the item's centre, so it passes the button's capture and hit
      // test; hidden or disabled items refuse.
      if (item && IsShownOnScreen(item) && IsWindowEnabled(item)) {
        RECT r;
        GetWindowRect(item, &r);
        desktop::Click(desktop::MouseButton::Left, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return true;
      }
      // A missing OK or Cancel still answers, as Return and Escape would.
      if (!item && (step.itemId == IDOK || step.itemId == IDCANCEL)) {
        CommandFromKey(dialog, step.itemId);
        return true;
      }
      return false;
    }
    case Kind::Type:
      // Typing needs the focus inside this dialog.
      if (!GetFocus() || TopLevelAncestor(GetFocus()) != dialog) return false;
      desktop::TypeText(step.text);
      return true;
    case Kind::Key:
      desktop::PressKey(step.virtualKey);
      return true;
    case Kind::Call:
      // An empty call still counts as done.
      if (step.call) step.call(dialog);
      return true;
  }
  return false;
}

std::string Describe(const desktop::DialogAnswer::Step& step) {
  using Kind = desktop::DialogAnswer::Step::Kind;
  switch (step.kind) {
    case Kind::SetText:
      return "set text of " + std::to_string(step.itemId);
    case Kind::Press:
      return "press " + std::to_string(step.itemId);
    case Kind::Type:
      return "type " + step.text;
    case Kind::Key:
      return "key " + std::to_string(step.virtualKey);
    default:
      return "call";
  }
}

}  // namespace

// DLGWINDOWEXTRA gives room for the DWLP_DLGPROC and DWLP_MSGRESULT slots.
void RegisterDialogClass() { RegisterSystemClassWithExtra(kDialogClassName, DialogWindowProc, DLGWINDOWEXTRA); }

// True when the dialog consumed the key. Only Tab, Return and Escape qualify, and only when the
// focus sits in an open modal dialog.
bool DialogTakesKey(HWND focus, UINT virtualKey) {
  if (virtualKey != VK_TAB && virtualKey != VK_RETURN && virtualKey != VK_ESCAPE) return false;
  HWND dialog = TopLevelAncestor(focus);
  if (!IsOpenModal(dialog)) return false;
  // A focused dialog itself wants nothing; a focused control is asked with the key.
  LRESULT code = focus == dialog ? 0 : SendMessageA(focus, WM_GETDLGCODE, virtualKey, 0);
  if (code & DLGC_WANTALLKEYS) return false;
  // Asking the control may have destroyed the dialog; the key is then taken with nothing more
  // done.
  if (!LookupWindow(dialog)) return true;
  switch (virtualKey) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      // Shift reverses; from the dialog itself the walk starts at the first or last stop.
      HWND next = GetNextDlgTabItem(dialog, focus == dialog ? nullptr : focus, GetKeyState(VK_SHIFT) < 0);
      if (next) FocusControl(next);
      return true;
    }
    case VK_RETURN: {
      int id = IDOK;
      // A focused push button sends its own id; otherwise the default id is sent, otherwise IDOK.
      if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        id = GetDlgCtrlID(focus);
      } else if (LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0); HIWORD(def) == DC_HASDEFID) {
        id = LOWORD(def);
      }
      CommandFromKey(dialog, id);
      return true;
    }
    default:
      // Escape sends IDCANCEL.
      CommandFromKey(dialog, IDCANCEL);
      return true;
  }
}

void DialogsWindowDestroyed(HWND window) { DialogSystem().dialogs.erase(window); }

void ResetDialogs() {
  DialogState& s = DialogSystem();
  // Dialog descriptions stay registered.
  s.dialogs.clear();
  s.answers.clear();
  s.records.clear();
}

}  // namespace win32sim

using namespace win32sim;

BOOL AddDialogResource(HINSTANCE module, const DialogTemplate* dialog) {
  // The item count must not be negative, and items must exist when it is positive. A second
  // template with the same module and id replaces the first.
  if (!dialog || dialog->itemCount < 0 || (dialog->itemCount > 0 && !dialog->items)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DialogSystem().resources[{reinterpret_cast<uintptr_t>(module), dialog->id}] = dialog;
  return TRUE;
}

BOOL RemoveDialogResource(HINSTANCE module, int id) {
  return DialogSystem().resources.erase({reinterpret_cast<uintptr_t>(module), id}) ? TRUE : FALSE;
}

INT_PTR DialogBoxParamA(HINSTANCE module, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  DialogState& s = DialogSystem();
  // Only integer resource ids are looked up, never names; a procedure is required.
  if (!IS_INTRESOURCE(templateName) || !proc) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  int templateId = static_cast<int>(reinterpret_cast<uintptr_t>(templateName));
  auto found = s.resources.find({reinterpret_cast<uintptr_t>(module), templateId});
  if (found == s.resources.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  const DialogTemplate& t = *found->second;
  if (owner && !LookupWindowOrFail(owner)) return -1;
  // The box is owned, and its owner disabled, through the owner's top-level window.
  HWND ownerTop = owner ? TopLevelAncestor(owner) : nullptr;
  // Closing the dialog gives the focus back to where it was, as reactivating the owner would.
  HWND focusBefore = GetFocus();

  BaseUnits units = UnitsForFont(t.fontFace, t.fontPoints);
  int width = DialogUnitsToPixelsX(units, t.cx), height = DialogUnitsToPixelsY(units, t.cy);
  POINT at{0, 0};
  // DS_CENTER centres the box on the screen. Otherwise it opens at the owner's client origin, or
  // at 0, 0 with no owner.
  if (t.style & DS_CENTER) {
    at = POINT{(GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
  } else if (owner) {
    ClientToScreen(owner, &at);
  }
  HWND dialog =
      CreateWindowExA(0, kDialogClassName, t.caption ? t.caption : "", (t.style & ~WS_VISIBLE & ~WS_CHILD) | WS_POPUP,
                      at.x, at.y, width, height, ownerTop, nullptr, module, nullptr);
  if (!dialog) return -1;
  DialogInfo& info = s.dialogs[dialog];
  info.modal = true;
  info.units = units;
  // The procedure is set after creation, so it sees no creation messages.
  SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));

  for (int i = 0; i < t.itemCount; ++i) {
    const DialogItemTemplate& item = t.items[i];
    int x = DialogUnitsToPixelsX(units, item.x), y = DialogUnitsToPixelsY(units, item.y);
    int cx = DialogUnitsToPixelsX(units, item.cx), cy = DialogUnitsToPixelsY(units, item.cy);
    HWND control = CreateWindowExA(0, item.className, item.text ? item.text : "", item.style | WS_CHILD, x, y, cx, cy,
                                   dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), module, nullptr);
    // A failed control destroys the box and returns -1 without a record.
    if (!control) {
      DestroyWindow(dialog);
      return -1;
    }
    // Looked up again each pass, so a dialog destroyed while its controls are created is not
    // touched.
    DialogInfo* di = InfoOf(dialog);
    if (di && !di->defaultId && std::strcmp(item.className, "BUTTON") == 0 &&
        (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      di->defaultId = item.id;
  }

  HWND firstTab = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // A nonzero WM_INITDIALOG answer focuses the first tab stop, selecting an edit's text, if that
  // stop still exists.
  if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), param) && firstTab &&
      LookupWindow(firstTab))
    FocusControl(firstTab);

  desktop::DialogRecord record;
  record.module = module;
  record.templateId = templateId;
  record.owner = owner;
  record.param = param;
  bool ownerWasEnabled = false;
  // The procedure may have ended or destroyed the box in WM_INITDIALOG; then it is never shown and
  // the owner stays enabled.
  if (LookupWindow(dialog) && !InfoOf(dialog)->ended) {
    ownerWasEnabled = ownerTop && IsWindowEnabled(ownerTop);
    if (ownerWasEnabled) EnableWindow(ownerTop, FALSE);
    ShowWindow(dialog, SW_SHOW);
  }
  if (Window* d = LookupWindow(dialog)) {
    record.caption = d->text;
    GetWindowRect(dialog, &record.windowRect);
    HWND focus = GetFocus();
    // 0 when the focus lies outside the dialog.
    record.focusIdAtOpen = focus && IsDescendant(dialog, focus) ? GetDlgCtrlID(focus) : 0;
    record.itemsAtOpen = SnapshotItems(dialog);
  }

  // With no queued answer there are no steps, and the box is cancelled below.
  desktop::DialogAnswer answer;
  if (!s.answers.empty()) {
    answer = std::move(s.answers.front());
    s.answers.pop_front();
  }
  for (const auto& step : answer.steps) {
    if (!IsOpenModal(dialog)) break;
    // A refused step is recorded and the run goes on with the next one.
    if (!RunStep(dialog, step)) record.refusedSteps.push_back(Describe(step));
    // Posted messages and paints run after each step, so a Cancel posted by WM_CLOSE is handled
    // before the next step.
    PumpPostedAndPaint();
  }
  // Still open after the steps, the box is cancelled as a person pressing Escape would. If the
  // procedure does not end it then, the run counts as abandoned and answers -1.
  if (IsOpenModal(dialog)) {
    CommandFromKey(dialog, IDCANCEL);
    PumpPostedAndPaint();
  }
  INT_PTR result = -1;
  if (DialogInfo* di = InfoOf(dialog); di && di->ended) {
    result = di->result;
  } else {
    record.abandoned = true;
  }
  record.itemsAtClose = SnapshotItems(dialog);
  record.result = result;
  if (ownerWasEnabled && LookupWindow(ownerTop)) EnableWindow(ownerTop, TRUE);
  // EndDialog only hides the box; it is destroyed here, after the owner is enabled again.
  if (LookupWindow(dialog)) DestroyWindow(dialog);
  // The old focus returns only if nothing holds the focus now.
  if (!GetFocus() && focusBefore && LookupWindow(focusBefore)) SetFocus(focusBefore);
  DialogSystem().records.push_back(std::move(record));
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogInfo* info = InfoOf(dialog);
  if (!info || !LookupWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  info->ended = true;
  info->result = result;
  // Only hidden; DialogBoxParamA destroys it when the run ends.
  if (Window* w = LookupWindow(dialog)) w->style &= ~WS_VISIBLE;
  return TRUE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int capacity) {
  // Emptied first, so a missing item leaves an empty string.
  if (text && capacity > 0) text[0] = 0;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  return static_cast<UINT>(GetWindowTextA(item, text, capacity));
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  DialogInfo* info = InfoOf(dialog);
  if (!info || !rect) return FALSE;
  // Converts each edge in place with the box's base units; only boxes known to this code are
  // mapped.
  rect->left = DialogUnitsToPixelsX(info->units, rect->left);
  rect->right = DialogUnitsToPixelsX(info->units, rect->right);
  rect->top = DialogUnitsToPixelsY(info->units, rect->top);
  rect->bottom = DialogUnitsToPixelsY(info->units, rect->bottom);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  Window* d = LookupWindowOrFail(dialog);
  if (!d) return nullptr;
  std::vector<HWND> stops;
  // Tab stops in child order.
  for (HWND c : d->children)
    if (IsTabStop(c)) stops.push_back(c);
  if (stops.empty()) return nullptr;
  auto at = std::find(stops.begin(), stops.end(), control);
  // A control not among the stops, or null, starts at the first stop, or at the last when going
  // back.
  if (at == stops.end()) return previous ? stops.back() : stops.front();
  size_t i = static_cast<size_t>(at - stops.begin());
  size_t n = stops.size();
  // Wraps around: with 3 stops, going back from the first gives (0 + 3 - 1) % 3 = 2, the last.
  return stops[previous ? (i + n - 1) % n : (i + 1) % n];
}

namespace desktop {

// Each builder appends one step and returns the answer for chaining.
DialogAnswer& DialogAnswer::SetText(int itemId, const std::string& text) {
  steps.push_back(Step{Step::Kind::SetText, itemId, text, 0, nullptr});
  return *this;
}
DialogAnswer& DialogAnswer::Press(int itemId) {
  steps.push_back(Step{Step::Kind::Press, itemId, {}, 0, nullptr});
  return *this;
}
DialogAnswer& DialogAnswer::Type(const std::string& text) {
  steps.push_back(Step{Step::Kind::Type, 0, text, 0, nullptr});
  return *this;
}
DialogAnswer& DialogAnswer::Key(int virtualKey) {
  steps.push_back(Step{Step::Kind::Key, 0, {}, virtualKey, nullptr});
  return *this;
}
DialogAnswer& DialogAnswer::Call(std::function<void(HWND)> call) {
  steps.push_back(Step{Step::Kind::Call, 0, {}, 0, std::move(call)});
  return *this;
}

// Copied into the queue; the next DialogBoxParamA takes it.
void QueueDialogAnswer(const DialogAnswer& answer) { win32sim::DialogSystem().answers.push_back(answer); }

const std::vector<DialogRecord>& Dialogs() { return win32sim::DialogSystem().records; }

void ClearDialogs() {
  win32sim::DialogSystem().records.clear();
  // Pending answers go too; dialog descriptions stay.
  win32sim::DialogSystem().answers.clear();
}

}  // namespace desktop
