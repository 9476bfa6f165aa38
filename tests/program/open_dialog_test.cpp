// The Open dialog: choosing the first file, choosing another one, and Cancel while a file
// is open; the title names the file as it is spelt on disk; hidden home directories are reachable.
#include <algorithm>
#include <cstdlib>

#include "tests/program/shell_helpers.h"

namespace {

using OpenDialog = ProgramTest;

TEST_F(OpenDialog, FirstFileIsChosenInTheWindowsDirectory) {
  WriteFile("windows/WIN.INI", "[Windows]\r\nload=\r\n[Desktop]\r\n");
  Run({}, [&] {
    HWND dialog = Modal();
    ASSERT_NE(dialog, 0);
    headless::SavePng(dialog, std::string(WRENFOLD_BINARY_DIR) + "/screenshots/open_dialog.png");
    ChooseFile("win.ini");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    // Named as the disk spells it, whatever was typed to find it.
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -WIN.INI");
    EXPECT_EQ(Items(SectionsList()), (std::vector<std::string>{"[Windows]", "[Desktop]"}));
    EXPECT_EQ(Items(DefinitionsList()), std::vector<std::string>{"load="});
  });
}

TEST_F(OpenDialog, AnotherFileReplacesTheShownOne) {
  std::string first = WriteFile("windows/first.ini", "[one]\r\na=1\r\n");
  WriteFile("windows/Second.INI", "[two]\r\nb=2\r\n");
  Run({first}, [&] {
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -first.ini");
    headless::Key('O', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(headless::WindowTextUtf8(Modal()), "Открыть файл .ini");
    ChooseFile("Second.INI");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -Second.INI");
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[two]"});
    EXPECT_EQ(Items(DefinitionsList()), std::vector<std::string>{"b=2"});
  });
}

// Cancel with a file open changes nothing: the title, the lists and the file stay.
struct CancelCase {
  const char* name;
  WORD key;
  unsigned modifiers;
};

void PrintTo(const CancelCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenDialogCancel : public ProgramTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(OpenDialogCancel, KeepsTheOpenFile) {
  std::string path = WriteFile("windows/keep.ini", "[one]\r\na=1\r\n[two]\r\nb=2\r\n");
  Run({path}, [&] {
    ClickItem(SectionsList(), 1);
    headless::Key(GetParam().key, GetParam().modifiers);
    HWND dialog = Modal();
    ASSERT_NE(dialog, 0);
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Modal(), 0);
    EXPECT_TRUE(headless::ProgramRunning());
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -keep.ini");
    EXPECT_EQ(Items(SectionsList()), (std::vector<std::string>{"[one]", "[two]"}));
    EXPECT_EQ(Selection(SectionsList()), 1);
    EXPECT_EQ(Items(DefinitionsList()), std::vector<std::string>{"b=2"});
    headless::CloseWindowFromDesktop(MainWin());
    EXPECT_FALSE(headless::ProgramRunning());
  });
}

INSTANTIATE_TEST_SUITE_P(Commands, OpenDialogCancel,
                         ::testing::Values(CancelCase{"CtrlO", 'O', MK_CONTROL},
                                           CancelCase{"AltO", 'O', headless::ALT_HELD}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) {
                           return std::string(info.param.name);
                         });

// Ctrl+W and Ctrl+Y open win.ini and system.ini of the Windows directory, after the save
// question when the shown file has changes.
struct WindowsFileCase {
  const char* name;
  WORD key;
  const char* onDisk;  // the name as the disk spells it
  const char* title;
};

void PrintTo(const WindowsFileCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenWindowsFile : public ProgramTest,
                        public ::testing::WithParamInterface<WindowsFileCase> {};

TEST_P(OpenWindowsFile, AfterTheSaveQuestion) {
  const WindowsFileCase& c = GetParam();
  std::string path = WriteFile("other.ini", "[one]\r\nedit=me\r\n");
  WriteFile(std::string("windows/") + c.onDisk, "[shown]\r\nk=v\r\n");
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    headless::Key(c.key, MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Сохранить изменения в " + path + "?");
    Answer("Нет");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), c.title);
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[shown]"});
    EXPECT_EQ(Items(DefinitionsList()), std::vector<std::string>{"k=v"});
    headless::CloseWindowFromDesktop(MainWin());
    EXPECT_FALSE(headless::ProgramRunning()) << "nothing changed in the new file";
  });
  EXPECT_EQ(ReadFile(path), "[one]\r\nedit=me\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, OpenWindowsFile,
    ::testing::Values(WindowsFileCase{"WinIni", 'W', "win.ini", "Wrenfold -win.ini"},
                      WindowsFileCase{"SystemIni", 'Y', "SYSTEM.INI", "Wrenfold -SYSTEM.INI"}),
    [](const ::testing::TestParamInfo<WindowsFileCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace

namespace {

// A file in a hidden directory of the home directory, reached from the Open dialog by typing
// "~" and clicking the directory in the list.
TEST_F(OpenDialog, AFileInAHiddenHomeDirectoryIsReachedByClicking) {
  WriteFile("home/.config/app/settings.ini", "[app]\r\nsize=1\r\n");
  setenv("HOME", (dir / "home").c_str(), 1);
  Run({}, [&] {
    ChooseFile("~");
    HWND dialog = Modal();
    ASSERT_NE(dialog, 0);
    HWND directories = GetDlgItem(dialog, 1121);
    std::vector<std::string> shown = headless::ListBoxItemsUtf8(directories);
    auto config = std::find(shown.begin(), shown.end(), "[.config]");
    ASSERT_NE(config, shown.end()) << testing::PrintToString(shown);
    DoubleClickItem(directories, static_cast<int>(config - shown.begin()));
    shown = headless::ListBoxItemsUtf8(directories);
    ASSERT_EQ(shown, (std::vector<std::string>{"[..]", "[app]"}));
    DoubleClickItem(directories, 1);
    ChooseFile("settings.ini");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -settings.ini");
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[app]"});
  });
}

}  // namespace
