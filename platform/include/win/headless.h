// The headless back-end's driver, for tests and screenshots. A script runs beside the
// program: each call below injects input through the same path as the desktop and then
// waits until the program is idle again (waiting for input, also inside modal loops).
// The script and the program never run at the same time, so the script may call any
// platform function between steps.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/platform.h"

namespace headless {

using Script = std::function<void()>;

// Runs winMain on the headless back-end with argv[0] and the given arguments, driving it
// with script. When the script returns while the program still runs, the program is sent
// WM_QUIT (its modal loops end too). Returns winMain's exit code.
int Run(const std::vector<std::string>& args, WinMainPtr winMain,
        const ResourceSet* resources, Script script);

// True while the program is running (false once winMain has returned).
bool ProgramRunning();

// Lets the program run until it waits for input again.
void Idle();

// Keyboard. Key presses and releases a virtual key (with the modifiers held around it:
// a combination of MK_SHIFT, MK_CONTROL, and ALT_HELD); without Ctrl or Alt, letters,
// digits and the space bar also type their text, as a desktop keyboard does. Type sends
// UTF-8 text as character input (in the code page of the window with the focus). Click and
// ClickCentre are always single clicks; DoubleClick presses twice within the double-click time.
constexpr unsigned ALT_HELD = 0x100;
void Key(WORD virtualKey, unsigned modifiers = 0);
void KeyDown(WORD virtualKey);
void KeyUp(WORD virtualKey);
void Type(const std::string& utf8);

// Mouse, in client coordinates of hwnd (any window, child or top-level).
void Click(HWND hwnd, int x, int y);
void DoubleClick(HWND hwnd, int x, int y);
// A click with the middle button.
void MiddleClick(HWND hwnd, int x, int y);
void MouseDown(HWND hwnd, int x, int y);
void MouseUp(HWND hwnd, int x, int y);
void MouseMove(HWND hwnd, int x, int y);
// The pointer moves there and the wheel turns by delta: WHEEL_DELTA a notch, positive
// away from the user (scrolling up), negative toward the user (down).
void Wheel(HWND hwnd, int x, int y, int delta);
// Clicks the centre of a window (a button, say).
void ClickCentre(HWND hwnd);

// The desktop's own actions on a top-level window.
// Files (full paths, UTF-8) dragged from a file manager and dropped on the window; nothing
// happens when the window is no drop target, as the desktop offers it none.
void DropFiles(HWND top, const std::vector<std::string>& utf8Paths);
// Whether the window has told the desktop that it takes dropped files.
bool AcceptsDrops(HWND top);
void CloseWindowFromDesktop(HWND top);             // the frame's close box
void ResizeFromDesktop(HWND top, int width, int height);
void MinimizeFromDesktop(HWND top);
void MaximizeFromDesktop(HWND top);
void RestoreFromDesktop(HWND top);

// Lets virtual time pass so that due timers fire.
void AdvanceTime(unsigned milliseconds);

// Looking at the program.
std::vector<HWND> TopLevelWindows();  // visible ones, topmost first
HWND ActiveModal();                   // the innermost enabled top-level window, or 0
HWND FindChildByText(HWND parent, const std::string& utf8Text);  // & ignored; recursive
HWND FindChildById(HWND parent, int id);                         // recursive
std::string WindowTextUtf8(HWND hwnd);                           // from the window's code page
std::vector<std::string> ListBoxItemsUtf8(HWND list);
bool SavePng(HWND top, const std::string& path);  // the top-level window's framebuffer
int PaintCount(HWND hwnd);                        // WM_PAINT messages handled so far
int BeepCount();                                  // MessageBeep calls so far

// The last call of WinHelp: its help file and command, and its data as a number (a
// context) or as a keyword (UTF-8), whichever the command takes.
struct HelpRequest {
  std::string helpFile;
  UINT command = 0;
  DWORD context = 0;
  std::string keyword;
};
HelpRequest LastHelpRequest();  // command 0 when WinHelp has not been called
int HelpRequestCount();

// The program that a restart through ExitWindows starts (its arguments are those of the
// restart); call before Run. Without it a restart under Run starts nothing.
void SetRestartProgram(const std::string& path);

// The clipboard as the desktop sees it (UTF-8).
void SetDesktopClipboard(const std::string& utf8);
std::string DesktopClipboard();
// The X primary selection as the desktop sees it (UTF-8).
void SetDesktopPrimarySelection(const std::string& utf8);
std::string DesktopPrimarySelection();

}  // namespace headless
