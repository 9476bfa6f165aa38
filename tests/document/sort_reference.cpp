#include "tests/document/sort_reference.h"

#include "document/line_kind.h"
#include "document/sort.h"
#include "win/platform.h"

namespace {

bool IsHeader(LPCSTR text) {
  return (ClassifyLine(text) & LINE_SECTION) != 0;
}

// Places one line of the section whose header is header, the last section of sorted.
bool PlaceLine(LineList* sorted, LineNode* header, LPSTR text) {
  LineKind kind = ClassifyLine(text);
  if (kind & LINE_BLANK) return true;
  LineNode* at = header->next;
  while (at && ClassifyLine(at->text) == LINE_COMMENT) at = at->next;
  if (kind != LINE_COMMENT) {
    LPCSTR key = SortKey(text);
    while (at && lstrcmpi(SortKey(at->text), key) < 0) at = at->next;
  }
  return at ? LineListInsertBefore(sorted, at, text) != nullptr
            : LineListAppend(sorted, text) != nullptr;
}

}  // namespace

UINT InsertionSortLineList(LineList* list) {
  LineList sorted;
  LineListInit(&sorted);
  bool built = true;
  while (built && list->head && !IsHeader(list->head->text)) {
    built = LineListAppend(&sorted, list->head->text) != nullptr;
    LineListRemove(list, list->head);
  }
  while (built) {
    LineNode* best = nullptr;
    for (LineNode* node = list->head; node; node = node->next) {
      if (IsHeader(node->text) && (!best || lstrcmpi(SortKey(node->text), SortKey(best->text)) < 0))
        best = node;
    }
    if (!best) break;
    LineNode* header = LineListAppend(&sorted, best->text);
    built = header != nullptr;
    LineNode* line = best->next;
    LineListRemove(list, best);
    while (built && line && !IsHeader(line->text)) {
      LineNode* next = line->next;
      LPSTR text = line->text;
      LineListRemove(list, line);
      built = PlaceLine(&sorted, header, text);
      line = next;
    }
  }
  if (!built) {
    LineListFree(&sorted);
    return 204;
  }
  sorted.arena = list->arena;
  list->arena = 0;
  LineListFree(list);
  *list = sorted;
  return 0;
}
