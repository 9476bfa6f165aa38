// What a line of an INI file is: the bit set that every decision about a line rests on.
#pragma once

#include "win/platform.h"

using LineKind = WORD;

constexpr LineKind LINE_BLANK = 1;       // only blanks, or a comment mark with only blanks
constexpr LineKind LINE_COMMENT = 2;     // the first non-blank character is ';'
constexpr LineKind LINE_SECTION = 4;     // "[name]", then only blanks or a comment
constexpr LineKind LINE_DEFINITION = 8;  // a '=' before any ';', not at the start

LineKind ClassifyLine(LPCSTR text);

// Of the kind, only what decides the sections list and the layout of a saved file:
// LINE_SECTION, LINE_BLANK and LINE_COMMENT. Loading and saving ask it of every line; most
// lines start with a key and are settled by their first character.
inline LineKind ClassifyLayout(LPCSTR text) {
  if (text == nullptr) return LINE_BLANK;
  LPCSTR first = text;
  while (*first == ' ' || *first == '\t') ++first;
  if (*first != 0 && *first != ';' && *first != '[') return 0;
  return ClassifyLine(first) & (LINE_SECTION | LINE_BLANK | LINE_COMMENT);
}

// Whether ClassifyLine would find LINE_SECTION: the one question that loading asks of every
// line and the definitions list of every line it shows.
inline bool IsSectionLine(LPCSTR text) {
  if (text == nullptr) return false;
  // Most lines start with a key, and one look at the first character settles them.
  const unsigned char first = static_cast<unsigned char>(*text);
  if (first > ';' && first != '[') return false;
  LPCSTR c = text;
  while (*c == ' ' || *c == '\t') ++c;
  if (*c == ';') {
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
  ++after;
  while (*after == ' ' || *after == '\t') ++after;
  return *after == 0 || *after == ';';
}
