// WinExec without a shell: the program is the text up to the first blank, found in the
// current directory, the Windows directory and along PATH, with and without ".exe", letter
// case ignored when the exact name is absent. The rest of the line, when there is any, is
// one argument. The program runs on its own; nobody waits for it.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/paths.h"
#include "win/kernel.h"

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace {

constexpr UINT kFileNotFound = 2;
constexpr UINT kOutOfMemory = 8;
constexpr UINT kInvalidProgram = 11;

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
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::string wanted = Lower1251(name1251);
  std::string found;
  while (dirent* entry = readdir(d)) {
    std::string utf8 = entry->d_name;
    std::string ansi = AnsiFromUtf8(utf8);
    if (Utf8FromAnsi(ansi) != utf8 || Lower1251(ansi) != wanted) continue;
    if (IsProgram(base + utf8)) {
      found = base + utf8;
      break;
    }
  }
  closedir(d);
  return found;
}

// The name as given and its other form: with ".exe" dropped, or added.
std::vector<std::string> NameForms(const std::string& name) {
  std::string lower = Lower1251(name);
  if (lower.size() > 4 && lower.ends_with(".exe")) return {name, name.substr(0, name.size() - 4)};
  return {name, name + ".exe"};
}

std::string FindProgram(const std::string& name1251) {
  std::vector<std::string> forms = NameForms(name1251);
  if (name1251.find('/') != std::string::npos || name1251.find('\\') != std::string::npos) {
    for (const std::string& form : forms) {
      std::string path = ResolvePath(form);
      if (IsProgram(path)) return path;
    }
    return {};
  }
  std::vector<std::string> dirs;
  char cwd[4096];
  dirs.push_back(getcwd(cwd, sizeof cwd) ? cwd : ".");
  dirs.push_back(WindowsDirectoryUtf8());
  if (const char* path = std::getenv("PATH")) {
    std::string list = path;
    size_t pos = 0;
    for (;;) {
      size_t colon = list.find(':', pos);
      std::string entry = list.substr(pos, colon - pos);
      dirs.push_back(entry.empty() ? "." : entry);
      if (colon == std::string::npos) break;
      pos = colon + 1;
    }
  }
  for (const std::string& dir : dirs) {
    for (const std::string& form : forms) {
      std::string found = FindInDirectory(dir, form);
      if (!found.empty()) return found;
    }
  }
  return {};
}

// Starts the program in a grandchild so that no zombie is left behind; the grandchild
// reports a failed exec through a pipe that a successful exec closes. Returns 0 or errno.
int Spawn(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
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
      // Nothing of ours (files, the display connection) goes into the new program.
      if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        for (int fd = 3; fd < maxFd; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      signal(SIGPIPE, SIG_DFL);
      execv(argv[0], argv.data());
      int error = errno;
      (void)!write(report[1], &error, sizeof error);
      _exit(127);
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

}  // namespace

UINT WinExec(LPCSTR commandLine, UINT /*show: the desktop places new windows itself*/) {
  if (commandLine == nullptr) return kFileNotFound;
  std::string line = commandLine;
  size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return kFileNotFound;
  size_t blank = line.find(' ', start);
  std::string name = line.substr(start, blank - start);
  std::vector<std::string> args;
  if (blank != std::string::npos && blank + 1 < line.size())
    args.push_back(Utf8FromAnsi(line.substr(blank + 1)));

  std::string program = FindProgram(name);
  if (program.empty()) return kFileNotFound;
  int error = Spawn(program, args);
  if (error == ENOMEM || error == EAGAIN) return kOutOfMemory;
  if (error != 0) return kInvalidProgram;
  // An instance-like number above 31, as Windows returns.
  static UINT started = 0;
  return 32 + (started++ % 0x7FC0);
}
