// Sorting: a stable sort on the keys gives the order that placing each line before the
// first one of an equal or greater key would give, without the square of a section's
// length.
#include "document/sort.h"

#include <algorithm>
#include <vector>

#include "document/continuation.h"
#include "document/document.h"
#include "document/history.h"
#include "document/line_kind.h"
#include "panel/panel.h"
#include "support/krnl.h"

namespace {

constexpr UINT MSG_NO_MEMORY = 204;
constexpr UINT MSG_LIST_FULL = 201;

struct SortedLine {
  LPCSTR key;
  LPSTR text;
  // The lines that continue its value (a Linux file's value over several lines): they go
  // with it, in their order.
  std::vector<LPSTR> continued;
  // In a Linux file, how deep an active line is indented: a line placed after one less
  // indented would read as more of its value, so deeper lines go first. 0 otherwise.
  int depth = 0;
};

// Keys compare as lstrcmpi compares them, in the document's code page: a text in UTF-8 sorts
// as the same text in 1251 does.
struct KeyBefore {
  UINT codePage;
  bool operator()(const SortedLine& a, const SortedLine& b) const {
    return CompareTextNoCase(codePage, a.key, b.key) < 0;
  }
};

struct Section {
  SortedLine header;
  std::vector<SortedLine> comments;  // pure comments, in their old order
  std::vector<SortedLine> others;    // every other kept line
};

// Of lines with equal keys the later one comes first: reversed, a stable sort keeps that.
void SortSectionLines(Section* section, UINT codePage) {
  std::reverse(section->others.begin(), section->others.end());
  std::stable_sort(section->others.begin(), section->others.end(),
                   [codePage](const SortedLine& a, const SortedLine& b) {
                     if (a.depth != b.depth) return a.depth > b.depth;
                     return KeyBefore{codePage}(a, b);
                   });
}

bool AppendAll(LineList* list, const std::vector<SortedLine>& lines) {
  for (const SortedLine& line : lines) {
    if (!LineListAppend(list, line.text)) return false;
    for (LPSTR text : line.continued) {
      if (!LineListAppend(list, text)) return false;
    }
  }
  return true;
}

}  // namespace

UINT SpaceHeaders(LineList* list) {
  for (LineNode* node = list->head; node; node = node->next) {
    if (!node->prev || !IsSectionLine(node->text) ||
        (ClassifyLine(node->prev->text) & LINE_BLANK)) {
      continue;
    }
    LPSTR empty = nullptr;
    if (UINT result = LineListAllocText(list, 0, &empty)) return result;
    empty[0] = '\0';
    if (!LineListInsertBefore(list, node, empty)) return MSG_NO_MEMORY;
  }
  return 0;
}

LPCSTR SortKey(LPCSTR text) {
  LPCSTR key = KrnlSkipBlanks(text);
  if (ClassifyLine(text) & LINE_COMMENT) key = KrnlSkipBlanks(key + 1);
  return key;
}

UINT SortLineList(LineList* list, UINT codePage) {
  std::vector<SortedLine> lead;  // lines before the first header, kept as they are
  std::vector<Section> sections;
  // Only a Linux file has values over several lines.
  const std::vector<bool> continues =
      DocumentHabits == HABITS_LINUX ? FindContinuations(list->head, true) : std::vector<bool>();
  size_t index = 0;
  for (LineNode* node = list->head; node; node = node->next, ++index) {
    LineKind kind = ClassifyLine(node->text);
    SortedLine line = {SortKey(node->text), node->text, {}, 0};
    if (DocumentHabits == HABITS_LINUX && !(kind & LINE_COMMENT))
      line.depth = LineIndent(node->text);
    if (kind & LINE_SECTION) {
      sections.push_back({line, {}, {}});
    } else if (sections.empty()) {
      lead.push_back(line);
    } else if (index < continues.size() && continues[index] && !sections.back().others.empty()) {
      // The definition it continues is the last line placed in its section.
      sections.back().others.back().continued.push_back(node->text);
    } else if (kind & LINE_BLANK) {
      continue;
    } else if (kind == LINE_COMMENT) {
      sections.back().comments.push_back(line);
    } else {
      sections.back().others.push_back(line);
    }
  }
  std::stable_sort(sections.begin(), sections.end(), [codePage](const Section& a, const Section& b) {
    return KeyBefore{codePage}(a.header, b.header);
  });

  LineList sorted;
  LineListInit(&sorted);
  bool built = AppendAll(&sorted, lead);
  for (Section& section : sections) {
    if (!built) break;
    SortSectionLines(&section, codePage);
    built = LineListAppend(&sorted, section.header.text) && AppendAll(&sorted, section.comments) &&
            AppendAll(&sorted, section.others);
  }
  if (!built) {
    LineListFree(&sorted);
    return MSG_NO_MEMORY;
  }
  // The texts stay where they are; the free-text list is not carried over, so its storage
  // is simply not handed out again.
  sorted.arena = list->arena;
  list->arena = 0;
  LineListFree(list);
  *list = sorted;
  return 0;
}

UINT SortSections(LineList* document, HWND panel) {
  HWND sections = GetDlgItem(panel, IDC_SECTIONS);
  LRESULT shown = SendMessage(sections, LB_GETCURSEL, 0, 0);
  HistoryBeginSort(document, shown == LB_ERR ? 0xFFFF
                                             : LOWORD(SendMessage(sections, LB_GETITEMDATA,
                                                                  static_cast<WPARAM>(shown), 0)));
  UINT result = SortLineList(document, DocumentCodePage);
  if (result) {
    HistoryCancelSort();
    return result;
  }
  // A save of a Linux file adds no empty lines: the sort lays the file out as a save of a
  // Windows file would. Should memory run out half way, the sorted lines are all there. The
  // empty lines it adds are the sort's own, and go with it when it is undone.
  const UINT spaced = DocumentHabits == HABITS_LINUX ? SpaceHeaders(document) : 0;
  HistoryEndSort(document);
  SetDocumentModified();

  SendMessage(sections, WM_SETREDRAW, FALSE, 0);
  SendMessage(sections, LB_RESETCONTENT, 0, 0);
  WORD index = 0;
  for (LineNode* node = document->head; node; node = node->next, ++index) {
    if (!(ClassifyLine(node->text) & LINE_SECTION)) continue;
    LRESULT item = SendMessage(sections, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(node->text));
    if (item == LB_ERR || item == LB_ERRSPACE) {
      result = MSG_LIST_FULL;
      break;
    }
    SendMessage(sections, LB_SETITEMDATA, static_cast<WPARAM>(item), MAKELPARAM(index, 0));
  }
  // Also when the list refused an entry: the definitions list must not keep items that
  // name lines by their old places.
  SendMessage(sections, LB_SETCURSEL, 0, 0);
  FillDefinitionsList(panel);
  SendMessage(sections, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(sections, nullptr, TRUE);
  UpdatePanelButtons(panel);
  return result ? result : spaced;
}
