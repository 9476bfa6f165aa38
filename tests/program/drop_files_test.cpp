// Files dropped on the main window from a file manager: the first is opened as Open opens
// it, after the question about unsaved changes; a drop while an edit is open or a dialog
// is up is refused with a beep; what cannot be opened gets the usual message and the file
// on show stays.
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

namespace fs = std::filesystem;

// Shared ground for the drop tests below: small one-section files to drop, and a snapshot of the
// scratch directory. The tests hand paths to headless::DropFiles while the program runs and then
// read the lists, the modal dialog or the beep count to see what became of the drop.
class DropFiles : public ProgramTest {
 protected:
  std::string Ini(const std::string& name, const std::string& section) {
    // The section name tells the files apart in the sections list after a drop.
    // UnsavedChangesAreAskedAboutFirst relies on the exact text key=1 and on the LF line ends.
    return WriteFile(name, "[" + section + "]\nkey=1\n");
  }
  // Every file under the scratch directory with its bytes, to see that nothing was written.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      // The regular-file test also keeps the snapshot from opening the FIFO of the Fifo case,
      // where a plain read would wait for a writer. Paths with a /config/ component are left out,
      // so what is written there does not count as a change.
      if (entry.is_regular_file() && entry.path().string().find("/config/") == std::string::npos)
        files[entry.path().string()] = ReadFile(entry.path().string());
    }
    return files;
  }
};

// LF and CR LF twins of the same file.
class DropTwins : public DropFiles, public ::testing::WithParamInterface<const char*> {};

TEST_P(DropTwins, TheDroppedFileIsOpened) {
  const std::string end = GetParam();
  std::string a = Ini("a.ini", "a");
  // The same line end closes the four lines, so comparing the file with these bytes after the run
  // shows that opening and closing converted nothing.
  const std::string bytes = "# a desktop entry" + end + "[Desktop Entry]" + end + "Name=Meld" +
                            end + "MimeType=text/plain;" + end;
  std::string b = WriteFile("org.gnome.Meld.desktop", bytes);
  Run({a}, [&] {
    EXPECT_TRUE(headless::AcceptsDrops(MainWin()));
    headless::DropFiles(MainWin(), {b});
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    // Only the last entry is looked at, so the result does not depend on how the comment line
    // ahead of the first section is listed.
    EXPECT_EQ(Items(SectionsList()).back(), "[Desktop Entry]");
    EXPECT_EQ(Items(DefinitionsList()),
              (std::vector<std::string>{"Name=Meld", "MimeType=text/plain;"}));
    // As Open opens it: also into the recent files.
    char text[300] = {};
    GetMenuString(FilePopup(), IDM_RECENT_FIRST, text, sizeof text, MF_BYCOMMAND);
    EXPECT_EQ(Utf8(text), "&1 " + b);
    // Closing without a question shows that the dropped file was not taken as modified.
    headless::CloseWindowFromDesktop(MainWin());
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(b), bytes);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, DropTwins, ::testing::Values("\n", "\r\n"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Test names may not contain line-end characters, so the name comes
                           // from the first character: "\r\n" gives CrLf, "\n" gives Lf.
                           return std::string(info.param[0] == '\r' ? "CrLf" : "Lf");
                         });

TEST_F(DropFiles, OfSeveralFilesTheFirstIsOpened) {
  std::string a = Ini("a.ini", "a");
  std::string b = Ini("b.ini", "b");
  std::string c = Ini("c.ini", "c");
  Run({a}, [&] {
    headless::DropFiles(MainWin(), {b, c});
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[b]"});
    // GetMenuState returns -1 for an item that does not exist. With a.ini and b.ini as the first
    // two recent files, c.ini would be the third, at offset 2.
    EXPECT_EQ(GetMenuState(FilePopup(), IDM_RECENT_FIRST + 2, MF_BYCOMMAND), static_cast<UINT>(-1))
        << "only the opened file is a recent one";
  });
}

TEST_F(DropFiles, UnsavedChangesAreAskedAboutFirst) {
  std::string a = Ini("a.ini", "a");
  std::string b = Ini("b.ini", "b");
  Run({a}, [&] {
    EditDefinition("key=1", "2");
    headless::DropFiles(MainWin(), {b});
    ASSERT_NE(Modal(), 0);
    EXPECT_NE(ModalMessage().find("a.ini"), std::string::npos) << ModalMessage();
    Answer("Отмена");
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[a]"});
    EXPECT_EQ(Items(DefinitionsList()), std::vector<std::string>{"key=2"});
    // Cancel kept both the document and its edit, so the same drop asks again. No then discards
    // key=2, and the file on disk still has key=1 at the end.
    headless::DropFiles(MainWin(), {b});
    Answer("Нет");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[b]"});
  });
  EXPECT_EQ(ReadFile(a), "[a]\nkey=1\n");
}

TEST_F(DropFiles, AreRefusedWithABeepWhileAnEditIsOpen) {
  std::string a = Ini("a.ini", "a");
  std::string b = Ini("b.ini", "b");
  Run({a}, [&] {
    ClickItem(DefinitionsList(), 0);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    // Only the difference counts, so beeps from earlier steps do not matter.
    int beeps = headless::BeepCount();
    headless::DropFiles(MainWin(), {b});
    EXPECT_EQ(headless::BeepCount(), beeps + 1);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    // The refused drop must leave the edit open, neither taking its text over nor abandoning it.
    EXPECT_NE(Editor(), 0);
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[a]"});
  });
}

struct DialogCase {
  const char* name;
  WORD key;
  unsigned modifiers;
};

// googletest finds this by argument-dependent lookup and prints the case by name instead of
// dumping its bytes.
void PrintTo(const DialogCase& c, std::ostream* os) {
  *os << c.name;
}

class DropWhileADialogIsUp : public DropFiles, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DropWhileADialogIsUp, IsRefusedWithABeep) {
  std::string a = WriteFile("a.ini", "[a]\nkey=1\n[c]\n");
  std::string b = Ini("b.ini", "b");
  Run({a}, [&] {
    // Puts the selection on a section, which the Alt+E case needs to get its question.
    ClickItem(SectionsList(), 0);
    headless::Key(GetParam().key, GetParam().modifiers);
    HWND dialog = Modal();
    ASSERT_NE(dialog, 0);
    int beeps = headless::BeepCount();
    headless::DropFiles(MainWin(), {b});
    EXPECT_EQ(headless::BeepCount(), beeps + 1);
    // The same window handle means the drop neither closed the dialog nor put a message over it.
    EXPECT_EQ(Modal(), dialog);
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Modal(), 0);
    // Both sections still listed shows that Escape deleted nothing and that the drop was not
    // merely postponed until the dialog closed.
    EXPECT_EQ(Items(SectionsList()), (std::vector<std::string>{"[a]", "[c]"}));
  });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DropWhileADialogIsUp,
                         ::testing::Values(DialogCase{"OpenDialog", 'O', MK_CONTROL},
                                           DialogCase{"Options", 'C', MK_CONTROL},
                                           // «Удалить» on a section asks first.
                                           DialogCase{"PanelQuestion", 'E', headless::ALT_HELD}),
                         [](const ::testing::TestParamInfo<DialogCase>& info) {
                           return std::string(info.param.name);
                         });

struct BadDropCase {
  // Also chooses what MakeDropped creates, so a renamed case must be renamed there too; a name it
  // does not know gets the long path.
  const char* name;
  const char* message;  // %s: the dropped path
  // False for the oversized file, after which the sections list is empty.
  bool keepsShownFile;
};

void PrintTo(const BadDropCase& c, std::ostream* os) {
  *os << c.name;
}

class BadDrop : public DropFiles, public ::testing::WithParamInterface<BadDropCase> {};

// What each case drops, made in the scratch directory.
std::string MakeDropped(const std::string& name, const fs::path& dir) {
  if (name == "Directory") {
    fs::create_directories(dir / "folder.ini");
    return (dir / "folder.ini").string();
  }
  if (name == "Fifo") {
    std::string path = (dir / "pipe.ini").string();
    mkfifo(path.c_str(), 0600);
    return path;
  }
  if (name == "Seventy_kilobytes") {
    std::string path = (dir / "big.ini").string();
    // 10 bytes before the value, 71680 of value and a line end make 71691 bytes, above 64 KB
    // (65536). The temporary stream closes at the end of the statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary) << "[big]\nkey=" << std::string(70 * 1024, 'v') << "\n";
    return path;
  }
  if (name == "NameOutside1251") {
    std::string path = (dir / "日本.ini").string();
    std::ofstream(path, std::ios::binary) << "[j]\nkey=1\n";
    return path;
  }
  if (name == "Removed") return (dir / "gone.ini").string();
  // A path longer than the program holds.
  fs::path deep = dir;
  while (deep.string().size() < 300) deep /= std::string(40, 'd');
  // Each round of the loop adds 41 characters, a separator and a 40-character name: a scratch path
  // of 30 grows to 317 in seven rounds. The whole path passes the 255 of the message while the
  // single names stay short enough for the file system.
  fs::create_directories(deep);
  std::ofstream(deep / "long.ini", std::ios::binary) << "[l]\nkey=1\n";
  return (deep / "long.ini").string();
}

TEST_P(BadDrop, GetsTheUsualMessageAndWritesNothing) {
  const BadDropCase& c = GetParam();
  std::string a = Ini("a.ini", "a");
  std::string dropped = MakeDropped(c.name, dir);
  // Taken after the dropped item is made and before the program starts, so a later difference
  // comes from the run.
  auto before = Files();
  Run({a}, [&] {
    headless::DropFiles(MainWin(), {dropped});
    ASSERT_NE(Modal(), 0);
    std::string expected = c.message;
    size_t at = expected.find("%s");
    if (at != std::string::npos) {
      std::string shown = dropped;
      // The two characters take three bytes each in UTF-8, hence 6 bytes replaced by one question
      // mark per character.
      if (std::string(c.name) == "NameOutside1251") shown.replace(shown.find("日本"), 6, "??");
      expected.replace(at, 2, shown);
    }
    EXPECT_EQ(ModalMessage(), expected);
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    if (c.keepsShownFile) {
      EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[a]"});
    } else {
      EXPECT_TRUE(Items(SectionsList()).empty());
    }
    headless::CloseWindowFromDesktop(MainWin());
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  // Compares paths and contents, so a file created, changed or removed during the run would show.
  EXPECT_EQ(Files(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, BadDrop,
    ::testing::Values(
        BadDropCase{"Directory", "Невозможно открыть файл.", true},
        BadDropCase{"Fifo", "Невозможно открыть файл.", true},
        BadDropCase{"Removed", "Невозможно открыть файл.", true},
        BadDropCase{"Seventy_kilobytes", "Файл слишком велик. Файлы .INI должны быть менее 64Кб.",
                    false},
        BadDropCase{"NameOutside1251",
                    "Невозможно открыть файл %s: в его пути есть знаки, которых нет в кодировке "
                    "Windows (1251). Вместо них показан знак ?.",
                    true},
        BadDropCase{"LongPath",
                    "Невозможно открыть файл: путь к нему слишком длинный. Путь должен быть не "
                    "длиннее 255 знаков.",
                    true}),
    [](const ::testing::TestParamInfo<BadDropCase>& info) { return std::string(info.param.name); });

}  // namespace
