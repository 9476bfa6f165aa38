// Recent files: the File menu lists the last four files opened, kept in the options file;
// choosing one opens it as Open does; a file no longer there is dropped with a message;
// each file opened reaches the desktop's recently used list, which is left alone when it
// cannot be read or is very large.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

namespace fs = std::filesystem;

// The File popup's items from the recent files on: their texts (UTF-8), and "-" for a
// separator.
std::vector<std::string> RecentItems() {
  // Walks the popup by position and starts collecting at the item right after IDM_RESTART. That
  // separator is itself collected, which is why the expected lists begin with "-".
  HMENU popup = FilePopup();
  std::vector<std::string> items;
  int count = GetMenuItemCount(popup);
  bool after = false;
  for (int i = 0; i < count; ++i) {
    UINT id = GetMenuItemID(popup, i);
    bool separator = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR;
    // From the separator that follows «Перезапуск».
    if (!after && i > 0 && GetMenuItemID(popup, i - 1) == IDM_RESTART) after = true;
    if (!after) continue;
    if (separator) {
      items.push_back("-");
      continue;
    }
    char text[600] = {};
    GetMenuString(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    std::string shown = Utf8(text);
    // The exit item is found by its id and reported under a fixed name, whatever its menu text
    // holds besides.
    if (id == IDM_EXIT) shown = "Выход";
    items.push_back(shown);
  }
  return items;
}

// Chooses an item of the File menu from the keyboard by its mnemonic.
void ChooseFromFileMenu(WORD key) {
  // The first key opens the File menu, the second is the digit underlined in the item's text: '2'
  // picks the item shown as "&2 ...". The digit is a place in the list at that moment, not a fixed
  // file.
  headless::Key(FILE_MENU_KEY, headless::ALT_HELD);
  headless::Key(key);
}

class RecentFiles : public ProgramTest {
 protected:
  // The section name is what tells the files apart later: the sections list shows "[a]" when a.ini
  // is the open document.
  std::string Ini(const std::string& name, const std::string& section) {
    return WriteFile(name, "[" + section + "]\nkey=1\n");
  }
  // Recent files as an earlier run left them, newest first.
  void Seed(const std::vector<std::string>& paths) {
    // Replaces the whole options file, so it has to come before Run and cannot be combined with
    // another WriteOptions. The first path becomes File1="...", the second File2="...".
    std::string text = "[Recent Files]\r\n";
    for (size_t i = 0; i < paths.size(); ++i) {
      text += "File" + std::to_string(i + 1) + "=\"" + paths[i] + "\"\r\n";
    }
    WriteOptions(text);
  }
  std::string Xbel() const { return (dataHome / "recently-used.xbel").string(); }
  std::string WriteXbel(const std::string& bytes) {
    // SetUp names this directory without creating it, and a stream does not create missing
    // directories.
    fs::create_directories(dataHome);
    std::ofstream(Xbel(), std::ios::binary) << bytes;
    return Xbel();
  }
};

TEST_F(RecentFiles, OpenedFilesAreListedNewestFirstAndChosenFromTheMenu) {
  std::string a = Ini("a.ini", "a");
  std::string b = Ini("windows/b.ini", "b");
  Run({a}, [&] {
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"-", "&1 " + a, "Выход"}));
    headless::Key('O', MK_CONTROL);
    ChooseFile(b);
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"-", "&1 " + b, "&2 " + a, "Выход"}));
    // Item 2 is a.ini here. Opening it moves it to the front instead of adding it again, so the
    // list stays two long and b.ini becomes item 2.
    ChooseFromFileMenu('2');
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[a]"});
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"-", "&1 " + a, "&2 " + b, "Выход"}));
    // Reopening the file shown changes nothing but its place.
    ChooseFromFileMenu('1');
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"-", "&1 " + a, "&2 " + b, "Выход"}));
    // Stored with the options when the program closes.
    EXPECT_EQ(StoredOptions().find("[Recent Files]"), std::string::npos);
    headless::CloseWindowFromDesktop(MainWin());
  });
  // The options are written when the window closes, so the stored list can be checked only after
  // that.
  std::string options = StoredOptions();
  EXPECT_NE(options.find("[Recent Files]\r\nFile1=\"" + a + "\"\r\nFile2=\"" + b + "\"\r\n"),
            std::string::npos)
      << options;
}

TEST_F(RecentFiles, AreKeptBetweenRunsFourAtMostWithTheirAmpersandsDoubled) {
  std::vector<std::string> paths;
  for (const char* name : {"one.ini", "two.ini", "R&D.ini", "four.ini", "five.ini"}) {
    // Each file's section is its own name, so the R&D file shows up as "[R&D.ini]" once it is
    // open.
    paths.push_back(Ini(name, name));
  }
  // Stored by an earlier run; an entry that is no full path is no recent file, and only
  // four are read.
  WriteOptions("[Recent Files]\r\nFile1=\"" + paths[3] + "\"\r\nFile2=" + paths[2] +
               "\r\nFile3=relative.ini\r\nFile4=\"" + paths[1] + "\"\r\nFile5=\"" + paths[4] +
               "\"\r\n");
  Run({}, [&] {
    ASSERT_NE(Modal(), 0);  // the Open dialog of a start without a file
    // In a menu text a single '&' marks the mnemonic, so one that belongs to the name has to be
    // doubled to be shown.
    std::string rd = (dir / "R&&D.ini").string();
    // Menu numbers count the entries that were accepted, not the FileN keys: File3 is dropped as a
    // relative path, so File4 appears as item 3. File5 is not read at all.
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"-", "&1 " + paths[3], "&2 " + rd,
                                                       "&3 " + paths[1], "Выход"}));
    ChooseFile(paths[4]);
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    headless::Key('O', MK_CONTROL);
    ChooseFile(paths[0]);
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    // Two files were opened on top of the three stored ones, which makes five; two.ini, the
    // oldest, falls off the end.
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"-", "&1 " + paths[0], "&2 " + paths[4],
                                                       "&3 " + paths[3], "&4 " + rd, "Выход"}));
    // The one with '&' is opened by its real name.
    ChooseFromFileMenu('4');
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[R&D.ini]"});
    headless::CloseWindowFromDesktop(MainWin());
  });
  std::string options = StoredOptions();
  // Choosing item 4 brought R&D.ini to the front and moved the other three down one place. It is
  // stored with a single '&': the doubling is for the menu only.
  EXPECT_NE(options.find("File1=\"" + paths[2] + "\"\r\nFile2=\"" + paths[0] + "\"\r\nFile3=\"" +
                         paths[4] + "\"\r\nFile4=\"" + paths[3] + "\"\r\n"),
            std::string::npos)
      << options;
}

TEST_F(RecentFiles, AFileSavedUnderANewNameIsTheNewestOne) {
  std::string a = Ini("a.ini", "a");
  std::string copy = (dir / "copy.ini").string();
  Run({a}, [&] {
    headless::Key('A', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    ChooseFile(copy);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"-", "&1 " + copy, "&2 " + a, "Выход"}));
  });
  // The copy keeps the bare \n line ends of the original.
  EXPECT_EQ(ReadFile(copy), "[a]\nkey=1\n");
}

TEST_F(RecentFiles, AreGreyWhileAnEditIsOpen) {
  std::string a = Ini("a.ini", "a");
  std::string b = Ini("b.ini", "b");
  Seed({b, a});
  Run({b}, [&] {
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_RECENT_FIRST, IDM_RECENT_FIRST + 1}),
              std::vector<int>{});
    ClickItem(DefinitionsList(), 0);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_RECENT_FIRST, IDM_RECENT_FIRST + 1}),
              (std::vector<int>{IDM_RECENT_FIRST, IDM_RECENT_FIRST + 1}));
    // Item 2 is grey now. After the digit and the Escape the editor is still open and b.ini still
    // on show, so neither key opened a file or ended the edit.
    ChooseFromFileMenu('2');
    headless::Key(VK_ESCAPE);
    EXPECT_NE(Editor(), 0);
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[b]"});
  });
}

TEST_F(RecentFiles, ChoosingOneAsksAboutUnsavedChangesFirst) {
  std::string a = Ini("a.ini", "a");
  std::string b = Ini("b.ini", "b");
  Seed({b, a});
  Run({b}, [&] {
    EditDefinition("key=1", "2");
    ChooseFromFileMenu('2');
    ASSERT_NE(Modal(), 0);
    EXPECT_NE(ModalMessage().find("b.ini"), std::string::npos) << ModalMessage();
    // Cancelling leaves both the document and its unsaved change in place, which is why the same
    // choice asks again below. Only the second answer writes key=2 to b.ini and goes on to a.ini.
    Answer("Отмена");
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[b]"});
    ChooseFromFileMenu('2');
    Answer("Да");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[a]"});
  });
  EXPECT_EQ(ReadFile(b), "[b]\nkey=2\n");
}

TEST_F(RecentFiles, ARemovedFileIsDroppedWithAMessage) {
  std::string a = Ini("a.ini", "a");
  std::string gone = Ini("gone.ini", "gone");
  std::string b = Ini("b.ini", "b");
  Seed({b, gone, a});
  // Removed before the program starts, yet the menu still lists it: a missing file is noticed when
  // it is chosen, not when the list is read.
  fs::remove(gone);
  Run({b}, [&] {
    EXPECT_EQ(RecentItems(),
              (std::vector<std::string>{"-", "&1 " + b, "&2 " + gone, "&3 " + a, "Выход"}));
    ChooseFromFileMenu('2');
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(),
              "Файла " + gone + " больше нет. Он убран из списка последних файлов.");
    headless::Key(VK_RETURN);
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[b]"});
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"-", "&1 " + b, "&2 " + a, "Выход"}));
    headless::CloseWindowFromDesktop(MainWin());
  });
  EXPECT_FALSE(fs::exists(gone));
  // Searches the whole options file, whose recent paths contain the scratch directory and so the
  // test's name. Neither may contain "gone", or this would fail with the entry properly dropped.
  EXPECT_EQ(StoredOptions().find("gone"), std::string::npos);
}

TEST_F(RecentFiles, AFileThatCannotBeReadGetsTheUsualMessage) {
  // Permission bits do not keep root from reading, so the failure this test needs would not
  // happen.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::string a = Ini("a.ini", "a");
  std::string b = Ini("b.ini", "b");
  Seed({b, a});
  // The file exists but cannot be opened. Unlike a removed file it keeps its entry, and its place
  // as item 2.
  fs::permissions(a, fs::perms::none);
  Run({b}, [&] {
    ChooseFromFileMenu('2');
    EXPECT_EQ(ModalMessage(), "Невозможно открыть файл.");
    headless::Key(VK_RETURN);
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[b]"});
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"-", "&1 " + b, "&2 " + a, "Выход"}));
  });
  // Without the permissions back, ReadFile would return "" and the comparison below would fail.
  fs::permissions(a, fs::perms::owner_all);
  EXPECT_EQ(ReadFile(a), "[a]\nkey=1\n");
}

// A recent file whose name is now a directory or a FIFO gets the usual message; the file on
// show stays, and so does the entry.
TEST_F(RecentFiles, ANameThatIsNoFileNowGetsTheUsualMessage) {
  std::string b = Ini("b.ini", "b");
  std::string folder = (dir / "folder.ini").string();
  std::string pipe = (dir / "pipe.ini").string();
  fs::create_directories(folder);
  // Opening a FIFO for reading normally waits until something opens it for writing. Nothing does
  // so here, so a program that simply opened the name would hang instead of showing the message.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  Seed({b, folder, pipe});
  Run({b}, [&] {
    // A failed choice does not reorder the list, so '3' still means the FIFO in the second round.
    for (WORD key : {'2', '3'}) {
      ChooseFromFileMenu(key);
      EXPECT_EQ(ModalMessage(), "Невозможно открыть файл.");
      headless::Key(VK_RETURN);
      EXPECT_EQ(Modal(), 0) << ModalMessage();
      EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[b]"});
    }
    EXPECT_EQ(RecentItems(),
              (std::vector<std::string>{"-", "&1 " + b, "&2 " + folder, "&3 " + pipe, "Выход"}));
  });
}

TEST_F(RecentFiles, ReachTheDesktopListOnlyOnceTheProgramIsUp) {
  std::string a = Ini("a.ini", "a");
  Run({}, [&] {
    // Started without a file, the program waits in its Open dialog, so nothing has been opened
    // that could be reported to the desktop.
    ASSERT_NE(Modal(), 0);
    // The start is over (its Open dialog is up) and nothing has loaded GLib.
    EXPECT_EQ(dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_FALSE(fs::exists(Xbel()));
    ChooseFile(Utf8(a));
    ASSERT_EQ(Modal(), 0) << ModalMessage();
  });
  std::string list = ReadFile(Xbel());
  // The path begins with a slash, so the address has three. The plain comparison holds for paths
  // without characters that an address must escape, such as a space.
  EXPECT_NE(list.find("href=\"file://" + a + "\""), std::string::npos) << list;
  EXPECT_NE(list.find("name=\"Wrenfold\""), std::string::npos) << list;
}

TEST_F(RecentFiles, JoinWhatTheDesktopListHolds) {
  std::string a = Ini("a.ini", "a");
  WriteXbel(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/"
      "desktop-bookmarks\" xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-"
      "info\">\n<bookmark href=\"file:///home/someone/notes.txt\" added=\"2026-01-01T00:00:00Z\" "
      "modified=\"2026-01-01T00:00:00Z\" visited=\"2026-01-01T00:00:00Z\">\n<info>\n"
      "<metadata owner=\"http://freedesktop.org\">\n<mime:mime-type type=\"text/plain\"/>\n"
      "<bookmark:applications>\n<bookmark:application name=\"gedit\" exec=\"&apos;gedit "
      "%u&apos;\" modified=\"2026-01-01T00:00:00Z\" count=\"1\"/>\n"
      "</bookmark:applications>\n</metadata>\n</info>\n</bookmark>\n</xbel>\n");
  // An empty script is enough: opening the file named on the command line is what adds the entry.
  Run({a}, [&] {});
  std::string list = ReadFile(Xbel());
  // The other program's entry must survive along with its application record, not just its
  // address.
  EXPECT_NE(list.find("file:///home/someone/notes.txt"), std::string::npos) << list;
  EXPECT_NE(list.find("name=\"gedit\""), std::string::npos) << list;
  EXPECT_NE(list.find("href=\"file://" + a + "\""), std::string::npos) << list;
}

struct BadListCase {
  const char* name;
  std::string bytes;
};

// Google Test finds this by the argument's type, so it has to stay in the namespace of
// BadListCase. It keeps the contents, up to ten megabytes, out of the messages.
void PrintTo(const BadListCase& c, std::ostream* os) {
  *os << c.name;
}

// Takes the helpers from RecentFiles and GetParam from the interface, so each bad list runs
// through the same fixture.
class RecentFilesBadList : public RecentFiles, public ::testing::WithParamInterface<BadListCase> {};

TEST_P(RecentFilesBadList, IsLeftAsItIs) {
  std::string a = Ini("a.ini", "a");
  std::string list = WriteXbel(GetParam().bytes);
  Run({a}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[a]"});
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{"-", "&1 " + a, "Выход"}));
  });
  // EXPECT_TRUE on the comparison, since EXPECT_EQ would print both texts on failure, and one of
  // them is ten megabytes long.
  EXPECT_TRUE(ReadFile(list) == GetParam().bytes);
  // Nothing was left beside it either.
  EXPECT_EQ(std::distance(fs::directory_iterator(dataHome), fs::directory_iterator()), 1);
}

std::string LargeList() {
  std::string list =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
      "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\">\n";
  // The size is tested before each entry is added, so the list ends at or just past 10 MiB: some
  // eighty thousand entries of about 130 bytes. It is well formed, so its size alone sets it apart
  // from an ordinary list.
  for (int i = 0; list.size() < 10 * 1024 * 1024; ++i) {
    list += "<bookmark href=\"file:///tmp/f" + std::to_string(i) +
            "\" added=\"2026-01-01T00:00:00Z\" modified=\"2026-01-01T00:00:00Z\" "
            "visited=\"2026-01-01T00:00:00Z\"/>\n";
  }
  return list + "</xbel>\n";
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores. NotXml needs its explicit length because its first byte is zero, which would end a
// plain C string at once; 12 counts the literal's closing zero too.
INSTANTIATE_TEST_SUITE_P(
    Lists, RecentFilesBadList,
    ::testing::Values(BadListCase{"Damaged",
                                  "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n"
                                  "<bookmark href=\"file:///a\" <<<"},
                      BadListCase{"NotXml", std::string("\x00\x01\xff garbage", 12)},
                      BadListCase{"TenMegabytes", LargeList()}),
    [](const ::testing::TestParamInfo<BadListCase>& info) { return std::string(info.param.name); });

}  // namespace
