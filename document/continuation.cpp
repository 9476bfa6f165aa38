// Continuation lines: one walk down the lines, keeping the definition whose value is open.
#include "document/continuation.h"

#include <cstddef>

int LineIndent(LPCSTR text, LineHabits habits) {
  LPCSTR c = text;
  while (*c == ' ' || *c == '\t') ++c;
  if (IsCommentMark(*c, habits)) {
    LPCSTR after = ++c;
    while (*c == ' ' || *c == '\t') ++c;
    return static_cast<int>(c - after);
  }
  return static_cast<int>(c - text);
}

namespace {

int LeadingBlanks(LPCSTR text) {
  LPCSTR c = text;
  while (*c == ' ' || *c == '\t') ++c;
  return static_cast<int>(c - text);
}

char MarkOf(LPCSTR text) {
  return *(text + LeadingBlanks(text));
}

// Whether a comment line continues a commented-out definition of this mark and depth after
// its mark. A remark is written with one blank after its mark ("# note"), so one blank more
// than the definition is not yet a deeper line; a tab or two blanks more are.
bool ContinuesCommented(LPCSTR text, char mark, int depth) {
  if (MarkOf(text) != mark) return false;
  const int indent = LineIndent(text, HABITS_LINUX);
  if (indent > depth + 1) return true;
  if (indent != depth + 1) return false;
  LPCSTR after = text + LeadingBlanks(text) + 1;
  return after[depth] == '\t';
}

// A comment whose text behind its mark is a comment again.
bool IsDisabledComment(LPCSTR text, LineHabits habits) {
  LPCSTR c = text + LeadingBlanks(text) + 1;
  return IsCommentMark(*(c + LeadingBlanks(c)), habits);
}

}  // namespace

std::vector<bool> FindContinuations(LineNode* first, bool wholeList, LineHabits habits) {
  std::vector<bool> continues;
  bool open = false;            // a definition's value may go on
  bool commented = false;       // that definition is commented out
  char mark = 0;                // and its mark
  int depth = 0;                // its indentation
  std::vector<size_t> pending;  // empty and comment lines that belong to it if more follows
  for (LineNode* node = first; node; node = node->next) {
    const LPCSTR text = node->text;
    if (IsSectionLine(text, habits)) {
      if (!wholeList) break;
      continues.push_back(false);
      open = false;
      pending.clear();
      continue;
    }
    continues.push_back(false);
    if (habits != HABITS_LINUX) continue;
    const LineKind kind = ClassifyLine(text, habits);
    if (open) {
      const bool isComment = (kind & LINE_COMMENT) != 0;
      if (kind == LINE_BLANK || (commented && isComment && (kind & LINE_BLANK))) {
        pending.push_back(continues.size() - 1);
        continue;
      }
      if (isComment != commented) {
        // A comment in an active value waits for more of it (configparser passes over
        // comments, and a value goes on behind one); a line that is no comment ends a
        // commented-out value.
        if (isComment) {
          pending.push_back(continues.size() - 1);
          continue;
        }
      } else if (commented && IsDisabledComment(text, habits) &&
                 !ContinuesCommented(text, mark, depth)) {
        // A comment of the value, disabled with it ("## note"), waits as the comment did.
        pending.push_back(continues.size() - 1);
        continue;
      } else if (commented ? ContinuesCommented(text, mark, depth)
                           : LineIndent(text, habits) > depth) {
        for (size_t line : pending) continues[line] = true;
        pending.clear();
        continues.back() = true;
        continue;
      }
    }
    // The value, if one was open, ended before this line; it may open one of its own.
    pending.clear();
    open = (kind & LINE_DEFINITION) != 0;
    commented = (kind & LINE_COMMENT) != 0;
    mark = commented ? MarkOf(text) : 0;
    depth = open ? LineIndent(text, habits) : 0;
  }
  return continues;
}
