// The few things the desktop back-end tells an X window manager itself, beside SDL: how a new
// window is placed and what kind of window it is. Each call does nothing off X11.
#pragma once

#include <SDL.h>

namespace sdl::x11 {

// Makes X errors be noted instead of ending the process; call before SDL opens the display.
void InstallErrorHandler();

// While placing is on, the window manager frames the window around its own pixels: it opens
// where it was asked for and stays there when it is resized. Turned off, moves work as SDL
// expects them (it subtracts the frame itself); the window's position must then be asked
// for again, since a window manager reads the one it keeps anew under the new gravity.
void PlaceAtOwnPixels(SDL_Window* window, bool placing);

// Marks a window as a dialog: the window manager's dialog type, and of its functions only
// moving and closing (no minimising, maximising or resizing).
void MarkAsDialog(SDL_Window* window);

}  // namespace sdl::x11
