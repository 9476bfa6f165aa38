// Two instances of the program save one file at once: the second always sees the first one's
// save and asks about it (message 309), whatever it answers nobody's save is lost unasked,
// and no file of either is left behind. A change made while the question waits is asked
// about too.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

namespace fs = std::filesystem;

const std::string LOADED = "[s]\r\na=1\r\nb=1\r\n";
const std::string FIRST = "[s]\r\na=A\r\nb=1\r\n";
const std::string SECOND = "[s]\r\na=1\r\nb=B\r\n";

std::string ChangedOnDiskText(const std::string& path) {
  return "В файле " + path +
         " произошли изменения после его загрузки вами. Если вы сохраните его, чужие "
         "изменения будут потеряны. Сохранить всё равно?";
}

// An instance in a process of its own: the test tells it to go on through one pipe, and it
// reports what it saw, a line at a time, through another.
struct Instance {
  pid_t pid = -1;
  int go = -1;
  int reports = -1;
  std::string received;
};

void Report(int fd, const std::string& line) {
  std::string text = line + "\n";
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(4);
}

// True when a report is there to read (or the instance ended) within ms.
bool Reported(Instance& instance, int ms) {
  if (instance.received.find('\n') != std::string::npos) return true;
  pollfd p{instance.reports, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

// The next report; "" when the instance ended without one.
std::string NextReport(Instance& instance) {
  for (;;) {
    size_t end = instance.received.find('\n');
    if (end != std::string::npos) {
      std::string line = instance.received.substr(0, end);
      instance.received.erase(0, end + 1);
      return line;
    }
    char buffer[1024];
    ssize_t n = read(instance.reports, buffer, sizeof buffer);
    if (n <= 0) return "";
    instance.received.append(buffer, static_cast<size_t>(n));
  }
}

// True while the process waits for a file lock that another holds.
bool WaitsForALock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  std::string line;
  const std::string waiter = " " + std::to_string(pid) + " ";
  while (std::getline(locks, line)) {
    if (line.find("->") != std::string::npos && line.find(waiter) != std::string::npos) {
      return true;
    }
  }
  return false;
}

std::string BusyText(const std::string& path) {
  return "Файл " + path + " занят другой программой. Повторить попытку?";
}

std::vector<std::string> Leftovers(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("~wrenfld", 0) == 0 || name.find("wrenfold-") != std::string::npos ||
        name.rfind("rewrite-", 0) == 0) {
      found.push_back(name);
    }
  }
  return found;
}

struct InstancesCase {
  const char* name;
  bool hardLinked;       // the file has a second link and is rewritten in place
  TestStopPoint stop;    // where the first save is stopped
  const char* answer;    // the second instance's answer to message 309
  std::string expected;  // the file afterwards
};

void PrintTo(const InstancesCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveInstances : public ProgramTest, public ::testing::WithParamInterface<InstancesCase> {
 protected:
  // Starts an instance on path that changes line to typed, reports "edited", waits to be told
  // to go on, then saves (stopping at stop), reports every box it meets and answers it.
  Instance Start(const std::string& path, const std::string& line, const std::string& typed,
                 TestStopPoint stop, const std::string& answer) {
    int go[2];
    int reports[2];
    if (pipe(go) != 0 || pipe(reports) != 0) return {};
    Instance instance;
    instance.pid = fork();
    if (instance.pid == 0) {
      close(go[1]);
      close(reports[0]);
      Run({path}, [&] {
        EditDefinition(line, typed);
        Report(reports[1], "edited");
        char c;
        if (read(go[0], &c, 1) != 1) _exit(5);
        TestFaultStopAt(stop);
        headless::Key('S', MK_CONTROL);
        for (int box = 0; box < 3 && Modal() != 0; ++box) {
          std::string message = ModalMessage();
          Report(reports[1], message);
          // Held by the other instance for longer than a save waits: tried again once the
          // test says so.
          if (message == BusyText(path)) {
            if (read(go[0], &c, 1) != 1) _exit(5);
            Answer("Повторить");
          } else {
            Answer(answer);
          }
        }
        Report(reports[1], "done");
      });
      _exit(0);
    }
    close(go[0]);
    close(reports[1]);
    instance.go = go[1];
    instance.reports = reports[0];
    return instance;
  }

  static void Go(Instance& instance) { ASSERT_EQ(write(instance.go, "g", 1), 1); }

  static int Exit(Instance& instance) {
    int status = 0;
    waitpid(instance.pid, &status, 0);
    close(instance.go);
    close(instance.reports);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

// The first instance is stopped in its save after its check, before or while it replaces the
// file; the second saves meanwhile.
TEST_P(SaveInstances, TheSecondSaveSeesTheFirstAndAsks) {
  const InstancesCase& c = GetParam();
  std::string path = WriteFile("test.ini", LOADED);
  fs::path other = dir / "other.ini";
  if (c.hardLinked) fs::create_hard_link(path, other);
  Instance first = Start(path, "a=1", "A", c.stop, "Да");
  Instance second = Start(path, "b=1", "B", TEST_STOP_NONE, c.answer);
  ASSERT_GT(first.pid, 0);
  ASSERT_GT(second.pid, 0);
  ASSERT_EQ(NextReport(first), "edited");
  ASSERT_EQ(NextReport(second), "edited");

  Go(first);
  int status = 0;
  ASSERT_EQ(waitpid(first.pid, &status, WUNTRACED), first.pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the first save did not stop";
  Go(second);
  // The second save either goes through at once, or finds the first one's lock taken, and
  // after a while asks whether to try again; it never waits in the kernel.
  bool waited = false;
  for (int round = 0; round < 3000 && !Reported(second, 20); ++round) {
    waited = waited || WaitsForALock(second.pid);
  }
  EXPECT_FALSE(waited) << "the second save waited for the lock in the kernel";
  std::string asked = NextReport(second);
  kill(first.pid, SIGCONT);

  EXPECT_EQ(NextReport(first), "done");
  if (asked == BusyText(path)) {
    Go(second);
    asked = NextReport(second);
  }
  EXPECT_EQ(asked, ChangedOnDiskText(path)) << "the second save asked nothing";
  EXPECT_EQ(NextReport(second), "done") << "a second box after the answer";
  EXPECT_EQ(Exit(first), 0);
  EXPECT_EQ(Exit(second), 0);

  EXPECT_EQ(ReadFile(path), c.expected);
  if (c.hardLinked) {
    EXPECT_EQ(ReadFile(other.string()), c.expected);
    struct stat st {};
    stat(path.c_str(), &st);
    EXPECT_EQ(st.st_nlink, 2u);
  }
  EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(OneFile, SaveInstances,
                         ::testing::Values(InstancesCase{"NoKeepsTheFirstSave", false,
                                                         TEST_STOP_BEFORE_REPLACE, "Нет", FIRST},
                                           InstancesCase{"YesSavesTheSecond", false,
                                                         TEST_STOP_BEFORE_REPLACE, "Да", SECOND},
                                           InstancesCase{"BeforeTheRenameYesSavesTheSecond", false,
                                                         TEST_STOP_BEFORE_RENAME, "Да", SECOND},
                                           InstancesCase{"HardLinkedNoKeepsTheFirstSave", true,
                                                         TEST_STOP_BEFORE_REPLACE, "Нет", FIRST},
                                           InstancesCase{"HardLinkedYesSavesTheSecond", true,
                                                         TEST_STOP_BEFORE_REPLACE, "Да", SECOND},
                                           InstancesCase{"HardLinkedHalfWayYesSavesTheSecond", true,
                                                         TEST_STOP_REWRITING, "Да", SECOND}),
                         [](const ::testing::TestParamInfo<InstancesCase>& info) {
                           return std::string(info.param.name);
                         });

using SaveAskedAgain = ProgramTest;

// While message 309 waits, nothing is locked, and another save may come first: a Yes looks at
// the file again, and a change since the question is asked about anew.
TEST_F(SaveAskedAgain, AChangeWhileTheQuestionWaitsIsAskedAbout) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    EditDefinition("b=1", "B");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << FIRST;
    headless::Key('S', MK_CONTROL);
    ASSERT_EQ(ModalMessage(), ChangedOnDiskText(path));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "[s]\r\na=again\r\n";
    Answer("Да");
    ASSERT_EQ(ModalMessage(), ChangedOnDiskText(path)) << "the second change went unasked";
    Answer("Нет");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(ReadFile(path), "[s]\r\na=again\r\n");
    headless::Key('S', MK_CONTROL);
    ASSERT_EQ(ModalMessage(), ChangedOnDiskText(path));
    Answer("Да");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), SECOND);
}

}  // namespace
