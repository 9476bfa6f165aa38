/*
 * Runs a small windowed program under the headless driver and records each message its windows
 * receive. RunProgram resets the shared log and handler, stores the setup and starts TestWinMain,
 * which registers the classes, runs the setup and pumps messages. RecordProc fills the log, which
 * Only and OfMessage filter in arrival order. The log outlives the run until the next RunProgram
 * or ClearLog.
 */
#include "core_fixture.h"

#include <algorithm>

#include "test_window.h"

namespace coretest {
namespace {

std::vector<Seen> g_log;
Handler g_handler;
std::function<void()> g_setup;
const ResourceSet kNoResources{};

// Records before the handler runs, so messages that a handler answers itself are in the log too.
LRESULT CALLBACK RecordProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_log.push_back(Seen{hwnd, message, wParam, lParam});
  LRESULT result = 0;
  if (g_handler && g_handler(hwnd, message, wParam, lParam, &result)) return result;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void Register(const char* name, UINT style) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = RecordProc;
  wc.hInstance = Instance();
  // A class background may be a system colour index plus one in place of a brush.
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

int TestWinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Register(kRecordClass, CS_HREDRAW | CS_VREDRAW);
  Register(kDoubleClickClass, CS_DBLCLKS);
  if (g_setup) g_setup();
  return testwin::MessageLoop();
}

}  // namespace

std::vector<Seen>& Log() {
  return g_log;
}
void ClearLog() {
  g_log.clear();
}

std::vector<std::pair<HWND, UINT>> Only(std::initializer_list<UINT> messages) {
  std::vector<std::pair<HWND, UINT>> r;
  for (const Seen& s : g_log)
    if (std::find(messages.begin(), messages.end(), s.message) != messages.end())
      r.emplace_back(s.hwnd, s.message);
  return r;
}

std::vector<Seen> OfMessage(UINT message) {
  std::vector<Seen> r;
  for (const Seen& s : g_log)
    if (s.message == message) r.push_back(s);
  return r;
}

void SetHandler(Handler handler) {
  g_handler = std::move(handler);
}

HINSTANCE Instance() {
  return 1;
}

int RunProgram(std::function<void()> setup, std::function<void()> script) {
  g_log.clear();
  g_handler = nullptr;
  // Kept in a global because WinMain's fixed signature has no room for it.
  g_setup = std::move(setup);
  return headless::Run({}, TestWinMain, &kNoResources, std::move(script));
}

HWND TopLevel(const char* title, int x, int y, int w, int h, const char* cls) {
  return CreateWindow(cls, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h, 0, 0, Instance(),
                      nullptr);
}

HWND ChildOf(HWND parent, int id, int x, int y, int w, int h, DWORD extraStyle, const char* cls) {
  // For a child window the menu argument carries the control id that GetDlgItem looks up.
  return CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | extraStyle, x, y, w, h, parent,
                      static_cast<HMENU>(id), Instance(), nullptr);
}

}  // namespace coretest
