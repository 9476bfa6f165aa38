// The GUI support library: dialog look, labels, brushes and the button bar class.
#pragma once

#include "win/platform.h"

void GuiStartup();
void GuiShutdown();
void GuiRegisterInstance(HINSTANCE instance);
void GuiReleaseInstance(HINSTANCE instance);
void GuiColorsChanged();
void GuiBitmapsChanged();

// Gives a dialog and its controls the library's three-dimensional look.
void GuiInitDialog(HWND dialog, int flags);
// A brush to return from WM_CTLCOLOR (wParam the device context, lParam as the message's).
HBRUSH GuiCtlColor(UINT message, HDC dc, LPARAM lParam);
// Non-client painting of a dialog for WM_NCPAINT and WM_NCACTIVATE; the result becomes
// the message result.
LRESULT GuiNcPaint(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The label looks active, or inactive, when next painted.
void GuiLabelActive(HWND dialog, int labelId);
void GuiLabelInactive(HWND dialog, int labelId);

// The button bar window class.
constexpr char BUTTONBAR_CLASS[] = "QVButtonBar:3";
constexpr DWORD BBS_TEXT = 0x0100;
constexpr DWORD BBS_PICTURE = 0x0200;
constexpr UINT BBM_ADDBUTTON = 1025;      // lParam: const ButtonBarItem*
constexpr UINT BBM_SETBUTTONSIZE = 1027;  // wParam 0 at creation, 1 on restyling
constexpr UINT BBM_GETBUTTONSIZE = 1028;  // width low, height high
constexpr UINT BBM_ENABLEBUTTON = 1035;   // wParam 1/0, lParam button index
constexpr UINT BBM_SETSTYLE = 1038;       // wParam the style word
constexpr UINT BBM_GETSTYLE = 1044;
constexpr UINT BBM_FITTOTEXT = 1046;
constexpr WORD BBN_PRESSED = 6;  // WM_COMMAND notification of a pressed button

struct ButtonBarItem {
  WORD command;
  WORD reserved;  // 50 in every item
  HBITMAP picture;
  HBITMAP picture2;
  LPCSTR text;  // copied by the bar while the add message runs
  HBITMAP mask;
  HBITMAP mask2;
};

// The options dialog. A page is either the program's own (a child dialog template and its
// procedure) or one of the library's, chosen by builtInPage.
constexpr WORD GUI_PAGE_BUTTONBAR = 1000;  // edits shown, style and position of five BtnBar words

struct OptionsPageRecord {
  BYTE reserved0[16];
  DialogProcPtr procedure;  // the page's dialog procedure
  BYTE reserved1[2];
  HICON icon;               // shown in the page list
  BYTE reserved2[4];
  WORD templateId;          // the page's child dialog template
  WORD captionId;           // string shown in the frame's caption while the page is up
  WORD titleId;             // string shown under the page's icon
  void* data;               // the library's pages: what they edit
  BYTE reserved3[2];
  WORD builtInPage;         // 0, or the library page to show instead of a template
  BYTE reserved4[8];
};

struct OptionsDialogRecord {
  BYTE reserved0[40];
  HWND owner;
  HINSTANCE instance;  // whose resources hold the pages' templates and strings
  BYTE reserved1[4];
  WORD pageCount;
  OptionsPageRecord* pages;  // pageCount records one after the other
  WORD firstPage;            // the page shown first, counted from 0
  WORD secondArgument;       // not used by the dialog
  BYTE reserved2[24];
};

// The words of the settings that the button-bar page edits.
constexpr int BTNBAR_SHOWN = 0;
constexpr int BTNBAR_STYLE = 1;
constexpr int BTNBAR_POSITION = 2;
constexpr int BTNBAR_CHANGED = 4;

// Runs the modal options dialog; returns when the user closed it. The button-bar page clears
// the changed word when the dialog starts and sets it when OK stores a change.
void GuiOptionsDialog(OptionsDialogRecord* record, int reserved1, int reserved2);
// At WM_INITDIALOG of a program's page: the page takes the library's look.
void GuiInitPage(HWND page, int flags);
// Ends the whole options dialog: 1 as OK, 2 as Cancel.
void GuiEndPage(HWND page, int result);
