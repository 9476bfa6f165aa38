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

bool IsActiveLabel(HWND control);
void ForgetDialog(HWND dialog);

void RegisterButtonBarClass(HINSTANCE instance);
void UnregisterButtonBarClass(HINSTANCE instance);

}  // namespace gui
