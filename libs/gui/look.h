// State the GUI library's dialog look shares between its files.
#pragma once

#include "win/platform.h"

namespace gui {

// Brushes of the look, remade when the system colours change.
HBRUSH FaceBrush();
HBRUSH WindowBrush();
HBRUSH HighlightBrush();
void RemakeBrushes();
void ReleaseBrushes();

// A one-pixel line in color from (x0, y0) up to, not including, (x1, y1).
void DrawLine(HDC dc, COLORREF color, int x0, int y0, int x1, int y1);

bool IsActiveLabel(HWND control);
void ForgetDialog(HWND dialog);

void RegisterButtonBarClass(HINSTANCE instance);
void UnregisterButtonBarClass(HINSTANCE instance);

}  // namespace gui
