// Shared by the panel and in-place editing tests: a file with every kind of line, and
// short ways to look at the panel's buttons, the editor and the document.
#pragma once

#include <string>
#include <vector>

#include "document/document.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "tests/program/program_fixture.h"

// Line indices are given beside each line; lines 0 and 1 come before the first header.
inline const std::vector<std::string> kEveryKindLines = {
    "; preamble",         // 0
    "preamble=1",         // 1
    "[boot]",             // 2
    "shell=progman.exe",  // 3
    "mode=fast ; note",   // 4
    "; a remark",         // 5
    ";device=old.drv",    // 6
    "",                   // 7
    "   ",                // 8
    ";",                  // 9
    "=value",             // 10
    "[broken",            // 11
    "[empty]",            // 12
    ";[old]",             // 13
    "old=1",              // 14
    "; old remark",       // 15
    "[last]",             // 16
    "a=b",                // 17
    "c=d",                // 18
};

// The lines joined with CR LF, the last one without a line end.
std::string JoinLines(const std::vector<std::string>& lines);

class PanelTest : public ProgramTest {
 protected:
  // Writes the file and runs the program on it.
  int RunOn(const std::vector<std::string>& lines, headless::Script script);
  std::string path;
};

struct ButtonState {
  bool enabled;
  std::string text;  // UTF-8, with its '&'
  bool operator==(const ButtonState&) const = default;
};
ButtonState Button(int id);
// The text of line index of the document (UTF-8), or "<none>".
std::string DocumentLine(int index);
int DocumentLineCount();
std::string EditorText();  // UTF-8
// The editor's selection as start and end.
std::pair<int, int> EditorSelection();
// Selects everything in the editor with the keyboard and types text over it (an empty
// text deletes all).
void ReplaceEditorText(const std::string& utf8);
// Clicks a panel button.
void PressButton(int id);
// The document's lines, UTF-8.
std::vector<std::string> DocumentLines();
// Both lists agree with the document: the sections list holds every header in order, the
// definitions list the lines after the selected one, each item with its line's index.
void ExpectListsInStep();
// Selects an item with the keyboard from the first one, scrolling it into view.
void PickItem(HWND list, int index);
// Selects a section with a click, then an item of the definitions list.
void SelectDefinition(int section, int item);
