// What the program does at the start with what stands at the name of a pending rewrite in
// place beside the file: it completes its own rewrite that a crash cut short, and only while
// the file is still as that rewrite left it; anything else is left alone, with the file.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

namespace fs = std::filesystem;

const std::string LOADED = "[a]\r\nedit=me\r\nx=1\r\n";
const std::string EDITED = "[a]\r\nedit=you, and a longer value\r\nx=1\r\n";
const std::string OTHERS = "[other]\r\nprogram=wrote this\r\n";

struct BesideCase {
  const char* name;
  std::function<void(const std::string& pending)> make;
};

void PrintTo(const BesideCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveRewriteBeside : public ProgramTest, public ::testing::WithParamInterface<BesideCase> {};

// Not made by a rewrite of the program: the file opens as it is, and both stay as they are.
TEST_P(SaveRewriteBeside, WhatNoRewriteLeftIsLeftAlone) {
  std::string path = WriteFile("test.ini", LOADED);
  const std::string pending = path + ".wrenfold-rewrite";
  GetParam().make(pending);
  const auto size = fs::file_size(pending);
  Run({path}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(DefinitionsList()), (std::vector<std::string>{"edit=me", "x=1"}));
  });
  EXPECT_EQ(ReadFile(path), LOADED);
  ASSERT_TRUE(fs::exists(pending));
  EXPECT_EQ(fs::file_size(pending), size);
}

INSTANTIATE_TEST_SUITE_P(
    Pending, SaveRewriteBeside,
    ::testing::Values(BesideCase{"AnEmptyFile", [](const std::string& p) { std::ofstream{p}; }},
                      BesideCase{"AHugeFile",
                                 [](const std::string& p) {
                                   std::ofstream{p};
                                   truncate(p.c_str(), off_t{300} << 20);
                                 }},
                      BesideCase{"AnotherIniFile",
                                 [](const std::string& p) {
                                   std::ofstream(p, std::ios::binary) << OTHERS;
                                 }}),
    [](const ::testing::TestParamInfo<BesideCase>& info) { return std::string(info.param.name); });

// A save of the file, which has a second link, is killed half way through its rewrite in
// place; then another program may write the file before the program starts again.
class SaveRewriteInterrupted : public ProgramTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SaveAndCrash(const std::string& path) {
    pid_t child = fork();
    if (child == 0) {
      Run({path}, [&] {
        EditDefinition("edit=me", "you, and a longer value");
        TestFaultStopAt(TEST_STOP_REWRITING);
        headless::Key('S', MK_CONTROL);
      });
      _exit(3);  // the save did not stop
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the save did not stop half way";
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
};

TEST_P(SaveRewriteInterrupted, CompletesOnlyWhileTheFileIsAsTheCrashLeftIt) {
  const bool otherProgramWrote = GetParam();
  std::string path = WriteFile("test.ini", LOADED);
  fs::create_hard_link(path, dir / "other.ini");
  SaveAndCrash(path);
  const std::string pending = path + ".wrenfold-rewrite";
  ASSERT_TRUE(fs::exists(pending));
  ASSERT_NE(ReadFile(path), LOADED) << "the crash came before the rewrite began";
  if (otherProgramWrote) std::ofstream(path, std::ios::binary | std::ios::trunc) << OTHERS;
  const std::string expected = otherProgramWrote ? OTHERS : EDITED;
  Run({path}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(DefinitionsList()).front(),
              otherProgramWrote ? "program=wrote this" : "edit=you, and a longer value");
  });
  EXPECT_EQ(ReadFile(path), expected);
  EXPECT_EQ(ReadFile((dir / "other.ini").string()), expected);
  EXPECT_EQ(fs::exists(pending), otherProgramWrote) << "the pending copy is kept when not used";
}

INSTANTIATE_TEST_SUITE_P(Crash, SaveRewriteInterrupted, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "ThenAnotherProgramWrote"
                                                         : "ThenNothing");
                         });

// A rewrite in place cut short half way while the program runs (a full disk, a fault of the
// device) is tried once more; cut short again, the file holds part of the new content, the
// pending copy all of it, the message says where, and the next start completes the file.
struct HalfWayCase {
  const char* name;
  int stops;         // how many rewrites stop half way
  bool besideTaken;  // something not ours stands at the name beside the file
};

void PrintTo(const HalfWayCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveRewriteHalfWay : public ProgramTest, public ::testing::WithParamInterface<HalfWayCase> {};

TEST_P(SaveRewriteHalfWay, KeepsTheWholeContentAndSaysWhere) {
  const HalfWayCase& c = GetParam();
  std::string path = WriteFile("test.ini", LOADED);
  fs::create_hard_link(path, dir / "other.ini");
  std::string pending = path + ".wrenfold-rewrite";
  if (c.besideTaken) {
    fs::create_directory(pending);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    char name[64];
    std::snprintf(name, sizeof name, "rewrite-%llx-%llu",
                  static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    pending = (dir / "state" / "wrenfold" / name).string();
  }
  const bool incomplete = c.stops > 1;
  const std::string message = "Ошибка записи: файл " + path +
                              " записан не полностью. Его полное новое содержимое сохранено "
                              "в файле " +
                              pending + "; программа допишет файл из него при следующем открытии.";
  // The save in a process of its own, so that the test can start the program again after it;
  // it tells what it met by its exit code.
  pid_t child = fork();
  if (child == 0) {
    int code = 0;
    Run({path}, [&] {
      EditDefinition("edit=me", "you, and a longer value");
      TestFaultRewriteStops(static_cast<long>(EDITED.size() / 2), c.stops);
      headless::Key('S', MK_CONTROL);
      if (!incomplete) {
        code = Modal() == 0 ? 0 : 10;
        return;
      }
      if (ModalMessage() != message) {
        std::fprintf(stderr, "said: %s\n", ModalMessage().c_str());
        code = 11;
        return;
      }
      Answer("OK");
      // Still modified: Save is not grey.
      if (Modal() != 0 || !GreyItems(FILE_MENU_KEY, {IDM_SAVE}).empty()) code = 12;
      // The program ends without saving again, so that the file stays as the save left it.
      headless::CloseWindowFromDesktop(MainWin());
      if (Modal() != 0) Answer("Нет");
    });
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "10: a box after the save; 11: another message than "
                                       "the one expected; 12: not left modified";
  if (incomplete) {
    EXPECT_EQ(ReadFile(path), EDITED.substr(0, EDITED.size() / 2));
    ASSERT_TRUE(fs::is_regular_file(pending));
    EXPECT_EQ(ReadFile(pending).substr(0, EDITED.size()), EDITED);
    EXPECT_FALSE(fs::exists(dir / "~wrenfld.tmp"));
    // The next start completes the file.
    Run({path}, [&] {
      EXPECT_EQ(Modal(), 0) << ModalMessage();
      EXPECT_EQ(Items(DefinitionsList()).front(), "edit=you, and a longer value");
    });
  }
  EXPECT_EQ(ReadFile(path), EDITED);
  EXPECT_EQ(ReadFile((dir / "other.ini").string()), EDITED);
  EXPECT_FALSE(fs::is_regular_file(pending));
}

INSTANTIATE_TEST_SUITE_P(
    Fault, SaveRewriteHalfWay,
    ::testing::Values(HalfWayCase{"OnceIsTriedAgain", 1, false},
                      HalfWayCase{"TwiceKeepsTheCopyBeside", 2, false},
                      HalfWayCase{"TwiceKeepsTheCopyInTheStateDirectory", 2, true}),
    [](const ::testing::TestParamInfo<HalfWayCase>& info) { return std::string(info.param.name); });

// A rewrite in place whose pending copy must go to the state directory (something not ours
// stands beside the file) when that directory is not private: nothing is written anywhere,
// and the message names the directory.
struct StateDirectoryCase {
  const char* name;
  std::function<void(const fs::path& state, const fs::path& elsewhere)> make;
};

void PrintTo(const StateDirectoryCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveStateDirectory : public ProgramTest,
                           public ::testing::WithParamInterface<StateDirectoryCase> {};

TEST_P(SaveStateDirectory, ThatIsNotPrivateIsRefusedByName) {
  std::string path = WriteFile("test.ini", LOADED);
  fs::create_hard_link(path, dir / "other.ini");
  fs::create_directory(path + ".wrenfold-rewrite");
  const fs::path state = dir / "state" / "wrenfold";
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(state.parent_path());
  GetParam().make(state, elsewhere);
  Run({path}, [&] {
    EditDefinition("edit=me", "you, and a longer value");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(ModalMessage(), "Файл " + path +
                                  " не изменён: переписать его на месте можно только после "
                                  "запасной копии в каталоге " +
                                  state.string() +
                                  ", а этот каталог не ваш или открыт для записи другим.");
    if (Modal()) Answer("OK");
    EXPECT_TRUE(GreyItems(FILE_MENU_KEY, {IDM_SAVE}).empty()) << "no longer modified";
    headless::CloseWindowFromDesktop(MainWin());
    if (Modal()) Answer("Нет");
  });
  EXPECT_EQ(ReadFile(path), LOADED);
  EXPECT_TRUE(fs::is_empty(elsewhere));
  if (!fs::is_symlink(state)) {
    EXPECT_TRUE(fs::is_empty(state));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refused, SaveStateDirectory,
    ::testing::Values(StateDirectoryCase{"OpenToOthers",
                                         [](const fs::path& state, const fs::path&) {
                                           fs::create_directory(state);
                                           chmod(state.c_str(), 0777);
                                         }},
                      StateDirectoryCase{"ALink",
                                         [](const fs::path& state, const fs::path& elsewhere) {
                                           fs::create_directory_symlink(elsewhere, state);
                                         }}),
    [](const ::testing::TestParamInfo<StateDirectoryCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
