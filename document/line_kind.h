// What a line of an INI file is: the bit set that every decision about a line rests on.
#pragma once

#include "win/platform.h"

using LineKind = WORD;

constexpr LineKind LINE_BLANK = 1;       // only blanks, or a comment mark with only blanks
constexpr LineKind LINE_COMMENT = 2;     // the first non-blank character is a comment mark
constexpr LineKind LINE_SECTION = 4;     // "[name]", then only blanks or a comment
constexpr LineKind LINE_DEFINITION = 8;  // a '=' before any comment, not at the start

// How a file's lines are read. A Windows file (CR LF) as Windows reads an INI file: ';'
// is the one comment mark, and a ';' anywhere ends the text. A Linux file (LF) as its own
// programs read it (configparser, systemd, desktop entries): '#' starts a comment line as
// ';' does, a ';' later in a line is a comment only after a blank, and a '#' there never is.
using LineHabits = BYTE;
constexpr LineHabits HABITS_WINDOWS = 0;
constexpr LineHabits HABITS_LINUX = 1;

// The habits of the open document, decided when it loads (next to its line ends).
extern LineHabits DocumentHabits;

LineKind ClassifyLine(LPCSTR text, LineHabits habits = DocumentHabits);

// Whether c starts a comment line in these habits.
inline bool IsCommentMark(char c, LineHabits habits = DocumentHabits) {
  return c == ';' || (c == '#' && habits == HABITS_LINUX);
}

// The first comment that ends the text of a line from text on (not its own leading comment
// mark): in a Windows file the first ';', in a Linux file the first ';' behind a blank.
// Null when there is none.
LPCSTR FindInlineComment(LPCSTR text, LineHabits habits = DocumentHabits);

// Of the kind, only what decides the sections list and the layout of a saved file:
// LINE_SECTION, LINE_BLANK and LINE_COMMENT. Loading and saving ask it of every line; most
// lines start with a key and are settled by their first character.
inline LineKind ClassifyLayout(LPCSTR text, LineHabits habits = DocumentHabits) {
  if (text == nullptr) return LINE_BLANK;
  LPCSTR first = text;
  while (*first == ' ' || *first == '\t') ++first;
  if (*first != 0 && !IsCommentMark(*first, habits) && *first != '[') return 0;
  return ClassifyLine(first, habits) & (LINE_SECTION | LINE_BLANK | LINE_COMMENT);
}

// Whether ClassifyLine would find LINE_SECTION: the one question that loading asks of every
// line and the definitions list of every line it shows.
inline bool IsSectionLine(LPCSTR text, LineHabits habits = DocumentHabits) {
  if (text == nullptr) return false;
  // Most lines start with a key, and one look at the first character settles them ('#'
  // and the blanks come before ';').
  const unsigned char first = static_cast<unsigned char>(*text);
  if (first > ';' && first != '[') return false;
  LPCSTR c = text;
  while (*c == ' ' || *c == '\t') ++c;
  if (IsCommentMark(*c, habits)) {
    ++c;
    while (*c == ' ' || *c == '\t') ++c;
  }
  if (*c != '[') return false;
  // Headers are short: a plain walk to the first ']' beats a call.
  LPCSTR after = c + 1;
  while (*after != ']') {
    if (*after == 0) return false;
    ++after;
  }
  LPCSTR close = after++;
  while (*after == ' ' || *after == '\t') ++after;
  if (*after == 0) return true;
  // A remark behind the header: in a Linux file only a ';' behind a blank is one.
  return *after == ';' && (habits == HABITS_WINDOWS || after > close + 1);
}
