// The enabled states and texts of the panel's buttons in each state of the panel.
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"

namespace {

// The & marks the access key of a button, and captions are compared as whole strings, so moving it
// fails the tests. The edit button reads kEdit, or kAccept while the in-place editor is open; the
// add button likewise reads kAdd or kCancel, and the toggle button kDisable or kEnable. Captions
// that stay the same in each case are written out in the tables.
const std::string kEdit = "Пр&авка";
const std::string kAccept = "П&ринять";
const std::string kAdd = "Доб&авить";
const std::string kCancel = "Отмена";
const std::string kDisable = "&Отключить";
const std::string kEnable = "&Включить";

struct ButtonsCase {
  const char* name;
  // Brings the running program into the state under test. It is a plain function pointer, so the
  // lambdas in the table can't capture and work through the global windows and helpers only.
  void (*reach)();
  // Each pairs the enabled flag with the caption. The table fills them by position, in this order.
  ButtonState edit, add, del, toggle, sort;
};
// GoogleTest finds this by the type of its argument and shows the name in failure output instead
// of the raw bytes of the struct.
void PrintTo(const ButtonsCase& c, std::ostream* os) {
  *os << c.name;
}

class PanelButtons : public PanelTest, public ::testing::WithParamInterface<ButtonsCase> {};

TEST_P(PanelButtons, FollowTheStateOfThePanel) {
  const ButtonsCase& c = GetParam();
  RunOn(kEveryKindLines, [&] {
    // A failed ASSERT inside reach returns from that lambda only. The checks below still run, so
    // in that case look at the first failure reported.
    c.reach();
    EXPECT_EQ(Button(IDC_EDIT), c.edit);
    EXPECT_EQ(Button(IDC_ADD), c.add);
    EXPECT_EQ(Button(IDC_DELETE), c.del);
    EXPECT_EQ(Button(IDC_TOGGLE), c.toggle);
    EXPECT_EQ(Button(IDC_SORT), c.sort);
    // The help button has no field in the case, because it is enabled with one caption whatever
    // the panel's state.
    EXPECT_EQ(Button(IDC_HELP), (ButtonState{true, "&Справка"}));
  });
}

// The numbers passed to the click and select helpers are list positions in kEveryKindLines, so
// reordering those lines changes what the cases select. Caption and enabled flag of the toggle
// vary separately: a plain comment or a lone semicolon shows kEnable but is disabled, a blank line
// shows kDisable and is disabled, while a commented definition shows kEnable and is enabled.
INSTANTIATE_TEST_SUITE_P(
    Panel, PanelButtons,
    ::testing::Values(ButtonsCase{"EditOpen",
                                  [] {
                                    SelectDefinition(0, 0);
                                    DoubleClickItem(DefinitionsList(), 0);
                                    // Proves that the double click opened the editor; without it
                                    // the kAccept and kCancel captions would be expected in the
                                    // wrong state.
                                    ASSERT_NE(Editor(), 0);
                                  },
                                  {true, kAccept},
                                  {true, kCancel},
                                  {false, "&Удалить"},
                                  {false, kDisable},
                                  {false, "Сор&тировка"}},
                      ButtonsCase{"SectionSelected",
                                  [] { ClickItem(SectionsList(), 0); },
                                  {true, kEdit},
                                  {true, kAdd},
                                  {true, "&Удалить"},
                                  {true, kDisable},
                                  {true, "Сор&тировка"}},
                      ButtonsCase{"CommentedSectionSelected",
                                  [] { ClickItem(SectionsList(), 2); },
                                  {true, kEdit},
                                  {true, kAdd},
                                  {true, "&Удалить"},
                                  {true, kEnable},
                                  {true, "Сор&тировка"}},
                      ButtonsCase{"PlainComment",
                                  [] { SelectDefinition(0, 2); },
                                  {true, kEdit},
                                  {true, kAdd},
                                  {true, "&Удалить"},
                                  {false, kEnable},
                                  {true, "Сор&тировка"}},
                      ButtonsCase{"CommentedDefinition",
                                  [] { SelectDefinition(0, 3); },
                                  {true, kEdit},
                                  {true, kAdd},
                                  {true, "&Удалить"},
                                  {true, kEnable},
                                  {true, "Сор&тировка"}},
                      ButtonsCase{"Definition",
                                  [] { SelectDefinition(0, 0); },
                                  {true, kEdit},
                                  {true, kAdd},
                                  {true, "&Удалить"},
                                  {true, kDisable},
                                  {true, "Сор&тировка"}},
                      ButtonsCase{"BlankLine",
                                  [] { SelectDefinition(0, 4); },
                                  {true, kEdit},
                                  {true, kAdd},
                                  {true, "&Удалить"},
                                  {false, kDisable},
                                  {true, "Сор&тировка"}},
                      ButtonsCase{"LoneSemicolon",
                                  [] { SelectDefinition(0, 6); },
                                  {true, kEdit},
                                  {true, kAdd},
                                  {true, "&Удалить"},
                                  {false, kEnable},
                                  {true, "Сор&тировка"}},
                      ButtonsCase{"DefinitionCleared",
                                  [] {
                                    SelectDefinition(0, 0);
                                    headless::Key(VK_ESCAPE);
                                    // LB_ERR is the list box's answer for no selection. Edit,
                                    // delete and toggle then have nothing to act on, while adding
                                    // stays possible.
                                    ASSERT_EQ(Selection(DefinitionsList()), LB_ERR);
                                  },
                                  {false, kEdit},
                                  {true, kAdd},
                                  {false, "&Удалить"},
                                  {false, kDisable},
                                  {true, "Сор&тировка"}},
                      ButtonsCase{"DefinitionsWithoutSection",
                                  [] {
                                    // Escape must come before Tab: it clears the section while the
                                    // sections list is current, and Tab then moves on to a
                                    // definitions list that belongs to no section.
                                    headless::Key(VK_ESCAPE);  // no section selected any more
                                    headless::Key(VK_TAB);
                                    ASSERT_EQ(CurrentList, DefinitionsList());
                                  },
                                  {false, kEdit},
                                  {false, kAdd},
                                  {false, "&Удалить"},
                                  {false, kDisable},
                                  {true, "Сор&тировка"}},
                      ButtonsCase{"NothingSelected",
                                  [] {
                                    // Without the Tab of the case above, the sections list stays
                                    // current. Only the add button differs between the two: a
                                    // section can be added with nothing selected, a definition
                                    // can't.
                                    headless::Key(VK_ESCAPE);
                                    ASSERT_EQ(CurrentList, SectionsList());
                                    ASSERT_EQ(Selection(SectionsList()), LB_ERR);
                                  },
                                  {false, kEdit},
                                  {true, kAdd},
                                  {false, "&Удалить"},
                                  {false, kDisable},
                                  {true, "Сор&тировка"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Right after a load the buttons are those of the first section, which is selected.
struct LoadedCase {
  const char* name;
  std::vector<std::string> lines;  // as loaded
  std::vector<std::string> revertedTo;  // written over the file and reverted to; empty: none
  // The only expectation that varies; edit and delete are fixed in the test, since a section is
  // selected in each case.
  ButtonState toggle;
};
void PrintTo(const LoadedCase& c, std::ostream* os) {
  *os << c.name;
}

class ButtonsAfterLoad : public PanelTest, public ::testing::WithParamInterface<LoadedCase> {};

TEST_P(ButtonsAfterLoad, NameWhatTheyDoToTheFirstSection) {
  const LoadedCase& c = GetParam();
  RunOn(c.lines, [&] {
    // An empty list means no revert, so this table can't express reverting to an empty file.
    if (!c.revertedTo.empty()) {
      // A case that reverts must therefore have the line b=2 among its loaded lines.
      EditDefinition("b=2", "3");  // Revert waits for a change
      ClickItem(SectionsList(), 0);
      // The file is replaced under the running program, before Ctrl+R, so that the revert reads
      // something other than what was loaded. In the table, [new] becomes ;[new], and the toggle
      // has to change from kDisable to kEnable; a caption left over from the first load would
      // fail.
      WriteFile("windows/test.ini", JoinLines(c.revertedTo));
      headless::Key('R', MK_CONTROL);
      // Confirms the question that the revert asks.
      Answer("OK");
    }
    // No message may be left open; if one is, its text is printed with the failure.
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    // The button checks below describe the first section, so they mean nothing unless it is
    // selected.
    ASSERT_EQ(Selection(SectionsList()), 0);
    EXPECT_EQ(Button(IDC_TOGGLE), c.toggle);
    EXPECT_EQ(Button(IDC_EDIT), (ButtonState{true, kEdit}));
    EXPECT_EQ(Button(IDC_DELETE), (ButtonState{true, "&Удалить"}));
  });
}

INSTANTIATE_TEST_SUITE_P(
    Panel, ButtonsAfterLoad,
    ::testing::Values(
        LoadedCase{"CommentedHeaderFirst", {";[old]", "a=1", "[new]", "b=2"}, {}, {true, kEnable}},
        LoadedCase{"ActiveHeaderFirst", {"[new]", "b=2", ";[old]"}, {}, {true, kDisable}},
        LoadedCase{"RevertedToACommentedHeader", {"[new]", "b=2"}, {";[new]", ";b=2"},
                   {true, kEnable}}),
    [](const ::testing::TestParamInfo<LoadedCase>& info) { return std::string(info.param.name); });

}  // namespace

// Right after a load the buttons follow the first section, or the empty lists: a file whose
// first header is commented out offers to enable it; a file with no sections offers nothing.
struct LoadedFileButtons {
  // This struct and what follows lie outside the unnamed namespace and have external linkage, so
  // their names must not be defined differently elsewhere in the test program.
  const char* name;
  std::vector<std::string> lines;
  ButtonState edit, del, toggle;
};
void PrintTo(const LoadedFileButtons& c, std::ostream* os) {
  *os << c.name;
}

class PanelButtonsAfterLoad : public PanelTest, public ::testing::WithParamInterface<LoadedFileButtons> {};

// Shared by both tests below, and called while the program runs. EXPECT rather than ASSERT lets
// one run report all three buttons.
void ExpectButtonsOf(const LoadedFileButtons& c) {
  EXPECT_EQ(Button(IDC_EDIT), c.edit);
  EXPECT_EQ(Button(IDC_DELETE), c.del);
  EXPECT_EQ(Button(IDC_TOGGLE), c.toggle);
}

TEST_P(PanelButtonsAfterLoad, AtStartUp) {
  const LoadedFileButtons& c = GetParam();
  RunOn(c.lines, [&] { ExpectButtonsOf(c); });
}

// Opened over a file where a commented header was selected.
TEST_P(PanelButtonsAfterLoad, WhenOpenedLater) {
  const LoadedFileButtons& c = GetParam();
  // Written before the program starts, so that it is there to be chosen in the open dialog later.
  WriteFile("windows/other.ini", JoinLines(c.lines));
  RunOn(kEveryKindLines, [&] {
    ClickItem(SectionsList(), 2);
    ASSERT_EQ(Button(IDC_TOGGLE), (ButtonState{true, kEnable}));
    headless::Key('O', MK_CONTROL);
    ChooseFile("other.ini");
    // A message still open would mean the file was not simply loaded, so the test stops here and
    // prints its text.
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    ExpectButtonsOf(c);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Panel, PanelButtonsAfterLoad,
    ::testing::Values(LoadedFileButtons{"FirstHeaderCommented",
                                 {";[old]", "a=1", "[new]"},
                                 {true, kEdit},
                                 {true, "&Удалить"},
                                 {true, kEnable}},
                      LoadedFileButtons{"NoSections",
                                 {"; only a remark", "a=1"},
                                 {false, kEdit},
                                 {false, "&Удалить"},
                                 {false, kDisable}}),
    [](const ::testing::TestParamInfo<LoadedFileButtons>& info) { return std::string(info.param.name); });
