// WinExec without a shell: the program is the text up to the first blank, found as
// FindProgram finds it. The rest of the line, when there is any, is one argument. The
// program runs on its own; nobody waits for it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/descriptors.h"
#include "kernel/programs.h"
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
           const std::string& removeAfter = {}) {
  int error = SpawnDetached(program, args, removeAfter);
  if (error == ENOMEM || error == EAGAIN) return kOutOfMemory;
  if (error != 0) return kInvalidProgram;
  // An instance-like number above 31, as Windows returns.
  static UINT started = 0;
  return 32 + (started++ % 0x7FC0);
}

// The bytes in a new file that only this user can read, in $TMPDIR (when it is an absolute
// directory) or /tmp, named with the extension of like (UTF-8) so that the tool treats it
// as it treats that file. "" when it cannot be written.
std::string WritePrivateCopy(const void* bytes, DWORD size, const std::string& like) {
  std::string dir = "/tmp";
  struct stat st;
  if (const char* tmp = std::getenv("TMPDIR");
      tmp && tmp[0] == '/' && stat(tmp, &st) == 0 && S_ISDIR(st.st_mode))
    dir = tmp;
  std::string extension;
  size_t dot = like.rfind('.');
  size_t slash = like.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
      like.size() - dot <= 8)
    extension = like.substr(dot);
  std::string name = dir + (dir.back() == '/' ? "" : "/") + "wrenfold-unsaved-XXXXXX" + extension;
  int fd = mkostemps(name.data(), static_cast<int>(extension.size()), O_CLOEXEC);
  if (fd < 0) return {};
  bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, static_cast<const char*>(bytes), size);
  ok = close(fd) == 0 && ok;
  if (!ok) {
    unlink(name.c_str());
    return {};
  }
  return name;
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
  std::string copy = WritePrivateCopy(bytes, size, line.args[0]);
  // Without a place for the copy the tool still gets the file.
  if (copy.empty()) return Start(found.path, line.args);
  line.args.push_back(copy);
  return Start(found.path, line.args, copy);
}
