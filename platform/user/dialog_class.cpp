// The standard dialog class: DefDlgProc, the dialog records, focus and the default button.
#include <map>
#include <memory>

#include "user/dialog.h"
#include "user/hooks.h"
#include "win/kernel.h"

namespace dlg {
namespace {

// Records are made on demand by Ensure and erased by Forget when WM_NCDESTROY arrives. A pointer
// from Find must not be kept beyond that.
std::map<HWND, std::unique_ptr<DialogState>>& States() {
  static std::map<HWND, std::unique_ptr<DialogState>> states;
  return states;
}

DWORD StyleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

bool ClassIs(HWND hwnd, const char* name) {
  char buffer[64];
  int n = GetClassName(hwnd, buffer, sizeof buffer);
  return n > 0 && lstrcmpi(buffer, name) == 0;
}

// A window with a record counts as a dialog whatever its class is called.
bool IsDialogWindow(HWND hwnd) {
  return Find(hwnd) != nullptr || ClassIs(hwnd, kClassName);
}

// Walks the children in window order and goes into child dialogs in place: the children A, page
// (B, C), D give A, B, C, D. A child dialog without children of its own is listed as an ordinary
// control.
void AppendControls(HWND dialog, std::vector<HWND>* out) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsDialogWindow(c) && (StyleOf(c) & WS_CHILD) && GetWindow(c, GW_CHILD)) {
      // A hidden child dialog (a page not shown) lends none of its controls to the keys.
      if (StyleOf(c) & WS_VISIBLE) AppendControls(c, out);
    } else {
      out->push_back(c);
    }
  }
}

// Messages whose result is the dialog procedure's return value itself.
bool ReturnsValueItself(UINT message) {
  switch (message) {
    case WM_CTLCOLOR:
    case 0x002E:  // WM_VKEYTOITEM
    case 0x002F:  // WM_CHARTOITEM
    case 0x0037:  // WM_QUERYDRAGICON
    case 0x0039:  // WM_COMPAREITEM
    case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}

// Looks at the window's own style bits only; a hidden or disabled parent makes no difference here.
bool Usable(HWND hwnd) {
  DWORD style = StyleOf(hwnd);
  return IsWindow(hwnd) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The control that should get the focus when the dialog gets it back.
HWND FocusTarget(HWND dialog) {
  DialogState* s = Find(dialog);
  // The saved control may have been destroyed, hidden or disabled since, so it is checked again
  // before use; failing that, the first tab stop is taken.
  if (s && s->savedFocus && IsDescendant(dialog, s->savedFocus) && Usable(s->savedFocus)) {
    return CheckedInGroup(dialog, s->savedFocus);
  }
  return GetNextDlgTabItem(dialog, 0, FALSE);
}

void RestoreFocus(HWND dialog) {
  HWND target = FocusTarget(dialog);
  if (target) {
    SetFocusTo(dialog, target);
  } else if (GetFocus() != dialog) {
    SetFocus(dialog);
  }
}

// When the focus is outside the dialog, the control saved earlier stays.
void SaveFocus(HWND dialog) {
  HWND focus = GetFocus();
  if (focus && IsDescendant(dialog, focus)) Ensure(dialog).savedFocus = focus;
}

LRESULT DefaultHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      HDC dc = static_cast<HDC>(wParam);
      // The dialog asks itself for its background, so the dialog procedure can choose the brush by
      // answering WM_CTLCOLOR with CTLCOLOR_DLG.
      HBRUSH brush = static_cast<HBRUSH>(
          SendMessage(dialog, WM_CTLCOLOR, dc, MAKELPARAM(dialog, CTLCOLOR_DLG)));
      if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
      RECT r;
      GetClientRect(dialog, &r);
      FillRect(dc, &r, brush);
      return 1;
    }
    case WM_CTLCOLOR: {
      LRESULT brush = DefWindowProc(dialog, message, wParam, lParam);
      if (!brush) {
        HDC dc = static_cast<HDC>(wParam);
        WORD type = HIWORD(static_cast<uintptr_t>(lParam));
        bool face = type == CTLCOLOR_BTN || type == CTLCOLOR_SCROLLBAR;
        SetBkColor(dc, GetSysColor(face ? COLOR_BTNFACE : COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(face ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
        brush = GetSysColorBrush(face ? COLOR_BTNFACE : COLOR_WINDOW);
      }
      return brush;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // A disabled Cancel button means that the dialog may not be closed now, so there is only a
      // beep. With no such button the command is still posted, and the dialog procedure decides
      // what closing means.
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        SaveFocus(dialog);
      } else if (!IsIconic(dialog)) {
        RestoreFocus(dialog);
      }
      return 0;
    case WM_SETFOCUS: {
      HWND target = FocusTarget(dialog);
      // The dialog window itself received the focus; it is passed on to a control, and stays here
      // only if there is none.
      if (target) SetFocusTo(dialog, target);
      return 0;
    }
    case WM_SHOWWINDOW:
      if (!wParam) SaveFocus(dialog);
      return DefWindowProc(dialog, message, wParam, lParam);
    case WM_NEXTDLGCTL: {
      HWND target;
      // A nonzero low word of lParam makes wParam the control itself. Otherwise wParam is a
      // direction, nonzero for the previous tab stop, counted from the control with the focus.
      if (LOWORD(static_cast<uintptr_t>(lParam))) {
        target = static_cast<HWND>(wParam);
      } else {
        HWND focus = GetFocus();
        target = GetNextDlgTabItem(dialog, IsDescendant(dialog, focus) ? focus : 0, wParam != 0);
      }
      if (target) SetFocusTo(dialog, target);
      return 0;
    }
    case DM_GETDEFID: {
      DialogState* s = Find(dialog);
      return s && s->defId ? static_cast<LRESULT>(MAKELONG(s->defId, DC_HASDEFID)) : 0;
    }
    case DM_SETDEFID: {
      DialogState& s = Ensure(dialog);
      s.defId = wParam;
      HWND focus = GetFocus();
      // The button styles are brought up to date at once; a push button that has the focus remains
      // the default despite the new id.
      TrackDefaultButton(dialog, IsDescendant(dialog, focus) ? focus : 0);
      return TRUE;
    }
    case WM_GETFONT: {
      DialogState* s = Find(dialog);
      return s ? s->font : 0;
    }
    case WM_NCDESTROY: {
      DialogState* s = Find(dialog);
      // Only a font the dialog owns is deleted, and before Forget, which destroys the record
      // holding its handle.
      if (s && s->ownsFont && s->font) DeleteObject(s->font);
      Forget(dialog);
      return DefWindowProc(dialog, message, wParam, lParam);
    }
    default:
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}

}  // namespace

DialogState* Find(HWND dialog) {
  auto& states = States();
  auto it = states.find(dialog);
  return it == states.end() ? nullptr : it->second.get();
}

DialogState& Ensure(HWND dialog) {
  auto& slot = States()[dialog];
  if (!slot) {
    // A new record starts with the base units of the system font.
    slot = std::make_unique<DialogState>();
    slot->base = FontBaseUnits(0);
  }
  return *slot;
}

void Forget(HWND dialog) {
  States().erase(dialog);
}

SIZE FontBaseUnits(HFONT font) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE base{8, 16};
  HDC dc = CreateCompatibleDC(0);
  if (!dc) return base;
  // The previous object is selected back before the DC is deleted, so the font is not left
  // selected in it.
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  SIZE extent{0, 0};
  TEXTMETRIC tm{};
  if (GetTextExtentPoint(dc, kLetters, 52, &extent) && GetTextMetrics(dc, &tm)) {
    // The 52 letters make 26 pairs, and halving the width of a pair with 1 added rounds the
    // average: an extent of 390 gives 15 for a pair and (15 + 1) / 2 = 8.
    base.cx = (extent.cx / 26 + 1) / 2;
    base.cy = tm.tmHeight;
  }
  if (base.cx <= 0) base.cx = 1;
  if (base.cy <= 0) base.cy = 1;
  SelectObject(dc, old);
  DeleteDC(dc);
  return base;
}

// Rounds to the nearest whole number, halves away from zero, alike for both signs: 5 units with
// base 7 and divisor 4 are 8.75 and give 9, and -5 units give -9. The product is 64-bit so that it
// cannot overflow.
int Scale(int units, int base, int divisor) {
  long long v = static_cast<long long>(units) * base;
  return static_cast<int>(v >= 0 ? (v + divisor / 2) / divisor : -((-v + divisor / 2) / divisor));
}

std::vector<HWND> Controls(HWND dialog) {
  std::vector<HWND> out;
  AppendControls(dialog, &out);
  return out;
}

HWND CheckedInGroup(HWND dialog, HWND control) {
  auto isRadio = [](HWND hwnd) { return (DlgCode(hwnd, nullptr) & DLGC_RADIOBUTTON) != 0; };
  if (!control || !isRadio(control) || SendMessage(control, BM_GETCHECK, 0, 0)) return control;
  std::vector<HWND> controls = Controls(dialog);
  size_t at = 0;
  while (at < controls.size() && controls[at] != control) ++at;
  if (at == controls.size()) return control;
  // The group runs from the nearest control at or before this one with WS_GROUP up to the next
  // that has it: with WS_GROUP on 2 and 6, a start at 4 searches 2 to 5. With none before it, the
  // search starts at the first control.
  size_t first = at;
  while (first > 0 && !(StyleOf(controls[first]) & WS_GROUP)) --first;
  for (size_t i = first; i < controls.size(); ++i) {
    if (i > first && (StyleOf(controls[i]) & WS_GROUP)) break;
    HWND c = controls[i];
    if (Usable(c) && isRadio(c) && SendMessage(c, BM_GETCHECK, 0, 0)) return c;
  }
  return control;
}

bool IsDescendant(HWND root, HWND hwnd) {
  return hwnd && root && (hwnd == root || IsChild(root, hwnd));
}

// Climbs from hwnd through its parents until one is in the list, so a window inside a compound
// control yields that control. The climb stops at a window without WS_CHILD, whose parent is its
// owner.
HWND ControlOf(HWND dialog, HWND hwnd) {
  if (!IsDescendant(dialog, hwnd) || hwnd == dialog) return 0;
  std::vector<HWND> controls = Controls(dialog);
  for (HWND w = hwnd; w && w != dialog; w = GetParent(w)) {
    for (HWND c : controls) {
      if (c == w) return c;
    }
    if (!(StyleOf(w) & WS_CHILD)) break;
  }
  return 0;
}

UINT DlgCode(HWND hwnd, const MSG* msg) {
  if (!hwnd) return 0;
  return static_cast<UINT>(
      SendMessage(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

int PushKind(HWND hwnd) {
  UINT code = DlgCode(hwnd, nullptr);
  if (code & DLGC_DEFPUSHBUTTON) return 2;
  if (code & DLGC_UNDEFPUSHBUTTON) return 1;
  return 0;
}

void TrackDefaultButton(HWND dialog, HWND focus) {
  DialogState* s = Find(dialog);
  WORD defId = s ? s->defId : 0;
  HWND focusControl = focus ? ControlOf(dialog, focus) : 0;
  bool focusIsPush = focusControl && PushKind(focusControl) != 0;
  for (HWND c : Controls(dialog)) {
    int kind = PushKind(c);
    if (!kind) continue;
    // A focused push button is the default; otherwise the button with defId is. With OK as defId,
    // focus on Cancel makes Cancel the default, and moving on to an edit field gives it back to
    // OK.
    bool wantDefault = focusIsPush ? c == focusControl : GetDlgCtrlID(c) == defId;
    // Only buttons whose state changes get the message, which also redraws them.
    if (wantDefault != (kind == 2)) {
      SendMessage(c, BM_SETSTYLE, wantDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
  }
}

void SetFocusTo(HWND dialog, HWND control) {
  if (!control || !IsWindow(control)) return;
  SetFocus(control);
  // Handlers run by SetFocus may have moved the focus elsewhere; then neither the selection nor
  // the saved control is touched.
  if (GetFocus() != control) return;
  if (DlgCode(control, nullptr) & DLGC_HASSETSEL) {
    SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  }
  if (IsDescendant(dialog, control)) {
    Ensure(dialog).savedFocus = control;
    TrackDefaultButton(dialog, control);
  }
}

}  // namespace dlg

void RegisterDialogClass() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = DefDlgProc;
  // The extra bytes hold the dialog procedure and the message result that DefDlgProc reads and
  // writes, so the class cannot do without them.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = dlg::kClassName;
  RegisterClass(&wc);
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DialogProcPtr>(GetWindowLong(dialog, DWL_DLGPROC));
  if (proc) {
    // Keep an outer handler's pending result while nested messages run.
    LONG_PTR outer = GetWindowLong(dialog, DWL_MSGRESULT);
    // Cleared so that a value left by an earlier message is not returned as the result of this
    // one.
    SetWindowLong(dialog, DWL_MSGRESULT, 0);
    BOOL handled = proc(dialog, message, wParam, lParam);
    // The procedure may have destroyed the dialog, and then there are no window words left to read
    // or restore.
    if (!IsWindow(dialog)) return handled;
    LONG_PTR result = GetWindowLong(dialog, DWL_MSGRESULT);
    SetWindowLong(dialog, DWL_MSGRESULT, outer);
    if (dlg::ReturnsValueItself(message)) {
      // For WM_INITDIALOG a FALSE is an answer too and goes back to the sender. For the others 0
      // means not handled: a WM_CTLCOLOR without a brush goes on to the default colours.
      if (handled || message == WM_INITDIALOG) return handled;
    } else if (handled) {
      return result;
    }
  }
  return dlg::DefaultHandling(dialog, message, wParam, lParam);
}
