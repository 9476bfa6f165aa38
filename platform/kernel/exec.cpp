// WinExec without a shell: the program is the text up to the first blank, found as
// FindProgram finds it. The rest of the line, when there is any, is one argument. The
// program runs on its own; nobody waits for it.
#include <cerrno>
#include <string>
#include <vector>

#include "kernel/programs.h"
#include "win/kernel.h"

namespace {

constexpr UINT kFileNotFound = 2;
constexpr UINT kOutOfMemory = 8;
constexpr UINT kInvalidProgram = 11;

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
  int error = SpawnDetached(program, args);
  if (error == ENOMEM || error == EAGAIN) return kOutOfMemory;
  if (error != 0) return kInvalidProgram;
  // An instance-like number above 31, as Windows returns.
  static UINT started = 0;
  return 32 + (started++ % 0x7FC0);
}
