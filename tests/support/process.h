// Child processes for the tests that run real programs: shell commands whose output the test
// reads, programs started after a fork, and waiting for them to end.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct Output {
  int status;        // as pclose gives it; -1 when the command could not start
  std::string text;  // its standard output
};

Output Shell(const std::string& command);

// In a child after fork: becomes the program argv names (looked up in PATH when the name has
// no slash), or ends with 127 when it cannot.
[[noreturn]] void Exec(const std::vector<std::string>& argv);

// In a child: standard stream fd goes to the file at path, which starts empty.
void RedirectToFile(int fd, const std::filesystem::path& path);

// In a child: leaks inside the X and SDL libraries are theirs and go unreported; ours still
// count.
void SuppressLibraryLeaks();

// A wait status as an exit code: the program's own, or 128 + the signal that ended it.
int ExitCode(int status);

// Waits for the child's exit (a guard against a hang, not a measurement); -1 when it had to
// be killed.
int WaitForExit(pid_t pid);

// Ends a child with signal and reaps it.
void EndChild(pid_t pid, int signal = SIGKILL);

}  // namespace testsupport
