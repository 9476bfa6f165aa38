// The utility support library: message boxes from the string table, and help.
#pragma once

#include "win/platform.h"

// Shows string textId (formatted with wsprintf over the arguments that follow) with caption
// string captionId. buttons, when not null, is a zero-terminated list of string ids that
// label the buttons; the result is then the button's position from 1, else the id of the
// button pressed (IDOK, IDCANCEL, IDYES, IDNO).
int UtilMessageBox(HINSTANCE instance, HWND owner, UINT textId, UINT captionId, UINT style,
                   WORD reserved, const WORD* buttons, ...);

struct HelpContextEntry {
  WORD id;
  DWORD context;
};  // a table ends with an entry of id 0 and context 0

struct HelpRecord {
  char helpFile[257];
  HINSTANCE instance;
  DWORD reserved;
  const HelpContextEntry* table;
};

void UtilHelpRegister(const HelpRecord* record);
void UtilHelpActivate(HWND window, LPCSTR helpFile);
void UtilHelpContext(HWND window, WORD id);
void UtilHelpSetContext(WORD id, DWORD context);
void UtilHelpCommand(HWND window, WORD command);
void UtilHelpTopic(LPCSTR helpFile, DWORD context);
void UtilMenuHelp(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void UtilHelpRelease(HWND window);

// Fills a zero-filled block of SYSTEM_INFO_SIZE bytes with two texts about the machine,
// at SYSTEM_INFO_TEXT1 and SYSTEM_INFO_TEXT2; 0 when it cannot.
constexpr int SYSTEM_INFO_SIZE = 516;
constexpr int SYSTEM_INFO_TEXT1 = 146;
constexpr int SYSTEM_INFO_TEXT2 = 292;
int UtilSystemInfo(WORD reserved1, WORD reserved2, LPSTR block);
