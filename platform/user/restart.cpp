// Restarting the program after its session ended: on Linux a restart of Windows or of
// the computer restarts only this program, on the file it had open.
#include "user/restart.h"

#include "kernel/programs.h"
#include "win/headless.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

struct StartRecord {
  std::string program;
  std::vector<std::string> args;
  bool hasCommandLine = false;
  std::string commandLine;  // UTF-8
  std::string programForTests;
};
StartRecord Start;

}  // namespace

namespace platform {

void RememberStart(const std::string& program, const std::vector<std::string>& args) {
  Start.program = Start.programForTests.empty() ? program : Start.programForTests;
  Start.args = args;
  Start.hasCommandLine = false;
  Start.commandLine.clear();
}

bool StartAgain() {
  if (Start.program.empty()) return false;
  // The program joins its arguments with blanks; one argument arrives as it was given.
  std::vector<std::string> args = Start.args;
  if (Start.hasCommandLine) args = {Start.commandLine};
  return SpawnDetached(Start.program, args) == 0;
}

}  // namespace platform

void SetRestartCommandLine(LPCSTR commandLine) {
  Start.hasCommandLine = commandLine != nullptr && *commandLine != '\0';
  Start.commandLine = Start.hasCommandLine ? Utf8FromAnsi(commandLine) : std::string();
}

namespace headless {

void SetRestartProgram(const std::string& path) { Start.programForTests = path; }

}  // namespace headless
