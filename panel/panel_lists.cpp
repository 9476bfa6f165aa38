// The panel's two lists: filling the definitions list, the button states, the marked label
// and the list procedure that both lists share.
#include <vector>

#include "document/continuation.h"
#include "document/document.h"
#include "document/line_kind.h"
#include "document/line_list.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/gui.h"

namespace {

constexpr int EditLockedButtons[3] = {IDC_TOGGLE, IDC_DELETE, IDC_SORT};

// The lines of the section being shown, gathered for the definitions list; kept, so that
// the next section finds their room made.
std::vector<LBADDITEM> SectionLines;

// The line an item stands for, found through its item data.
LineNode* ItemLine(HWND list, LRESULT item) {
  WORD index = LOWORD(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
  return LineListAt(&Document, index);
}

void SetButtonText(HWND panel, int id, UINT stringId) {
  LoadString(AppInstance, stringId, ScratchText, sizeof ScratchText);
  SetDlgItemText(panel, id, ScratchText);
}

// A button that goes grey while it has the focus hands it on first: to the editor while an
// edit is open, else to the list the buttons act on, so that the keyboard keeps working.
void Enable(HWND panel, int id, bool enable) {
  HWND button = GetDlgItem(panel, id);
  if (!enable && button && GetFocus() == button) {
    HWND editor = InPlaceEditor();
    SetFocus(editor ? editor : CurrentList);
  }
  EnableWindow(button, enable);
}

}  // namespace

LRESULT ShownSection = LB_ERR;

void FillDefinitionsList(HWND panel) {
  HWND definitions = GetDlgItem(panel, IDC_DEFS);
  HWND sections = GetDlgItem(panel, IDC_SECTIONS);
  SendMessage(definitions, WM_SETREDRAW, FALSE, 0);
  SendMessage(definitions, LB_RESETCONTENT, 0, 0);
  LRESULT selected = SendMessage(sections, LB_GETCURSEL, 0, 0);
  ShownSection = selected;
  if (selected != LB_ERR) {
    WORD index = LOWORD(SendMessage(sections, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    LineNode* header = LineListAt(&Document, index);
    SectionLines.clear();
    for (LineNode* node = header ? header->next : nullptr; node; node = node->next) {
      if (IsSectionLine(node->text)) break;
      ++index;
      SectionLines.push_back(LBADDITEM{node->text, static_cast<DWORD>(MAKELONG(index, 0))});
    }
    // One step for all of them; a list that refuses one keeps those before it.
    SendMessage(definitions, LB_ADDSTRINGS, static_cast<WPARAM>(SectionLines.size()),
                reinterpret_cast<LPARAM>(SectionLines.data()));
  }
  SendMessage(definitions, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(definitions, nullptr, TRUE);
}

std::vector<bool> ShownContinuations(HWND panel) {
  HWND definitions = GetDlgItem(panel, IDC_DEFS);
  if (DocumentHabits != HABITS_LINUX || SendMessage(definitions, LB_GETCOUNT, 0, 0) <= 0) return {};
  LineNode* first = ItemLine(definitions, 0);
  std::vector<bool> continues = first ? FindContinuations(first, false) : std::vector<bool>();
  continues.resize(static_cast<size_t>(SendMessage(definitions, LB_GETCOUNT, 0, 0)), false);
  return continues;
}

LRESULT ValueOwnerItem(HWND panel, LRESULT item) {
  if (item < 0) return item;
  const std::vector<bool> continues = ShownContinuations(panel);
  while (item > 0 && static_cast<size_t>(item) < continues.size() &&
         continues[static_cast<size_t>(item)]) {
    --item;
  }
  return item;
}

void UpdatePanelButtons(HWND panel) {
  LRESULT selected = SendMessage(CurrentList, LB_GETCURSEL, 0, 0);
  bool hasSelection = selected != LB_ERR;
  Enable(panel, IDC_EDIT, hasSelection);
  if (InPlaceEditor()) {
    for (int id : EditLockedButtons) Enable(panel, id, false);
    SetButtonText(panel, IDC_ADD, 301);
    return;
  }
  // An empty document, as after a file that did not load, has nothing to put in order.
  Enable(panel, IDC_SORT, Document.count > 0);
  Enable(panel, IDC_DELETE, hasSelection);
  SetButtonText(panel, IDC_ADD, 302);

  WORD kind = 0;
  if (hasSelection) {
    LineNode* node = ItemLine(CurrentList, selected);
    if (node && node->text) kind = ClassifyLine(node->text);
  }
  SetButtonText(panel, IDC_TOGGLE, (kind & LINE_COMMENT) ? 225 : 224);

  HWND sections = GetDlgItem(panel, IDC_SECTIONS);
  if (CurrentList == GetDlgItem(panel, IDC_DEFS)) {
    // A line that continues a value is disabled and enabled alone.
    bool continues = false;
    if (hasSelection && !(kind & LINE_DEFINITION) && DocumentHabits == HABITS_LINUX) {
      continues = ValueOwnerItem(panel, selected) != selected;
    }
    Enable(panel, IDC_TOGGLE, hasSelection && ((kind & LINE_DEFINITION) || continues));
    Enable(panel, IDC_ADD, SendMessage(sections, LB_GETCURSEL, 0, 0) != LB_ERR);
  } else {
    Enable(panel, IDC_TOGGLE, hasSelection);
    Enable(panel, IDC_ADD, true);
  }
}

void MarkCurrentList(HWND panel) {
  if (CurrentList == GetDlgItem(panel, IDC_DEFS)) {
    GuiLabelInactive(panel, IDC_SECTIONS_LABEL);
    GuiLabelActive(panel, IDC_DEFS_LABEL);
  } else {
    GuiLabelInactive(panel, IDC_DEFS_LABEL);
    GuiLabelActive(panel, IDC_SECTIONS_LABEL);
  }
  InvalidateRect(GetDlgItem(panel, IDC_SECTIONS_LABEL), nullptr, TRUE);
  InvalidateRect(GetDlgItem(panel, IDC_DEFS_LABEL), nullptr, TRUE);
}

LRESULT INIFILELISTWNDPROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(list, &client);
      HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
      FillRect(static_cast<HDC>(wParam), &client, brush);
      DeleteObject(brush);
      return 1;
    }
    case WM_CTLCOLOR: {
      HDC dc = static_cast<HDC>(wParam);
      HBRUSH brush = GuiCtlColor(WM_CTLCOLOR, dc, lParam);
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      return brush;
    }
    case WM_KEYDOWN:
      // Insert alone adds, as the button does; with Shift or Ctrl it stays the clipboard's.
      if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 &&
          GetKeyState(VK_MENU) >= 0 && !InPlaceEditor()) {
        HWND panel = GetParent(list);
        HWND add = GetDlgItem(panel, IDC_ADD);
        // No section to add a definition to: the grey button says why nothing happens.
        if (!IsWindowEnabled(add)) {
          MessageBeep(0);
          return 0;
        }
        SendMessage(panel, WM_COMMAND, IDC_ADD, MAKELPARAM(add, BN_CLICKED));
        return 0;
      }
      return CallWindowProc(SavedListProc, list, message, wParam, lParam);
    default:
      return CallWindowProc(SavedListProc, list, message, wParam, lParam);
  }
}
