// The button bar as the program uses it: its buttons run the commands, Save follows the
// modified state, the Editor button has nothing to start, and a restyle takes effect.
#include "shell/shell.h"
#include "support/gui.h"
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"

namespace {


// Clicks the middle of button index of the bar along the top.
void ClickButton(int index) {
  int x = 1 + index * (ButtonSize.cx + 1) + ButtonSize.cx / 2;
  headless::Click(ButtonBarWindow, x, 1 + ButtonSize.cy / 2);
}

const std::string LOADED = "[a]\r\nedit=me\r\nx=1\r\n";

using ButtonBar = ProgramTest;

TEST_F(ButtonBar, SaveButtonFollowsTheModifiedState) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    WatchCommands();
    ClickButton(1);  // disabled while nothing changed
    EXPECT_TRUE(WatchedCommands().empty());
    EditDefinition("edit=me", "you");
    ClickButton(1);
    EXPECT_EQ(WatchedCommands(), std::vector<WORD>{IDM_SAVE});
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(ReadFile(path), "[a]\r\nedit=you\r\nx=1\r\n");
    ForgetWatchedCommands();
    ClickButton(1);  // disabled again after the save
    EXPECT_TRUE(WatchedCommands().empty());
  });
}

// Pressed while a line is being edited, Save saves the line as typed, as Enter accepts it.
TEST_F(ButtonBar, SaveButtonAcceptsTheOpenEdit) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    PickItem(DefinitionsList(), 1);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    ReplaceEditorText("x=2");
    ClickButton(1);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(ReadFile(path), "[a]\r\nedit=you\r\nx=2\r\n");
  });
}

TEST_F(ButtonBar, OpenEditorAndExitButtons) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    WatchCommands();
    ClickButton(3);  // no text editor to start: the button stays disabled
    EXPECT_TRUE(WatchedCommands().empty());
    ClickButton(0);
    EXPECT_EQ(WatchedCommands(), std::vector<WORD>{IDM_OPEN});
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(headless::WindowTextUtf8(Modal()), "Открыть файл .ini");
    headless::Key(VK_ESCAPE);
    ClickButton(5);
    EXPECT_FALSE(headless::ProgramRunning());
  });
}

struct RestyleCase {
  const char* name;
  ButtonBarSettings settings;
  WORD styleWord;
  bool fitted;  // the size is the one the bar reports after fitting to the texts
  SIZE size;    // otherwise this size
  const char* stored;
};

void PrintTo(const RestyleCase& c, std::ostream* os) {
  *os << c.name;
}

class ButtonBarRestyle : public ProgramTest, public ::testing::WithParamInterface<RestyleCase> {};

// The restyle over settings as the options dialog leaves them, called directly.
TEST_P(ButtonBarRestyle, AppliesAndStoresTheSettings) {
  const RestyleCase& c = GetParam();
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    SIZE before = ButtonSize;
    BtnBarSettings = c.settings;
    RestyleButtonBar();
    EXPECT_EQ(SendMessage(ButtonBarWindow, BBM_GETSTYLE, 0, 0) & 0xFFFF, c.styleWord);
    LRESULT reported = SendMessage(ButtonBarWindow, BBM_GETBUTTONSIZE, 0, 0);
    EXPECT_EQ(ButtonSize.cx, LOWORD(reported));
    EXPECT_EQ(ButtonSize.cy, HIWORD(reported));
    if (!c.fitted) {
      SIZE want = c.size.cx ? c.size : before;
      EXPECT_EQ(ButtonSize.cx, want.cx);
      EXPECT_EQ(ButtonSize.cy, want.cy);
    }
    RECT bar = ChildRect(ButtonBarWindow);
    RECT client;
    GetClientRect(MainWin(), &client);
    EXPECT_EQ(IsWindowVisible(ButtonBarWindow) != 0, c.settings.shown != 0);
    if (c.settings.shown && c.settings.position == 2) {
      EXPECT_EQ(bar.right - bar.left, ButtonSize.cx + 2);
      EXPECT_EQ(bar.bottom - bar.top, client.bottom);
    }
  });
  EXPECT_NE(StoredOptions().find(std::string("BtnBar=") + c.stored + "\r\n"), std::string::npos)
      << StoredOptions();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ButtonBarRestyle,
    ::testing::Values(
        RestyleCase{"PicturesLeft", {1, 2, 2, 0, 1}, 0x0204, false, {42, 42}, "1 2 2"},
        RestyleCase{"TextsTop", {1, 1, 1, 0, 1}, 0x0104, true, {0, 0}, "1 1 1"},
        RestyleCase{"BothRightHidden", {0, 3, 3, 0, 1}, 0x0304, true, {0, 0}, "0 3 3"},
        // An unknown style clears both looks and keeps the size the buttons had.
        RestyleCase{"UnknownStyle", {1, 7, 1, 0, 1}, 0x0004, false, {0, 0}, "1 7 1"}),
    [](const ::testing::TestParamInfo<RestyleCase>& info) { return std::string(info.param.name); });

}  // namespace
