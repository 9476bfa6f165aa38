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

// Type-ahead on a list box: characters typed into the list select the next item that
// begins with them. With a callback the library asks it whether an item matches and
// tells it of every selection it makes; without one it compares item texts itself and
// reports a selection as LBN_SELCHANGE to the list's parent.
constexpr WORD SPEEDSEARCH_MATCH = 1;       // does item index match the typed text
constexpr WORD SPEEDSEARCH_GETTEXT = 2;     // write the search form of item index
constexpr WORD SPEEDSEARCH_SELCHANGED = 3;  // the library has changed the selection

// Field order and widths are shared with the library; the text pointer is pointer-sized.
struct __attribute__((packed)) SpeedSearchRequest {
  short index;
  LPSTR text;  // request 1: the typed text, only read; request 2: the buffer, or null
  short mode;  // request 1: 0 prefix, else whole text; request 2: the buffer's capacity
};

using SpeedSearchProc = DWORD (*)(WORD request, HWND list, WORD id, SpeedSearchRequest* details);

// flags is 1; callback may be null. The two last arguments are 0.
void GuiSpeedSearch(HWND list, int flags, SpeedSearchProc callback, int reserved1, int reserved2);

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

// The About box. Pointers that are null leave their line out.
struct AboutRecord {
  WORD size;  // sizeof(AboutRecord)
  WORD reserved[3];
  HWND owner;
  HINSTANCE instance;
  HICON icon;
  LPCSTR title;
  LPCSTR version;
  LPCSTR copyright;
  LPCSTR systemInfo1;
  LPCSTR systemInfo2;
  LPCSTR tag;
  DialogProcPtr hook;  // the box's dialog procedure: GuiAboutHook
};

// Shows the modal About box that the record describes.
void GuiAboutBox(const AboutRecord* record);
BOOL GuiAboutHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Control ids of the About box.
constexpr int ABOUT_ICON = 101;
constexpr int ABOUT_TITLE = 102;
constexpr int ABOUT_VERSION = 103;
constexpr int ABOUT_COPYRIGHT = 104;
constexpr int ABOUT_SYSTEM1 = 105;
constexpr int ABOUT_SYSTEM2 = 106;
constexpr int ABOUT_TAG = 107;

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
