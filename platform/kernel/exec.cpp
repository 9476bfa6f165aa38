// WinExec without a shell: the program is the text up to the first blank, found as
// FindProgram finds it. The rest of the line, when there is any, is one argument. The
// program runs on its own; nobody waits for it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/descriptors.h"
#include "kernel/own_files.h"
#include "kernel/programs.h"
#include "kernel/rewrite.h"
#include "win/kernel.h"

namespace {

constexpr UINT kFileNotFound = 2;
constexpr UINT kOutOfMemory = 8;
constexpr UINT kInvalidProgram = 11;

struct CommandLine {
  std::string name;  // 1251
  std::vector<std::string> args;  // UTF-8
};

bool Split(LPCSTR commandLine, CommandLine* out) {
  if (commandLine == nullptr) return false;
  std::string line = commandLine;
  size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  size_t blank = line.find(' ', start);
  out->name = line.substr(start, blank - start);
  if (blank != std::string::npos && blank + 1 < line.size())
    out->args.push_back(Utf8FromAnsi(line.substr(blank + 1)));
  return true;
}

UINT Start(const std::string& program, const std::vector<std::string>& args,
           const std::string& removeAfter = {}, int removeAfterFd = -1) {
  int error = SpawnDetached(program, args, removeAfter, removeAfterFd);
  if (error == ENOMEM || error == EAGAIN) return kOutOfMemory;
  if (error != 0) return kInvalidProgram;
  // An instance-like number above 31, as Windows returns.
  static UINT started = 0;
  return 32 + (started++ % 0x7FC0);
}

constexpr char COPY_PREFIX[] = "wrenfold-unsaved-";

// Where the private copies go: $TMPDIR (when it is an absolute directory) or /tmp.
std::string CopiesDirectory() {
  std::string dir = "/tmp";
  struct stat st;
  if (const char* tmp = std::getenv("TMPDIR");
      tmp && tmp[0] == '/' && stat(tmp, &st) == 0 && S_ISDIR(st.st_mode))
    dir = tmp;
  return dir;
}

// The bytes in a new file that only this user can read, in the copies' directory, named
// with the extension of like (UTF-8) so that the tool treats it as it treats that file, and
// open as *fd and locked for as long as it is watched over. "" when it cannot be written.
std::string WritePrivateCopy(const void* bytes, DWORD size, const std::string& like, int* fd) {
  *fd = -1;
  std::string dir = CopiesDirectory();
  std::string extension;
  size_t dot = like.rfind('.');
  size_t slash = like.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
      like.size() - dot <= 8)
    extension = like.substr(dot);
  const std::string pattern =
      dir + (dir.back() == '/' ? "" : "/") + COPY_PREFIX + "XXXXXX" + extension;
  // A start that removes unwatched copies may come between the creation and the lock.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string name = pattern;
    int made = mkostemps(name.data(), static_cast<int>(extension.size()), O_CLOEXEC);
    if (made < 0) return {};
    bool ok = flock(made, LOCK_EX | LOCK_NB) == 0 && StillNamed(made, name);
    if (!ok) {
      close(made);
      continue;
    }
    ownfiles::Record(made, name);
    if (fchmod(made, 0600) != 0 || !WriteAll(made, static_cast<const char*>(bytes), size)) {
      ownfiles::Forget(name);
      unlink(name.c_str());
      close(made);
      return {};
    }
    *fd = made;
    return name;
  }
  return {};
}

// A private copy's name: the prefix, six letters and digits, and an extension or none.
bool CopyName(const std::string& name) {
  constexpr size_t prefix = sizeof COPY_PREFIX - 1;
  if (name.compare(0, prefix, COPY_PREFIX) != 0 || name.size() < prefix + 6) return false;
  for (size_t i = prefix; i < prefix + 6; ++i) {
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  }
  return name.size() == prefix + 6 || name[prefix + 6] == '.';
}

}  // namespace

UINT WinExec(LPCSTR commandLine, UINT /*show: the desktop places new windows itself*/) {
  CommandLine line;
  if (!Split(commandLine, &line)) return kFileNotFound;
  std::string program = FindProgram(line.name);
  if (program.empty()) return kFileNotFound;
  return Start(program, line.args);
}

UINT WinExecCompare(LPCSTR commandLine, const void* bytes, DWORD size, UINT /*show*/) {
  CommandLine line;
  if (!Split(commandLine, &line)) return kFileNotFound;
  ProgramFound found = FindProgramOf(line.name);
  if (found.path.empty()) return kFileNotFound;
  if (!found.comparesTwoFiles || line.args.size() != 1) return Start(found.path, line.args);
  int fd = -1;
  std::string copy = WritePrivateCopy(bytes, size, line.args[0], &fd);
  // Without a place for the copy the tool still gets the file.
  if (copy.empty()) return Start(found.path, line.args);
  line.args.push_back(copy);
  UINT started = Start(found.path, line.args, copy, fd);
  // The watcher holds it from here on.
  ownfiles::Forget(copy);
  close(fd);
  return started;
}

void RemoveUnwatchedCopies() {
  ownfiles::RemoveUnheldIn(CopiesDirectory(), CopyName);
}
