// The main window: its procedure, the command dispatcher, menu states and the layout of
// the button bar and the file panel.
#include "document/document.h"
#include "document/history.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/gui.h"
#include "support/krnl.h"
#include "support/util.h"

namespace {

constexpr char HELP_FILE[] = "wrenfold.hlp";

// The close path shared by WM_CLOSE and WM_ENDSESSION.
void CloseMainWindow(HWND window) {
  if (!QuerySave()) return;
  SaveWindowSettings(window);
  UtilHelpRelease(window);
  WinHelp(window, nullptr, HELP_QUIT, 0);
  DestroyWindow(window);
}

void ReleaseWindowResources() {
  if (ClassIcon) DestroyIcon(ClassIcon);
  ClassIcon = 0;
  for (int i = 0; i < 6; ++i) {
    if (ButtonPictures[i]) DeleteObject(ButtonPictures[i]);
    if (ButtonMasks[i]) DeleteObject(ButtonMasks[i]);
    ButtonPictures[i] = ButtonMasks[i] = 0;
  }
}

void OpenInWindowsDirectory(HWND window, LPCSTR name) {
  if (!QuerySave()) return;
  // Named as a command line names a file, so that the file shown stays named while the
  // new one is not opened after all.
  char line[sizeof CurrentPath + 3] = "-- ";
  GetWindowsDirectory(line + 3, sizeof CurrentPath);
  KrnlAppendPath(line + 3, name);
  OpenDocument(window, line, FALSE);
}

void Gray(HMENU popup, WORD id, bool gray) {
  EnableMenuItem(popup, id, MF_BYCOMMAND | (gray ? MF_GRAYED : MF_ENABLED));
}

void LimitTracking(MINMAXINFO* info) {
  info->ptMinTrackSize.x = 2 * GetSystemMetrics(SM_CXFRAME) + 320;
  info->ptMinTrackSize.y = 330;
  if (info->ptMaxSize.x > 640) info->ptMaxSize.x = 640;
  if (info->ptMaxSize.y > 960) info->ptMaxSize.y = 960;
}

}  // namespace

UINT MainCommand(HWND window, WORD id, WORD code, HWND control) {
  if (control && control == ButtonBarWindow && code != BBN_PRESSED) return 0;
  UINT result = 0;
  switch (id) {
    case IDM_EXIT:
      SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case IDM_ABOUT:
      ShowAbout();
      break;
    case IDM_EDITTEXT:
      result = EditAsText();
      break;
    case IDM_TUNER:
      StartTuner();
      break;
    case IDM_ADVISOR:
      if (!InPlaceEditor() || FinishEdit(PanelWindow, 0)) AdvisorLookup();
      break;
    case IDM_RESTART:
      RestartWindows(window);
      break;
    case IDM_COMPARE:
      StartCompare();
      break;
    case IDM_HELP:
      UtilHelpContext(window, IDD_PANEL);
      break;
    case IDM_SAVE:
      // The bar's button, pressed while a line is being edited, saves the line as typed.
      if (!InPlaceEditor() || FinishEdit(PanelWindow, 0)) result = SaveDocument();
      break;
    case IDM_SAVEAS:
      result = SaveDocumentAs();
      break;
    case IDM_REVERT:
      RevertDocument();
      break;
    case IDM_UNDO:
      // Inside the editor it is the edit field's own undo.
      if (InPlaceEditor()) {
        EditCommand(id);
      } else if (PanelWindow) {
        UndoChange(PanelWindow, FALSE);
      }
      break;
    case IDM_REDO:
      if (!InPlaceEditor() && PanelWindow) UndoChange(PanelWindow, TRUE);
      break;
    case IDM_CUT:
    case IDM_COPY:
    case IDM_PASTE:
    case IDM_DELETE:
      EditCommand(id);
      break;
    case IDM_FIND:
    case IDM_FINDNEXT:
    case IDM_FINDPREVIOUS:
      FindCommand(id);
      break;
    case IDM_OPENWIN:
      OpenInWindowsDirectory(window, "win.ini");
      break;
    case IDM_OPENSYSTEM:
      OpenInWindowsDirectory(window, "system.ini");
      break;
    case IDM_OPEN:
      if (QuerySave()) OpenDocument(window, nullptr, TRUE);
      break;
    case IDM_RECENT_FIRST:
    case IDM_RECENT_FIRST + 1:
    case IDM_RECENT_FIRST + 2:
    case IDM_RECENT_FIRST + 3:
      OpenRecentFile(window, id - IDM_RECENT_FIRST);
      break;
    case IDM_OPTIONS:
      // Its key, Ctrl+C, is Copy while an edit is open, as the Edit menu says.
      if (code == 1 && InPlaceEditor()) {
        EditCommand(IDM_COPY);
        break;
      }
      OptionsDialog(0, 0);
      break;
    case IDM_HELPHOWTO:
    case IDM_HELPSEARCH:
      UtilHelpCommand(window, id);
      break;
    case IDM_HELPCONTENTS:
      UtilHelpTopic(HELP_FILE, 1140);
      break;
    case IDM_HELPEXPRESS:
      UtilHelpTopic(HELP_FILE, 1135);
      break;
    default:
      break;
  }
  // A declined overwrite has been answered already: nothing more to show.
  return result == SAVE_DECLINED ? 0 : result;
}

void UpdateMenuState(HMENU popup) {
  HWND editor = InPlaceEditor();
  UINT first = GetMenuItemID(popup, 0);
  if (first == IDM_UNDO) {
    Gray(popup, IDM_FIND, !CanFind());
    Gray(popup, IDM_FINDNEXT, !CanFind());
    bool hasSelection = false;
    if (editor) {
      LRESULT selection = SendMessage(editor, EM_GETSEL, 0, 0);
      hasSelection = LOWORD(selection) != HIWORD(selection);
    }
    Gray(popup, IDM_CUT, !hasSelection);
    Gray(popup, IDM_COPY, !hasSelection);
    Gray(popup, IDM_DELETE, !(editor && GetWindowTextLength(editor) > 0));
    Gray(popup, IDM_PASTE, !(editor && IsClipboardFormatAvailable(CF_TEXT)));
    Gray(popup, IDM_UNDO,
         editor ? !LOWORD(SendMessage(editor, EM_CANUNDO, 0, 0))
                : !HistoryCanUndo());
    Gray(popup, IDM_REDO, editor != 0 || !HistoryCanRedo());
  } else if (first == IDM_OPENWIN) {
    for (WORD id : {IDM_OPENWIN, IDM_OPENSYSTEM, IDM_OPEN, IDM_SAVEAS, IDM_EXIT}) {
      Gray(popup, id, editor != 0);
    }
    for (int i = 0; i < RECENT_FILE_COUNT; ++i) {
      Gray(popup, static_cast<WORD>(IDM_RECENT_FIRST + i), editor != 0);
    }
    Gray(popup, IDM_SAVE, editor != 0 || !DocumentModified);
    // After a failed load, Revert is the way to try the same file again.
    Gray(popup, IDM_REVERT, editor != 0 || (!DocumentModified && DocumentLoaded));
  }
}

void LayoutMainWindow() {
  if (!MainWindow || !ButtonBarWindow || !PanelWindow) return;
  ShowWindow(ButtonBarWindow, BtnBarSettings.shown ? SW_SHOW : SW_HIDE);
  RECT client;
  GetClientRect(MainWindow, &client);
  int r = client.right;
  int b = client.bottom;
  int bw = ButtonSize.cx;
  int bh = ButtonSize.cy;
  if (!BtnBarSettings.shown) {
    MoveWindow(PanelWindow, 0, 0, r, b, FALSE);
  } else {
    switch (BtnBarSettings.position) {
      case 1:
        MoveWindow(ButtonBarWindow, 0, 0, r, bh + 2, FALSE);
        MoveWindow(PanelWindow, 0, bh + 2, r, b - bh - 2, FALSE);
        break;
      case 2:
        MoveWindow(ButtonBarWindow, 0, 0, bw + 2, b, FALSE);
        MoveWindow(PanelWindow, bw + 2, 0, r - bw - 2, b, FALSE);
        break;
      case 3:
        MoveWindow(PanelWindow, 0, 0, r - bw - 2, b, FALSE);
        MoveWindow(ButtonBarWindow, r - bw - 2, 0, bw + 2, b, FALSE);
        break;
      case 4:
        MoveWindow(ButtonBarWindow, 0, b - bh - 2, r, bh + 2, FALSE);
        MoveWindow(PanelWindow, 0, 0, r, b - bh - 2, FALSE);
        break;
      default:
        break;
    }
  }
  InvalidateRect(MainWindow, nullptr, TRUE);
  InvalidateRect(ButtonBarWindow, nullptr, TRUE);
  InvalidateRect(PanelWindow, nullptr, TRUE);
}

LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == HelpMessageId && HelpMessageId) {
    UtilHelpContext(window, CommonDialogHelpContext);
    return 0;
  }
  switch (message) {
    case WM_DESTROY:
      ReleaseWindowResources();
      PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      LayoutMainWindow();
      return 0;
    case WM_TIMER:
      if (wParam == RECENT_FILES_TIMER) ShareRecentFiles();
      return 0;
    case WM_SETFOCUS:
      if (PanelWindow) SetFocus(PanelWindow);
      return 0;
    case WM_CLOSE:
      CloseMainWindow(window);
      return 0;
    case WM_SYSCOLORCHANGE:
      GuiColorsChanged();
      GuiBitmapsChanged();
      return 0;
    case WM_QUERYENDSESSION:
      // The save question comes now, while the end of the session can still be refused:
      // once WM_ENDSESSION arrives the session ends whatever the answer.
      return QuerySave();
    case WM_ENDSESSION:
      if (wParam) CloseMainWindow(window);
      return 0;
    case WM_ACTIVATEAPP:
      if (wParam) UtilHelpActivate(window, HELP_FILE);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_GETMINMAXINFO:
      LimitTracking(reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_COMMAND: {
      UINT result = MainCommand(window, wParam, HIWORD(lParam), LOWORD(lParam));
      if (result) ShowError(window, result);
      return 0;
    }
    case WM_DROPFILES:
      OpenDroppedFile(window, static_cast<HDROP>(wParam));
      return 0;
    case WM_INITMENUPOPUP:
      UpdateMenuState(static_cast<HMENU>(wParam));
      return 0;
    case WM_MENUSELECT:
    case WM_ENTERIDLE:
      UtilMenuHelp(window, message, wParam, lParam);
      return DefWindowProc(window, message, wParam, lParam);
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}
