// Undo and redo of every kind of change, through Ctrl+Z and Ctrl+Shift+Z and through the
// Edit menu: the lines come back, the lists show the place of the change, and the modified
// state follows the place in the history.
#include <functional>

#include "document/history.h"
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"

namespace {

const std::vector<std::string> kLines = {
    "; head",       // 0
    "[boot]",       // 1
    "shell=x.exe",  // 2
    "mode=fast",    // 3
    "",             // 4
    "[drivers]",    // 5
    "wave=a.drv",   // 6
    ";old=1",       // 7
    "",             // 8
    "[last]",       // 9
    "b=2",          // 10
    "a=1",          // 11
};

constexpr WORD UNDO_KEY = 'J';  // О of «Отменить изменения»
constexpr WORD REDO_KEY = 'G';  // П of «Повторить»

void Undo(bool menu) {
  if (menu) {
    headless::Key(EDIT_MENU_KEY, headless::ALT_HELD);
    headless::Key(UNDO_KEY);
  } else {
    headless::Key('Z', MK_CONTROL);
  }
}

void Redo(bool menu) {
  if (menu) {
    headless::Key(EDIT_MENU_KEY, headless::ALT_HELD);
    headless::Key(REDO_KEY);
  } else {
    headless::Key('Z', MK_CONTROL | MK_SHIFT);
  }
}

std::string Selected(HWND list) {
  int selected = Selection(list);
  return selected < 0 ? "<none>" : Items(list)[static_cast<size_t>(selected)];
}

struct UndoCase {
  const char* name;
  void (*change)();
  // Afterwards: the list with the focus and its selected item, after undo and after redo.
  bool inSections;
  std::string undoneAt;
  std::string redoneAt;
};
void PrintTo(const UndoCase& c, std::ostream* os) {
  *os << c.name;
}

void PickLine(int section, const std::string& text) {
  ClickItem(SectionsList(), section);
  std::vector<std::string> items = Items(DefinitionsList());
  auto it = std::find(items.begin(), items.end(), text);
  ASSERT_NE(it, items.end()) << text;
  PickItem(DefinitionsList(), static_cast<int>(it - items.begin()));
}

void EditLine() {
  PickLine(0, "mode=fast");
  headless::Key(VK_RETURN);
  ReplaceEditorText("mode=slow");
  headless::Key(VK_RETURN);
}
void RenameHeader() {
  ClickItem(SectionsList(), 1);
  headless::Key(VK_RETURN);
  ReplaceEditorText("[sound]");
  headless::Key(VK_RETURN);
  Answer("OK");
}
void AddLine() {
  PickLine(1, ";old=1");
  PressButton(IDC_ADD);
  headless::Type("new=1");
  headless::Key(VK_RETURN);
}
void AddLineUnchanged() {
  PickLine(2, "a=1");
  PressButton(IDC_ADD);
  headless::Key(VK_RETURN);
}
void AddSection() {
  ClickItem(SectionsList(), 2);
  PressButton(IDC_ADD);
  headless::Type("mid");
  headless::Key(VK_RETURN);
}
void DeleteLine() {
  PickLine(0, "shell=x.exe");
  PressButton(IDC_DELETE);
}
void DeleteLastLine() {
  PickLine(2, "a=1");
  PressButton(IDC_DELETE);
}
void DeleteSection() {
  ClickItem(SectionsList(), 1);
  PressButton(IDC_DELETE);
  Answer("OK");
}
void ToggleLine() {
  PickLine(1, ";old=1");
  PressButton(IDC_TOGGLE);
}
void ToggleSection() {
  ClickItem(SectionsList(), 0);
  PressButton(IDC_TOGGLE);
  Answer("OK");
}
void Sort() {
  ClickItem(SectionsList(), 2);
  PressButton(IDC_SORT);
}

class UndoKinds : public PanelTest,
                  public ::testing::WithParamInterface<std::tuple<UndoCase, bool>> {};

TEST_P(UndoKinds, UndoGivesTheLinesBackAndRedoTheChange) {
  const auto& [c, menu] = GetParam();
  RunOn(kLines, [&] {
    EXPECT_EQ(GreyItems(EDIT_MENU_KEY, {IDM_UNDO, IDM_REDO}),
              (std::vector<int>{IDM_UNDO, IDM_REDO}));
    c.change();
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    ASSERT_EQ(Editor(), 0);
    std::vector<std::string> changed = DocumentLines();
    ASSERT_NE(changed, kLines);
    EXPECT_EQ(DocumentModified, 1);
    EXPECT_EQ(HistoryUndoSteps(), 1u);
    EXPECT_EQ(GreyItems(EDIT_MENU_KEY, {IDM_UNDO, IDM_REDO}), std::vector<int>{IDM_REDO});
    // The focus may be anywhere, a button say.
    SetFocus(GetDlgItem(Panel(), IDC_HELP));

    Undo(menu);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(DocumentLines(), kLines);
    EXPECT_EQ(DocumentModified, 0);
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE}), std::vector<int>{IDM_SAVE});
    EXPECT_EQ(GreyItems(EDIT_MENU_KEY, {IDM_UNDO, IDM_REDO}), std::vector<int>{IDM_UNDO});
    ExpectListsInStep();
    HWND list = c.inSections ? SectionsList() : DefinitionsList();
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(CurrentList, list);
    EXPECT_EQ(Selected(list), c.undoneAt);

    Redo(menu);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(DocumentLines(), changed);
    EXPECT_EQ(DocumentModified, 1);
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE}), std::vector<int>{});
    ExpectListsInStep();
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(Selected(list), c.redoneAt);

    // Nothing more to redo: the key does nothing.
    Redo(menu);
    EXPECT_EQ(DocumentLines(), changed);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UndoKinds,
    ::testing::Combine(
        ::testing::Values(UndoCase{"EditLine", EditLine, false, "mode=fast", "mode=slow"},
                          UndoCase{"RenameHeader", RenameHeader, true, "[drivers]", "[sound]"},
                          UndoCase{"AddLine", AddLine, false, ";old=1", "new=1"},
                          UndoCase{"AddLineUnchanged", AddLineUnchanged, false, "a=1", ""},
                          UndoCase{"AddSection", AddSection, true, "[last]", "[mid]"},
                          UndoCase{"DeleteLine", DeleteLine, false, "shell=x.exe", "mode=fast"},
                          UndoCase{"DeleteLastLine", DeleteLastLine, false, "a=1", "b=2"},
                          UndoCase{"DeleteSection", DeleteSection, true, "[drivers]", "[last]"},
                          UndoCase{"ToggleLine", ToggleLine, false, ";old=1", "old=1"},
                          UndoCase{"ToggleSection", ToggleSection, true, "[boot]", ";[boot]"},
                          UndoCase{"Sort", Sort, true, "[last]", "[last]"}),
        ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "Menu" : "Keys");
    });

// Many changes of every kind, undone back to the loaded lines and redone to the last ones.
TEST_F(PanelTest, MixedChangesUndoToTheLoadedFileAndRedoToTheLast) {
  RunOn(kLines, [&] {
    const std::string loaded = DocumentBytes();
    std::vector<std::vector<std::string>> states = {DocumentLines()};
    const std::vector<std::function<void()>> changes = {
        EditLine,
        AddLine,
        Sort,
        [] {
          PickLine(1, ";old=1");
          PressButton(IDC_TOGGLE);
        },
        AddSection,  // [mid] before [last]
        [] {
          PickLine(3, "a=1");
          PressButton(IDC_DELETE);
        },
        RenameHeader,
        ToggleSection,
        Sort,
        DeleteSection,
    };
    for (const auto& change : changes) {
      change();
      ASSERT_EQ(Modal(), 0) << ModalMessage();
      states.push_back(DocumentLines());
    }
    EXPECT_EQ(HistoryUndoSteps(), states.size() - 1);
    for (size_t i = states.size() - 1; i > 0; --i) {
      Undo(i % 2 == 0);
      ASSERT_EQ(DocumentLines(), states[i - 1]) << i;
      ExpectListsInStep();
    }
    EXPECT_EQ(DocumentModified, 0);
    EXPECT_EQ(DocumentBytes(), loaded);
    Undo(false);  // nothing more to undo
    EXPECT_EQ(DocumentLines(), states.front());
    for (size_t i = 1; i < states.size(); ++i) {
      Redo(i % 2 == 0);
      ASSERT_EQ(DocumentLines(), states[i]) << i;
      ExpectListsInStep();
    }
    EXPECT_EQ(DocumentModified, 1);
  });
}

// A new change after undoing clears what could be redone.
TEST_F(PanelTest, ANewChangeClearsWhatCouldBeRedone) {
  RunOn(kLines, [&] {
    EditLine();
    Undo(false);
    DeleteLine();
    std::vector<std::string> deleted = DocumentLines();
    EXPECT_EQ(GreyItems(EDIT_MENU_KEY, {IDM_REDO}), std::vector<int>{IDM_REDO});
    Redo(false);
    EXPECT_EQ(DocumentLines(), deleted);
    Undo(false);
    EXPECT_EQ(DocumentLines(), kLines);
  });
}

// The saved state: a save keeps the history, and the modified state follows the place in it.
TEST_F(PanelTest, TheSavedStateFollowsThePlaceInTheHistory) {
  RunOn(kLines, [&] {
    EditLine();
    headless::Key('S', MK_CONTROL);
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    std::string saved = ReadFile(path);
    EXPECT_EQ(DocumentModified, 0);
    // The change can still be undone after the save.
    Undo(false);
    EXPECT_EQ(DocumentLines(), kLines);
    EXPECT_EQ(DocumentModified, 1);
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE}), std::vector<int>{});
    Redo(false);
    EXPECT_EQ(DocumentModified, 0);
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE}), std::vector<int>{IDM_SAVE});
    // Two changes that cancel out still count as changes.
    ToggleLine();
    PickLine(1, "old=1");
    PressButton(IDC_TOGGLE);
    EXPECT_EQ(DocumentModified, 1);
    Undo(false);
    Undo(false);
    EXPECT_EQ(DocumentModified, 0);
    // Once the saved state cannot be reached again, no undo clears the mark.
    Undo(false);
    DeleteLine();
    Undo(false);
    EXPECT_EQ(DocumentLines(), kLines);
    EXPECT_EQ(DocumentModified, 1);
    EXPECT_EQ(ReadFile(path), saved);
  });
}

// Revert and opening another file start a new history, after their usual question.
TEST_F(PanelTest, RevertAndOpenStartANewHistory) {
  WriteFile("windows/system.ini", "[386Enh]\r\nx=1\r\n");
  RunOn(kLines, [&] {
    DeleteLine();
    headless::Key('R', MK_CONTROL);
    Answer("OK");
    EXPECT_EQ(DocumentLines(), kLines);
    EXPECT_EQ(GreyItems(EDIT_MENU_KEY, {IDM_UNDO, IDM_REDO}),
              (std::vector<int>{IDM_UNDO, IDM_REDO}));
    DeleteLine();
    Undo(false);
    EXPECT_EQ(GreyItems(EDIT_MENU_KEY, {IDM_REDO}), std::vector<int>{});
    DeleteLine();
    headless::Key('Y', MK_CONTROL);  // Open system.ini, not redo
    ASSERT_NE(Modal(), 0);
    Answer("Нет");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[386Enh]"});
    EXPECT_EQ(GreyItems(EDIT_MENU_KEY, {IDM_UNDO, IDM_REDO}),
              (std::vector<int>{IDM_UNDO, IDM_REDO}));
  });
}

// Inside the in-place editor Ctrl+Z is the field's own undo, and redo does nothing.
TEST_F(PanelTest, InsideTheEditorUndoIsTheFieldsOwn) {
  RunOn(kLines, [&] {
    DeleteLine();
    std::vector<std::string> deleted = DocumentLines();
    PickLine(0, "mode=fast");
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    headless::Type("x");
    EXPECT_EQ(EditorText(), "mode=x");
    EXPECT_EQ(GreyItems(EDIT_MENU_KEY, {IDM_UNDO, IDM_REDO}), std::vector<int>{IDM_REDO});
    headless::Key('Z', MK_CONTROL);
    EXPECT_EQ(EditorText(), "mode=fast");
    headless::Key('Z', MK_CONTROL | MK_SHIFT);
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(DocumentLines(), deleted);
    headless::Key(VK_ESCAPE);
    Undo(false);
    EXPECT_EQ(DocumentLines(), kLines);
  });
}

// An Add that its cancel takes back again leaves nothing to undo.
TEST_F(PanelTest, AnAddCancelledAndDeletedLeavesNoStep) {
  RunOn(kLines, [&] {
    PickLine(0, "mode=fast");
    PressButton(IDC_ADD);
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(ModalMessage(), "Удалить незаконченное определение?");
    Answer("Да");
    EXPECT_EQ(DocumentLines(), kLines);
    EXPECT_EQ(DocumentModified, 0);
    EXPECT_EQ(HistoryUndoSteps(), 0u);
  });
}

// Memory that runs out while a step is recorded: the change is made, the history goes,
// with a beep.
TEST_F(PanelTest, MemoryRunningOutDropsTheHistoryNotTheChange) {
  RunOn(kLines, [&] {
    PickLine(0, "shell=x.exe");
    int beeps = headless::BeepCount();
    TestFaultAllocFails(true);
    PressButton(IDC_DELETE);
    TestFaultAllocFails(false);
    std::vector<std::string> lines = kLines;
    lines.erase(lines.begin() + 2);
    EXPECT_EQ(DocumentLines(), lines);
    EXPECT_EQ(headless::BeepCount(), beeps + 1);
    EXPECT_EQ(DocumentModified, 1);
    EXPECT_EQ(GreyItems(EDIT_MENU_KEY, {IDM_UNDO}), std::vector<int>{IDM_UNDO});
    Undo(false);
    EXPECT_EQ(DocumentLines(), lines);
    // The next change is recorded again; the saved state stays out of reach.
    ToggleLine();
    Undo(false);
    EXPECT_EQ(DocumentLines(), lines);
    EXPECT_EQ(DocumentModified, 1);
  });
}

}  // namespace

namespace {
// An Add whose new header the cancel keeps is a step.
TEST_F(PanelTest, AnAddCancelledButKeptIsAStep) {
  RunOn(kLines, [&] {
    ClickItem(SectionsList(), 1);
    PressButton(IDC_ADD);
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(ModalMessage(), "Удалить пустой раздел?");
    Answer("Отмена");
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(HistoryUndoSteps(), 1u);
    EXPECT_EQ(DocumentModified, 1);
    Undo(false);
    EXPECT_EQ(DocumentLines(), kLines);
    EXPECT_EQ(DocumentModified, 0);
  });
}
}  // namespace

namespace {
// While a box of the program waits for an answer, Ctrl+Z and Ctrl+Shift+Z do nothing.
TEST_F(PanelTest, UndoWaitsWhileABoxIsOpen) {
  RunOn(kLines, [&] {
    DeleteLine();
    std::vector<std::string> deleted = DocumentLines();
    ClickItem(SectionsList(), 1);
    PressButton(IDC_DELETE);
    ASSERT_EQ(ModalMessage(), "Удалить весь раздел?");
    headless::Key('Z', MK_CONTROL);
    headless::Key('Z', MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(ModalMessage(), "Удалить весь раздел?");
    EXPECT_EQ(DocumentLines(), deleted);
    Answer("Отмена");
    EXPECT_EQ(DocumentLines(), deleted);
    Undo(false);
    EXPECT_EQ(DocumentLines(), kLines);
  });
}

// The section and key that the command line added at start are one step.
TEST_F(PanelTest, WhatTheCommandLineAddedCanBeUndone) {
  path = WriteFile("windows/test.ini", JoinLines(kLines));
  Run({path + ",new,key"}, [&] {
    ASSERT_NE(Editor(), 0);  // the new key is open for its value
    headless::Type("5");
    headless::Key(VK_RETURN);
    std::vector<std::string> added = DocumentLines();
    std::vector<std::string> expected = kLines;
    expected.insert(expected.begin() + 1, {"[new]", "key=5"});  // before the selected section
    EXPECT_EQ(added, expected);
    EXPECT_EQ(HistoryUndoSteps(), 1u);
    Undo(false);
    EXPECT_EQ(DocumentLines(), kLines);
    EXPECT_EQ(DocumentModified, 0);
    Redo(false);
    EXPECT_EQ(DocumentLines(), added);
  });
}
}  // namespace

namespace {
// The changed line is brought into view, in its section, though another one is on show.
TEST_F(PanelTest, TheChangedLineIsScrolledIntoView) {
  std::vector<std::string> lines = {"[long]"};
  for (int i = 0; i < 120; ++i) lines.push_back("key" + std::to_string(i) + "=" + std::to_string(i));
  lines.push_back("[other]");
  lines.push_back("x=1");
  RunOn(lines, [&] {
    PickLine(0, "key100=100");
    PressButton(IDC_DELETE);
    ClickItem(SectionsList(), 1);
    EXPECT_EQ(Items(DefinitionsList()), std::vector<std::string>{"x=1"});
    Undo(false);
    EXPECT_EQ(Selection(SectionsList()), 0);
    int selected = Selection(DefinitionsList());
    ASSERT_EQ(selected, 100);
    EXPECT_EQ(Items(DefinitionsList())[100], "key100=100");
    RECT client;
    GetClientRect(DefinitionsList(), &client);
    int top = static_cast<int>(SendMessage(DefinitionsList(), LB_GETTOPINDEX, 0, 0));
    int height = static_cast<int>(SendMessage(DefinitionsList(), LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(height, 0);
    EXPECT_LE(top, selected);
    EXPECT_LT(selected, top + client.bottom / height);
    EXPECT_EQ(GetFocus(), DefinitionsList());
  });
}
// In a Linux file each action is still one step: a definition deleted or disabled with the
// lines of its value, a section added with the empty lines that part it from its neighbours,
// and a sort with the empty lines it lays out.
struct LinuxUndoCase {
  const char* name;
  std::function<void()> change;
};
void PrintTo(const LinuxUndoCase& c, std::ostream* os) {
  *os << c.name;
}

class LinuxUndo : public PanelTest, public ::testing::WithParamInterface<LinuxUndoCase> {};

TEST_P(LinuxUndo, OneActionIsOneStep) {
  const std::string loaded =
      "# tox settings\n[tox]\nenvlist =\n    py311\n    py312\nskip = true\n[b]\nx = 1\n";
  std::string path = WriteFile("tox.ini", loaded);
  Run({path}, [&] {
    const std::vector<std::string> before = DocumentLines();
    GetParam().change();
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    ASSERT_EQ(Editor(), 0);
    const std::vector<std::string> changed = DocumentLines();
    ASSERT_NE(changed, before);
    EXPECT_EQ(HistoryUndoSteps(), 1u);
    headless::Key('Z', MK_CONTROL);
    EXPECT_EQ(DocumentLines(), before);
    EXPECT_EQ(DocumentBytes(), loaded);
    EXPECT_EQ(DocumentModified, 0);
    ExpectListsInStep();
    headless::Key('Z', MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(DocumentLines(), changed);
    ExpectListsInStep();
  });
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LinuxUndo,
    ::testing::Values(LinuxUndoCase{"DeleteAValueOverSeveralLines",
                                    [] {
                                      PickLine(0, "envlist =");
                                      PressButton(IDC_DELETE);
                                    }},
                      LinuxUndoCase{"DisableAValueOverSeveralLines",
                                    [] {
                                      PickLine(0, "envlist =");
                                      PressButton(IDC_TOGGLE);
                                    }},
                      LinuxUndoCase{"AddASectionWithItsEmptyLines",
                                    [] {
                                      ClickItem(SectionsList(), 1);
                                      PressButton(IDC_ADD);
                                      headless::Type("mid");
                                      headless::Key(VK_RETURN);
                                    }},
                      LinuxUndoCase{"SortWithItsEmptyLines",
                                    [] {
                                      ClickItem(SectionsList(), 0);
                                      PressButton(IDC_SORT);
                                    }}),
    [](const ::testing::TestParamInfo<LinuxUndoCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
