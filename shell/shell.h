// Program-wide state of the application shell, and its operations that other parts call.
#pragma once

#include "win/platform.h"

// Command ids of the main window.
constexpr WORD IDM_EXIT = 30;
constexpr WORD IDM_ABOUT = 31;
constexpr WORD IDM_HELP = 32;
constexpr WORD IDM_EDITTEXT = 38;
constexpr WORD IDM_SAVE = 39;
constexpr WORD IDM_SAVEAS = 40;
constexpr WORD IDM_REVERT = 41;
constexpr WORD IDM_UNDO = 42;
constexpr WORD IDM_CUT = 43;
constexpr WORD IDM_COPY = 44;
constexpr WORD IDM_PASTE = 45;
constexpr WORD IDM_DELETE = 46;
constexpr WORD IDM_FIND = 55;
constexpr WORD IDM_FINDNEXT = 56;
constexpr WORD IDM_FINDPREVIOUS = 57;  // Shift+F3: find next the other way round
constexpr WORD IDM_OPENWIN = 47;
constexpr WORD IDM_OPENSYSTEM = 48;
constexpr WORD IDM_TUNER = 50;
constexpr WORD IDM_ADVISOR = 51;
constexpr WORD IDM_OPEN = 52;
constexpr WORD IDM_REDO = 54;
constexpr WORD IDM_RECENT_FIRST = 60;  // 60 to 63: the recent files, newest first
constexpr WORD IDM_RESTART = 73;
constexpr WORD IDM_COMPARE = 77;
constexpr WORD IDM_OPTIONS = 79;
constexpr WORD IDM_HELPHOWTO = 15365;
constexpr WORD IDM_HELPSEARCH = 15368;
constexpr WORD IDM_HELPCONTENTS = 15370;
constexpr WORD IDM_HELPEXPRESS = 15371;

constexpr WORD IDC_BUTTONBAR = 112;
constexpr UINT APP_CAPTION = 200;  // caption string of every message box

// BtnBar words: shown, style (1 text, 2 picture, 3 both), position (1 top, 2 left,
// 3 right, 4 bottom), reserved, changed flag.
struct ButtonBarSettings {
  WORD shown;
  WORD style;
  WORD position;
  WORD reserved;
  WORD changed;
};

extern HINSTANCE AppInstance;
extern HWND MainWindow;
extern HWND ButtonBarWindow;
extern UINT HelpMessageId;  // the registered "commdlg_help"
extern WORD CommonDialogHelpContext;
extern char SampleText[144];
extern char OptionsPath[256];
extern char AppTitle[80];
extern HBITMAP ButtonPictures[6];
extern HBITMAP ButtonMasks[6];
extern HICON ClassIcon;
extern WORD Font;
extern ButtonBarSettings BtnBarSettings;
extern SIZE ButtonSize;
extern char ScratchText[512];
extern char EditorCommand[144];

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
BOOL RegisterMainClass(HINSTANCE instance);
BOOL CreateMainWindow(HINSTANCE instance, int showCommand);
void ReadSettings(short* left, short* top, short* width, short* height, short* showCommand);
void SaveWindowSettings(HWND window);

LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
UINT MainCommand(HWND window, WORD id, WORD code, HWND control);
void UpdateMenuState(HMENU popup);
void LayoutMainWindow();

int CreateButtonBar(HWND mainWindow);
// Applies BtnBarSettings to the bar that exists, stores them as BtnBar and lays out again.
void RestyleButtonBar();

// Companion programs, restart and About.
void FindTextEditor();  // settles EditorCommand
// Looks for the companion programs once, when the start-up is on screen (the message loop's
// first idle moment, or a command that needs them before), and corrects the Editor and Tuner
// buttons where the search differs from how CreateButtonBar drew them.
void FindCompanions();
// TRUE when every search FindCompanions makes would be answered from what the last one kept.
BOOL CompanionsKnown();
extern BOOL CompanionsSearched;
UINT EditAsText();
BOOL FindTuner();  // the tuner, or a stand-in for it, is there to start
void StartTuner();
void StartCompare();
void AdvisorLookup();
void RestartWindows(HWND mainWindow);
void ShowAbout();

// The options dialog and the list font.
void FillOptionsRecords();  // once, when the main window is ready
void OptionsDialog(WORD first, WORD second);
BOOL FontPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
HFONT StockFontOf(WORD font);  // the stock font of a Font value
void ApplyListFont();          // both lists of the panel take the font of Font

// A file dropped on the main window (WM_DROPFILES) is opened; the drop is finished.
void OpenDroppedFile(HWND window, HDROP drop);

// Recent files in the File menu and the desktop's recently used list.
constexpr int RECENT_FILE_COUNT = 4;
void ReadRecentFiles();   // from the options file, into the File menu
void StoreRecentFiles();  // into the options file, with the window's settings at the close
void ShowRecentFiles();
void RememberRecentFile(LPCSTR path);  // a file has been opened
void OpenRecentFile(HWND window, int index);
// The desktop's list is told of the files opened when the program has nothing else to do.
BOOL RecentFilesPending();
void ShareRecentFiles();
// The same a little later, from a timer of the main window: the library that writes the
// desktop's list is loaded while the user reads the file, not with the start.
void ShareRecentFilesSoon();
constexpr UINT RECENT_FILES_TIMER = 60;

UINT CommonDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void RegisterHelp();  // fills the help record and registers it

// Shows a message id from the string table as an error (caption 200, stop icon).
void ShowError(HWND owner, UINT id);
