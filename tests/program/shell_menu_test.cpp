// The states of the File and Edit menus, read from the popups opened with Alt and their
// mnemonics, with and without an in-place edit open.
#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

const std::vector<int> FILE_IDS = {IDM_OPENWIN, IDM_OPENSYSTEM, IDM_OPEN,     IDM_SAVE,
                                   IDM_SAVEAS,  IDM_REVERT,     IDM_EDITTEXT, IDM_COMPARE,
                                   IDM_RESTART, IDM_EXIT};
const std::vector<int> EDIT_IDS = {IDM_UNDO, IDM_REDO, IDM_CUT, IDM_COPY, IDM_PASTE, IDM_DELETE};

struct MenuCase {
  const char* name;
  const char* clipboard;  // the desktop's clipboard text, or null for none
  void (*prepare)();      // brings the program into the state to look at
  std::vector<int> fileGrey;
  std::vector<int> editGrey;
};

void PrintTo(const MenuCase& c, std::ostream* os) {
  *os << c.name;
}

class MenuStates : public ProgramTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuStates, FollowTheEditAndTheModifiedState) {
  const MenuCase& c = GetParam();
  std::string path = WriteFile("test.ini", "[a]\r\nkey=value\r\nother=1\r\n");
  Run({path}, [&] {
    if (c.clipboard) headless::SetDesktopClipboard(c.clipboard);
    c.prepare();
    bool editing = Editor() != 0;
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, FILE_IDS), c.fileGrey);
    EXPECT_EQ(GreyItems(EDIT_MENU_KEY, EDIT_IDS), c.editGrey);
    // Looking at the menus leaves the edit as it was.
    EXPECT_EQ(Editor() != 0, editing);
    if (editing) {
      EXPECT_EQ(GetFocus(), Editor());
    }
  });
}

void Nothing() {}
void OpenEdit() {
  DoubleClickItem(DefinitionsList(), 0);  // "value" is preselected
}
void Modify() {
  EditDefinition("key=value", "changed");
}
void OpenEditAndType() {
  OpenEdit();
  headless::Type("x");  // replaces the selection: something to undo, nothing selected
}
void OpenEditAndEmpty() {
  OpenEdit();
  headless::Key(VK_HOME);
  headless::Key(VK_END, MK_SHIFT);
  headless::Key(VK_BACK);
}

const std::vector<int> ALL_EDIT = EDIT_IDS;
const std::vector<int> FILE_WHILE_EDITING = {IDM_OPENWIN, IDM_OPENSYSTEM, IDM_OPEN, IDM_SAVE,
                                             IDM_SAVEAS,  IDM_REVERT,     IDM_EXIT};

INSTANTIATE_TEST_SUITE_P(
    States, MenuStates,
    ::testing::Values(
        MenuCase{"CleanNoEdit", "text", Nothing, {IDM_SAVE, IDM_REVERT}, ALL_EDIT},
        // A change outside the editor can be undone, and nothing redone yet.
        MenuCase{"ModifiedNoEdit",
                 "text",
                 Modify,
                 {},
                 {IDM_REDO, IDM_CUT, IDM_COPY, IDM_PASTE, IDM_DELETE}},
        MenuCase{"EditWithSelection", "text", OpenEdit, FILE_WHILE_EDITING, {IDM_UNDO, IDM_REDO}},
        MenuCase{"EditWithEmptyClipboard",
                 nullptr,
                 OpenEdit,
                 FILE_WHILE_EDITING,
                 {IDM_UNDO, IDM_REDO, IDM_PASTE}},
        MenuCase{"EditAfterTyping",
                 "text",
                 OpenEditAndType,
                 FILE_WHILE_EDITING,
                 {IDM_REDO, IDM_CUT, IDM_COPY}},
        MenuCase{"EditWithEmptyText",
                 "text",
                 OpenEditAndEmpty,
                 FILE_WHILE_EDITING,
                 {IDM_REDO, IDM_CUT, IDM_COPY, IDM_DELETE}}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

}  // namespace
