#include "menu_fixture.h"

#include "resources/resources.h"
#include "test_window.h"

namespace menutest {
namespace {

bool Recorded(UINT message) {
  return message == WM_INITMENU || message == WM_INITMENUPOPUP || message == WM_MENUSELECT ||
         message == WM_ENTERIDLE || message == WM_COMMAND;
}

void Grey(HMENU popup, WORD id, bool grey) {
  EnableMenuItem(popup, id, MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED));
}

// Mirrors the program's menu rules, keyed on the popup's first item.
void UpdateMenuState(HMENU popup) {
  const State& s = St();
  switch (GetMenuItemID(popup, 0)) {
    case 42:
      for (WORD id : {42, 43, 44, 45, 46}) Grey(popup, id, !s.editorOpen);
      break;
    case 47:
      for (WORD id : {47, 48, 52, 40, 30}) Grey(popup, id, s.editorOpen);
      for (WORD id : {39, 41}) Grey(popup, id, s.editorOpen || !s.modified);
      break;
    default:
      break;
  }
}

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Recorded(message)) St().events.push_back(Event{message, wParam, lParam});
  switch (message) {
    case WM_INITMENUPOPUP:
      UpdateMenuState(wParam);
      return 0;
    case WM_COMMAND:
      return 0;
    case WM_SETFOCUS:
      if (St().sink) SetFocus(St().sink);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT SinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      St().sinkKeys.push_back(wParam);
      break;
    case WM_LBUTTONDOWN:
      ++St().sinkClicks;
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

int TestWinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  testwin::RegisterMainClass(instance, "MenuTestMain", MainProc, COLOR_WINDOW, MAKEINTRESOURCE(10));
  WNDCLASS sc{};
  sc.lpfnWndProc = SinkProc;
  sc.hInstance = instance;
  sc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  sc.lpszClassName = "MenuTestSink";
  RegisterClass(&sc);

  State& s = St();
  s.main = CreateWindow("MenuTestMain", "Wrenfold", WS_OVERLAPPEDWINDOW, 20, 20, 560, 360, 0, 0,
                        instance, nullptr);
  RECT client{};
  GetClientRect(s.main, &client);
  s.sink = CreateWindow("MenuTestSink", "", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                        client.bottom, s.main, 0, instance, nullptr);
  s.accel = LoadAccelerators(instance, "ACCEL");
  ShowWindow(s.main, SW_SHOWNORMAL);
  UpdateWindow(s.main);
  SetFocus(s.sink);
  return testwin::MessageLoop(
      [&](MSG& msg) { return TranslateAccelerator(s.main, s.accel, &msg); });
}

}  // namespace

State& St() {
  static State state;
  return state;
}

void Run(std::function<void()> script) {
  St() = State{};
  testwin::Run(
      "menutest", TestWinMain,
      [&] {
        ASSERT_NE(St().main, 0);
        Clear();
        script();
      },
      ProgramResources());
}

std::vector<Event> Of(UINT message) {
  std::vector<Event> out;
  for (const Event& e : St().events) {
    if (e.message == message) out.push_back(e);
  }
  return out;
}

int IndexOf(UINT message, size_t from) {
  for (size_t i = from; i < St().events.size(); ++i) {
    if (St().events[i].message == message) return static_cast<int>(i);
  }
  return -1;
}

void Clear() {
  St().events.clear();
  St().sinkKeys.clear();
  St().sinkClicks = 0;
}

std::vector<WORD> Commands() {
  std::vector<WORD> out;
  for (const Event& e : Of(WM_COMMAND)) out.push_back(e.wParam);
  return out;
}

std::vector<int> PopupPositions() {
  std::vector<int> out;
  for (const Event& e : Of(WM_INITMENUPOPUP)) out.push_back(LOWORD(e.lParam));
  return out;
}

std::vector<HWND> OpenPopups() {
  std::vector<HWND> out;
  for (HWND w : headless::TopLevelWindows()) {
    char name[32] = {};
    GetClassName(w, name, sizeof(name));
    if (std::string(name) == "#32768") out.push_back(w);
  }
  return out;
}

int BarHeight(HWND top) {
  RECT window{};
  GetWindowRect(top, &window);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  return origin.y - window.top;
}

int LastSelected() {
  std::vector<Event> selects = Of(WM_MENUSELECT);
  for (size_t i = selects.size(); i-- > 0;) {
    if (LOWORD(selects[i].lParam) != 0xFFFF) return selects[i].wParam;
  }
  return -1;
}

int MoveToItem(HWND popup, int id) {
  RECT r{};
  GetClientRect(popup, &r);
  for (int y = 1; y < r.bottom; y += 2) {
    headless::MouseMove(popup, r.right / 2, y);
    if (LastSelected() == id) return y;
  }
  ADD_FAILURE() << "no item " << id;
  return -1;
}

}  // namespace menutest
