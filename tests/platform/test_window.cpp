/*
 * Gives a test program its window class, message loop and headless run. Run starts the WinMain it
 * is given, which is expected to register its class and pump messages, and the script then drives
 * the windows.
 */
#include "test_window.h"

#include <filesystem>

#include "win/headless.h"

namespace testwin {

void RegisterMainClass(HINSTANCE instance, LPCSTR name, WindowProcPtr proc, int colorIndex,
                       LPCSTR menu) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  // A class background may be a system colour index plus one, which keeps index 0 distinct from no
  // brush.
  wc.hbrBackground = static_cast<HBRUSH>(colorIndex + 1);
  wc.lpszMenuName = menu;
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

int MessageLoop(const std::function<bool(MSG&)>& filter) {
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    // A message the filter takes is neither translated nor dispatched.
    if (filter && filter(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

int Run(const std::string& name, WinMainPtr winMain, const std::function<void()>& script,
        const ResourceSet* resources) {
  static const ResourceSet kNoResources{};
  return headless::Run({name}, winMain, resources ? resources : &kNoResources, [&] {
    headless::Idle();
    script();
  });
}

COLORREF PixelAt(HWND hwnd, int x, int y) {
  HDC dc = GetDC(hwnd);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return c;
}

std::string ScreenshotDir() {
  std::string dir = std::string(WRENFOLD_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace testwin
