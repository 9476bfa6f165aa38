// Finding a text in the lines from the first header on, round the document once.
#include "document/find.h"

#include <cstring>

#include "document/line_kind.h"

namespace {

bool Holds(UINT codePage, LPCSTR text, LPCSTR pattern, bool matchCase) {
  if (text == nullptr) return false;
  // Byte for byte, a UTF-8 pattern can only stand at a character boundary of UTF-8 text.
  if (matchCase) return std::strstr(text, pattern) != nullptr;
  return FindTextNoCase(codePage, text, pattern) >= 0;
}

}  // namespace

int FindLine(LineList* list, UINT codePage, LPCSTR pattern, bool matchCase, bool backwards,
             int current) {
  if (pattern == nullptr || *pattern == '\0') return NO_LINE;
  // Lines above the first header are in neither list.
  LineNode* firstNode = list->head;
  int first = 0;
  while (firstNode != nullptr && !IsSectionLine(firstNode->text)) {
    firstNode = firstNode->next;
    ++first;
  }
  if (firstNode == nullptr) return NO_LINE;
  const int count = list->count;

  // node null: before the first line searched, so that the first step lands on it.
  LineNode* node = nullptr;
  int index = NO_LINE;
  if (current >= first && current < count) {
    node = LineListAt(list, static_cast<WORD>(current));
    index = current;
  }
  for (int step = count - first; step > 0; --step) {
    if (backwards) {
      if (node == nullptr || index == first) {
        node = list->tail;
        index = count - 1;
      } else {
        node = node->prev;
        --index;
      }
    } else if (node == nullptr || node->next == nullptr) {
      node = firstNode;
      index = first;
    } else {
      node = node->next;
      ++index;
    }
    if (Holds(codePage, node->text, pattern, matchCase)) return index;
  }
  return NO_LINE;
}
