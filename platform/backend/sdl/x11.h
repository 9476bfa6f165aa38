// The few things the desktop back-end tells an X window manager itself, beside SDL: how a new
// window is placed and what kind of window it is. Each call does nothing off X11.
#pragma once

#include <SDL.h>

namespace sdl::x11 {

// Lets libX11 keep the locale's Compose table, parsed, in $XDG_CACHE_HOME/wrenfold/compose:
// parsing it when SDL opens its input method is most of a start. Call before any thread
// starts, since it sets XCOMPOSECACHE; it does nothing when the user keeps a compose cache
// already, or runs as root (libX11 keeps none for root).
void KeepComposeTableParsed();

// Makes X errors be noted instead of ending the process; call before SDL opens the display.
void InstallErrorHandler();

// While placing is on, the window manager frames the window around its own pixels: it opens
// where it was asked for and stays there when it is resized. Turned off, moves work as SDL
// expects them (it subtracts the frame itself); the window's position must then be asked
// for again, since a window manager reads the one it keeps anew under the new gravity.
void PlaceAtOwnPixels(SDL_Window* window, bool placing);

// Whether the X server sends the keyboard to this window now: the desktop may have focused it
// before SDL says so.
bool HasDesktopFocus(SDL_Window* window);

// Marks a window as a dialog: the window manager's dialog type, and of its functions only
// moving and closing (no minimising, maximising or resizing).
void MarkAsDialog(SDL_Window* window);

// Says to drag sources (XdndAware) that the window takes drops, or takes that back. SDL
// marks every window once drops are on; only the windows that accept files keep it.
void MarkAsDropTarget(SDL_Window* window, bool accept);

// Whether the root window of the window's screen has this property (an accessibility bus
// launched for the display names itself in AT_SPI_BUS).
bool RootHasProperty(SDL_Window* window, const char* name);

}  // namespace sdl::x11
