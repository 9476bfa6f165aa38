// Adding, deleting and commenting lines, keeping both lists' item data in step with the
// document.
#include <cstring>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/line_kind.h"
#include "document/line_list.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/krnl.h"
#include "support/util.h"

namespace {

// Adds, deletes and comments out lines in the document and the two list boxes together, acting on
// the selection in CurrentList. Items carry their line's document index as item data, so adding or
// removing a line means shifting the indexes of the items after it with Renumber. Changing a
// line's text goes through ReplaceLineText and leaves the indexes alone.
WORD ItemIndex(HWND list, LRESULT item) {
  return LOWORD(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
}

// Adds delta to the item data of the items from first to the end.
void Renumber(HWND list, LRESULT first, int delta) {
  LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = first; i < count; ++i) {
    WORD index = static_cast<WORD>(ItemIndex(list, i) + delta);
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), MAKELPARAM(index, 0));
  }
}

bool Confirm(UINT id) {
  return UtilMessageBox(AppInstance, MainWindow, id, APP_CAPTION, MB_OKCANCEL | MB_ICONQUESTION, 0,
                        nullptr) == IDOK;
}

void DeleteEntry(HWND list, LRESULT item) {
  LineNode* node = LineListAt(&Document, ItemIndex(list, item));
  if (node) {
    HistoryRemoved(ItemIndex(list, item), node->text);
    LineListReleaseText(&Document, node);
    LineListRemove(&Document, node);
  }
  SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(item), 0);
  SetDocumentModified();
}

// A line of a value over several lines with its comment state turned round: only the mark
// comes or goes, so that the indentation that makes it part of the value stays.
std::string ToggledContinuation(LPCSTR text, bool disabling) {
  if (disabling) return std::string(1, DocumentCommentMark) + text;
  LPCSTR mark = KrnlSkipBlanks(text);
  return IsCommentMark(*mark) ? std::string(mark + 1) : std::string(text);
}

// The items after item that continue its value.
LRESULT ContinuationsAfter(const std::vector<bool>& continues, LRESULT item) {
  LRESULT count = 0;
  while (static_cast<size_t>(item + 1 + count) < continues.size() &&
         continues[static_cast<size_t>(item + 1 + count)]) {
    ++count;
  }
  return count;
}

bool Continues(const std::vector<bool>& continues, LRESULT item) {
  return item >= 0 && static_cast<size_t>(item) < continues.size() &&
         continues[static_cast<size_t>(item)];
}

// The text of a line with its comment state turned round: disabled with the file's own
// mark, enabled by taking away whichever mark the comment starts with.
std::string Toggled(LPCSTR text, bool disabling) {
  if (disabling) return std::string(1, DocumentCommentMark) + text;
  LPCSTR mark = KrnlSkipBlanks(text);
  if (!IsCommentMark(*mark)) return text;
  return KrnlSkipBlanks(mark + 1);
}

// An empty line before node; false when there is no storage for it (the layout is then
// only not as nice).
bool InsertEmptyLine(LineNode* node) {
  char* storage = nullptr;
  if (LineListAllocText(&Document, 0, &storage)) return false;
  storage[0] = '\0';
  LineNode* added = LineListInsertBefore(&Document, node, storage);
  if (!added) return false;
  WORD index = 0;
  for (LineNode* before = added->prev; before; before = before->prev) ++index;
  HistoryInserted(index, storage);
  return true;
}

// The empty lines (nothing but blanks, no comment) of a Linux file that stand right before
// line index and belong to the lines shown, at most shown of them; 0 in a Windows file.
WORD EmptyLinesBefore(WORD index, LRESULT shown) {
  if (DocumentHabits != HABITS_LINUX || shown <= 0) return 0;
  LineNode* node = index < Document.count ? LineListAt(&Document, index) : Document.tail;
  if (node && index < Document.count) node = node->prev;
  WORD count = 0;
  for (; node && count < shown && ClassifyLine(node->text) == LINE_BLANK; node = node->prev)
    ++count;
  return count;
}

}  // namespace

UINT AddLine(HWND panel, LPCSTR text) {
  HWND sections = GetDlgItem(panel, IDC_SECTIONS);
  bool inSections = CurrentList == sections;
  LRESULT selected = SendMessage(CurrentList, LB_GETCURSEL, 0, 0);
  WORD index = Document.count;
  WPARAM position = selected != LB_ERR ? static_cast<WPARAM>(selected) : static_cast<WPARAM>(-1);
  if (selected != LB_ERR) {
    index = ItemIndex(CurrentList, selected);
  } else if (!inSections) {
    LRESULT header = SendMessage(sections, LB_GETCURSEL, 0, 0);
    if (header == LB_ERR) header = 0;
    if (header + 1 < SendMessage(sections, LB_GETCOUNT, 0, 0)) {
      index = ItemIndex(sections, header + 1);
    }
    // In a Linux file the empty lines that part a section from the next stay at its end.
    WORD before = EmptyLinesBefore(index, SendMessage(CurrentList, LB_GETCOUNT, 0, 0));
    if (before > 0) {
      index = static_cast<WORD>(index - before);
      position = static_cast<WPARAM>(SendMessage(CurrentList, LB_GETCOUNT, 0, 0) - before);
    }
  }

  std::string line;
  if (inSections) {
    line = std::string("[") + (text ? text : "") + "]";
  } else if (text) {
    line = std::string(text) + "=";
  } else if (selected != LB_ERR && Continues(ShownContinuations(panel), selected)) {
    // Added on a line of a value over several lines: more of the same value, as deep.
    LineNode* at = LineListAt(&Document, index);
    LPCSTR from = at ? at->text : "";
    line.assign(from, static_cast<size_t>(KrnlSkipBlanks(from) - from));
  }
  char* storage = nullptr;
  size_t room = text ? std::strlen(text) + 3 : 40;
  if (room < line.size()) room = line.size();
  // No line of a file the program can open is longer.
  if (line.size() > 0xFFFF) return 204;
  if (room > 0xFFFF) room = 0xFFFF;
  UINT result = LineListAllocText(&Document, static_cast<WORD>(room), &storage);
  if (result) return result;
  std::memcpy(storage, line.c_str(), line.size() + 1);

  LineNode* node = index < Document.count
                       ? LineListInsertBefore(&Document, LineListAt(&Document, index), storage)
                       : LineListAppend(&Document, storage);
  if (!node) return 204;

  LRESULT item =
      SendMessage(CurrentList, LB_INSERTSTRING, position, reinterpret_cast<LPARAM>(storage));
  if (item == LB_ERR || item == LB_ERRSPACE) {
    // The list and the document must agree: take the line out again.
    LineListReleaseText(&Document, node);
    LineListRemove(&Document, node);
    return 201;
  }
  HistoryBeginStep(inSections);
  HistoryInserted(index, storage);
  SendMessage(CurrentList, LB_SETITEMDATA, static_cast<WPARAM>(item), MAKELPARAM(index, 0));
  SendMessage(CurrentList, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
  Renumber(CurrentList, item + 1, 1);
  if (inSections) {
    FillDefinitionsList(panel);
  } else {
    Renumber(sections, SendMessage(sections, LB_GETCURSEL, 0, 0) + 1, 1);
  }
  if (text) SetDocumentModified();
  if (text && inSections) SpaceOutSection(panel, static_cast<WORD>(item));
  if (!(text && inSections)) {
    BeginEdit(panel);
    // The edit that fills the new line belongs to the same step.
    if (InPlaceEditor()) HistoryHoldStep();
  }
  HistoryEndStep();
  return 0;
}

void SpaceOutSection(HWND panel, WORD item) {
  if (DocumentHabits != HABITS_LINUX) return;
  HWND sections = GetDlgItem(panel, IDC_SECTIONS);
  LineNode* header = LineListAt(&Document, ItemIndex(sections, item));
  if (!header) return;
  LineNode* last = header;
  while (last->next && !IsSectionLine(last->next->text)) last = last->next;
  bool spaced = false;
  if (last->next && !(ClassifyLine(last->text) & LINE_BLANK) && InsertEmptyLine(last->next)) {
    Renumber(sections, item + 1, 1);
    spaced = true;
  }
  if (header->prev && !(ClassifyLine(header->prev->text) & LINE_BLANK) && InsertEmptyLine(header)) {
    Renumber(sections, item, 1);
    spaced = true;
  }
  if (!spaced) return;
  SetDocumentModified();
  FillDefinitionsList(panel);
}

void DeleteLine(HWND panel, WORD mode) {
  LRESULT selected = SendMessage(CurrentList, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  HWND sections = GetDlgItem(panel, IDC_SECTIONS);
  HWND definitions = GetDlgItem(panel, IDC_DEFS);
  LRESULT sectionSelected = SendMessage(sections, LB_GETCURSEL, 0, 0);

  if (CurrentList == sections) {
    if (!Confirm(mode == 2 ? 306 : 215)) return;
    HistoryBeginStep(true);
    LRESULT lines = SendMessage(definitions, LB_GETCOUNT, 0, 0);
    for (LRESULT k = lines - 1; k >= 0; --k) DeleteEntry(definitions, k);
    DeleteEntry(sections, sectionSelected);
    Renumber(sections, sectionSelected, -static_cast<int>(lines + 1));
    SendMessage(sections, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    HistoryEndStep();
  } else {
    // A definition goes with the lines that continue its value; such a line goes alone.
    const std::vector<bool> continues = ShownContinuations(panel);
    LRESULT lines = 1;
    LineNode* node = LineListAt(&Document, ItemIndex(definitions, selected));
    if (!Continues(continues, selected) && node && (ClassifyLine(node->text) & LINE_DEFINITION)) {
      lines += ContinuationsAfter(continues, selected);
    }
    HistoryBeginStep(false);
    for (LRESULT k = selected + lines - 1; k >= selected; --k) DeleteEntry(definitions, k);
    HistoryEndStep();
    Renumber(definitions, selected, -static_cast<int>(lines));
    LRESULT count = SendMessage(definitions, LB_GETCOUNT, 0, 0);
    if (count > 0) {
      SendMessage(definitions, LB_SETCURSEL,
                  static_cast<WPARAM>(selected < count ? selected : count - 1), 0);
    }
    Renumber(sections, sectionSelected + 1, -static_cast<int>(lines));
  }
  UpdatePanelButtons(panel);
}

void ToggleComment(HWND panel) {
  LRESULT selected = SendMessage(CurrentList, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  SendMessage(CurrentList, WM_SETREDRAW, FALSE, 0);
  LineNode* node = LineListAt(&Document, ItemIndex(CurrentList, selected));
  if (!node) {
    SendMessage(CurrentList, WM_SETREDRAW, TRUE, 0);
    return;
  }
  WORD kind = ClassifyLine(node->text);
  bool disabling = !(kind & LINE_COMMENT);
  std::string text = Toggled(node->text, disabling);
  HWND definitions = GetDlgItem(panel, IDC_DEFS);

  if (CurrentList == definitions) {
    const std::vector<bool> continues = ShownContinuations(panel);
    // A definition and the lines of its value are toggled in one step.
    HistoryBeginStep(false);
    if (Continues(continues, selected)) {
      // A line of a value over several lines is disabled or enabled alone.
      ReplaceLineText(CurrentList, static_cast<WORD>(selected),
                      ToggledContinuation(node->text, disabling).c_str(), TRUE);
    } else if (kind & LINE_DEFINITION) {
      // The lines that continue its value go with it.
      LRESULT more = ContinuationsAfter(continues, selected);
      for (LRESULT k = selected + 1; k <= selected + more; ++k) {
        LineNode* line = LineListAt(&Document, ItemIndex(definitions, k));
        if (line) {
          ReplaceLineText(definitions, static_cast<WORD>(k),
                          ToggledContinuation(line->text, disabling).c_str(), FALSE);
        }
      }
      ReplaceLineText(CurrentList, static_cast<WORD>(selected), text.c_str(), TRUE);
    } else {
      SendMessage(CurrentList, WM_SETREDRAW, TRUE, 0);
      UtilMessageBox(AppInstance, MainWindow, 213, APP_CAPTION, MB_ICONHAND, 0, nullptr);
    }
    HistoryEndStep();
    return;
  }

  if (!Confirm(disabling ? 214 : 217)) {
    SendMessage(CurrentList, WM_SETREDRAW, TRUE, 0);
    return;
  }
  HistoryBeginStep(true);
  // Read before anything changes: the lines that continue a value keep their place in it.
  const std::vector<bool> continues = ShownContinuations(panel);
  ReplaceLineText(CurrentList, static_cast<WORD>(selected), text.c_str(), TRUE);
  SendMessage(definitions, WM_SETREDRAW, FALSE, 0);
  LRESULT count = SendMessage(definitions, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LineNode* line = LineListAt(&Document, ItemIndex(definitions, i));
    if (!line) continue;
    if (Continues(continues, i)) {
      ReplaceLineText(definitions, static_cast<WORD>(i),
                      ToggledContinuation(line->text, disabling).c_str(), FALSE);
      continue;
    }
    WORD lineKind = ClassifyLine(line->text);
    bool change = disabling
                      ? !(lineKind & LINE_COMMENT)
                      : (lineKind & LINE_COMMENT) && (lineKind & (LINE_DEFINITION | LINE_BLANK));
    if (change) {
      ReplaceLineText(definitions, static_cast<WORD>(i), Toggled(line->text, disabling).c_str(),
                      FALSE);
    }
  }
  HistoryEndStep();
  SendMessage(definitions, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(definitions, nullptr, TRUE);
}
