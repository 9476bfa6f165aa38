// The program search of WinExec and OpenFile. Windows found programs in the current
// directory, the Windows directory and along PATH, and win.ini's [programs] section said
// where others were. Here the current directory is never searched: it is often a folder
// just unpacked, and a program there must not run because its name is asked for. On Linux
// the programs the program names (Notepad and its companions) are not installed under
// those names, so a short table names desktop programs that do their job; the [programs]
// section can point a name at any other program. Answers for bare names are kept in the
// program cache with the steps that led to them, so that a start with nothing changed
// reads no directory.
#include "kernel/programs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "kernel/paths.h"
#include "kernel/program_cache.h"
#include "kernel/session_bus.h"
#include "win/kernel.h"

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace {

struct StandIn {
  const char* name;  // lower case, without ".exe"
  std::vector<const char*> programs;
  bool comparesTwoFiles;  // every program of the list compares the two files it is given
};

// First installed wins.
const StandIn STAND_INS[] = {
    {"notepad",
     {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma", "xed", "featherpad",
      "geany", "leafpad"},
     false},
    {"twinlook", {"meld", "kompare", "kdiff3"}, true},
    {"knobwise", {"winecfg"}, false},
};

// What else decides the answers besides files: the stand-ins, in their order.
std::string StandInNames() {
  std::string names;
  for (const StandIn& standIn : STAND_INS) {
    names += standIn.name;
    names += standIn.comparesTwoFiles ? '=' : ':';
    for (const char* program : standIn.programs) names += std::string(program) + ',';
    names += ';';
  }
  return names;
}

// While a search is recorded for the program cache (on this thread), its steps.
thread_local programcache::Answer* recording = nullptr;

void Record(programcache::Step::Kind kind, const std::string& text, const std::string& value = {}) {
  if (recording) recording->steps.push_back({kind, false, text, value});
}

bool IsProgram(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// IsProgram for a name in one of the searched directories (the Windows directory and those
// of PATH). A recorded search leaves out a name its directory does not hold: the directory's
// stamp in the cache stands for it.
bool IsProgramThere(const std::string& path, bool comparesTwoFiles = false) {
  struct stat st;
  const bool exists = stat(path.c_str(), &st) == 0;
  const bool missing = !exists && errno == ENOENT;
  const bool program = exists && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
  // A link to nothing is an entry all the same, and its target may appear.
  if (recording && !(missing && lstat(path.c_str(), &st) != 0 && errno == ENOENT))
    recording->steps.push_back({programcache::Step::CHECK, comparesTwoFiles, path, {}});
  return program;
}

std::string Lower1251(std::string text) {
  for (char& c : text) c = static_cast<char>(AnsiLowerChar(static_cast<BYTE>(c)));
  return text;
}

// name (1251) in dir (UTF-8): the exact name first, else one that differs only in case.
std::string FindInDirectory(const std::string& dir, const std::string& name1251) {
  std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  std::string exact = base + Utf8FromAnsi(name1251);
  if (IsProgramThere(exact)) return exact;
  std::string found;
  VisitDirectory(dir, [&](const char* name) {
    if (!EntryMatchesIgnoringCase(name, name1251) || !IsProgramThere(base + name)) return false;
    found = base + name;
    return true;
  });
  return found;
}

// The name as given and its other form: with ".exe" dropped, or added.
std::vector<std::string> NameForms(const std::string& name) {
  if (IsProgramName(name)) return {name, name.substr(0, name.size() - 4)};
  return {name, name + ".exe"};
}

bool IsAbsolute(std::string_view path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

// The absolute entries of PATH. An empty entry, ".", or any other relative one would name
// the current directory or a place below it.
std::vector<std::string> PathDirectories() {
  std::vector<std::string> dirs;
  if (const char* path = std::getenv("PATH")) {
    std::string_view list = path;
    size_t pos = 0;
    for (;;) {
      size_t colon = list.find(':', pos);
      std::string_view entry = list.substr(pos, colon - pos);
      if (IsAbsolute(entry)) dirs.emplace_back(entry);
      if (colon == std::string_view::npos) break;
      pos = colon + 1;
    }
  }
  return dirs;
}

// The directories a bare name is looked for in: the Windows directory, then PATH's.
std::vector<std::string> SearchedDirectories() {
  std::vector<std::string> dirs;
  dirs.push_back(WindowsDirectoryUtf8());
  for (std::string& dir : PathDirectories()) dirs.push_back(std::move(dir));
  return dirs;
}

// A name with a directory, which must be absolute: a relative one would start from the
// current directory. Its directories are not the searched ones: never recorded.
std::string FindWithDirectory(const std::string& name1251) {
  if (!IsAbsolute(name1251)) return {};
  for (const std::string& form : NameForms(name1251)) {
    std::string path = ResolvePath(form);
    if (IsProgram(path)) return path;
  }
  return {};
}

// The name where it stands: with an absolute directory as written, else in the Windows
// directory, then along PATH.
std::string FindAsItIs(const std::string& name1251) {
  if (HasDirectory(name1251)) {
    Record(programcache::Step::LIVE, name1251);
    return FindWithDirectory(name1251);
  }
  std::vector<std::string> forms = NameForms(name1251);
  for (const std::string& dir : SearchedDirectories()) {
    for (const std::string& form : forms) {
      std::string found = FindInDirectory(dir, form);
      if (!found.empty()) return found;
    }
  }
  return {};
}

// The value of key in win.ini's [programs], as read.
std::string ProgramsValue(const std::string& key) {
  // Room for any path and one byte more: a value that fills it is longer than any path.
  char value[PATH_MAX + 1];
  int length = GetProfileString("programs", key.c_str(), "", value, sizeof value);
  return std::string(value, static_cast<size_t>(std::max(length, 0)));
}

// win.ini [programs]: name=program, the key with or without ".exe". Only read.
std::string FindInProgramsSection(const std::string& name1251) {
  for (const std::string& form : NameForms(name1251)) {
    const std::string value = ProgramsValue(form);
    Record(programcache::Step::SETTING, form, value);
    // One longer than any path is skipped, as cut it would name another file.
    if (value.size() >= PATH_MAX) continue;
    std::string target = value.c_str();
    size_t end = target.find_last_not_of(" \t");
    target.erase(end == std::string::npos ? 0 : end + 1);
    size_t start = target.find_first_not_of(" \t");
    target.erase(0, start == std::string::npos ? target.size() : start);
    if (target.empty()) continue;
    // The value names a program as a user would write it; it is not searched again
    // in [programs], so entries cannot chase each other.
    std::string found = FindAsItIs(target);
    if (!found.empty()) return found;
  }
  return {};
}

ProgramFound FindStandIn(const std::string& name1251) {
  std::string lower = Lower1251(name1251);
  if (IsProgramName(lower)) lower.resize(lower.size() - 4);
  for (const StandIn& standIn : STAND_INS) {
    if (lower != standIn.name) continue;
    std::vector<std::string> dirs = PathDirectories();
    for (const char* program : standIn.programs) {
      for (const std::string& dir : dirs) {
        std::string path = (dir.back() == '/' ? dir : dir + "/") + program;
        if (IsProgramThere(path, standIn.comparesTwoFiles))
          return {path, standIn.comparesTwoFiles};
      }
    }
  }
  return {};
}

// The search for a bare name.
ProgramFound Search(const std::string& name1251) {
  DirectoryListingScope listings;  // each directory is searched for several names
  std::string found = FindAsItIs(name1251);
  if (found.empty()) found = FindInProgramsSection(name1251);
  if (found.empty()) return FindStandIn(name1251);
  return {found, false};
}

// The answer of a search recorded earlier, its steps taken again, each as the search takes
// it; false when the record cannot tell (a value read differs, or what was found has gone).
bool Replay(const programcache::Answer& answer, ProgramFound* found) {
  for (const programcache::Step& step : answer.steps) {
    switch (step.kind) {
      case programcache::Step::CHECK:
        if (IsProgram(step.text)) {
          *found = {step.text, step.comparesTwoFiles};
          return true;
        }
        break;
      case programcache::Step::SETTING:
        if (ProgramsValue(step.text) != step.value) return false;
        break;
      case programcache::Step::LIVE: {
        std::string path = FindWithDirectory(step.text);
        if (!path.empty()) {
          *found = {path, false};
          return true;
        }
        break;
      }
    }
  }
  if (!answer.complete) return false;
  *found = {};
  return true;
}

// Records the steps of a search on this thread while it lives.
struct Recording {
  explicit Recording(programcache::Answer* answer) { recording = answer; }
  ~Recording() { recording = nullptr; }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;
};

}  // namespace

bool IsProgramName(const std::string& name1251) {
  return name1251.size() > 4 && Lower1251(name1251.substr(name1251.size() - 4)) == ".exe";
}

ProgramFound FindProgramOf(const std::string& name1251) {
  if (name1251.empty()) return {};
  if (HasDirectory(name1251)) {
    DirectoryListingScope listings;
    return {FindWithDirectory(name1251), false};
  }
  // A missing win.ini is looked for in the Windows directory whatever its case: once.
  DirectoryListingScope listings;
  // Stamped before the search, so that a change during it shows at the next one.
  programcache::World world = programcache::Current(SearchedDirectories(), StandInNames());
  programcache::Answer kept;
  ProgramFound found;
  if (programcache::Find(world, name1251, &kept) && Replay(kept, &found)) return found;
  programcache::Answer answer;
  {
    Recording steps(&answer);
    found = Search(name1251);
  }
  answer.complete = found.path.empty();
  programcache::Remember(world, name1251, answer);
  return found;
}

std::string FindProgram(const std::string& name1251) { return FindProgramOf(name1251).path; }

BOOL ProgramSearchKept(LPCSTR name) {
  if (!name || HasDirectory(name)) return FALSE;
  std::string name1251 = name;
  name1251.erase(name1251.find_last_not_of(' ') + 1);  // as OpenFile takes it
  if (name1251.empty()) return FALSE;
  DirectoryListingScope listings;
  const programcache::World world = programcache::Current(SearchedDirectories(), StandInNames());
  programcache::Answer kept;
  return programcache::Find(world, name1251, &kept) ? TRUE : FALSE;
}

namespace {

// In a child after fork: nothing of ours (files, the display connection) goes into the new
// program, which starts with no signal blocked. Reports a failed exec through report.
[[noreturn]] void RunProgram(char* const* argv, char* const* env, int report, long maxFd) {
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
    for (int fd = 3; fd < maxFd; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  execve(argv[0], argv, env);
  int error = errno;
  (void)!write(report, &error, sizeof error);
  _exit(127);
}

// Closes every descriptor from 3 up but keep and also (-1: none).
void CloseAllBut(int keep, int also, long maxFd) {
  int low = also < 0 ? keep : std::min(keep, also);
  int high = also < 0 ? keep : std::max(keep, also);
  bool closed = (low <= 3 || close_range(3, static_cast<unsigned>(low) - 1, 0) == 0) &&
                (high - low <= 1 || close_range(static_cast<unsigned>(low) + 1,
                                                static_cast<unsigned>(high) - 1, 0) == 0) &&
                close_range(static_cast<unsigned>(high) + 1, ~0U, 0) == 0;
  if (!closed) {
    for (int fd = 3; fd < maxFd; ++fd)
      if (fd != keep && fd != also) close(fd);
  }
}

}  // namespace

// Starts the program in a grandchild so that no zombie is left behind; the grandchild
// reports a failed exec through a pipe that a successful exec closes. A file to remove
// afterwards is watched over by the grandchild, which then runs the program as its own
// child, waits for it and removes the file; the watcher holds nothing of ours open and
// outlives the end of our session, so that the file goes when the program goes.
int SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                  const std::string& removeAfter, int removeAfterFd) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const std::vector<char*> env = sessionbus::ChildEnvironment();
  const char* removed = removeAfter.empty() ? nullptr : removeAfter.c_str();
  long maxFd = sysconf(_SC_OPEN_MAX);
  if (maxFd < 0 || maxFd > 4096) maxFd = 4096;

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  pid_t middle = fork();
  if (middle < 0) {
    int error = errno;
    close(report[0]);
    close(report[1]);
    return error;
  }
  if (middle == 0) {
    pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      if (removed == nullptr) RunProgram(argv.data(), env.data(), report[1], maxFd);
      // The watcher holds the file, and with it its lock, while it watches over it.
      CloseAllBut(report[1], removeAfterFd, maxFd);
      // The watcher stays when the terminal or the session goes, and can wait for its
      // child; the program gets the signals as they were.
      constexpr int WATCHER_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGCHLD};
      struct sigaction saved[4];
      for (int i = 0; i < 4; ++i) {
        struct sigaction changed = {};
        changed.sa_handler = WATCHER_SIGNALS[i] == SIGCHLD ? SIG_DFL : SIG_IGN;
        sigaction(WATCHER_SIGNALS[i], &changed, &saved[i]);
      }
      pid_t watched = fork();
      if (watched == 0) {
        for (int i = 0; i < 4; ++i) sigaction(WATCHER_SIGNALS[i], &saved[i], nullptr);
        RunProgram(argv.data(), env.data(), report[1], maxFd);
      }
      if (watched < 0) {
        int error = errno;
        (void)!write(report[1], &error, sizeof error);
      }
      close(report[1]);
      while (watched > 0 && waitpid(watched, nullptr, 0) < 0 && errno == EINTR) {
      }
      unlink(removed);
      _exit(0);
    }
    if (child < 0) {
      int error = errno;
      (void)!write(report[1], &error, sizeof error);
    }
    _exit(0);
  }
  close(report[1]);
  while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}
