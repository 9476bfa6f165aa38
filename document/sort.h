// Sorting: sections by their headers, and the lines inside each section.
#pragma once

#include "document/line_list.h"
#include "win/platform.h"

// Reorders the document and rebuilds the panel's sections list with its first entry
// selected. 0, 204 when the sorted list cannot be built (the document is then unchanged),
// or 201 when the sections list refuses an entry.
UINT SortSections(LineList* document, HWND panel);

// Reorders the lines of list alone: lines before the first header first, as they stand;
// then the sections in the order of their headers' keys, equal keys in their old order;
// inside each, its pure comments in their old order, then its other lines by key, of
// equal keys the later one first; blank lines and lone ';' dropped. In a Linux file
// (DocumentHabits) a definition takes the lines that continue its value with it, and
// deeper indented lines go before shallower ones, so that none becomes part of a value. Texts are
// not copied: the arena goes over to the new node list. Keys compare ignoring case as lstrcmpi
// does, for texts in codePage (CompareTextNoCase). 0, or 204 with list unchanged.
UINT SortLineList(LineList* list, UINT codePage = CP_ANSI_1251);

// The text a line sorts by: from its first non-blank character, or for a comment from the
// first non-blank character after the ';'.
LPCSTR SortKey(LPCSTR text);

// Puts an empty line before every header that neither starts the list nor follows a blank
// line, as a save of a Windows file lays it out. 0, or 204 or 209 when no storage is left
// for one (those before it stay).
UINT SpaceHeaders(LineList* list);
