// The save question before a close (message 220) and Revert (message 221).
#include <fstream>

#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

// Drives the program through its windows to check what becomes of an unsaved edit when the window
// is closed, another file is about to be opened, or the file is reverted. The tests start from
// LOADED on disk and hand Run a script that edits, sends keys and answers the message boxes in the
// order they appear. Checks inside the script look at the live windows; those after Run look at
// what is left on disk. The two parametrised tests take the answer and its expected outcome from a
// table, and EDITED is LOADED after the edit has been saved.
const std::string LOADED = "[a]\r\nedit=me\r\nx=1\r\n";
const std::string EDITED = "[a]\r\nedit=you\r\nx=1\r\n";

struct CloseCase {
  const char* name;
  const char* answer;
  // Whether the program is gone after the answer. It also decides whether the window placement is
  // expected among the stored options.
  bool ends;
  // Selects the text expected on disk: EDITED when true, LOADED when false.
  bool saved;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CloseCase; failures then show the case name instead of raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveQuestion : public ProgramTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(SaveQuestion, OnClose) {
  const CloseCase& c = GetParam();
  std::string path = WriteFile("test.ini", LOADED);
  int code = Run({path}, [&] {
    EditDefinition("edit=me", "you");
    headless::CloseWindowFromDesktop(MainWin());
    // A failed ASSERT returns from the lambda only, so the checks after Run still execute.
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Сохранить изменения в " + path + "?");
    for (const char* label : {"Да", "Нет", "Отмена"}) {
      EXPECT_NE(headless::FindChildByText(Modal(), label), 0) << label;
    }
    Answer(c.answer);
    EXPECT_EQ(headless::ProgramRunning(), !c.ends);
    if (!c.ends) {
      EXPECT_EQ(Modal(), 0);
      EXPECT_EQ(Items(DefinitionsList()), (std::vector<std::string>{"edit=you", "x=1"}));
      // GreyItems gives back those of the listed commands that are grey, so an empty result means
      // Save can still be chosen.
      EXPECT_TRUE(GreyItems(FILE_MENU_KEY, {IDM_SAVE}).empty()) << "still modified";
    }
  });
  // The exit code is checked only where the answer itself ended the program.
  if (c.ends) {
    EXPECT_EQ(code, 0);
  }
  EXPECT_EQ(ReadFile(path), c.saved ? EDITED : LOADED);
  // Only a close that goes on stores the window placement.
  EXPECT_EQ(StoredOptions().find("WindowState=") != std::string::npos, c.ends);
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestion,
                         ::testing::Values(CloseCase{"Yes", "Да", true, true},
                                           CloseCase{"No", "Нет", true, false},
                                           CloseCase{"Cancel", "Отмена", false, false}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                           return std::string(info.param.name);
                         });

// Closing a document that has no changes asks nothing.
TEST_F(SaveQuestion, CleanDocumentClosesAtOnce) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    headless::Key(VK_F4, headless::ALT_HELD);
    EXPECT_FALSE(headless::ProgramRunning());
  });
  EXPECT_EQ(ReadFile(path), LOADED);
}

// An edit still open is finished first; a text that is refused keeps the window open.
// Answering No before the Open dialog and then cancelling the dialog keeps the changes on
// show, still marked: Save stays available and closing asks again.
TEST_F(SaveQuestion, NoThenCancelledOpenKeepsTheChangesMarked) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    headless::Key('O', MK_CONTROL);
    ASSERT_EQ(ModalMessage(), "Сохранить изменения в " + path + "?");
    Answer("Нет");
    ASSERT_EQ(headless::WindowTextUtf8(Modal()), "Открыть файл .ini");
    headless::Key(VK_ESCAPE);
    ASSERT_EQ(Modal(), 0);
    EXPECT_EQ(Items(DefinitionsList()), (std::vector<std::string>{"edit=you", "x=1"}));
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE}), std::vector<int>{});
    // The second close shows that the earlier No did not discard the edit: Yes now writes "you" to
    // the file.
    headless::CloseWindowFromDesktop(MainWin());
    ASSERT_EQ(ModalMessage(), "Сохранить изменения в " + path + "?");
    Answer("Да");
    EXPECT_FALSE(headless::ProgramRunning());
  });
  EXPECT_EQ(ReadFile(path), EDITED);
}

TEST_F(SaveQuestion, RefusedEditStopsTheClose) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    DoubleClickItem(DefinitionsList(), 0);
    ASSERT_NE(Editor(), 0);
    headless::Key(VK_HOME);
    // Home and Shift+End select the whole line, so the typed text replaces the key and the equals
    // sign too and leaves no valid definition.
    headless::Key(VK_END, MK_SHIFT);
    headless::Type("no value");
    headless::CloseWindowFromDesktop(MainWin());
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Определения должны иметь форму: Ключ=Значение.");
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0) << "no save question after a refusal: " << ModalMessage();
    EXPECT_TRUE(headless::ProgramRunning());
    ASSERT_NE(Editor(), 0);
    // The refused text is still in the open editor, so the user can correct it.
    EXPECT_EQ(headless::WindowTextUtf8(Editor()), "no value");
  });
  EXPECT_EQ(ReadFile(path), LOADED);
}

// An edit that is valid is taken before the question, and saved on Yes.
TEST_F(SaveQuestion, OpenEditIsTakenAndSaved) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    DoubleClickItem(DefinitionsList(), 0);
    ASSERT_NE(Editor(), 0);
    // Without selecting the line first, typing replaces just the value: "edit=me" becomes
    // "edit=typed".
    headless::Type("typed");
    headless::Key(VK_F4, headless::ALT_HELD);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Сохранить изменения в " + path + "?");
    Answer("Да");
    EXPECT_FALSE(headless::ProgramRunning());
  });
  EXPECT_EQ(ReadFile(path), "[a]\r\nedit=typed\r\nx=1\r\n");
}

struct RevertCase {
  const char* name;
  const char* answer;
  bool reverted;
};

void PrintTo(const RevertCase& c, std::ostream* os) {
  *os << c.name;
}

class Revert : public ProgramTest, public ::testing::WithParamInterface<RevertCase> {};

TEST_P(Revert, ReloadsTheFileOnOk) {
  const RevertCase& c = GetParam();
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    // Another program changed the file meanwhile: Revert shows what is on disk now.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "[a]\r\nedit=disk\r\n[b]\r\n";
    // The temporary stream above is closed at the end of its statement, so the new text is
    // completely on disk before Ctrl+R.
    headless::Key('R', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Вернуться к последней сохраненной версии " + path + "?");
    Answer(c.answer);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    if (c.reverted) {
      // Section [b] exists only in the text written during the test, so seeing it proves a fresh
      // read from disk.
      EXPECT_EQ(Items(SectionsList()), (std::vector<std::string>{"[a]", "[b]"}));
      EXPECT_EQ(Items(DefinitionsList()), std::vector<std::string>{"edit=disk"});
      EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE, IDM_REVERT}),
                (std::vector<int>{IDM_SAVE, IDM_REVERT}));
      headless::CloseWindowFromDesktop(MainWin());
      EXPECT_FALSE(headless::ProgramRunning()) << "nothing to save after a revert";
    } else {
      EXPECT_EQ(Items(DefinitionsList()), (std::vector<std::string>{"edit=you", "x=1"}));
      // After Cancel the document still counts as modified, so neither command is grey.
      EXPECT_TRUE(GreyItems(FILE_MENU_KEY, {IDM_SAVE, IDM_REVERT}).empty());
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Answers, Revert,
                         ::testing::Values(RevertCase{"Ok", "OK", true},
                                           RevertCase{"Cancel", "Отмена", false}),
                         [](const ::testing::TestParamInfo<RevertCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
