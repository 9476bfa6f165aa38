/*
 * Runs a small windowed program for a control test and logs what its controls report. RunProgram
 * parks the setup in g_setup, because the WinMain-style entry point has no argument for it, and
 * passes the script to testwin::Run. TestWinMain creates the main window, stores its handle in the
 * shared record, runs the setup and enters the message loop. MainProc adds notifications and
 * colour requests to that same record, which tests read through Seen and CountNotes.
 */
#include "ctl_fixture.h"

#include <cstring>

#include "test_window.h"

namespace ctltest {
namespace {

std::function<void(HWND)> g_setup;

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Seen().notes.push_back(Note{static_cast<HWND>(LOWORD(static_cast<uintptr_t>(lParam))), wParam,
                                  HIWORD(static_cast<uintptr_t>(lParam))});
      return 0;
    case WM_CTLCOLOR:
      ++Seen().ctlColorCalls;
      Seen().lastCtlColorType = HIWORD(static_cast<uintptr_t>(lParam));
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

int TestWinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  testwin::RegisterMainClass(instance, "CtlTestMain", MainProc);
  HWND main = CreateWindow("CtlTestMain", "Controls", WS_OVERLAPPEDWINDOW, 10, 10, 600, 400, 0, 0,
                           instance, nullptr);
  Seen().main = main;
  if (g_setup) g_setup(main);
  // Shown after the setup has run, so the controls are in place for the first painting.
  ShowWindow(main, show ? show : SW_SHOWNORMAL);
  UpdateWindow(main);
  return testwin::MessageLoop();
}

}  // namespace

Record& Seen() {
  static Record record;
  return record;
}

int CountNotes(HWND from, WORD code) {
  int n = 0;
  for (const Note& note : Seen().notes) {
    if (note.from == from && note.code == code) ++n;
  }
  return n;
}

void ClearNotes() {
  Seen().notes.clear();
}

void RunProgram(std::function<void(HWND)> setup, std::function<void()> script) {
  g_setup = std::move(setup);
  testwin::Run("ctltest", TestWinMain, script);
}

HWND Child(LPCSTR cls, LPCSTR text, DWORD style, int x, int y, int w, int h, HWND parent, int id) {
  return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                      static_cast<HMENU>(id), GetWindowWord(parent, GWW_HINSTANCE), nullptr);
}

HFONT DialogFont() {
  // Made on the first call and shared by later ones, so callers must not delete it.
  static HFONT font = [] {
    LOGFONT lf{};
    lf.lfHeight = 13;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = RUSSIAN_CHARSET;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    return CreateFontIndirect(&lf);
  }();
  return font;
}

SIZE ClientSize(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace ctltest
