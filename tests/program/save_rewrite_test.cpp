// What the program does at the start with what stands at the name of a pending rewrite in
// place beside the file: it completes its own rewrite that a crash cut short, and only while
// the file is still as that rewrite left it; anything else is left alone, with the file.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
