// The file panel: its dialog, its lists, in-place editing and the line operations.
#pragma once

#include <string>
#include <vector>

#include "win/platform.h"

constexpr WORD IDD_PANEL = 14;
constexpr int IDC_HELP = 101;
constexpr int IDC_SECTIONS_LABEL = 102;
constexpr int IDC_SECTIONS = 103;
constexpr int IDC_INPLACE = 104;
constexpr int IDC_DEFS_LABEL = 105;
constexpr int IDC_ADD = 106;
constexpr int IDC_DELETE = 107;
constexpr int IDC_TOGGLE = 108;
constexpr int IDC_DEFS = 109;
constexpr int IDC_EDIT = 110;
constexpr int IDC_SORT = 111;

extern HWND PanelWindow;
extern HWND CurrentList;
extern WORD EditedItem;
extern WindowProcPtr SavedListProc;
extern WORD FinishGuard;
// The item of the sections list whose lines the definitions list shows (LB_ERR for none).
extern LRESULT ShownSection;

BOOL INIFILEDLG(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT INIFILELISTWNDPROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
void InitPanel(HWND panel);
void LayoutPanel(HWND panel);
void FillDefinitionsList(HWND panel);
void UpdatePanelButtons(HWND panel);
void MarkCurrentList(HWND panel);
HWND CreatePanel(HWND mainWindow);  // the modeless dialog 14

// Type-ahead on the sections list: the GUI library's callback.
struct SpeedSearchRequest;
DWORD SPEEDSEARCHCALLBACKPROC(WORD request, HWND list, WORD id, SpeedSearchRequest* details);

// In-place editing.
HWND InPlaceEditor();  // child 104 of CurrentList, or 0
WORD BeginEdit(HWND panel);
WORD FinishEdit(HWND panel, WORD mode);  // mode 0 accept, 1 cancel
UINT ReplaceLineText(HWND list, WORD item, LPCSTR text, BOOL redraw);
void EditCommand(WORD id);
void OfferDeleteEmptySection(HWND panel);
void OfferDeleteUnfinishedDefinition(HWND panel);

// Undo (or redo) of the last step of the document's history, shown where it changed.
void UndoChange(HWND panel, BOOL redo);
// Whether each item of the definitions list continues the value of a definition above it
// (a Linux file's value over several lines); all false in a Windows file.
std::vector<bool> ShownContinuations(HWND panel);
// The item of the definition whose value item continues; item itself when it continues none.
LRESULT ValueOwnerItem(HWND panel, LRESULT item);

// Line operations.
UINT AddLine(HWND panel, LPCSTR text);
// In a Linux file, parts the section of item of the sections list from the sections beside
// it with an empty line (a save adds none there): a new section, once it has its name.
void SpaceOutSection(HWND panel, WORD item);
void DeleteLine(HWND panel, WORD mode);
void ToggleComment(HWND panel);

// Find: dialog 16 and the showing of the line found.
constexpr WORD IDD_FIND = 16;
constexpr int IDC_FIND_PATTERN = 161;
constexpr int IDC_FIND_CASE = 162;
constexpr int IDC_FIND_UP = 163;
constexpr int IDC_FIND_DOWN = 164;
constexpr int IDC_FIND_HELP = 1038;  // the id whose button F1 presses in a dialog

// What the last find looked for; the pattern is kept as UTF-8, whatever the code page of
// the document it was typed for.
struct FindSettings {
  std::string pattern;
  bool matchCase;
  bool up;
};
extern FindSettings LastFind;

// Whether Find and Find next can run: a document with lines and no edit open.
BOOL CanFind();
// IDM_FIND shows the dialog, then finds; IDM_FINDNEXT finds in the dialog's direction and
// IDM_FINDPREVIOUS in the other one, both through the dialog while there is no pattern yet.
void FindCommand(WORD id);
BOOL FINDDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Selects line index in the lists as a user would look for it and gives its list the focus.
void ShowFoundLine(HWND panel, int index);
