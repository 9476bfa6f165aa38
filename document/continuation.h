// Values over several lines in a Linux file, as configparser reads them (tox.ini, setup.cfg,
// hgrc): a line indented deeper than the definition above it is more of its value.
#pragma once

#include <vector>

#include "document/line_kind.h"
#include "document/line_list.h"

// The leading blanks of a line (a tab counts as one), or for a comment those after its mark.
int LineIndent(LPCSTR text, LineHabits habits = DocumentHabits);

// For each line from first on, whether it continues the value of a definition above it:
// a line that is neither empty nor a comment and is indented deeper than the definition
// it follows, and the empty lines and comment lines between such lines. Under a
// commented-out definition, the comment lines indented deeper after their mark (and lone
// marks and empty lines between them). Headers end a value, and the scan unless wholeList.
// All false in a Windows file.
std::vector<bool> FindContinuations(LineNode* first, bool wholeList,
                                    LineHabits habits = DocumentHabits);
