// Saving as a user meets it: a file changed on disk meanwhile (message 309), saving twice,
// Save As and then Save, the permission bits and symbolic links of the saved file.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "shell/shell.h"
#include "tests/program/shell_helpers.h"
#include "tests/support/saved_bytes.h"

namespace {

namespace fs = std::filesystem;

const std::string LOADED = "[a]\r\nedit=me\r\nx=1\r\n";
const std::string EDITED = "[a]\r\nedit=you\r\nx=1\r\n";

std::string ChangedOnDiskText(const std::string& path) {
  return "В файле " + path +
         " произошли изменения после его загрузки вами. Если вы сохраните его, чужие "
         "изменения будут потеряны. Сохранить всё равно?";
}

// How another program changes the file while it is open.
enum class Stamp {
  Kept,         // rewritten in place: a new time, the size as it comes
  MovedOn,      // and the time moved on a second
  PutBack,      // rewritten, then size and time put back (touch -r)
  RenamedOver,  // a new file with the old time renamed over it (a new inode)
};

struct OutsideChange {
  const char* name;
  std::string bytes;
  Stamp stamp;
};

void PrintTo(const OutsideChange& c, std::ostream* os) {
  *os << c.name;
}

void ChangeOnDisk(const std::string& path, const OutsideChange& change) {
  auto before = fs::last_write_time(path);
  if (change.stamp == Stamp::RenamedOver) {
    std::string fresh = path + ".new";
    std::ofstream(fresh, std::ios::binary | std::ios::trunc) << change.bytes;
    fs::last_write_time(fresh, before);
    fs::rename(fresh, path);
    return;
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << change.bytes;
  if (change.stamp == Stamp::MovedOn) fs::last_write_time(path, before + std::chrono::seconds(1));
  if (change.stamp == Stamp::PutBack) fs::last_write_time(path, before);
}

const OutsideChange CHANGES[] = {
    {"OtherSize", "[a]\r\nedit=other\r\nx=1\r\n", Stamp::Kept},
    {"SameSizeNewerTime", "[a]\r\nedit=ME\r\nx=1\r\n", Stamp::MovedOn},
    // Only the bytes tell these from the file as loaded.
    {"SameSizeTimePutBack", "[a]\r\nedit=ME\r\nx=1\r\n", Stamp::PutBack},
    {"RenamedOverWithTheOldTime", "[a]\r\nedit=ME\r\nx=1\r\n", Stamp::RenamedOver},
};

class SaveChangedOnDisk : public ProgramTest,
                          public ::testing::WithParamInterface<OutsideChange> {};

TEST_P(SaveChangedOnDisk, YesOverwrites) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    ChangeOnDisk(path, GetParam());
    headless::Key('S', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), ChangedOnDiskText(path));
    headless::SavePng(Modal(), std::string(WRENFOLD_BINARY_DIR) + "/screenshots/changed_on_disk_" +
                                   GetParam().name + ".png");
    Answer("Да");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(ReadFile(path), EDITED);
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE}), std::vector<int>{IDM_SAVE});
    // The stamp was renewed: the next save asks nothing.
    EditDefinition("edit=you", "again");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), "[a]\r\nedit=again\r\nx=1\r\n");
}

// No is not a save: the other program's file stays, no temporary file is left, the
// document stays modified, nothing more is shown, and a close that asks to save and meets No again does not go on.
TEST_P(SaveChangedOnDisk, NoKeepsTheOtherFileAndTheChanges) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    ChangeOnDisk(path, GetParam());
    headless::Key('S', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    Answer("Нет");
    EXPECT_EQ(Modal(), 0) << "nothing more after No: " << ModalMessage();
    EXPECT_EQ(ReadFile(path), GetParam().bytes);
    EXPECT_FALSE(fs::exists(dir / "~wrenfld.tmp")) << "no temporary file left behind";
    EXPECT_TRUE(GreyItems(FILE_MENU_KEY, {IDM_SAVE}).empty()) << "still modified";

    headless::CloseWindowFromDesktop(MainWin());
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Сохранить изменения в " + path + "?");
    Answer("Да");
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), ChangedOnDiskText(path));
    Answer("Нет");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_TRUE(headless::ProgramRunning()) << "the close must not go on";
    EXPECT_EQ(ReadFile(path), GetParam().bytes);
    EXPECT_EQ(Items(DefinitionsList()), (std::vector<std::string>{"edit=you", "x=1"}));
  });
  // The close did not go on, so the options file was not written either.
  EXPECT_EQ(StoredOptions(), "");
}

INSTANTIATE_TEST_SUITE_P(Changes, SaveChangedOnDisk, ::testing::ValuesIn(CHANGES),
                         [](const ::testing::TestParamInfo<OutsideChange>& info) {
                           return std::string(info.param.name);
                         });

using SaveFlow = ProgramTest;

TEST_F(SaveFlow, TwiceInARowAsksNothing) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    EditDefinition("edit=me", "one");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(ReadFile(path), "[a]\r\nedit=one\r\nx=1\r\n");
    EditDefinition("edit=one", "two");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), "[a]\r\nedit=two\r\nx=1\r\n");
}

TEST_F(SaveFlow, SaveAsThenSaveWritesTheNewFile) {
  std::string path = WriteFile("test.ini", LOADED);
  std::string copy = (dir / "Copy.INI").string();
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    headless::Key('A', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    ChooseFile(copy);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -Copy.INI");
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE}), std::vector<int>{IDM_SAVE});
    EditDefinition("edit=you", "later");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << "no 309 for the new file: " << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), LOADED);
  // The name keeps the letters it was typed with; the title shows it in small letters.
  EXPECT_EQ(ReadFile((dir / "Copy.INI").string()), "[a]\r\nedit=later\r\nx=1\r\n");
  EXPECT_FALSE(fs::exists(dir / "copy.ini"));
}

class SavePermissions : public ProgramTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(SavePermissions, AreKept) {
  std::string path = WriteFile("test.ini", LOADED);
  ASSERT_EQ(chmod(path.c_str(), GetParam()), 0);
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, GetParam());
  EXPECT_EQ(ReadFile(path), EDITED);
}

INSTANTIATE_TEST_SUITE_P(Modes, SavePermissions, ::testing::Values(0640, 0604, 0755),
                         [](const ::testing::TestParamInfo<mode_t>& info) {
                           char name[8];
                           std::snprintf(name, sizeof name, "M%o", info.param);
                           return std::string(name);
                         });

// A header after a line that is not blank gets an empty line before it, also one behind
// blanks or a comment mark; a blank line or a bare comment mark before it keeps it from one.
TEST_F(SaveFlow, AnEmptyLineGoesBeforeEveryHeaderAfterText) {
  std::vector<std::string> lines = {"[a]",        "edit=me", "  [b]", "k=1",   ";",
                                    "[c]",        "; [d]",   "x=;[y]", " \t", "\t; \t[e] ; note",
                                    "[f",         "[g]x",    "[h]",    "",      "[i]"};
  std::string loaded;
  for (const std::string& line : lines) loaded += line + "\r\n";
  std::string path = WriteFile("layout.ini", loaded);
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  lines[1] = "edit=you";
  const std::string saved = ReadFile(path);
  EXPECT_EQ(saved, testsupport::SavedBytes(lines, "\r\n"));
  // Three headers get one: "  [b]", "; [d]" and "[h]".
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), static_cast<long>(lines.size() + 3));
}

TEST_F(SaveFlow, SymbolicLinkStaysALink) {
  std::string target = WriteFile("real/target.ini", LOADED);
  fs::path link = dir / "link.ini";
  fs::create_symlink("real/target.ini", link);
  Run({link.string()}, [&] {
    EditDefinition("edit=me", "you");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "real/target.ini");
  EXPECT_EQ(ReadFile(target), EDITED);
}

// A name given in other letters than the disk's finds the file; the save goes to the file
// as the disk spells it, not to a new file beside it.
TEST_F(SaveFlow, GoesToTheFileAsTheDiskSpellsIt) {
  std::string path = WriteFile("Настройки.INI", LOADED);
  Run({(dir / "настройки.ini").string()}, [&] {
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -Настройки.INI");
    EditDefinition("edit=me", "you");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), EDITED);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"config", "windows", "Настройки.INI"}));
}

}  // namespace
