// How back-ends hand desktop input to the window manager. Coordinates are in pixels
// of the top-level window's drawn area (menu bar and client area).
#pragma once

#include <string>
#include <vector>

#include "win/types.h"

namespace input {

void Key(HWND top, WORD virtualKey, bool down);
// Becomes WM_CHAR in the code page of the window with the focus; a character it cannot
// hold is refused with a beep.
void Text(HWND top, const std::string& utf8);
enum class Button { Left, Right, Middle };
void MouseButton(HWND top, int x, int y, Button button, bool down);
void MouseMove(HWND top, int x, int y);
// The wheel turned by delta (WHEEL_DELTA a notch, positive away from the user).
void MouseWheel(HWND top, int x, int y, int delta);

// Files dropped on a top-level window from the desktop (full paths, UTF-8): WM_DROPFILES
// for the window when it accepts files (DragAcceptFiles), else nothing.
void FilesDropped(HWND top, const std::vector<std::string>& utf8Paths);

// The desktop's frame.
void CloseRequested(HWND top);
void Resized(HWND top, int width, int height);
void Moved(HWND top, int x, int y);
void Minimized(HWND top);
void Maximized(HWND top);
void Restored(HWND top);
void FocusGained(HWND top);
void FocusLost(HWND top);
void Exposed(HWND top);  // the back-end lost the pixels; present again

}  // namespace input
