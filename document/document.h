// The open document: its file, its stamp, its modified state, opening, loading and saving.
#pragma once

#include <string>

#include "document/line_kind.h"
#include "document/line_list.h"
#include "win/platform.h"

struct FileStampRecord {
  WORD date;
  WORD time;
  DWORD size;
  uint64_t hash;  // of the file's bytes as loaded or as last saved
};

extern LineList Document;
extern char CurrentPath[256];
extern FileStampRecord FileStamp;
extern WORD DocumentModified;
// Clear while no file has loaded since the last failed load: nothing may then write the
// document over the file.
extern bool DocumentLoaded;
// The file began with a UTF-8 byte-order mark: it is not part of the first line, and a save
// writes it back in front.
extern bool DocumentHasBom;
// The line ends the file was found with, which a save writes again: CR LF when the file has
// any (and when it has no line end at all), else LF when it has any, else CR.
using LineEnd = BYTE;
constexpr LineEnd LINE_END_CRLF = 0;
constexpr LineEnd LINE_END_LF = 1;
constexpr LineEnd LINE_END_CR = 2;
extern LineEnd DocumentLineEnd;
// Decided with the line ends: a file with LF line ends is read in Linux habits
// (DocumentHabits, line_kind.h), every other file in Windows habits. The mark that
// disabling a line puts in front of it: ';' in a Windows file; in a Linux file '#', unless
// the file as loaded has more lines that start with ';' than with '#'.
extern char DocumentCommentMark;
// The code page of the document's text, decided once when it loads: CP_UTF8 for a file
// that begins with the UTF-8 byte-order mark and is UTF-8 after it, for a valid UTF-8 file
// with at least one character beyond ASCII, and for a UTF-16 file; else CP_ANSI_1251. The
// lists and the in-place editor take their text in it.
extern UINT DocumentCodePage;
// How the file holds the text: as the document's bytes, or as UTF-16 behind a byte-order
// mark, which the document holds as UTF-8 and a save writes back in the same byte order.
using FileEncoding = BYTE;
constexpr FileEncoding FILE_AS_BYTES = 0;
constexpr FileEncoding FILE_UTF16LE = 1;
constexpr FileEncoding FILE_UTF16BE = 2;
extern FileEncoding DocumentEncoding;

// SaveDocument's result when the user declined to overwrite a file changed on disk: not a
// completed save, and nothing more to report.
constexpr UINT SAVE_DECLINED = 0xFFFF;

// The code page of size bytes of text (after a UTF-8 byte-order mark, when bom says the
// file began with one), as loading decides it for a file that is not UTF-16.
UINT FindCodePage(LPCSTR text, DWORD size, bool bom);

void OpenDocument(HWND mainWindow, LPCSTR commandLine, BOOL forceDialog);
UINT LoadDocument(HWND panel);
UINT SaveDocument();
// Removes what earlier saves left beside CurrentPath when a kill ended them (temporary files
// that no instance holds).
void RemoveSaveLeftovers();
UINT SaveDocumentAs();
BOOL QuerySave();
void RevertDocument();

// String 205 as the file dialogs' filter pairs, in a buffer of size bytes.
constexpr int FILE_FILTER_SIZE = 192;
void LoadFileFilter(char* filter, int size);
// The filter pair (from 1) whose patterns take the file name of path; 1 when none does.
DWORD FilterIndexFor(LPCSTR filter, LPCSTR path);
// "Wrenfold -" and the file name part of CurrentPath as the main window's title.
void ShowDocumentTitle(HWND mainWindow);

// The bytes a save would write now, in the file's encoding.
std::string DocumentBytes();

// The modified state and the Save button follow one rule.
void SetDocumentModified();
void ClearDocumentModified();
