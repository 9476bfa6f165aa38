// strace -c attached to this thread for a number of rounds, and once for none: the calls of
// attaching, waiting and detaching are the same both times and drop out of the difference.
#include "bench/system_calls.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Whether a tracer is attached to the thread (its status names one).
bool Traced(pid_t tid) {
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
  }
  return false;
}

// The calls in the total line of a strace -c summary; negative when there is none.
long TotalCalls(const std::string& path) {
  std::ifstream summary(path);
  std::string line;
  long calls = -1;
  while (std::getline(summary, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // "% time, seconds, usecs/call, calls, [errors,] total"
    if (w.size() >= 5 && w.back() == "total") calls = std::atol(w[3].c_str());
  }
  return calls;
}

// The calls of rounds calls of what, and of attaching and detaching; negative on failure.
long CountedCalls(int rounds, const std::function<bool()>& what) {
  const pid_t tid = gettid();
  char path[] = "/tmp/wrenfold-strace-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return -1;
  close(fd);
  const std::string tidText = std::to_string(tid);
  std::vector<std::string> args = {"strace", "-c", "-o", path, "-p", tidText};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Where the kernel restricts tracing to a process's ancestors, this one allows it.
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
  pid_t strace = -1;
  const bool spawned =
      posix_spawnp(&strace, "strace", &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  long calls = -1;
  if (spawned) {
    bool attached = false;
    for (int wait = 0; wait < 5000 && !attached; ++wait) {
      int status;
      if (waitpid(strace, &status, WNOHANG) == strace) {
        strace = -1;  // it ended without attaching
        break;
      }
      attached = Traced(tid);
      if (!attached) {
        timespec ms = {0, 1000000};
        nanosleep(&ms, nullptr);
      }
    }
    bool ok = attached;
    for (int i = 0; ok && i < rounds; ++i) ok = what();
    if (strace > 0) {
      kill(strace, SIGINT);
      int status;
      waitpid(strace, &status, 0);
    }
    if (ok) calls = TotalCalls(path);
  }
  unlink(path);
  return calls;
}

}  // namespace

double SystemCallsPer(int rounds, const std::function<bool()>& what) {
  if (rounds <= 0) return -1;
  const long none = CountedCalls(0, what);
  const long some = CountedCalls(rounds, what);
  if (none < 0 || some < none) return -1;
  return static_cast<double>(some - none) / rounds;
}
