// Shell services: files dropped on a window from the desktop, and the desktop's list of
// recently used documents.
#pragma once

#include "win/types.h"

// ---- Drag and drop ------------------------------------------------------------------
// The files of one drop, a global memory block the receiver frees with DragFinish.
using HDROP = HGLOBAL;

// Sent (posted) to a window that accepts files when files are dropped on it; wParam is the
// HDROP, lParam 0.
constexpr UINT WM_DROPFILES = 0x0233;

// The extended style DragAcceptFiles sets.
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

// Makes a top-level window a drop target on the desktop, or no longer one.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// With index 0xFFFF, the number of files; else copies the file's full path (1251) into
// buffer (up to size - 1 characters) and returns its length without the terminating zero,
// or, with a null buffer, the length it needs. A name without a 1251 form keeps the
// characters 1251 lacks as ANSI_NO_FORM, as AnsiNameFromUtf8 gives them.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// Frees the drop's memory.
void DragFinish(HDROP drop);

// ---- Recently used documents --------------------------------------------------------
constexpr UINT SHARD_PATH = 1;
// Adds a document (a full path in 1251 with SHARD_PATH) to the desktop's list of recently
// used files, so that file managers and file choosers offer it. Loads what it needs the
// first time; a list it cannot read or that is very large is left as it is.
void SHAddToRecentDocs(UINT flags, const void* path);
