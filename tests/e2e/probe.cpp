// A small program for the desktop end-to-end test: a window with an edit field and a push
// button, logging the keys, characters, clicks, button presses and sizes that reach it to the file
// named on the command line, and closing on WM_CLOSE.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win/platform.h"

namespace {

FILE* Log = nullptr;
HWND Edit = 0;
WindowProcPtr EditProc = nullptr;
constexpr WORD kEditId = 100;
constexpr WORD kButtonId = 101;
constexpr int kMinWidth = 200;
constexpr int kMinHeight = 120;

void Note(const char* format, ...) {
  if (!Log) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(Log, format, args);
  va_end(args);
  std::fputc('\n', Log);
  std::fflush(Log);
}

// Keys and characters the edit field gets, before it handles them.
LRESULT CALLBACK EditSpy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) Note("key %u", wParam);
  if (message == WM_CHAR) Note("char %u", wParam);
  return CallWindowProc(EditProc, hwnd, message, wParam, lParam);
}

void NoteEditText() {
  char text[256] = {};
  GetWindowText(Edit, text, sizeof text);
  std::string hex;
  for (const char* p = text; *p; ++p) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(*p));
    hex += byte;
  }
  Note("text %s", hex.empty() ? "-" : hex.c_str());
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      Edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10,
                          300, 24, hwnd, kEditId, 0, nullptr);
      EditProc = reinterpret_cast<WindowProcPtr>(
          SetWindowLong(Edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&EditSpy)));
      CreateWindow("BUTTON", "Push", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 320, 10, 60, 24, hwnd,
                   kButtonId, 0, nullptr);
      return 0;
    case WM_GETMINMAXINFO:  // a known smallest size for the desktop to keep
      DefWindowProc(hwnd, message, wParam, lParam);
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {kMinWidth, kMinHeight};
      return 0;
    case WM_COMMAND:
      if (wParam == kButtonId && HIWORD(lParam) == BN_CLICKED) Note("button");
      return 0;
    case WM_SETFOCUS:
      SetFocus(Edit);
      return 0;
    case WM_LBUTTONDOWN:
      Note("click %d %d", static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_MOUSEWHEEL: {  // here also from the edit field, which leaves it to its parent
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ScreenToClient(hwnd, &p);
      Note("wheel %d %d %d", static_cast<short>(wParam), static_cast<int>(p.x),
           static_cast<int>(p.y));
      return 0;
    }
    case WM_RBUTTONDOWN:
      Note("rclick %d %d", static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_SIZE:
      Note("size %u %u", LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      RECT band = {10, 50, client.right - 10, 90};
      HBRUSH blue = CreateSolidBrush(RGB(0, 0, 160));
      FillRect(dc, &band, blue);
      DeleteObject(blue);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 255, 255));
      const char label[] = "Wrenfold probe";
      TextOut(dc, 20, 60, label, sizeof label - 1);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      NoteEditText();
      Note("close");
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// With WRENFOLD_PROBE_X_ERROR=1: a request of this process fails as one for a window that
// is already gone does (BadWindow in X_SendEvent), through the Xlib the back-end loaded.
void ProvokeXError() {
  const char* wanted = std::getenv("WRENFOLD_PROBE_X_ERROR");
  if (!wanted || std::string(wanted) != "1") return;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(xlib, "XOpenDisplay"));
  auto send = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(
      dlsym(xlib, "XSendEvent"));
  auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(xlib, "XSync"));
  auto close = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XCloseDisplay"));
  Display* display = open && send && sync && close ? open(nullptr) : nullptr;
  if (display) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.format = 32;
    send(display, static_cast<Window>(0x1fffffff), False, 0, &event);
    sync(display, False);
    close(display);
    Note("x error provoked");
  }
  dlclose(xlib);
}

}  // namespace

const ResourceSet* ProgramResources() {
  static const ResourceSet none{};
  return &none;
}

const CommandLineTexts* ProgramCommandLineTexts() {
  return nullptr;  // the probe answers no flags: every argument is its log file
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
  if (!commandLine || !*commandLine) return 2;
  Log = std::fopen(commandLine, "w");
  if (!Log) return 2;

  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ProbeProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "WrenfoldProbe";
  if (!RegisterClass(&wc)) return 3;
  HWND main = CreateWindow("WrenfoldProbe", "Wrenfold probe", WS_OVERLAPPEDWINDOW, 100, 80, 400,
                           250, 0, 0, instance, nullptr);
  if (!main) return 4;
  ShowWindow(main, showCommand);
  UpdateWindow(main);
  ProvokeXError();

  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  Note("exit %d", static_cast<int>(msg.wParam));
  std::fclose(Log);
  return static_cast<int>(msg.wParam);
}
