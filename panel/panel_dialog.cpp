// The file panel: a modeless child dialog with the sections list, the definitions list and
// the column of editing buttons.
#include "document/document.h"
#include "document/line_list.h"
#include "document/sort.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/gui.h"
#include "support/util.h"

// Handles the panel's messages, lays out its controls and passes button commands to the editing,
// line and sort operations. Commands run through PanelCommand, and those from either list go on to
// ListNotification, which tries to close an open edit before it acts on a new selection or a
// change of list. CurrentList and EditedItem are shared with the other panel code and locate the
// in-place editor. InitPanel sets CurrentList for them; WM_DESTROY clears it together with the
// document.
HWND PanelWindow;
HWND CurrentList;
WORD EditedItem;
WindowProcPtr SavedListProc;

namespace {

constexpr int PanelButtonOrder[6] = {IDC_EDIT, IDC_ADD, IDC_DELETE, IDC_TOGGLE, IDC_SORT, IDC_HELP};

void SetButtonText(HWND panel, int id, UINT stringId) {
  LoadString(AppInstance, stringId, ScratchText, sizeof ScratchText);
  SetDlgItemText(panel, id, ScratchText);
}

// Both lists get double clicks, the list procedure, and clipping around the editor.
void PrepareList(HWND list, bool keepProcedure) {
  // Without this class style windows get no double click messages, and LBN_DBLCLK could not open
  // the editor.
  SetClassWord(list, GCW_STYLE, static_cast<WORD>(GetClassWord(list, GCW_STYLE) | CS_DBLCLKS));
  // The shared list procedure forwards to the single SavedListProc for both lists, so just one of
  // the two calls keeps the previous procedure.
  LONG_PTR previous =
      SetWindowLong(list, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&INIFILELISTWNDPROC));
  if (keepProcedure) SavedListProc = reinterpret_cast<WindowProcPtr>(previous);
  SetWindowLong(list, GWL_STYLE, GetWindowLong(list, GWL_STYLE) | WS_CLIPCHILDREN);
}

void ShowResult(HWND panel, UINT result) {
  // A "%s" in a message takes the current path.
  if (result)
    UtilMessageBox(AppInstance, panel, result, APP_CAPTION, MB_ICONHAND, 0, nullptr, CurrentPath);
}

void ListNotification(HWND panel, int id, WORD code, HWND list) {
  switch (code) {
    case LBN_SELCHANGE:
      // Zero means that the edit was refused and stays open, so neither the definitions nor the
      // buttons may follow the new selection.
      if (FinishEdit(panel, 0)) {
        if (id == IDC_SECTIONS) FillDefinitionsList(panel);
        UpdatePanelButtons(panel);
      } else {
        // The list has already moved its selection when it notifies. LB_SETCURSEL sends no
        // LBN_SELCHANGE, so putting it back does not come round here again.
        SendMessage(CurrentList, LB_SETCURSEL, EditedItem, 0);
        // A click into the sections list moved its selection while the edit in the other
        // list was refused: it goes back to the section whose lines are on show.
        if (id == IDC_SECTIONS && list != CurrentList) {
          SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(ShownSection), 0);
        }
      }
      break;
    case LBN_DBLCLK:
      BeginEdit(panel);
      break;
    case LBN_SETFOCUS:
      // The edit must close before CurrentList changes, because InPlaceEditor looks for the editor
      // only inside CurrentList.
      if (FinishEdit(panel, 0) && list != CurrentList) {
        CurrentList = list;
        UpdatePanelButtons(panel);
        MarkCurrentList(panel);
      }
      break;
    default:
      break;
  }
}

void PanelCommand(HWND panel, WPARAM id, LPARAM lParam) {
  switch (id) {
    case IDC_SECTIONS:
    case IDC_DEFS:
      // lParam packs the notification code in its high word and the list's handle in its low word.
      ListNotification(panel, id, HIWORD(lParam), LOWORD(lParam));
      break;
    case IDC_EDIT:
      BeginEdit(panel);
      break;
    case IDC_ADD:
      // While an edit is open this button cancels it instead of adding a line; UpdatePanelButtons
      // changes its text to match.
      if (InPlaceEditor()) {
        FinishEdit(panel, 1);
      } else {
        ShowResult(panel, AddLine(panel, nullptr));
      }
      break;
    case IDCANCEL:
      FinishEdit(panel, 1);
      break;
    case IDC_DELETE:
      DeleteLine(panel, 1);
      break;
    case IDC_TOGGLE:
      ToggleComment(panel);
      break;
    case IDC_SORT:
      ShowResult(panel, SortSections(&Document, panel));
      break;
    case IDC_HELP:
      UtilHelpContext(panel, IDD_PANEL);
      break;
    case IDM_OPEN:
      ShowResult(panel, LoadDocument(panel));
      break;
    default:
      break;
  }
}

}  // namespace

HWND CreatePanel(HWND mainWindow) {
  return CreateDialog(AppInstance, MAKEINTRESOURCE(IDD_PANEL), mainWindow, INIFILEDLG);
}

// Returns 0 while there is no current list, so a WM_SIZE or WM_SETFOCUS that comes before
// InitPanel or after WM_DESTROY finds no editor.
HWND InPlaceEditor() {
  return CurrentList ? GetDlgItem(CurrentList, IDC_INPLACE) : 0;
}

void InitPanel(HWND panel) {
  SetButtonText(panel, IDC_EDIT, 222);
  SetButtonText(panel, IDC_TOGGLE, 224);
  GuiInitDialog(panel, -1);
  // Set before MarkCurrentList, which compares it with the definitions list to choose the active
  // label.
  CurrentList = GetDlgItem(panel, IDC_SECTIONS);
  MarkCurrentList(panel);
  HWND sections = GetDlgItem(panel, IDC_SECTIONS);
  PrepareList(sections, true);
  GuiSpeedSearch(sections, 1, SPEEDSEARCHCALLBACKPROC, 0, 0);
  HWND definitions = GetDlgItem(panel, IDC_DEFS);
  PrepareList(definitions, false);
  GuiSpeedSearch(definitions, 1, nullptr, 0, 0);
  PanelWindow = panel;
  ApplyListFont();
  LayoutMainWindow();
}

void LayoutPanel(HWND panel) {
  RECT client;
  GetClientRect(panel, &client);
  int width = client.right;
  int height = client.bottom;

  RECT button = {};
  for (int id : PanelButtonOrder) {
    HWND control = GetDlgItem(panel, id);
    GetWindowRect(control, &button);
    POINT topLeft = {button.left, button.top};
    ScreenToClient(panel, &topLeft);
    int w = button.right - button.left;
    SetWindowPos(control, 0, width - w / 8 - w, topLeft.y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
  }
  // The rectangle is still that of the last button in PanelButtonOrder. With a panel 400 wide,
  // buttons 80 wide and origin.x 10, the buttons start at 310 and the lists are 290 wide, which
  // leaves 10 between them.
  int w = button.right - button.left;
  int h = button.bottom - button.top;

  RECT label;
  GetWindowRect(GetDlgItem(panel, IDC_SECTIONS_LABEL), &label);
  POINT origin = {label.left, label.top};
  ScreenToClient(panel, &origin);

  // A panel smaller than its margins gives no negative sizes to the lists.
  int listWidth = width - w / 4 - w - origin.x;
  // With height 300, origin.y 10 and h 21, each list is 124 high and the gap is 15: sections from
  // 25 to 149, the second label at 155, definitions from 170 to 294.
  int listHeight = (height - origin.y) / 2 - h;
  if (listWidth < 0) listWidth = 0;
  if (listHeight < 0) listHeight = 0;
  int gap = (5 * h) / 7;

  SetWindowPos(GetDlgItem(panel, IDC_SECTIONS), 0, origin.x, origin.y + gap, listWidth, listHeight,
               SWP_NOZORDER);
  SetWindowPos(GetDlgItem(panel, IDC_DEFS_LABEL), 0, origin.x, origin.y + h + listHeight, 0, 0,
               SWP_NOZORDER | SWP_NOSIZE);
  SetWindowPos(GetDlgItem(panel, IDC_DEFS), 0, origin.x, origin.y + h + listHeight + gap, listWidth,
               listHeight, SWP_NOZORDER);

  HWND editor = InPlaceEditor();
  if (editor) {
    RECT item;
    // The rectangle is in the list's client coordinates, which are also those of the editor, its
    // child, so it needs no conversion.
    SendMessage(CurrentList, LB_GETITEMRECT, EditedItem, reinterpret_cast<LPARAM>(&item));
    InflateRect(&item, GetSystemMetrics(SM_CXBORDER), 0);
    // An item 16 high gives an editor 24 high, 4 more at either edge.
    int quarter = (item.bottom - item.top) / 4;
    item.top -= quarter;
    item.bottom += quarter;
    SetWindowPos(editor, 0, item.left, item.top, item.right - item.left, item.bottom - item.top,
                 SWP_NOZORDER);
  }
}

BOOL INIFILEDLG(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitPanel(panel);
      return TRUE;
    case WM_SIZE:
      LayoutPanel(panel);
      return TRUE;
    case WM_COMMAND:
      PanelCommand(panel, wParam, lParam);
      return TRUE;
    case WM_CTLCOLOR: {
      HDC dc = static_cast<HDC>(wParam);
      HBRUSH brush = GuiCtlColor(WM_CTLCOLOR, dc, lParam);
      // Comes after GuiCtlColor, so that this background colour is the one that stays in the
      // device context.
      if (HIWORD(lParam) == CTLCOLOR_LISTBOX) SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      return static_cast<BOOL>(brush);
    }
    case WM_NCPAINT:
    case WM_NCACTIVATE:
      // TRUE only says that the message was handled; its real result travels through
      // DWL_MSGRESULT.
      SetWindowLong(panel, DWL_MSGRESULT, GuiNcPaint(panel, message, wParam, lParam));
      return TRUE;
    case WM_ACTIVATE:
      if (wParam) UtilHelpSetContext(IDD_PANEL, 1100);
      return FALSE;
    case WM_SETFOCUS: {
      HWND editor = InPlaceEditor();
      if (!editor) return FALSE;
      SetFocus(editor);
      return TRUE;
    }
    case WM_DESTROY:
      // Initialised again after the release, so that the global Document is an empty list and
      // holds no freed lines.
      LineListFree(&Document);
      LineListInit(&Document);
      DocumentLoaded = false;
      CurrentList = 0;
      return FALSE;
    default:
      return FALSE;
  }
}
