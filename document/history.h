// The document's history of changes, for undo and redo. Every operation that changes the
// line list records what it changed here, grouped into steps: one step for one action of
// the user. A step holds only the lines it touched (their old and new texts) or, for a
// sort, the old and new orders and the lines that only one of them has.
#pragma once

#include "document/line_list.h"
#include "win/platform.h"

// The history takes at most this many bytes; the oldest steps go first.
constexpr DWORD HISTORY_LIMIT = DWORD{8} << 20;

// Where an undone or redone step is to be shown.
struct HistoryPlace {
  WORD line;        // the changed line, or the line now at the place of a removed one
  bool removed;     // the step took the line away
  bool inSections;  // the change was made in the sections list
  bool sorted;      // a sort: line is the header that was selected before it (0xFFFF none)
};

// A new, empty history: the document as it stands is the file's.
void HistoryClear();
// The document as it stands has been saved: the modified state follows this place.
void HistorySaved();

// Changes between the outermost Begin and End are one step (a step without changes is not
// kept). A held step stays open past its End until it is released: an Add and the edit
// that fills its new line.
void HistoryBeginStep(bool inSections);
void HistoryEndStep();
void HistoryHoldStep();
void HistoryReleaseStep();

// Called before the line list changes; a change outside a step is a step of its own.
void HistoryReplaced(WORD index, LPCSTR oldText, LPCSTR newText);
void HistoryInserted(WORD index, LPCSTR text);
void HistoryRemoved(WORD index, LPCSTR text);
// Around a sort of list: its order before, and then the order it took. sectionLine is the
// header selected before the sort (0xFFFF for none). A sort that failed is cancelled.
void HistoryBeginSort(const LineList* list, WORD sectionLine);
void HistoryEndSort(const LineList* list);
void HistoryCancelSort();

bool HistoryCanUndo();
bool HistoryCanRedo();
// 0 and the place to show, or 204 when the list cannot take the lines back (nothing is then
// changed), or 1 when there is nothing to undo or redo.
UINT HistoryUndo(LineList* list, HistoryPlace* place);
UINT HistoryRedo(LineList* list, HistoryPlace* place);

// Bytes the history holds now, and the steps that can be undone.
DWORD HistoryBytes();
DWORD HistoryUndoSteps();
