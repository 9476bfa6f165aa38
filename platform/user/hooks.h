// How the window manager reaches the parts of the layer built on top of it.
#pragma once

#include "win/types.h"

// Called once by the platform's start-up, before WinMain.
void RegisterControlClasses();  // STATIC, BUTTON, EDIT, LISTBOX, COMBOBOX
void RegisterDialogClass();     // the standard dialog class (also used by message boxes)
void RegisterMenuClasses();     // the window class of popup menus

// Sent to a control after SetWindowCodePage gave it another code page (wParam).
constexpr UINT WM_CODEPAGECHANGED = 0x03F0;

namespace menus {
// Height in pixels of the menu bar that the top-level window's menu needs at its current
// width (0 without a menu). The client area starts below it.
int BarHeight(HWND top);
// Paints the bar; dc draws on the whole window (window coordinates).
void PaintBar(HWND top, HDC dc);
// A left button press at windowPoint inside the bar: runs the menu until it closes.
void TrackMouse(HWND top, POINT windowPoint);
// WM_SYSCOMMAND SC_KEYMENU: character 0 for Alt or F10 alone, else an Alt+mnemonic.
void TrackKeyboard(HWND top, WORD character);
// The window is being destroyed: its menu goes with it.
void WindowDestroyed(HWND top);
}  // namespace menus
