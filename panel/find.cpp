// Find: the dialog that asks for the pattern, Find next in either direction, and the
// showing of the line found in the lists.
#include "document/find.h"

#include <string>

#include "document/document.h"
#include "document/line_kind.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/gui.h"
#include "support/util.h"

FindSettings LastFind = {"", false, false};

namespace {

constexpr UINT MSG_NOT_FOUND = 330;
constexpr DWORD FIND_HELP_CONTEXT = 1150;
constexpr int PATTERN_LIMIT = 255;  // bytes, in the document's code page

std::string FieldText(HWND field) {
  int length = GetWindowTextLength(field);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowText(field, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

void InitFindDialog(HWND dialog) {
  GuiInitDialog(dialog, -1);
  HWND field = GetDlgItem(dialog, IDC_FIND_PATTERN);
  // The field takes what the document can hold: any character for UTF-8 (and UTF-16).
  SetWindowCodePage(field, DocumentCodePage);
  SendMessage(field, EM_LIMITTEXT, PATTERN_LIMIT, 0);
  std::string shown =
      DocumentCodePage == CP_UTF8 ? LastFind.pattern : AnsiFromUtf8(LastFind.pattern);
  SetWindowText(field, shown.c_str());
  CheckDlgButton(dialog, IDC_FIND_CASE, LastFind.matchCase ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(dialog, IDC_FIND_UP, IDC_FIND_DOWN, LastFind.up ? IDC_FIND_UP : IDC_FIND_DOWN);
  EnableWindow(GetDlgItem(dialog, IDOK), !shown.empty());
  SetFocus(field);
  SendMessage(field, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

void TakeFindSettings(HWND dialog) {
  HWND field = GetDlgItem(dialog, IDC_FIND_PATTERN);
  std::string text = FieldText(field);
  LastFind.pattern = GetWindowCodePage(field) == CP_UTF8 ? text : Utf8FromAnsi(text);
  LastFind.matchCase = IsDlgButtonChecked(dialog, IDC_FIND_CASE) == BST_CHECKED;
  LastFind.up = IsDlgButtonChecked(dialog, IDC_FIND_UP) == BST_CHECKED;
}

// The line the search starts from: the selection of the list the panel's commands act on.
int CurrentLine() {
  if (!CurrentList) return NO_LINE;
  LRESULT selected = SendMessage(CurrentList, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return NO_LINE;
  return LOWORD(SendMessage(CurrentList, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
}

// The item of a list that stands for line index; the items are in file order.
LRESULT ItemOfLine(HWND list, int index) {
  LRESULT low = 0;
  LRESULT high = SendMessage(list, LB_GETCOUNT, 0, 0) - 1;
  while (low <= high) {
    LRESULT middle = low + (high - low) / 2;
    int line = LOWORD(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(middle), 0));
    if (line == index) return middle;
    if (line < index) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return LB_ERR;
}

void SayNotFound(const std::string& utf8Pattern) {
  // The message is in 1251: what it lacks shows as '?'.
  std::string shown = AnsiNameFromUtf8(utf8Pattern);
  for (char& c : shown) {
    if (c == ANSI_NO_FORM) c = '?';
  }
  UtilMessageBox(AppInstance, MainWindow, MSG_NOT_FOUND, APP_CAPTION, MB_OK | MB_ICONINFORMATION, 0,
                 nullptr, shown.c_str());
}

void Find(bool backwards) {
  std::string pattern = LastFind.pattern;
  bool fits = true;
  if (DocumentCodePage != CP_UTF8) {
    pattern = AnsiNameFromUtf8(pattern);
    // A character that 1251 cannot hold stands in none of the document's lines.
    fits = pattern.find(ANSI_NO_FORM) == std::string::npos;
  }
  int found = fits ? FindLine(&Document, DocumentCodePage, pattern.c_str(), LastFind.matchCase,
                              backwards, CurrentLine())
                   : NO_LINE;
  if (found == NO_LINE) {
    SayNotFound(LastFind.pattern);
    return;
  }
  ShowFoundLine(PanelWindow, found);
}

}  // namespace

BOOL CanFind() {
  return PanelWindow && Document.count > 0 && !InPlaceEditor();
}

void FindCommand(WORD id) {
  if (!CanFind()) return;
  bool asked = false;
  if (id == IDM_FIND || LastFind.pattern.empty()) {
    // The dialog leaves the focus, and with it the current list, where it found them.
    HWND focus = GetFocus();
    int answer = DialogBox(AppInstance, MAKEINTRESOURCE(IDD_FIND), MainWindow, FINDDLG);
    if (focus && IsWindow(focus) && IsChild(PanelWindow, focus)) {
      SendMessage(PanelWindow, WM_NEXTDLGCTL, focus, TRUE);
    }
    if (answer != IDOK) return;
    asked = true;
  }
  // Right after the dialog the search goes the way it says.
  bool backwards = LastFind.up != (id == IDM_FINDPREVIOUS && !asked);
  Find(backwards);
}

void ShowFoundLine(HWND panel, int index) {
  LineNode* node = LineListAt(&Document, static_cast<WORD>(index));
  if (!node) return;
  const bool header = IsSectionLine(node->text);
  // Its section: the line itself, or the nearest header above it.
  int headerLine = index;
  for (LineNode* at = node; at && !IsSectionLine(at->text); at = at->prev) --headerLine;
  HWND sections = GetDlgItem(panel, IDC_SECTIONS);
  HWND definitions = GetDlgItem(panel, IDC_DEFS);
  LRESULT section = ItemOfLine(sections, headerLine);
  if (section == LB_ERR) return;  // a list that refused items does not show it
  if (SendMessage(sections, LB_GETCURSEL, 0, 0) != section || ShownSection != section) {
    SendMessage(sections, LB_SETCURSEL, static_cast<WPARAM>(section), 0);
    FillDefinitionsList(panel);
  }
  HWND target = sections;
  if (!header) {
    LRESULT item = ItemOfLine(definitions, index);
    if (item == LB_ERR) return;
    SendMessage(definitions, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
    target = definitions;
  }
  // Through the dialog manager, so that the panel gives it the focus back after a box.
  SendMessage(panel, WM_NEXTDLGCTL, target, TRUE);
  if (CurrentList != target) {
    CurrentList = target;
    MarkCurrentList(panel);
  }
  UpdatePanelButtons(panel);
}

BOOL FINDDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitFindDialog(dialog);
      return FALSE;  // the focus is in the field already
    case WM_ACTIVATE:
      if (wParam) UtilHelpSetContext(IDD_FIND, FIND_HELP_CONTEXT);
      return FALSE;
    case WM_CTLCOLOR:
      return static_cast<BOOL>(GuiCtlColor(message, static_cast<HDC>(wParam), lParam));
    case WM_NCPAINT:
    case WM_NCACTIVATE:
      SetWindowLong(dialog, DWL_MSGRESULT, GuiNcPaint(dialog, message, wParam, lParam));
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_FIND_PATTERN:
          if (HIWORD(lParam) == EN_CHANGE) {
            HWND field = GetDlgItem(dialog, IDC_FIND_PATTERN);
            EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLength(field) > 0);
          }
          return TRUE;
        case IDOK:
          if (GetWindowTextLength(GetDlgItem(dialog, IDC_FIND_PATTERN)) == 0) return TRUE;
          TakeFindSettings(dialog);
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case IDC_FIND_HELP:
          UtilHelpContext(dialog, IDD_FIND);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}
