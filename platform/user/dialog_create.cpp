// Dialogs from templates: dialog units, the dialog font, the controls, WM_INITDIALOG and the
// focus rule; modeless and modal dialogs.
#include <cstring>
#include <string>

#include "user/dialog.h"
#include "user/modal.h"
#include "user/wm.h"
#include "win/kernel.h"
#include "win/resources.h"

namespace {

// Builds a window and its controls from a dialog template and, for modal use, runs it until it
// ends and returns a result. The functions that open a dialog all lead to dlg::Create, which
// leaves a modal dialog hidden for RunModal to show. RunModal disables the owner, loops until the
// dialog has ended or is gone, then destroys it. EndDialog only records the result and hides the
// window. They share the DialogState found by window handle, which is looked up again after calls
// that can run the program's code.
const DialogTemplate* FindTemplate(HINSTANCE instance, LPCSTR name) {
  const ResourceSet* res = GetInstanceResources(instance);
  if (!res || !res->dialogs) return nullptr;
  for (int i = 0; i < res->dialogCount; ++i) {
    if (ResourceNameEquals(res->dialogs[i].name, name)) return res->dialogs[i].dialog;
  }
  return nullptr;
}

HFONT CreateDialogFont(const DialogTemplate& t) {
  LOGFONT lf{};
  // Points at 96 pixels per inch, as character height.
  lf.lfHeight = -static_cast<int>((t.pointSize * 96 + 36) / 72);
  // Dialog fonts are bold, as in Windows 3.1.
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = RUSSIAN_CHARSET;
  if (t.faceName) {
    std::string face = AnsiFromUtf8(t.faceName);
    // Copies one byte less than the field holds; the zeroed lf supplies the terminator for a long
    // name.
    std::strncpy(lf.lfFaceName, face.c_str(), sizeof lf.lfFaceName - 1);
  }
  return CreateFontIndirect(&lf);
}

// Pixels a child window's frame adds around its client area.
int FrameWidth(DWORD style) {
  // Style bits combine, so order matters: WS_CAPTION includes both WS_DLGFRAME and WS_BORDER and
  // must count as a dialog frame.
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if (style & WS_DLGFRAME) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

HWND TopLevelAncestor(HWND hwnd) {
  while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

void CreateControls(HWND dialog, HINSTANCE instance, const DialogTemplate& t, SIZE base) {
  for (int i = 0; i < t.itemCount; ++i) {
    const DialogItemTemplate& item = t.items[i];
    std::string text = item.text ? AnsiFromUtf8(item.text) : std::string();
    // Horizontal units are quarters of base.cx, vertical ones eighths of base.cy: with a base
    // width of 8, x = 10 becomes 20 pixels.
    int x = dlg::Scale(item.x, base.cx, 4);
    int y = dlg::Scale(item.y, base.cy, 8);
    int cx = dlg::Scale(item.cx, base.cx, 4);
    int cy = dlg::Scale(item.cy, base.cy, 8);
    // The style is forced to a child whatever the template says, because only for a child does the
    // menu argument carry the control id.
    CreateWindow(item.className, text.c_str(), (item.style | WS_CHILD) & ~WS_POPUP, x, y, cx, cy,
                 dialog, static_cast<HMENU>(item.id), instance, nullptr);
  }
}

}  // namespace

namespace dlg {

void CentreOnOwner(HWND dialog, HWND owner) {
  RECT r;
  GetWindowRect(dialog, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT around = area;
  // A hidden or minimized owner gives no useful place, so the screen is used instead.
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
  int x = around.left + (around.right - around.left - w) / 2;
  int y = around.top + (around.bottom - around.top - h) / 2;
  if (x + w > area.right) x = area.right - w;
  if (y + h > area.bottom) y = area.bottom - h;
  // Left and top are clamped last, so a dialog larger than the screen keeps its top left corner
  // visible: 700 wide on 640 goes from -30 to -60, then to 0.
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  SetWindowPos(dialog, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns 0 for a null template, a child without a valid parent, a failed creation, or a dialog
// destroyed while it is being set up.
HWND Create(HINSTANCE instance, const DialogTemplate* tmpl, HWND parent, DialogProcPtr proc,
            LPARAM initParam, bool modal) {
  if (!tmpl) return 0;
  const DialogTemplate& t = *tmpl;
  bool child = (t.style & WS_CHILD) != 0;
  if (child && !IsWindow(parent)) return 0;

  HFONT font = (t.style & DS_SETFONT) ? CreateDialogFont(t) : 0;
  SIZE base = FontBaseUnits(font);

  // The dialog stays hidden until WM_INITDIALOG is done; the template's own WS_VISIBLE is tested
  // again at the end.
  DWORD style = t.style & ~WS_VISIBLE;
  int x = Scale(t.x, base.cx, 4);
  int y = Scale(t.y, base.cy, 8);
  int w = Scale(t.cx, base.cx, 4);
  int h = Scale(t.cy, base.cy, 8);
  HMENU menu = 0;
  HWND owner = 0;
  bool centre = false;
  if (child) {
    int frame = FrameWidth(style);
    w += 2 * frame;
    h += 2 * frame;
  } else {
    owner = TopLevelAncestor(parent);
    if (t.menu) {
      menu = LoadMenu(instance, t.menu);
      if (menu) h += GetSystemMetrics(SM_CYMENU);
    }
    // Both coordinates zero, or an x of -32768, mean centring, even with DS_ABSALIGN.
    centre = (t.x == 0 && t.y == 0) || t.x == static_cast<short>(0x8000);
    if (!centre) {
      // Template positions count from the owner's client area unless DS_ABSALIGN.
      POINT origin{0, 0};
      if (owner && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &origin);
      x += origin.x;
      y += origin.y;
    }
  }

  std::string caption = t.caption ? AnsiFromUtf8(t.caption) : std::string();
  LPCSTR className = t.className ? t.className : kClassName;
  HWND dialog = CreateWindow(className, caption.c_str(), style, x, y, w, h, child ? parent : owner,
                             child ? 0 : menu, instance, nullptr);
  if (!dialog) {
    // No window took over the font or the menu, so both are released here.
    if (font) DeleteObject(font);
    if (menu) DestroyMenu(menu);
    return 0;
  }
  {
    // The reference is kept to this block because the messages sent below can destroy the dialog
    // and its state.
    DialogState& s = Ensure(dialog);
    s.font = font;
    s.ownsFont = font != 0;
    s.base = base;
    s.modal = modal;
    s.owner = owner;
  }
  // Set after creation, so creation messages pass without the dialog procedure, but before
  // WM_SETFONT, so that it can see that one.
  SetWindowLong(dialog, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (font) SendMessage(dialog, WM_SETFONT, font, FALSE);

  CreateControls(dialog, instance, t, base);
  // Controls can notify the dialog procedure while they are created, and it may destroy the
  // dialog.
  if (!IsWindow(dialog)) return 0;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (font) SendMessage(c, WM_SETFONT, font, FALSE);
    // The first match wins; a defId of 0 counts as not yet set.
    if (!Ensure(dialog).defId && PushKind(c) == 2) Ensure(dialog).defId = GetDlgCtrlID(c);
  }
  if (centre) CentreOnOwner(dialog, owner);

  HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
  LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, first, initParam);
  if (!IsWindow(dialog)) return 0;
  HWND target = 0;
  if (setFocus) {
    // Asked again, since WM_INITDIALOG may have hidden, disabled or added controls.
    target = GetNextDlgTabItem(dialog, 0, FALSE);
    if (target) Ensure(dialog).savedFocus = target;
  } else {
    // The dialog procedure placed the focus itself.
    HWND focus = GetFocus();
    if (IsDescendant(dialog, focus) && focus != dialog) Ensure(dialog).savedFocus = focus;
  }
  if (modal) return dialog;

  if (t.style & WS_VISIBLE) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    if (!IsWindow(dialog)) return 0;
  }
  if (target && IsWindow(target)) SetFocusTo(dialog, target);
  return dialog;
}

int RunModal(HWND dialog) {
  DialogState* s = Find(dialog);
  if (!s) return -1;
  HWND owner = s->owner;
  // Remembered so that an owner already disabled by someone else is not enabled when this dialog
  // closes.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  s->ownerWasEnabled = ownerWasEnabled;
  bool idleMessages = !(GetWindowLong(dialog, GWL_STYLE) & DS_NOIDLEMSG);
  if (owner) EnableWindow(owner, FALSE);

  // A dialog ended during WM_INITDIALOG is never shown and goes straight to its result.
  if (!s->ended) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    if (IsWindow(dialog)) {
      // Showing the window sends messages that may end or destroy the dialog, so the earlier
      // pointer is not reused.
      DialogState* now = Find(dialog);
      if (now && !now->ended) {
        HWND focus = GetFocus();
        if (now->savedFocus && IsWindow(now->savedFocus)) {
          if (focus != now->savedFocus) SetFocusTo(dialog, now->savedFocus);
        } else if (!IsDescendant(dialog, focus)) {
          SetFocus(dialog);
        }
      }
    }
    wm::RunModalLoop(
        idleMessages ? owner : 0, dialog, MSGF_DIALOGBOX,
        [dialog] {
          // Captures the handle, not the state pointer, because the dialog can vanish while the
          // loop runs.
          DialogState* st = Find(dialog);
          return !st || st->ended || !IsWindow(dialog);
        },
        [dialog](MSG& m) { return IsDialogMessage(dialog, &m) != 0; });
  }

  s = Find(dialog);
  // A dialog destroyed without EndDialog counts as cancelled.
  int result = s && s->ended ? s->result : IDCANCEL;
  // Must come before DestroyWindow, since a disabled owner would be passed over when the
  // activation moves on. EndDialog has often done it already.
  if (owner && ownerWasEnabled && IsWindow(owner) && !IsWindowEnabled(owner)) {
    EnableWindow(owner, TRUE);
  }
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

}  // namespace dlg

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DialogProcPtr proc) {
  return CreateDialogParam(instance, templateName, parent, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DialogProcPtr proc,
                       LPARAM initParam) {
  return dlg::Create(instance, FindTemplate(instance, templateName), parent, proc, initParam,
                     false);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND parent,
                               DialogProcPtr proc, LPARAM initParam) {
  return dlg::Create(instance, tmpl, parent, proc, initParam, false);
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent, DialogProcPtr proc) {
  return DialogBoxParam(instance, templateName, parent, proc, 0);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DialogProcPtr proc,
                   LPARAM initParam) {
  return DialogBoxIndirectParam(instance, FindTemplate(instance, templateName), parent, proc,
                                initParam);
}

int DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* tmpl, HWND parent,
                           DialogProcPtr proc, LPARAM initParam) {
  HWND dialog = dlg::Create(instance, tmpl, parent, proc, initParam, true);
  // -1 tells the caller that no dialog ran.
  if (!dialog) return -1;
  return dlg::RunModal(dialog);
}

void EndDialog(HWND dialog, int result) {
  dlg::DialogState* s = dlg::Find(dialog);
  if (!s) return;
  bool first = !s->ended;
  s->ended = true;
  // A repeated call still replaces the result, but the steps below run only once.
  s->result = result;
  if (!first) return;
  if (s->modal && s->owner && s->ownerWasEnabled && IsWindow(s->owner)) {
    // The owner is enabled before the dialog hides, so that it takes the activation.
    EnableWindow(s->owner, TRUE);
  }
  ShowWindow(dialog, SW_HIDE);
  PostMessage(dialog, WM_NULL, 0, 0);  // lets a waiting modal loop see the end
}

void MapDialogRect(HWND dialog, RECT* rect) {
  if (!rect) return;
  dlg::DialogState* s = dlg::Find(dialog);
  // A window without dialog state is measured with the default font's units.
  SIZE base = s ? s->base : dlg::FontBaseUnits(0);
  rect->left = dlg::Scale(rect->left, base.cx, 4);
  rect->right = dlg::Scale(rect->right, base.cx, 4);
  rect->top = dlg::Scale(rect->top, base.cy, 8);
  rect->bottom = dlg::Scale(rect->bottom, base.cy, 8);
}

LONG GetDialogBaseUnits() {
  // Measured once, on the first call; a base of 8 by 16 packs as 0x00100008, width in the low
  // word.
  static SIZE base = dlg::FontBaseUnits(0);
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy)));
}
