// The open document: its file, its stamp, its modified state, opening, loading and saving.
#pragma once

#include <string>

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

// SaveDocument's result when the user declined to overwrite a file changed on disk: not a
// completed save, and nothing more to report.
constexpr UINT SAVE_DECLINED = 0xFFFF;

void OpenDocument(HWND mainWindow, LPCSTR commandLine, BOOL forceDialog);
UINT LoadDocument(HWND panel);
UINT SaveDocument();
UINT SaveDocumentAs();
BOOL QuerySave();
void RevertDocument();

// String 205 as the file dialogs' filter pairs, in a buffer of size bytes.
void LoadFileFilter(char* filter, int size);
// "Wrenfold -" and the file name part of CurrentPath as the main window's title.
void ShowDocumentTitle(HWND mainWindow);

// The bytes a save would write now.
std::string DocumentBytes();

// The modified state and the Save button follow one rule.
void SetDocumentModified();
void ClearDocumentModified();
