// Accelerators while the keyboard focus is inside the file panel: they reach the main
// window first, a grey menu command is swallowed, and Ctrl+C is the Options command
// outside an edit.
#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

// What reached the main window and the definitions list, seen through subclassing.
std::vector<WORD> commands;
std::vector<WORD> listKeys;
WindowProcPtr mainProc;
WindowProcPtr listProc;

LRESULT RecordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) commands.push_back(static_cast<WORD>(wParam));
  return CallWindowProc(mainProc, window, message, wParam, lParam);
}

LRESULT RecordKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The modifiers themselves go to the focus as they should.
  bool modifier = wParam == VK_CONTROL || wParam == VK_SHIFT || wParam == VK_MENU;
  if (message == WM_KEYDOWN && !modifier) listKeys.push_back(static_cast<WORD>(wParam));
  return CallWindowProc(listProc, window, message, wParam, lParam);
}

void Watch() {
  mainProc = reinterpret_cast<WindowProcPtr>(
      SetWindowLong(MainWin(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(RecordCommands)));
  listProc = reinterpret_cast<WindowProcPtr>(
      SetWindowLong(DefinitionsList(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(RecordKeys)));
  commands.clear();
  listKeys.clear();
}

const std::string LOADED = "[a]\r\nkey=value\r\nother=1\r\n";

using Accelerators = ProgramTest;

TEST_F(Accelerators, CtrlSSavesFromTheList) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    EditDefinition("key=value", "new");
    ASSERT_EQ(GetFocus(), DefinitionsList());
    Watch();
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(commands, std::vector<WORD>{IDM_SAVE});
    EXPECT_TRUE(listKeys.empty());
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), "[a]\r\nkey=new\r\nother=1\r\n");
}

// Without an edit, Delete is grey: no command, and the key does not reach the list.
TEST_F(Accelerators, DelIsSwallowedWhileDeleteIsGrey) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    ClickItem(DefinitionsList(), 0);
    ASSERT_EQ(GetFocus(), DefinitionsList());
    Watch();
    headless::Key(VK_DELETE);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(listKeys.empty());
    EXPECT_EQ(Items(DefinitionsList()), (std::vector<std::string>{"key=value", "other=1"}));
    // Another key does reach the list.
    headless::Key(VK_DOWN);
    EXPECT_EQ(listKeys, std::vector<WORD>{VK_DOWN});
  });
}

// In an edit, Del is the Delete command: the character after the caret goes.
TEST_F(Accelerators, DelInAnEditIsTheDeleteCommand) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    DoubleClickItem(DefinitionsList(), 0);
    ASSERT_NE(Editor(), 0);
    headless::Key(VK_HOME);
    Watch();
    headless::Key(VK_DELETE);
    EXPECT_EQ(commands, std::vector<WORD>{IDM_DELETE});
    EXPECT_EQ(headless::WindowTextUtf8(Editor()), "ey=value");
  });
}

// Ctrl+C is the first entry for that key: the Options command, which opens the options
// dialog outside an edit. In the in-place editor the same key copies, as the Edit menu's
// "Копировать Ctrl+C" says; the Options item of the menu still opens the dialog there.
TEST_F(Accelerators, CtrlCIsTheOptionsCommandOutsideAnEdit) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    headless::SetDesktopClipboard("before");
    ClickItem(DefinitionsList(), 0);
    Watch();
    headless::Key('C', MK_CONTROL);
    EXPECT_EQ(commands, std::vector<WORD>{IDM_OPTIONS});
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(headless::WindowTextUtf8(Modal()), "Настройка - Выбор шрифта");
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(headless::DesktopClipboard(), "before");

    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    commands.clear();
    headless::Key('C', MK_CONTROL);
    EXPECT_EQ(commands, std::vector<WORD>{IDM_OPTIONS});
    EXPECT_EQ(Modal(), 0) << headless::WindowTextUtf8(Modal());
    EXPECT_EQ(headless::DesktopClipboard(), "value");
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(GetFocus(), Editor());
    EXPECT_EQ(headless::WindowTextUtf8(Editor()), "key=value");

    headless::Key(VK_F10);
    headless::Type("м");  // Пара&метры
    headless::Type("н");  // &Настроить...
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(headless::WindowTextUtf8(Modal()), "Настройка - Выбор шрифта");
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Modal(), 0);
    EXPECT_NE(Editor(), 0);
    EXPECT_EQ(headless::DesktopClipboard(), "value");
  });
}

// A grey File command from the keyboard does nothing: Save and Revert on a clean document,
// Open and Save As while editing.
struct GreyCase {
  const char* name;
  bool editing;
  WORD key;
};

void PrintTo(const GreyCase& c, std::ostream* os) {
  *os << c.name;
}

class GreyAccelerator : public ProgramTest, public ::testing::WithParamInterface<GreyCase> {};

TEST_P(GreyAccelerator, RunsNoCommand) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    ClickItem(DefinitionsList(), 0);
    if (GetParam().editing) headless::Key(VK_RETURN);
    ASSERT_EQ(Editor() != 0, GetParam().editing);
    Watch();
    headless::Key(GetParam().key, MK_CONTROL);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Editor() != 0, GetParam().editing);
  });
}

INSTANTIATE_TEST_SUITE_P(Keys, GreyAccelerator,
                         ::testing::Values(GreyCase{"SaveWhenClean", false, 'S'},
                                           GreyCase{"RevertWhenClean", false, 'R'},
                                           GreyCase{"OpenWhileEditing", true, 'O'},
                                           GreyCase{"SaveAsWhileEditing", true, 'A'},
                                           GreyCase{"OpenWinIniWhileEditing", true, 'W'}),
                         [](const ::testing::TestParamInfo<GreyCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
