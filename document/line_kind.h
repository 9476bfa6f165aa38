// What a line of an INI file is: the bit set that every decision about a line rests on.
#pragma once

#include "win/platform.h"

using LineKind = WORD;

constexpr LineKind LINE_BLANK = 1;       // only blanks, or a comment mark with only blanks
constexpr LineKind LINE_COMMENT = 2;     // the first non-blank character is ';'
constexpr LineKind LINE_SECTION = 4;     // "[name]", then only blanks or a comment
constexpr LineKind LINE_DEFINITION = 8;  // a '=' before any ';', not at the start

LineKind ClassifyLine(LPCSTR text);
