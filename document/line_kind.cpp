// Line classification: purely textual, no line is rejected.
#include "document/line_kind.h"

#include <cstring>

#include "support/krnl.h"

LineKind ClassifyLine(LPCSTR text) {
  if (text == nullptr) return LINE_BLANK;  // no text at all is no content either
  LPCSTR cursor = KrnlSkipBlanks(text);
  if (*cursor == 0) return LINE_BLANK;
  LineKind kind = 0;
  if (*cursor == ';') {
    kind |= LINE_COMMENT;
    cursor = KrnlSkipBlanks(cursor + 1);
    if (*cursor == 0) kind |= LINE_BLANK;
  }
  if (*cursor == '[') {
    LPCSTR close = std::strchr(cursor, ']');
    if (close != nullptr) {
      LPCSTR after = KrnlSkipBlanks(close + 1);
      if (*after == 0 || *after == ';') kind |= LINE_SECTION;
    }
  } else if (*cursor != '=') {
    // One pass: the first '=' or ';' decides.
    LPCSTR stop = cursor;
    while (*stop && *stop != '=' && *stop != ';') ++stop;
    if (*stop == '=') kind |= LINE_DEFINITION;
  }
  return kind;
}
