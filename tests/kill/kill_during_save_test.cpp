// The program is killed while it saves, again and again: at random moments and at each point
// where a save can be stopped. After every kill the file holds the complete bytes of the last
// save or of the one under way -- or, when the kill cut a rewrite in place short, those new
// bytes wait complete beside it, with the record of the file they are for, and the next start
// completes the rewrite --, the next start
// opens it, and the next save leaves no temporary file behind. WRENFOLD_KILLS sets the number of
// kills (30 by default) and WRENFOLD_KILL_SEED the seed of the random moments.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "tests/kill/counter_file.h"
#include "win/kernel.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atol(v) : fallback;
}

// The save loop running in a child process, its reports read from a pipe.
struct Child {
  pid_t pid = -1;
  int out = -1;
  std::string pending;
  long opened = -1;
  long saved = -1;  // the last save reported complete
  std::string fault;
};

Child Start(const fs::path& file, long saves, TestStopPoint point = TEST_STOP_NONE,
            long stopAt = 0) {
  Child child;
  int fds[2];
  if (pipe(fds) != 0) return child;
  std::vector<std::string> argv = {SAVE_LOOP_PROGRAM, file.string(), std::to_string(saves),
                                   std::to_string(point), std::to_string(stopAt)};
  child.pid = fork();
  if (child.pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  child.out = fds[0];
  return child;
}

// Takes in what the child reported, waiting at most timeoutMs for more (-1: until the
// pipe closes or the given report arrives). False once the pipe is closed.
bool Read(Child& child, int timeoutMs, const char* until = nullptr) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      wait = static_cast<int>(std::max<long>(0, left.count()));
    }
    pollfd p{child.out, POLLIN, 0};
    int ready = poll(&p, 1, wait);
    if (ready == 0) return true;
    if (ready < 0) continue;
    char buffer[4096];
    ssize_t n = read(child.out, buffer, sizeof buffer);
    if (n <= 0) return false;
    child.pending.append(buffer, static_cast<size_t>(n));
    bool arrived = false;
    for (size_t end; (end = child.pending.find('\n')) != std::string::npos;) {
      std::string line = child.pending.substr(0, end);
      child.pending.erase(0, end + 1);
      if (line.rfind("opened ", 0) == 0) child.opened = std::atol(line.c_str() + 7);
      if (line.rfind("saved ", 0) == 0) child.saved = std::atol(line.c_str() + 6);
      if (line.rfind("fault ", 0) == 0) child.fault = line.substr(6);
      if (until && line.rfind(until, 0) == 0) arrived = true;
    }
    if (arrived) return true;
  }
}

// Kills the child and takes in what it reported before; true when it was still running.
bool Kill(Child& child) {
  bool running = kill(child.pid, SIGKILL) == 0;
  int status = 0;
  waitpid(child.pid, &status, 0);
  running = running && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  while (Read(child, -1)) {
  }
  close(child.out);
  return running;
}

// Waits until the child has stopped itself at its stop point; false when it ended instead.
bool WaitStopped(Child& child) {
  int status = 0;
  if (waitpid(child.pid, &status, WUNTRACED) != child.pid) return false;
  return WIFSTOPPED(status);
}

std::string LeftoverIn(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("~wrenfld", 0) == 0 || name.find(".wrenfold-") != std::string::npos) {
      return name;
    }
  }
  return "";
}

struct Round {
  const char* name;
  TestStopPoint point;  // TEST_STOP_NONE: a random moment
  bool linked;          // the file has a second hard link, so it is rewritten in place
};

const Round ROUNDS[] = {
    {"at a random moment", TEST_STOP_NONE, false},
    {"at a random moment, file with two links", TEST_STOP_NONE, true},
    {"half way through writing the temporary file", TEST_STOP_WRITING, false},
    {"before the temporary file is flushed", TEST_STOP_BEFORE_FLUSH, false},
    {"before the rename", TEST_STOP_BEFORE_RENAME, false},
    {"half way through rewriting a file with two links", TEST_STOP_REWRITING, true},
};

struct Outcome {
  int kills = 0;
  int old = 0;               // the file held the last completed save
  int fresh = 0;             // it held the save under way
  int leftovers = 0;         // a temporary file was left behind
  int completedAtStart = 0;  // of them: a rewrite in place, completed by the next start
};

TEST(KillDuringSave, FileIsAlwaysWholeAndOpensAgain) {
  const long kills = EnvNumber("WRENFOLD_KILLS", 30);
  const unsigned seed = static_cast<unsigned>(EnvNumber("WRENFOLD_KILL_SEED", 13));
  std::mt19937 random(seed);
  const fs::path dir = fs::temp_directory_path() / ("wrenfold-kill-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "windows");
  fs::create_directories(dir / "config");
  fs::create_directories(dir / "plain");
  fs::create_directories(dir / "linked");
  setenv("WRENFOLD_WINDIR", (dir / "windows").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  setenv("WRENFOLD_BACKEND", "headless", 1);
  const fs::path plain = dir / "plain" / "test.ini";
  const fs::path linked = dir / "linked" / "test.ini";
  std::ofstream(plain, std::ios::binary) << CounterFile(0);
  std::ofstream(linked, std::ios::binary) << CounterFile(0);
  fs::create_hard_link(linked, dir / "linked" / "other.ini");
  std::map<const Round*, Outcome> outcomes;
  std::map<std::string, long> expected = {{plain, 0}, {linked, 0}};  // what the next start opens

  for (long n = 0; n < kills; ++n) {
    const Round& round = ROUNDS[n % std::size(ROUNDS)];
    SCOPED_TRACE("kill " + std::to_string(n + 1) + ", " + round.name + ", seed " +
                 std::to_string(seed));
    const fs::path& file = round.linked ? linked : plain;
    const long start = expected[file];
    Child child;
    if (round.point == TEST_STOP_NONE) {
      child = Start(file, 1000000);
      ASSERT_GT(child.pid, 0);
      ASSERT_TRUE(Read(child, 60000, "opened ")) << child.fault;
      Read(child, std::uniform_int_distribution<int>(0, 60)(random));
    } else {
      long stopAt = std::uniform_int_distribution<long>(1, 3)(random);
      child = Start(file, stopAt + 5, round.point, stopAt);
      ASSERT_GT(child.pid, 0);
      ASSERT_TRUE(WaitStopped(child)) << "the save did not stop " << round.name;
    }
    ASSERT_TRUE(Kill(child)) << "it ended before the kill: " << child.fault;
    ASSERT_EQ(child.fault, "");
    // This start opened what the kill before left.
    ASSERT_EQ(child.opened, start) << "the program did not open the file as it was left";

    const long last = child.saved >= 0 ? child.saved : start;
    const fs::path pending = file.string() + ".wrenfold-rewrite";
    Outcome& outcome = outcomes[&round];
    long held;
    if (fs::exists(pending)) {
      // The rewrite in place was cut short: its new bytes wait whole for the next start, in
      // front of the record that lets it complete them.
      const std::string waiting = Bytes(pending);
      const std::string whole = CounterFile(last + 1);
      ASSERT_TRUE(waiting.size() > whole.size() && waiting.compare(0, whole.size(), whole) == 0)
          << "the waiting bytes are not whole";
      held = last + 1;
      ++outcome.completedAtStart;
    } else {
      std::string bytes = Bytes(file);
      held = std::atol(bytes.substr(COUNTER_OFFSET, COUNTER_DIGITS).c_str());
      EXPECT_TRUE(held == last || held == last + 1)
          << "the file holds count " << held << " after save " << last;
      ASSERT_TRUE(bytes == CounterFile(held)) << "the file is not the whole of any save";
    }
    expected[file] = held;
    if (round.linked) {
      struct stat st {};
      stat(file.c_str(), &st);
      EXPECT_EQ(st.st_nlink, 2u);
    }
    ++outcome.kills;
    ++(held == last ? outcome.old : outcome.fresh);
    if (!LeftoverIn(file.parent_path()).empty()) ++outcome.leftovers;
  }

  // The last state of each file opens, and a save replaces what the kills left.
  for (const fs::path& file : {plain, linked}) {
    const long held = expected[file.string()];
    Child child = Start(file, 1);
    while (Read(child, -1)) {
    }
    close(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    EXPECT_EQ(child.fault, "");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(child.opened, held);
    EXPECT_EQ(child.saved, held + 1);
    EXPECT_TRUE(Bytes(file) == CounterFile(held + 1));
    EXPECT_EQ(LeftoverIn(file.parent_path()), "");
  }

  int total = 0;
  for (const Round& round : ROUNDS) {
    const Outcome& o = outcomes[&round];
    total += o.kills;
    std::printf(
        "%-50s kills %4d  old %4d  new %4d  temporary left %4d"
        "  rewrite completed at start %4d\n",
        round.name, o.kills, o.old, o.fresh, o.leftovers, o.completedAtStart);
  }
  std::printf("%d kills, seed %u: every file whole, opened again and saved again\n", total, seed);
  fs::remove_all(dir);
}

}  // namespace
