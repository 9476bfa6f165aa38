// What the program leaves beside the file and in the temporary directory: nothing while a
// question waits, nothing when a signal ends it (but a pending rewrite, which the next start
// needs), and what a kill left earlier goes at the next save, open or start.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>

#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

namespace fs = std::filesystem;

const std::string LOADED = "[a]\r\nedit=me\r\nx=1\r\n";
const std::string EDITED = "[a]\r\nedit=you\r\nx=1\r\n";
const std::string VICTIM = "not the program's\n";

std::vector<std::string> Temporaries(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("~wrenfld", 0) == 0) found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// An exclusive flock on path through a descriptor of its own, as another program or instance
// takes it.
int Hold(const fs::path& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// ---- No temporary file while a question of the save waits ----------------------------

struct QuestionCase {
  const char* name;
  std::function<void(const std::string& path, int* held)> cause;
  const char* no;  // the answer that saves nothing
};

void PrintTo(const QuestionCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveQuestionLeftovers : public ProgramTest,
                              public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(SaveQuestionLeftovers, NoTemporaryFileWaitsWithTheQuestion) {
  std::string path = WriteFile("test.ini", LOADED);
  int held = -1;
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    GetParam().cause(path, &held);
    headless::Key('S', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{}) << ModalMessage();
    Answer(GetParam().no);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
  });
  if (held >= 0) close(held);
}

INSTANTIATE_TEST_SUITE_P(
    Questions, SaveQuestionLeftovers,
    ::testing::Values(QuestionCase{"ChangedOnDisk",
                                   [](const std::string& path, int*) {
                                     std::ofstream(path, std::ios::binary | std::ios::trunc)
                                         << "[other]\r\n";
                                   },
                                   "Нет"},
                      QuestionCase{"HeldByAnotherProgram",
                                   [](const std::string& path, int* held) {
                                     *held = Hold(path);
                                     ASSERT_GE(*held, 0);
                                   },
                                   "Отмена"}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) {
      return std::string(info.param.name);
    });

// ---- A signal that ends the program during a save ---------------------------------------

struct SignalCase {
  const char* name;
  int signal;
  TestStopPoint stop;
  bool hardLinked;  // rewritten in place: the pending rewrite stays for the next start
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveSignalLeftovers : public ProgramTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SaveSignalLeftovers, TheProgramsOwnTemporaryFilesGoWithIt) {
  const SignalCase& c = GetParam();
  std::string path = WriteFile("test.ini", LOADED);
  if (c.hardLinked) fs::create_hard_link(path, dir / "other.ini");
  pid_t child = fork();
  if (child == 0) {
    // As a program started from a terminal has them: a background job of a shell without
    // job control starts with SIGINT ignored, which the program then leaves ignored.
    for (int s : {SIGTERM, SIGINT, SIGHUP}) signal(s, SIG_DFL);
    Run({path}, [&] {
      EditDefinition("edit=me", "you");
      TestFaultStopAt(c.stop);
      headless::Key('S', MK_CONTROL);
    });
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the save did not stop";
  ASSERT_FALSE(Temporaries(dir).empty() && !fs::exists(path + ".wrenfold-rewrite"))
      << "nothing of the save to look at";
  kill(child, c.signal);
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "ended otherwise than by the signal";
  EXPECT_EQ(WTERMSIG(status), c.signal);
  EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
  EXPECT_EQ(fs::exists(path + ".wrenfold-rewrite"), c.hardLinked);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SaveSignalLeftovers,
    ::testing::Values(SignalCase{"Term", SIGTERM, TEST_STOP_BEFORE_REPLACE, false},
                      SignalCase{"Interrupt", SIGINT, TEST_STOP_BEFORE_REPLACE, false},
                      SignalCase{"HangUp", SIGHUP, TEST_STOP_BEFORE_REPLACE, false},
                      SignalCase{"TermWhileWriting", SIGTERM, TEST_STOP_WRITING, false},
                      SignalCase{"TermHalfWayThroughARewrite", SIGTERM, TEST_STOP_REWRITING, true}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// ---- What a kill left earlier --------------------------------------------------------------

// Leftovers of killed saves, and what only looks like one; returns the names that must stay.
std::vector<std::string> PlantTemporaries(const fs::path& dir, int* held) {
  for (const char* name : {"~wrenfld.tmp", "~wrenfld7.tmp", "~wrenfldQx3Zb9.tmp"}) {
    std::ofstream(dir / name) << "left by a kill";
  }
  // Another instance's, saving now.
  std::ofstream(dir / "~wrenfld5.tmp") << "being written";
  *held = Hold(dir / "~wrenfld5.tmp");
  // Not names of the program's temporary files, and a link to another file.
  std::ofstream(dir / "~wrenfldnotes.tmp") << VICTIM;
  std::ofstream(dir / "~wrenfld.tmp.bak") << VICTIM;
  std::ofstream(dir / "victim.txt") << VICTIM;
  fs::create_symlink("victim.txt", dir / "~wrenfld8.tmp");
  return {"~wrenfld.tmp.bak", "~wrenfld5.tmp", "~wrenfld8.tmp", "~wrenfldnotes.tmp"};
}

class StaleTemporaries : public ProgramTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StaleTemporaries, GoAtTheNextStartOrSaveInTheirDirectory) {
  const bool atSave = GetParam();
  std::string path = WriteFile("test.ini", LOADED);
  int held = -1;
  std::vector<std::string> stay;
  if (!atSave) stay = PlantTemporaries(dir, &held);
  Run({path}, [&] {
    if (atSave) {
      stay = PlantTemporaries(dir, &held);
      EditDefinition("edit=me", "you");
      headless::Key('S', MK_CONTROL);
      EXPECT_EQ(Modal(), 0) << ModalMessage();
    }
    EXPECT_EQ(Temporaries(dir), stay);
  });
  ASSERT_GE(held, 0);
  close(held);
  EXPECT_EQ(ReadFile((dir / "victim.txt").string()), VICTIM);
  EXPECT_EQ(ReadFile((dir / "~wrenfldnotes.tmp").string()), VICTIM);
  if (atSave) {
    EXPECT_EQ(ReadFile(path), EDITED);
  }
}

INSTANTIATE_TEST_SUITE_P(When, StaleTemporaries, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "AtSave" : "AtStart");
                         });

// Compare's copies of the unsaved document: one whose watcher is gone (its lock is free) goes
// at the next start; one still watched over, and anything else, stays.
using CompareLeftovers = ProgramTest;

TEST_F(CompareLeftovers, UnwatchedCopiesGoAtTheNextStart) {
  fs::path tmp = dir / "tmp";
  fs::create_directories(tmp);
  setenv("TMPDIR", tmp.c_str(), 1);
  std::ofstream(tmp / "wrenfold-unsaved-AbC123.ini") << "watcher killed";
  std::ofstream(tmp / "wrenfold-unsaved-dEf456") << "watcher killed";
  std::ofstream(tmp / "wrenfold-unsaved-XyZ789.ini") << "watched";
  int watcher = Hold(tmp / "wrenfold-unsaved-XyZ789.ini");
  ASSERT_GE(watcher, 0);
  std::ofstream(tmp / "wrenfold-unsaved-notes.txt") << VICTIM;
  std::ofstream(tmp / "victim.txt") << VICTIM;
  fs::create_symlink("victim.txt", tmp / "wrenfold-unsaved-Lnk000.ini");
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] { EXPECT_EQ(Modal(), 0) << ModalMessage(); });
  close(watcher);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(tmp)) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"victim.txt", "wrenfold-unsaved-Lnk000.ini",
                                            "wrenfold-unsaved-XyZ789.ini",
                                            "wrenfold-unsaved-notes.txt"}));
  EXPECT_EQ(ReadFile((tmp / "victim.txt").string()), VICTIM);
}

}  // namespace
