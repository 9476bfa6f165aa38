// A file that cannot be loaded is not open: both lists are empty, the title says so, and
// the lines added since are saved only under a name the user chooses, Save being Save As;
// choosing the file that did not load asks before replacing it, and closing, opening and
// reverting ask about the lines as they always do.
#include <fstream>

#include "panel/panel.h"
#include "shell/shell.h"
#include "support/gui.h"
#include "tests/program/shell_helpers.h"

namespace {

namespace fs = std::filesystem;

// A file of exactly size bytes: one section with one long definition.
std::string FileOfSize(size_t size) {
  std::string head = "[big]\r\nkey=";
  return head + std::string(size - head.size() - 2, 'v') + "\r\n";
}

struct FailureCase {
  const char* name;
  bool exists;
  std::string bytes;
  const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

const FailureCase FAILURES[] = {
    {"Missing", false, "", "Невозможно открыть файл."},
    {"TooLarge", true, FileOfSize(65536), "Файл слишком велик. Файлы .INI должны быть менее 64Кб."},
    {"ZeroByte", true, std::string("[a]\r\nx=1\r\n") + '\0' + "[b]\r\ny=2\r\n",
     "Файл содержит нулевые байты (0x00) и не может быть изменен как текст."},
};

std::string SaveQuestion(const std::string& path) {
  return "Сохранить изменения? Файл " + path +
         " не был открыт, поэтому будет запрошено имя для сохранения.";
}

// The refused load is answered; a section is added to the empty document.
void AddSectionAfterRefusal(const FailureCase& c) {
  ASSERT_NE(Modal(), 0);
  EXPECT_EQ(ModalMessage(), c.message);
  headless::Key(VK_RETURN);
  ASSERT_EQ(Modal(), 0) << ModalMessage();
  headless::ClickCentre(GetDlgItem(Panel(), IDC_ADD));
  ASSERT_NE(Editor(), 0);
  headless::Type("new");
  headless::Key(VK_RETURN);
  EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[new]"});
}

// Clicks the middle of button index of the bar along the top.
void ClickBarButton(int index) {
  int x = 1 + index * (ButtonSize.cx + 1) + ButtonSize.cx / 2;
  headless::Click(ButtonBarWindow, x, 1 + ButtonSize.cy / 2);
}

// Save asks for a name first: the Save As dialog is up, its name field offering no file
// (only the pattern of the list), so that Enter alone replaces nothing.
void ExpectNameAsked(const char* what) {
  HWND dialog = Modal();
  ASSERT_NE(dialog, 0) << what;
  HWND name = GetDlgItem(dialog, FILE_NAME_FIELD);
  ASSERT_NE(name, 0) << what << ": " << ModalMessage();
  EXPECT_EQ(headless::WindowTextUtf8(name), "*.ini") << what;
}

class LoadFailure : public ProgramTest, public ::testing::WithParamInterface<FailureCase> {};

// Nothing writes the refused file unasked: Save asks for a name, the refused file chosen asks
// before it is replaced, and a close asks about the added lines and waits on Cancel.
TEST_P(LoadFailure, SaveAsksForANameAndCloseAsks) {
  const FailureCase& c = GetParam();
  std::string path = (dir / "bad.ini").string();
  if (c.exists) WriteFile("bad.ini", c.bytes);
  Run({path}, [&] {
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -bad.ini (не открыт)");
    AddSectionAfterRefusal(c);
    EXPECT_TRUE(Items(DefinitionsList()).empty());
    EXPECT_TRUE(GreyItems(FILE_MENU_KEY, {IDM_SAVE, IDM_SAVEAS, IDM_REVERT}).empty());
    headless::Key('S', MK_CONTROL);
    ExpectNameAsked("Ctrl+S");
    if (c.exists) {
      ChooseFile("bad.ini");
      EXPECT_NE(ModalMessage().find("уже существует"), std::string::npos) << ModalMessage();
      Answer("Нет");
      ASSERT_NE(Modal(), 0);
    }
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    // The button asks as the key does.
    ClickBarButton(1);
    ExpectNameAsked("the Save button");
    headless::Key(VK_ESCAPE);
    headless::CloseWindowFromDesktop(MainWin());
    EXPECT_EQ(ModalMessage(), SaveQuestion(path));
    Answer("Отмена");
    EXPECT_TRUE(headless::ProgramRunning());
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[new]"});
    // Yes and then no name: nothing is saved, and the window stays.
    headless::CloseWindowFromDesktop(MainWin());
    Answer("Да");
    ExpectNameAsked("the close's save");
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_TRUE(headless::ProgramRunning());
    headless::CloseWindowFromDesktop(MainWin());
    EXPECT_EQ(ModalMessage(), SaveQuestion(path));
    Answer("Нет");
    EXPECT_FALSE(headless::ProgramRunning());
  });
  EXPECT_EQ(fs::exists(path), c.exists);
  if (c.exists) {
    EXPECT_EQ(ReadFile(path), c.bytes);
  }
  EXPECT_FALSE(fs::exists(dir / "~wrenfld.tmp"));
}

// The lines added to a document whose file did not load are the user's like any others: each
// addition can be undone and redone, and they can be searched.
TEST_P(LoadFailure, AddedLinesCanBeUndoneAndFound) {
  const FailureCase& c = GetParam();
  std::string path = (dir / "bad.ini").string();
  if (c.exists) WriteFile("bad.ini", c.bytes);
  Run({path}, [&] {
    AddSectionAfterRefusal(c);
    EXPECT_TRUE(GreyItems(EDIT_MENU_KEY, {IDM_UNDO, IDM_FIND}).empty());
    headless::Key('F', MK_CONTROL);
    ASSERT_NE(Modal(), 0) << "no Find dialog";
    headless::Type("ne");
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(GetFocus(), SectionsList());
    EXPECT_EQ(Selection(SectionsList()), 0);
    headless::Key('Z', MK_CONTROL);
    EXPECT_TRUE(Items(SectionsList()).empty());
    headless::Key('Z', MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[new]"});
    headless::CloseWindowFromDesktop(MainWin());
    Answer("Нет");
  });
  EXPECT_EQ(fs::exists(path), c.exists);
}

// The refused file itself, chosen and agreed to, is replaced, and is then the open file:
// the title drops its mark and the next Save writes it without asking.
TEST_P(LoadFailure, ChosenRefusedFileIsReplacedAfterTheQuestion) {
  const FailureCase& c = GetParam();
  std::string path = (dir / "bad.ini").string();
  if (c.exists) WriteFile("bad.ini", c.bytes);
  Run({path}, [&] {
    AddSectionAfterRefusal(c);
    headless::Key('S', MK_CONTROL);
    ExpectNameAsked("Ctrl+S");
    ChooseFile("bad.ini");
    if (c.exists) {
      EXPECT_NE(ModalMessage().find("уже существует"), std::string::npos) << ModalMessage();
      Answer("Да");
    }
    EXPECT_EQ(Modal(), 0) << "no other question: " << ModalMessage();
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -bad.ini");
    ClickItem(SectionsList(), 0);
    headless::ClickCentre(GetDlgItem(Panel(), IDC_ADD));
    headless::Type("second");
    headless::Key(VK_RETURN);
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), "[second]\r\n\r\n[new]\r\n");
}

// The save question of a close, answered Yes, saves the lines under the name chosen; the
// refused file stays as it was.
TEST_P(LoadFailure, CloseSavesUnderAChosenName) {
  const FailureCase& c = GetParam();
  std::string path = (dir / "bad.ini").string();
  if (c.exists) WriteFile("bad.ini", c.bytes);
  Run({path}, [&] {
    AddSectionAfterRefusal(c);
    headless::CloseWindowFromDesktop(MainWin());
    EXPECT_EQ(ModalMessage(), SaveQuestion(path));
    Answer("Да");
    ExpectNameAsked("the close's save");
    ChooseFile("other.ini");
    EXPECT_FALSE(headless::ProgramRunning());
  });
  EXPECT_EQ(ReadFile((dir / "other.ini").string()), "[new]\r\n");
  EXPECT_EQ(fs::exists(path), c.exists);
  if (c.exists) {
    EXPECT_EQ(ReadFile(path), c.bytes);
  }
}

// The file shown before is replaced on disk by one that cannot load; Revert then finds it,
// and nothing of the file shown before is left to save.
TEST_P(LoadFailure, OnRevertAfterAGoodFile) {
  const FailureCase& c = GetParam();
  std::string path = WriteFile("good.ini", "[one]\r\na=1\r\n[two]\r\nb=2\r\n");
  Run({path}, [&] {
    EditDefinition("a=1", "changed");
    fs::remove(path);
    if (c.exists) WriteFile("good.ini", c.bytes);
    headless::Key('R', MK_CONTROL);
    Answer("OK");
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), c.message);
    headless::Key(VK_RETURN);
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -good.ini (не открыт)");
    EXPECT_TRUE(Items(SectionsList()).empty()) << "nothing of the file shown before";
    EXPECT_TRUE(Items(DefinitionsList()).empty());
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE, IDM_SAVEAS}), std::vector<int>{IDM_SAVE});
    headless::Key('A', MK_CONTROL);
    ExpectNameAsked("Ctrl+A");
    headless::Key(VK_ESCAPE);
    headless::CloseWindowFromDesktop(MainWin());
    EXPECT_EQ(Modal(), 0) << "nothing unsaved: " << ModalMessage();
    EXPECT_FALSE(headless::ProgramRunning());
  });
  EXPECT_EQ(fs::exists(path), c.exists);
  if (c.exists) {
    EXPECT_EQ(ReadFile(path), c.bytes);
  }
}

// Open and Revert stay available: Revert asks before it drops the lines added, and once the
// file is mended, it loads it.
TEST_P(LoadFailure, RevertLoadsTheMendedFile) {
  const FailureCase& c = GetParam();
  std::string path = (dir / "bad.ini").string();
  if (c.exists) WriteFile("bad.ini", c.bytes);
  Run({path}, [&] {
    headless::Key(VK_RETURN);
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_OPEN, IDM_REVERT, IDM_SAVE}),
              std::vector<int>{IDM_SAVE});
    headless::ClickCentre(GetDlgItem(Panel(), IDC_ADD));
    headless::Type("new");
    headless::Key(VK_RETURN);
    headless::Key('R', MK_CONTROL);
    EXPECT_NE(ModalMessage().find("Вернуться к последней сохраненной версии"), std::string::npos)
        << ModalMessage();
    Answer("Отмена");
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[new]"});
    // Open asks about the lines as a close does.
    headless::Key('O', MK_CONTROL);
    EXPECT_EQ(ModalMessage(), SaveQuestion(path));
    Answer("Отмена");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    WriteFile("bad.ini", "[mended]\r\nok=1\r\n");
    headless::Key('R', MK_CONTROL);
    Answer("OK");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -bad.ini");
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[mended]"});
    EditDefinition("ok=1", "2");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), "[mended]\r\nok=2\r\n");
}

INSTANTIATE_TEST_SUITE_P(Causes, LoadFailure, ::testing::ValuesIn(FAILURES),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

using LoadLimit = ProgramTest;

TEST_F(LoadLimit, LargestFileLoadsWhole) {
  std::string bytes = FileOfSize(65535);
  std::string path = WriteFile("big.ini", bytes);
  Run({path}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[big]"});
    ASSERT_EQ(Items(DefinitionsList()).size(), 1u);
    EXPECT_EQ(Items(DefinitionsList())[0].size(), 65535u - 9);
  });
}

}  // namespace
