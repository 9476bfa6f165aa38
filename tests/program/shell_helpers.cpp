#include "tests/program/shell_helpers.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string Visible(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n\n";
    } else {
      out += c;
    }
  }
  return out;
}

HMENU FilePopup() {
  return GetSubMenu(GetMenu(MainWin()), 0);
}

std::vector<int> GreyItems(WORD altKey, const std::vector<int>& ids) {
  headless::Key(altKey, headless::ALT_HELD);
  HMENU popup = GetSubMenu(GetMenu(MainWin()), altKey == FILE_MENU_KEY ? 0 : 1);
  std::vector<int> grey;
  for (int id : ids) {
    if (GetMenuState(popup, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED) grey.push_back(id);
  }
  headless::Key(VK_ESCAPE);
  headless::Key(VK_ESCAPE);
  return grey;
}

RECT ChildRect(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(GetParent(child), &corners[0]);
  ScreenToClient(GetParent(child), &corners[1]);
  return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void ChooseFile(const std::string& utf8Name) {
  HWND dialog = Modal();
  ASSERT_NE(dialog, 0);
  HWND field = GetDlgItem(dialog, FILE_NAME_FIELD);
  ASSERT_NE(field, 0);
  headless::ClickCentre(field);
  headless::Key(VK_HOME);
  headless::Key(VK_END, MK_SHIFT);
  headless::Type(utf8Name);
  headless::Key(VK_RETURN);
}

void EditDefinition(const std::string& utf8Line, const std::string& utf8Typed) {
  std::vector<std::string> lines = Items(DefinitionsList());
  auto it = std::find(lines.begin(), lines.end(), utf8Line);
  ASSERT_NE(it, lines.end()) << utf8Line;
  ClickItem(DefinitionsList(), static_cast<int>(it - lines.begin()));
  headless::Key(VK_RETURN);
  ASSERT_NE(Editor(), 0);
  headless::Type(utf8Typed);
  headless::Key(VK_RETURN);
  ASSERT_EQ(Editor(), 0);
}

std::string StoredOptions() {
  WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
  return OptionsOnDisk();
}

std::string OptionsOnDisk() {
  std::ifstream in(std::string(std::getenv("XDG_CONFIG_HOME")) + "/wrenfold/qrvcfg.ini",
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {
std::vector<WORD> watched;
WindowProcPtr watchedProc;

LRESULT RecordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) watched.push_back(static_cast<WORD>(wParam));
  return CallWindowProc(watchedProc, window, message, wParam, lParam);
}
}  // namespace

void WatchCommands() {
  watchedProc = reinterpret_cast<WindowProcPtr>(
      SetWindowLong(MainWin(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(RecordCommands)));
  watched.clear();
}

const std::vector<WORD>& WatchedCommands() { return watched; }

void ForgetWatchedCommands() { watched.clear(); }
