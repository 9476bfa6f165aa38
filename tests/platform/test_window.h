// What the small test programs of the platform tests share: the main window's class, the
// message loop, running on the headless back-end, and where screenshots go.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "win/platform.h"

namespace testwin {

// Texts are UTF-8 in the tests; the layer holds 1251.
inline std::string Ansi(std::string_view utf8) {
  return AnsiFromUtf8(utf8);
}

// Registers a top-level class with the arrow cursor and the system colour colorIndex as its
// background; menu is the class menu, if any.
void RegisterMainClass(HINSTANCE instance, LPCSTR name, WindowProcPtr proc,
                       int colorIndex = COLOR_WINDOW, LPCSTR menu = nullptr);

// Pumps messages until WM_QUIT and returns its code. filter sees each message first and
// returns true when it has dealt with it (an accelerator, a modeless dialog's keys).
int MessageLoop(const std::function<bool(MSG&)>& filter = {});

// Runs winMain on the headless back-end, without resources unless given; script starts once
// the program's start-up has gone idle. Returns WinMain's exit code.
int Run(const std::string& name, WinMainPtr winMain, const std::function<void()>& script,
        const ResourceSet* resources = nullptr);

// Pixel of a window's client area, as COLORREF.
COLORREF PixelAt(HWND hwnd, int x, int y);

// The folder the screenshot tests write their pictures to (made if missing).
std::string ScreenshotDir();

}  // namespace testwin
