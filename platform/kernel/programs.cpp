// The program search of WinExec and OpenFile. Windows found programs in the current
// directory, the Windows directory and along PATH, and win.ini's [programs] section said
// where others were. Here the current directory is never searched: it is often a folder
// just unpacked, and a program there must not run because its name is asked for. On Linux
// the programs the program names (Notepad and its companions) are not installed under
// those names, so a short table names desktop programs that do their job; the [programs]
// section can point a name at any other program.
#include "kernel/programs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "kernel/paths.h"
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

bool IsProgram(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string Lower1251(std::string text) {
  for (char& c : text) c = static_cast<char>(AnsiLowerChar(static_cast<BYTE>(c)));
  return text;
}

// name (1251) in dir (UTF-8): the exact name first, else one that differs only in case.
std::string FindInDirectory(const std::string& dir, const std::string& name1251) {
  std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  std::string exact = base + Utf8FromAnsi(name1251);
  if (IsProgram(exact)) return exact;
  std::string found;
  VisitDirectory(dir, [&](const char* name) {
    if (!EntryMatchesIgnoringCase(name, name1251) || !IsProgram(base + name)) return false;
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

// The name where it stands: with an absolute directory as written, else in the Windows
// directory, then along PATH. A relative directory would start from the current one.
std::string FindAsItIs(const std::string& name1251) {
  std::vector<std::string> forms = NameForms(name1251);
  if (HasDirectory(name1251)) {
    if (!IsAbsolute(name1251)) return {};
    for (const std::string& form : forms) {
      std::string path = ResolvePath(form);
      if (IsProgram(path)) return path;
    }
    return {};
  }
  std::vector<std::string> dirs;
  dirs.push_back(WindowsDirectoryUtf8());
  for (std::string& dir : PathDirectories()) dirs.push_back(std::move(dir));
  for (const std::string& dir : dirs) {
    for (const std::string& form : forms) {
      std::string found = FindInDirectory(dir, form);
      if (!found.empty()) return found;
    }
  }
  return {};
}

// win.ini [programs]: name=program, the key with or without ".exe". Only read.
std::string FindInProgramsSection(const std::string& name1251) {
  for (const std::string& form : NameForms(name1251)) {
    // Room for any path and one byte more: a value that fills it is longer than any path
    // and is skipped, as cut it would name another file.
    char value[PATH_MAX + 1];
    int length = GetProfileString("programs", form.c_str(), "", value, sizeof value);
    if (length >= static_cast<int>(sizeof value) - 1) continue;
    std::string target = value;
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
        if (IsProgram(path)) return {path, standIn.comparesTwoFiles};
      }
    }
  }
  return {};
}

}  // namespace

bool IsProgramName(const std::string& name1251) {
  return name1251.size() > 4 && Lower1251(name1251.substr(name1251.size() - 4)) == ".exe";
}

ProgramFound FindProgramOf(const std::string& name1251) {
  if (name1251.empty()) return {};
  DirectoryListingScope listings;  // each directory is searched for several names
  std::string found = FindAsItIs(name1251);
  if (found.empty() && !HasDirectory(name1251)) found = FindInProgramsSection(name1251);
  if (found.empty() && !HasDirectory(name1251)) return FindStandIn(name1251);
  return {found, false};
}

std::string FindProgram(const std::string& name1251) { return FindProgramOf(name1251).path; }

namespace {

// In a child after fork: nothing of ours (files, the display connection) goes into the new
// program, which starts with no signal blocked. Reports a failed exec through report.
[[noreturn]] void RunProgram(char* const* argv, int report, long maxFd) {
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
    for (int fd = 3; fd < maxFd; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  execv(argv[0], argv);
  int error = errno;
  (void)!write(report, &error, sizeof error);
  _exit(127);
}

// Closes every descriptor from 3 up but keep.
void CloseAllBut(int keep, long maxFd) {
  bool closed = (keep <= 3 || close_range(3, static_cast<unsigned>(keep) - 1, 0) == 0) &&
                close_range(static_cast<unsigned>(keep) + 1, ~0U, 0) == 0;
  if (!closed) {
    for (int fd = 3; fd < maxFd; ++fd)
      if (fd != keep) close(fd);
  }
}

}  // namespace

// Starts the program in a grandchild so that no zombie is left behind; the grandchild
// reports a failed exec through a pipe that a successful exec closes. A file to remove
// afterwards is watched over by the grandchild, which then runs the program as its own
// child, waits for it and removes the file; the watcher holds nothing of ours open and
// outlives the end of our session, so that the file goes when the program goes.
int SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                  const std::string& removeAfter) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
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
      if (removed == nullptr) RunProgram(argv.data(), report[1], maxFd);
      CloseAllBut(report[1], maxFd);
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
        RunProgram(argv.data(), report[1], maxFd);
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
