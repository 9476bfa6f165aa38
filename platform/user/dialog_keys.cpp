// The dialog manager's keyboard: Tab and Shift+Tab, arrows inside a group, Enter, Esc and
// mnemonics, with WM_GETDLGCODE letting the focused control keep the keys it wants.
#include <string>

#include "user/dialog.h"
#include "user/menu_records.h"
#include "win/kernel.h"

namespace {

DWORD StyleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

// Own style bits only: a dialog being set up is still hidden.
bool Usable(HWND hwnd) {
  DWORD style = StyleOf(hwnd);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

int IndexOf(const std::vector<HWND>& list, HWND hwnd) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == hwnd) return static_cast<int>(i);
  }
  return -1;
}

std::string TextOf(HWND hwnd) {
  int len = GetWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(len) + 1, '\0');
  int got = GetWindowText(hwnd, text.data(), len + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

// The character after a single '&' (upper case), or 0.
BYTE MnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return AnsiUpperChar(static_cast<BYTE>(text[i + 1]));
  }
  return 0;
}

// The dialog that directly holds a control (the control's parent).
HWND HolderOf(HWND control) {
  return GetParent(control);
}

void SendCommand(HWND dialog, int id, HWND control) {
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control, BN_CLICKED));
}

// A button is pressed by the keyboard as the mouse would press it.
void ClickButton(HWND button) {
  SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  if (IsWindow(button)) SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
}

bool PressDefault(HWND dialog, HWND focus) {
  HWND control = dlg::ControlOf(dialog, focus);
  if (control && dlg::PushKind(control)) {
    if (IsWindowEnabled(control)) SendCommand(HolderOf(control), GetDlgCtrlID(control), control);
    return true;
  }
  // The innermost dialog around the focus that names a default button, else this one.
  HWND holder = control ? HolderOf(control) : dialog;
  for (HWND d = holder; d; d = GetParent(d)) {
    LRESULT def = SendMessage(d, dlg::DM_GETDEFID, 0, 0);
    if (HIWORD(static_cast<uintptr_t>(def)) == dlg::DC_HASDEFID) {
      int id = LOWORD(static_cast<uintptr_t>(def));
      HWND button = GetDlgItem(d, id);
      if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return true;
      }
      SendCommand(d, id, button);
      return true;
    }
    if (d == dialog) break;
  }
  SendCommand(dialog, IDOK, GetDlgItem(dialog, IDOK));
  return true;
}

bool Cancel(HWND dialog) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) {
    MessageBeep(0);
    return true;
  }
  SendCommand(dialog, IDCANCEL, cancel);
  return true;
}

bool MoveInGroup(HWND dialog, HWND focus, bool previous) {
  HWND control = dlg::ControlOf(dialog, focus);
  if (!control) return false;
  HWND next = control;
  // Labels never take the focus.
  for (int guard = 0; guard < 1000; ++guard) {
    next = GetNextDlgGroupItem(dialog, next, previous);
    if (!next || next == control) return true;
    if (!(dlg::DlgCode(next, nullptr) & DLGC_STATIC)) break;
  }
  dlg::SetFocusTo(dialog, next);
  return true;
}

// Whether the mnemonic ch reaches control c: a button, or a label that shows its prefix.
bool HasMnemonic(HWND c, BYTE ch) {
  if (!Usable(c)) return false;
  UINT code = dlg::DlgCode(c, nullptr);
  bool label = (code & DLGC_STATIC) != 0;
  if (!label && !(code & DLGC_BUTTON)) return false;
  if (label && !(code & DLGC_BUTTON) && (StyleOf(c) & SS_NOPREFIX)) return false;
  // Alt+key arrives as the key's Latin letter; the Russian letter on that key matches too.
  return menus::MnemonicMatches(MnemonicOf(TextOf(c)), ch);
}

// A label hands the focus to the next control after it that takes it.
void FocusAfterLabel(HWND dialog, const std::vector<HWND>& controls, HWND label) {
  int n = static_cast<int>(controls.size());
  int at = IndexOf(controls, label);
  for (int k = 1; k < n; ++k) {
    HWND t = controls[static_cast<size_t>((at + k) % n)];
    if (Usable(t) && (StyleOf(t) & WS_TABSTOP) && !(dlg::DlgCode(t, nullptr) & DLGC_STATIC)) {
      dlg::SetFocusTo(dialog, t);
      return;
    }
  }
}

// The first control after the focus with the mnemonic takes it. A button that alone has it
// is pressed; one whose letter another control shares only gets the focus, so that each
// press goes on to the next of them and Enter or Space presses the one meant.
bool Mnemonic(HWND dialog, HWND focus, BYTE ch) {
  if (ch <= ' ') return false;
  std::vector<HWND> controls = dlg::Controls(dialog);
  if (controls.empty()) return false;
  int start = IndexOf(controls, dlg::ControlOf(dialog, focus));
  int n = static_cast<int>(controls.size());
  HWND c = 0;
  int matches = 0;
  for (int step = 1; step <= n && matches < 2; ++step) {
    HWND candidate = controls[static_cast<size_t>((start + step + n) % n)];
    if (!HasMnemonic(candidate, ch)) continue;
    if (!c) c = candidate;
    ++matches;
  }
  if (!c) return false;
  UINT code = dlg::DlgCode(c, nullptr);
  if (code & DLGC_STATIC) {
    FocusAfterLabel(dialog, controls, c);
  } else if (matches > 1) {
    dlg::SetFocusTo(dialog, c);
  } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    SendCommand(HolderOf(c), GetDlgCtrlID(c), c);
  } else {
    dlg::SetFocusTo(dialog, c);
    // An auto radio button checks itself when the keyboard focuses it.
    bool checkedByFocus = (code & DLGC_RADIOBUTTON) && SendMessage(c, BM_GETCHECK, 0, 0);
    if (IsWindow(c) && !checkedByFocus) ClickButton(c);
  }
  return true;
}

// F1 alone presses the dialog's Help button when it has one that can be pressed.
bool PressHelp(HWND dialog) {
  if (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
    return false;
  for (HWND c : dlg::Controls(dialog)) {
    if (GetDlgCtrlID(c) != dlg::kHelpButton || !Usable(c) || !dlg::PushKind(c)) continue;
    SendCommand(HolderOf(c), dlg::kHelpButton, c);
    return true;
  }
  return false;
}

bool HandleKeyDown(HWND dialog, MSG* msg) {
  WORD vk = msg->wParam;
  if (vk == VK_F1) return !(dlg::DlgCode(msg->hwnd, msg) & DLGC_WANTALLKEYS) && PressHelp(dialog);
  if (vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE && vk != VK_LEFT && vk != VK_RIGHT &&
      vk != VK_UP && vk != VK_DOWN) {
    return false;
  }
  UINT code = dlg::DlgCode(msg->hwnd, msg);
  if (code & DLGC_WANTALLKEYS) return false;
  HWND focus = GetFocus();
  switch (vk) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      if (GetKeyState(VK_CONTROL) < 0) return false;
      SendMessage(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (code & DLGC_WANTARROWS) return false;
      return MoveInGroup(dialog, focus, vk == VK_LEFT || vk == VK_UP);
    case VK_RETURN:
      return PressDefault(dialog, focus);
    case VK_ESCAPE:
      return Cancel(dialog);
    default:
      return false;
  }
}

bool HandleChar(HWND dialog, MSG* msg, bool alt) {
  UINT code = dlg::DlgCode(msg->hwnd, msg);
  if (code & DLGC_WANTMESSAGE) return false;
  if (!alt && (code & DLGC_WANTCHARS)) return false;
  BYTE ch = static_cast<BYTE>(msg->wParam);
  if (ch < ' ') return false;
  return Mnemonic(dialog, GetFocus(), ch);
}

}  // namespace

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!dialog || !msg || !IsWindow(dialog)) return FALSE;
  if (!dlg::IsDescendant(dialog, msg->hwnd)) return FALSE;
  HWND before = GetFocus();
  bool handled = false;
  switch (msg->message) {
    case WM_KEYDOWN:
      handled = HandleKeyDown(dialog, msg);
      break;
    case WM_CHAR:
      handled = HandleChar(dialog, msg, false);
      break;
    case WM_SYSCHAR:
      handled = HandleChar(dialog, msg, true);
      break;
    default:
      break;
  }
  if (!handled) {
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  // The default push button follows focus moves that the mouse or the program made.
  HWND after = GetFocus();
  if (after != before && IsWindow(dialog) && dlg::IsDescendant(dialog, after) && after != dialog) {
    dlg::Ensure(dialog).savedFocus = after;
    dlg::TrackDefaultButton(dialog, after);
  }
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls = dlg::Controls(dialog);
  int n = static_cast<int>(controls.size());
  if (n == 0) return 0;
  HWND from = control ? dlg::ControlOf(dialog, control) : 0;
  int start = IndexOf(controls, from);
  if (start < 0) start = previous ? 0 : n - 1;  // so that the first step lands on an end
  for (int step = 1; step <= n; ++step) {
    int i = previous ? (start - step + 2 * n) % n : (start + step) % n;
    HWND c = controls[static_cast<size_t>(i)];
    if (Usable(c) && (StyleOf(c) & WS_TABSTOP)) return dlg::CheckedInGroup(dialog, c);
  }
  return from;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls = dlg::Controls(dialog);
  int n = static_cast<int>(controls.size());
  if (n == 0) return 0;
  HWND from = control ? dlg::ControlOf(dialog, control) : controls[0];
  int at = IndexOf(controls, from);
  if (at < 0) return 0;
  int first = at;
  while (first > 0 && !(StyleOf(controls[static_cast<size_t>(first)]) & WS_GROUP)) --first;
  int end = at + 1;
  while (end < n && !(StyleOf(controls[static_cast<size_t>(end)]) & WS_GROUP)) ++end;
  int size = end - first;
  for (int step = 1; step < size; ++step) {
    int offset = at - first;
    int i = first + (previous ? (offset - step + size) % size : (offset + step) % size);
    HWND c = controls[static_cast<size_t>(i)];
    if (Usable(c)) return c;
  }
  return from;
}
