// Line classification: purely textual, no line is rejected.
#include "document/line_kind.h"

#include <cstring>

#include "support/krnl.h"

LPCSTR FindInlineComment(LPCSTR text, LineHabits habits) {
  if (text == nullptr) return nullptr;
  if (habits == HABITS_WINDOWS) return std::strchr(text, ';');
  for (LPCSTR c = std::strchr(text, ';'); c != nullptr; c = std::strchr(c + 1, ';')) {
    if (c > text && (c[-1] == ' ' || c[-1] == '\t')) return c;
  }
  return nullptr;
}

LineKind ClassifyLine(LPCSTR text, LineHabits habits) {
  if (text == nullptr) return LINE_BLANK;  // no text at all is no content either
  LPCSTR cursor = KrnlSkipBlanks(text);
  if (*cursor == 0) return LINE_BLANK;
  LineKind kind = 0;
  if (IsCommentMark(*cursor, habits)) {
    kind |= LINE_COMMENT;
    cursor = KrnlSkipBlanks(cursor + 1);
    if (*cursor == 0) kind |= LINE_BLANK;
    // "##", "#;" or "; #": a second mark makes the line a remark, as ";;" is one in a
    // Windows file (where the second ';' comes before any '=').
    if (habits == HABITS_LINUX && IsCommentMark(*cursor, habits)) return kind;
  }
  if (*cursor == '[') {
    LPCSTR close = std::strchr(cursor, ']');
    if (close != nullptr) {
      LPCSTR after = KrnlSkipBlanks(close + 1);
      if (*after == 0 || (*after == ';' && (habits == HABITS_WINDOWS || after > close + 1))) {
        kind |= LINE_SECTION;
      }
    }
  } else if (*cursor != '=') {
    LPCSTR equals = std::strchr(cursor, '=');
    if (equals != nullptr) {
      // The first '=' or the first comment decides.
      LPCSTR remark = FindInlineComment(cursor, habits);
      if (remark == nullptr || equals < remark) kind |= LINE_DEFINITION;
    }
  }
  return kind;
}
