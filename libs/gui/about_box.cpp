// The About box: the program's icon, name, version and copyright, two lines about the
// machine when the caller has them, the program's tag, and OK; in the library's look.
#include <string>

#include "support/gui.h"

namespace {

constexpr DWORD BOX_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD TEXT_STYLE = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
constexpr DWORD ICON_STYLE = WS_CHILD | WS_VISIBLE | SS_ICON;
constexpr DWORD OK_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;

constexpr DialogItemTemplate AboutItems[] = {
    {"STATIC", "", ICON_STYLE, 10, 10, 20, 20, ABOUT_ICON},
    {"STATIC", "", TEXT_STYLE, 40, 10, 160, 10, ABOUT_TITLE},
    {"STATIC", "", TEXT_STYLE, 40, 21, 160, 10, ABOUT_VERSION},
    {"STATIC", "", TEXT_STYLE, 40, 32, 160, 10, ABOUT_COPYRIGHT},
    {"STATIC", "", TEXT_STYLE, 40, 48, 160, 10, ABOUT_SYSTEM1},
    {"STATIC", "", TEXT_STYLE, 40, 59, 160, 18, ABOUT_SYSTEM2},
    {"STATIC", "", TEXT_STYLE, 40, 80, 160, 10, ABOUT_TAG},
    {"BUTTON", "OK", OK_STYLE, 80, 96, 50, 14, IDOK},
};

constexpr DialogTemplate AboutTemplate = {
    BOX_STYLE, 0, 0, 210, 118, nullptr, nullptr, "", 8, "MS Sans Serif",
    static_cast<int>(sizeof AboutItems / sizeof AboutItems[0]), AboutItems,
};

// A line of the box: its text, or hidden when the caller has none.
void SetLine(HWND dialog, int id, LPCSTR text) {
  if (text && *text) {
    SetDlgItemText(dialog, id, text);
  } else {
    ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  }
}

void CentreOnOwner(HWND dialog) {
  RECT box, owner;
  GetWindowRect(dialog, &box);
  HWND parent = GetWindow(dialog, GW_OWNER);
  if (parent) {
    GetWindowRect(parent, &owner);
  } else {
    SetRect(&owner, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  }
  int width = box.right - box.left, height = box.bottom - box.top;
  int x = owner.left + (owner.right - owner.left - width) / 2;
  int y = owner.top + (owner.bottom - owner.top - height) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  MoveWindow(dialog, x, y, width, height, FALSE);
}

void FillBox(HWND dialog, const AboutRecord* record) {
  std::string caption = AnsiFromUtf8("О программе ");
  if (record->title) caption += record->title;
  SetWindowText(dialog, caption.c_str());
  if (record->icon) SendDlgItemMessage(dialog, ABOUT_ICON, STM_SETICON, record->icon, 0);
  SetLine(dialog, ABOUT_TITLE, record->title);
  std::string version;
  if (record->version && *record->version) version = AnsiFromUtf8("Версия ") + record->version;
  SetLine(dialog, ABOUT_VERSION, version.c_str());
  SetLine(dialog, ABOUT_COPYRIGHT, record->copyright);
  SetLine(dialog, ABOUT_SYSTEM1, record->systemInfo1);
  SetLine(dialog, ABOUT_SYSTEM2, record->systemInfo2);
  SetLine(dialog, ABOUT_TAG, record->tag);
}

}  // namespace

BOOL GuiAboutHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      GuiInitDialog(dialog, -1);
      FillBox(dialog, reinterpret_cast<const AboutRecord*>(lParam));
      CentreOnOwner(dialog);
      return TRUE;
    case WM_CTLCOLOR:
      return static_cast<BOOL>(GuiCtlColor(message, static_cast<HDC>(wParam), lParam));
    case WM_NCPAINT:
    case WM_NCACTIVATE:
      SetWindowLong(dialog, DWL_MSGRESULT, GuiNcPaint(dialog, message, wParam, lParam));
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, IDOK);
      return TRUE;
  }
  return FALSE;
}

void GuiAboutBox(const AboutRecord* record) {
  if (!record || record->size < sizeof(AboutRecord)) return;
  DialogProcPtr proc = record->hook ? record->hook : GuiAboutHook;
  DialogBoxIndirectParam(record->instance, &AboutTemplate, record->owner, proc,
                         reinterpret_cast<LPARAM>(record));
}
