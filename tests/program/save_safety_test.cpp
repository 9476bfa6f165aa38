// What a save does around the file: the temporary file it writes first and the names that
// are not its to use, files that may not be written or must keep their owner and links,
// files too large to open again, long directories and the UTF-8 byte-order mark.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>

#include "shell/shell.h"
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"

namespace {

namespace fs = std::filesystem;

const std::string LOADED = "[a]\r\nedit=me\r\nx=1\r\n";
const std::string EDITED = "[a]\r\nedit=you\r\nx=1\r\n";
const std::string VICTIM = "not the program's\n";

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool HeldByAnother(const fs::path& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return held;
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// What stands at ~wrenfld.tmp before the save, and which name the temporary file takes.
struct TemporaryCase {
  const char* name;
  std::function<void(const fs::path& dir)> prepare;
  const char* takes;
  std::function<void(const fs::path& dir)> check;  // after the save: what stood there is intact
};

void PrintTo(const TemporaryCase& c, std::ostream* os) {
  *os << c.name;
}

int heldDescriptor = -1;  // the other instance's hold on ~wrenfld.tmp

const TemporaryCase TEMPORARY_CASES[] = {
    {"Free", [](const fs::path&) {}, "~wrenfld.tmp",
     [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "~wrenfld.tmp")); }},
    {"OurLeftover",
     [](const fs::path& d) {
       std::ofstream(d / "~wrenfld.tmp") << "left from a crash";
       chmod((d / "~wrenfld.tmp").c_str(), 0644);
     },
     "~wrenfld.tmp", [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "~wrenfld.tmp")); }},
    {"SymbolicLink",
     [](const fs::path& d) {
       std::ofstream(d / "victim.txt") << VICTIM;
       fs::create_symlink("victim.txt", d / "~wrenfld.tmp");
     },
     "~wrenfld1.tmp",
     [](const fs::path& d) {
       EXPECT_TRUE(fs::is_symlink(d / "~wrenfld.tmp"));
       EXPECT_EQ(Bytes(d / "victim.txt"), VICTIM);
     }},
    {"Directory", [](const fs::path& d) { fs::create_directory(d / "~wrenfld.tmp"); },
     "~wrenfld1.tmp", [](const fs::path& d) { EXPECT_TRUE(fs::is_directory(d / "~wrenfld.tmp")); }},
    {"HardLinkToAnotherFile",
     [](const fs::path& d) {
       std::ofstream(d / "victim.txt") << VICTIM;
       fs::create_hard_link(d / "victim.txt", d / "~wrenfld.tmp");
     },
     "~wrenfld1.tmp",
     [](const fs::path& d) {
       EXPECT_EQ(Bytes(d / "~wrenfld.tmp"), VICTIM);
       EXPECT_EQ(Bytes(d / "victim.txt"), VICTIM);
     }},
    {"HeldByAnotherInstance",
     [](const fs::path& d) {
       std::ofstream(d / "~wrenfld.tmp") << VICTIM;
       heldDescriptor = open((d / "~wrenfld.tmp").c_str(), O_WRONLY);
       flock(heldDescriptor, LOCK_EX);
     },
     "~wrenfld1.tmp",
     [](const fs::path& d) {
       EXPECT_EQ(Bytes(d / "~wrenfld.tmp"), VICTIM);
       close(heldDescriptor);
     }},
};

class SaveTemporary : public ProgramTest, public ::testing::WithParamInterface<TemporaryCase> {};

// The save is stopped just before it replaces the file, while its temporary file exists, to
// look at it from outside.
TEST_P(SaveTemporary, IsOnlyEverANewFileOfItsOwn) {
  const TemporaryCase& c = GetParam();
  std::string path = WriteFile("test.ini", LOADED);
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  c.prepare(dir);
  fs::path temporary = dir / c.takes;
  pid_t child = fork();
  if (child == 0) {
    Run({path}, [&] {
      EditDefinition("edit=me", "you");
      TestFaultStopAt(TEST_STOP_BEFORE_REPLACE);
      headless::Key('S', MK_CONTROL);
      if (Modal() != 0) _exit(4);
    });
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the save did not stop";
  EXPECT_EQ(ReadFile(temporary.string()), EDITED);
  EXPECT_FALSE(fs::is_symlink(temporary));
  EXPECT_EQ(ModeOf(temporary), 0600u);
  EXPECT_TRUE(HeldByAnother(temporary));
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a box after the save";
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(ReadFile(path), EDITED);
  EXPECT_EQ(ModeOf(path), 0600u);
  if (std::string(c.takes) != "~wrenfld.tmp") {
    EXPECT_FALSE(fs::exists(temporary));
  }
  c.check(dir);
}

INSTANTIATE_TEST_SUITE_P(AtTheName, SaveTemporary, ::testing::ValuesIn(TEMPORARY_CASES),
                         [](const ::testing::TestParamInfo<TemporaryCase>& info) {
                           return std::string(info.param.name);
                         });

using SaveGuard = ProgramTest;

// Anyone who may write the directory can take every numbered temporary name: the save still
// goes through, by a name nobody could foresee, and what stood at those names stays.
TEST_F(SaveGuard, AllNumberedTemporaryNamesTaken) {
  std::string path = WriteFile("test.ini", LOADED);
  std::ofstream(dir / "victim.txt") << VICTIM;
  std::vector<std::string> taken;
  for (int i = 0; i < 100; ++i) {
    taken.push_back(i == 0 ? "~wrenfld.tmp" : "~wrenfld" + std::to_string(i) + ".tmp");
    fs::path name = dir / taken.back();
    if (i % 3 == 0) {
      fs::create_directory(name);
    } else if (i % 3 == 1) {
      fs::create_symlink("victim.txt", name);
    } else {
      ASSERT_EQ(mkfifo(name.c_str(), 0644), 0);
    }
  }
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), EDITED);
  EXPECT_EQ(Bytes(dir / "victim.txt"), VICTIM);
  size_t others = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("~wrenfld", 0) == 0) {
      ++others;
      EXPECT_NE(std::find(taken.begin(), taken.end(), name), taken.end()) << name << " was left";
    }
  }
  EXPECT_EQ(others, taken.size());
}

// Refused as Windows refuses a read-only file, saying so: nothing changes, and the changes
// stay.
TEST_F(SaveGuard, ReadOnlyFileIsRefused) {
  std::string path = WriteFile("test.ini", LOADED);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  struct stat before {};
  stat(path.c_str(), &before);
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    headless::Key('S', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Файл " + path + " доступен только для чтения.");
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0) << "nothing more: " << ModalMessage();
    EXPECT_FALSE(fs::exists(dir / "~wrenfld.tmp"));
    EXPECT_TRUE(GreyItems(FILE_MENU_KEY, {IDM_SAVE}).empty()) << "still modified";
  });
  struct stat after {};
  stat(path.c_str(), &after);
  EXPECT_EQ(ReadFile(path), LOADED);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0444u);
}

// A file that another owner or group holds, or that has another name too, keeps them.
struct KeptCase {
  const char* name;
  uid_t owner;  // -1: unchanged
  gid_t group;
  bool hardLink;
};

void PrintTo(const KeptCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveKeeps : public ProgramTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(SaveKeeps, OwnerGroupAndLinks) {
  const KeptCase& c = GetParam();
  if ((c.owner != static_cast<uid_t>(-1) || c.group != static_cast<gid_t>(-1)) && geteuid() != 0) {
    GTEST_SKIP() << "giving a file to another owner needs root";
  }
  std::string path = WriteFile("test.ini", LOADED);
  ASSERT_EQ(chown(path.c_str(), c.owner, c.group), 0);
  ASSERT_EQ(chmod(path.c_str(), 0664), 0);
  fs::path other = dir / "other.ini";
  if (c.hardLink) fs::create_hard_link(path, other);
  struct stat before {};
  stat(path.c_str(), &before);
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    // The stamp is that of the rewritten file: the next save asks nothing.
    EditDefinition("edit=you", "again");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  const std::string again = "[a]\r\nedit=again\r\nx=1\r\n";
  struct stat after {};
  stat(path.c_str(), &after);
  EXPECT_EQ(ReadFile(path), again);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_nlink, before.st_nlink);
  EXPECT_EQ(after.st_mode & 07777, 0664u);
  if (c.hardLink) {
    EXPECT_EQ(ReadFile(other.string()), again);
  }
  EXPECT_FALSE(fs::exists(dir / "~wrenfld.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveKeeps,
    ::testing::Values(KeptCase{"OtherOwner", 4321, static_cast<gid_t>(-1), false},
                      KeptCase{"OtherGroup", static_cast<uid_t>(-1), 4321, false},
                      KeptCase{"HardLink", static_cast<uid_t>(-1), static_cast<gid_t>(-1), true}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// A Windows file (its first line ends in CR LF) whose other lines end in LF alone: the save
// grows each of them by one CR.
std::string GrowingFile(size_t size) {
  std::string bytes = "[s]\r\n";
  int n = 0;
  while (bytes.size() + 16 <= size) {
    char line[32];
    std::snprintf(line, sizeof line, "k%05d=vvvvvvvv\n", n++);
    bytes += line;
  }
  bytes += std::string(size - bytes.size() - 1, 'c') + "\n";
  return bytes;
}

struct SizeCase {
  const char* name;
  size_t loaded;  // bytes of the file
  bool asks;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveSize : public ProgramTest, public ::testing::WithParamInterface<SizeCase> {};

// The definition k00000 is disabled (one byte more), then saved.
TEST_P(SaveSize, AsksBeforeAFileTooLargeToOpen) {
  const SizeCase& c = GetParam();
  std::string bytes = GrowingFile(c.loaded);
  ASSERT_EQ(bytes.size(), c.loaded);
  std::string path = WriteFile("big.ini", bytes);
  size_t linefeeds = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  // A CR for every LF but the first, and the ';'.
  size_t saved = c.loaded + linefeeds - 1 + 1;
  Run({path}, [&] {
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    headless::Key(VK_TAB);
    headless::Key(VK_HOME);
    PressButton(IDC_TOGGLE);
    headless::Key('S', MK_CONTROL);
    if (!c.asks) {
      EXPECT_EQ(Modal(), 0) << ModalMessage();
      return;
    }
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(),
              "Файл будет больше, чем программа может открыть. Сохранить всё равно?");
    headless::SavePng(Modal(),
                      std::string(WRENFOLD_BINARY_DIR) + "/screenshots/too_large_to_open.png");
    headless::Key(VK_RETURN);  // No is the default
    EXPECT_EQ(Modal(), 0) << "nothing more after No: " << ModalMessage();
    EXPECT_TRUE(ReadFile(path) == bytes);
    EXPECT_FALSE(fs::exists(dir / "~wrenfld.tmp"));
    EXPECT_TRUE(GreyItems(FILE_MENU_KEY, {IDM_SAVE}).empty()) << "still modified";
    headless::Key('S', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    Answer("Да");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path).size(), saved);
}

// Closing asks to save; No to the size question is no save, and the close does not go on.
TEST_F(SaveGuard, NoToTheSizeQuestionStopsTheClose) {
  std::string bytes = GrowingFile(65535);
  std::string path = WriteFile("big.ini", bytes);
  Run({path}, [&] {
    headless::Key(VK_TAB);
    headless::Key(VK_HOME);
    PressButton(IDC_TOGGLE);
    headless::CloseWindowFromDesktop(MainWin());
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Сохранить изменения в " + path + "?");
    Answer("Да");
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(),
              "Файл будет больше, чем программа может открыть. Сохранить всё равно?");
    Answer("Нет");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_TRUE(headless::ProgramRunning()) << "the close must not go on";
    EXPECT_TRUE(GreyItems(FILE_MENU_KEY, {IDM_SAVE}).empty()) << "still modified";
  });
  EXPECT_TRUE(ReadFile(path) == bytes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SaveSize,
                         ::testing::Values(SizeCase{"StaysBelowTheLimit", 61000, false},
                                           SizeCase{"GrowingFileOf65535", 65535, true}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                           return std::string(info.param.name);
                         });

// The longest directory a path the program holds may have: the temporary file's path is
// longer than 255 bytes.
TEST_F(SaveGuard, FileInALongDirectoryIsSaved) {
  std::string base = dir.string();
  ASSERT_LT(base.size(), 200u);
  fs::path deep = dir;
  size_t length = base.size();
  while (length < 249) {
    size_t part = std::min<size_t>(249 - length - 1, 100);
    deep /= std::string(part, 'd');
    length += part + 1;
  }
  ASSERT_EQ(deep.string().size(), 249u);
  fs::create_directories(deep);
  std::string path = (deep / "t.ini").string();
  ASSERT_EQ(path.size(), 255u);
  std::ofstream(path, std::ios::binary) << LOADED;
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), EDITED);
}

}  // namespace
