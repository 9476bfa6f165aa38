/*
 * Runs a main window whose procedure opens the file dialogs, and gives test scripts the means to
 * start, read and operate them. A script fills a Request inside Run, since Prepare takes the owner
 * from the window created there, and then calls Open or Save. These post a message to the main
 * window, whose handler stays inside the dialog call while the script works on the dialog. The
 * request pointer, the ended flag and the result are shared through globals, so one dialog is
 * tracked at a time. Result belongs to the latest dialog only once Ended is true.
 */
#include "commdlg_fixture.h"

#include <map>

#include "test_window.h"

namespace cdtest {
namespace {

constexpr UINT kStartOpen = WM_USER + 100;
constexpr UINT kStartSave = WM_USER + 101;

HWND g_main = 0;
bool g_ended = false;
BOOL g_result = FALSE;
OPENFILENAME* g_ofn = nullptr;
// For each registered message, how many times it came and the wParam of the latest one.
std::map<UINT, std::pair<int, WPARAM>> g_received;

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // RegisterWindowMessage gives out numbers from 0xC000 up, known only at run time, so they are
  // caught by range ahead of the switch.
  if (message >= 0xC000) {  // registered messages
    auto& seen = g_received[message];
    ++seen.first;
    seen.second = wParam;
    return 0;
  }
  switch (message) {
    case kStartOpen:
    case kStartSave:
      g_ended = false;
      // The call returns only when the dialog has closed, so the flag set after it tells the
      // script that the result is ready.
      g_result = message == kStartOpen ? GetOpenFileName(g_ofn) : GetSaveFileName(g_ofn);
      g_ended = true;
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

int TestWinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  testwin::RegisterMainClass(instance, "CommdlgTestMain", MainProc);
  g_main = CreateWindow("CommdlgTestMain", "Wrenfold", WS_OVERLAPPEDWINDOW, 20, 20, 640, 480, 0, 0,
                        instance, nullptr);
  ShowWindow(g_main, SW_SHOWNORMAL);
  UpdateWindow(g_main);
  return testwin::MessageLoop();
}

HWND Start(Request& request, UINT message) {
  g_ofn = &request.ofn;
  g_ended = false;
  // Posted, not sent: SendMessage would return only after the dialog had closed, and the script
  // could never drive it.
  PostMessage(g_main, message, 0, 0);
  headless::Idle();
  HWND dialog = headless::ActiveModal();
  EXPECT_NE(dialog, g_main) << "no dialog came up";
  return dialog;
}

}  // namespace

void Request::Prepare(DWORD flags, const std::string& dir1251) {
  // Built piece by piece because a literal with zeros inside would be cut at the first one. Each
  // label and pattern ends with a zero, and one more zero ends the whole list.
  filter = AnsiFromUtf8("Файл .INI(*.INI)");
  filter += '\0';
  filter += "*.ini";
  filter += '\0';
  filter += AnsiFromUtf8("Все файлы (*.*)");
  filter += '\0';
  filter += "*.*";
  filter += '\0';
  filter += '\0';
  initialDir = dir1251;
  ofn = OPENFILENAME{};
  ofn.lStructSize = 72;
  ofn.hwndOwner = g_main;
  // The structure points into the Request's own strings and buffers, so the Request must stay in
  // place and unchanged until the dialog ends. A title has to be set before Prepare, as an empty
  // one is passed as null.
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = sizeof fileTitle;
  ofn.lpstrInitialDir = initialDir.c_str();
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.Flags = flags;
}

void Run(std::function<void()> script) {
  testwin::Run("commdlgtest", TestWinMain, script);
}

HWND Main() {
  return g_main;
}
HWND Open(Request& request) {
  return Start(request, kStartOpen);
}
HWND Save(Request& request) {
  return Start(request, kStartSave);
}
bool Ended() {
  return g_ended;
}
BOOL Result() {
  return g_result;
}

int ReceivedCount(UINT message) {
  auto it = g_received.find(message);
  return it == g_received.end() ? 0 : it->second.first;
}

WPARAM LastWParam(UINT message) {
  auto it = g_received.find(message);
  return it == g_received.end() ? 0 : it->second.second;
}

std::vector<std::string> Items(HWND dialog, int listId) {
  return headless::ListBoxItemsUtf8(GetDlgItem(dialog, listId));
}

// Searches the top-level windows for a list box owned by this dialog, as the dialog's own child
// lists are not among them.
HWND DroppedList(HWND dialog) {
  for (HWND t : headless::TopLevelWindows()) {
    char cls[16] = {};
    GetClassName(t, cls, sizeof cls);
    if (lstrcmpi(cls, "LISTBOX") == 0 && GetWindow(t, GW_OWNER) == dialog) return t;
  }
  return 0;
}

std::string Text(HWND dialog, int id) {
  return headless::WindowTextUtf8(GetDlgItem(dialog, id));
}

void EnterName(HWND dialog, const std::string& utf8) {
  HWND edit = GetDlgItem(dialog, kNameEdit);
  headless::ClickCentre(edit);
  // End followed by Shift+Home selects the whole text wherever the click put the caret, so Delete
  // empties the field.
  headless::Key(VK_END);
  headless::Key(VK_HOME, MK_SHIFT);
  headless::Key(VK_DELETE);
  headless::Type(utf8);
  headless::Key(VK_RETURN);
}

void DoubleClickItem(HWND dialog, int listId, const std::string& utf8Item) {
  HWND list = GetDlgItem(dialog, listId);
  std::vector<std::string> items = headless::ListBoxItemsUtf8(list);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] != utf8Item) continue;
    // Scrolls the item into view first, since its rectangle is relative to the list and could
    // otherwise lie outside it. A rectangle from (0, 16) to (100, 32) is then clicked at (50, 24).
    SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(i), 0);
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    headless::DoubleClick(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return;
  }
  ADD_FAILURE() << "no item " << utf8Item;
}

std::string AnswerMessageBox(const std::string& buttonUtf8) {
  HWND box = headless::ActiveModal();
  // The text is read before the click, because pressing the button closes the box.
  std::string text = headless::WindowTextUtf8(headless::FindChildById(box, 0xFFFF));
  HWND button = headless::FindChildByText(box, buttonUtf8);
  EXPECT_NE(button, 0) << "no button " << buttonUtf8 << " in the box saying " << text;
  if (button) headless::ClickCentre(button);
  return text;
}

}  // namespace cdtest
