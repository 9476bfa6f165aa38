// Undo and redo: the document's history changes the line list back or on; the panel shows
// the lists again and takes the user to the place of the change.
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/line_kind.h"
#include "document/line_list.h"
#include "panel/panel.h"
#include "shell/shell.h"

namespace {

constexpr WORD NO_LINE = 0xFFFF;

// The headers of the document, gathered for the sections list; kept, so that the next
// undo finds their room made.
std::vector<LBADDITEM> Headers;

UINT RefillSections(HWND sections) {
  Headers.clear();
  WORD index = 0;
  for (LineNode* node = Document.head; node; node = node->next, ++index) {
    if (IsSectionLine(node->text)) Headers.push_back(LBADDITEM{node->text, index});
  }
  SendMessage(sections, LB_RESETCONTENT, 0, 0);
  LRESULT added = SendMessage(sections, LB_ADDSTRINGS, static_cast<WPARAM>(Headers.size()),
                              reinterpret_cast<LPARAM>(Headers.data()));
  return added == LB_ERR || added == LB_ERRSPACE ? 201 : 0;
}

// The first item whose line is at or after line; LB_ERR when there is none.
LRESULT FirstItemFrom(HWND list, WORD line) {
  LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
  LRESULT low = 0;
  LRESULT high = count;
  while (low < high) {
    LRESULT middle = (low + high) / 2;
    if (LOWORD(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(middle), 0)) < line) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < count ? low : LB_ERR;
}

// The section to select: for a sort, the header selected before it; for a header, the
// header itself (or the one now at the place of a removed one, or the last); for any other
// line, the section that holds it, or held it.
LRESULT SectionFor(HWND sections, const HistoryPlace& place) {
  LRESULT count = SendMessage(sections, LB_GETCOUNT, 0, 0);
  if (count == 0) return LB_ERR;
  if (place.sorted) {
    LRESULT item = place.line == NO_LINE ? LB_ERR : FirstItemFrom(sections, place.line);
    bool exact = item != LB_ERR && LOWORD(SendMessage(sections, LB_GETITEMDATA,
                                                      static_cast<WPARAM>(item), 0)) == place.line;
    return exact ? item : 0;
  }
  LRESULT from = FirstItemFrom(sections, place.line);
  if (place.inSections) return from == LB_ERR ? count - 1 : from;
  // The header before the line.
  LRESULT before = (from == LB_ERR ? count : from) - 1;
  return before < 0 ? 0 : before;
}

void ShowPlace(HWND panel, const HistoryPlace& place) {
  HWND sections = GetDlgItem(panel, IDC_SECTIONS);
  HWND definitions = GetDlgItem(panel, IDC_DEFS);
  SendMessage(sections, WM_SETREDRAW, FALSE, 0);
  UINT result = RefillSections(sections);
  LRESULT section = SectionFor(sections, place);
  SendMessage(sections, LB_SETCURSEL, static_cast<WPARAM>(section), 0);
  FillDefinitionsList(panel);
  SendMessage(sections, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(sections, nullptr, TRUE);

  HWND list = sections;
  if (!place.sorted && !place.inSections) {
    list = definitions;
    LRESULT item = FirstItemFrom(definitions, place.line);
    if (item == LB_ERR) item = SendMessage(definitions, LB_GETCOUNT, 0, 0) - 1;
    if (item >= 0) SendMessage(definitions, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
  }
  CurrentList = list;
  SetFocus(list);
  UpdatePanelButtons(panel);
  MarkCurrentList(panel);
  if (result) ShowError(panel, result);
}

}  // namespace

void UndoChange(HWND panel, BOOL redo) {
  if (InPlaceEditor()) return;
  HistoryPlace place = {};
  UINT result = redo ? HistoryRedo(&Document, &place) : HistoryUndo(&Document, &place);
  if (result == 1) return;  // nothing to undo or redo
  if (result) {
    // The lines stay as they are.
    ShowError(panel, result);
    return;
  }
  ShowPlace(panel, place);
}
