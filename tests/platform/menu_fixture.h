// A small program for the menu and accelerator tests: a main window with the program's
// menu 10 as its class menu, the accelerator table "ACCEL" in its message loop, and a
// window procedure that greys items on WM_INITMENUPOPUP the way the program does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_window.h"
#include "win/headless.h"
#include "win/platform.h"

namespace menutest {

// One message the main window received.
struct Event {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct State {
  HWND main = 0;
  HWND sink = 0;  // child with the keyboard focus; records what reaches it
  HACCEL accel = 0;
  // The program's rules: the Edit items need an in-place editor, Save and Revert also a
  // change; while the editor is open the File items that leave it are grey.
  bool editorOpen = false;
  bool modified = false;
  std::vector<Event> events;   // WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT,
                               // WM_ENTERIDLE, WM_COMMAND, in order
  std::vector<WORD> sinkKeys;  // WM_KEYDOWN / WM_SYSKEYDOWN at the sink
  int sinkClicks = 0;
};
State& St();

void Run(std::function<void()> script);

// Events of one kind, and position of the first of a kind (-1 when none).
std::vector<Event> Of(UINT message);
int IndexOf(UINT message, size_t from = 0);
void Clear();

// Commands received, in order.
std::vector<WORD> Commands();
// Popups opened (WM_INITMENUPOPUP), as positions in the bar.
std::vector<int> PopupPositions();

// The popup menu windows on the screen, innermost first.
std::vector<HWND> OpenPopups();

// Height of the menu bar: the gap between the window's top and its client area.
int BarHeight(HWND top);

// The item the menu reports as highlighted last (WM_MENUSELECT wParam), or -1.
int LastSelected();

// Moves the mouse down an open popup until the item with this id (or this popup handle) is
// highlighted; returns the client y where it is, -1 when none is.
int MoveToItem(HWND popup, int id);

// UTF-8 resource text as the program sees it.
using testwin::Ansi;

}  // namespace menutest
