// Finding a text in the lines that the panel's lists show.
#pragma once

#include "document/line_list.h"
#include "win/platform.h"

constexpr int NO_LINE = -1;

// The index of the next line that holds pattern (text in codePage), looked for in the lines
// the lists show: every line from the first header on, in file order. The search starts
// after current (before it when backwards) and goes on past the end from the top (past the
// top from the end), once round, current last; with current NO_LINE it starts at the top
// (backwards at the end). Case counts when matchCase, else it is ignored as sorting ignores
// it. NO_LINE when no line holds it.
int FindLine(LineList* list, UINT codePage, LPCSTR pattern, bool matchCase, bool backwards,
             int current);
