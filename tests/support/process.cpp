/*
 * Runs shell commands to their end and manages forked children by pid. In the child, changes to
 * streams and environment come first and Exec last, as it never returns. In the parent,
 * WaitForExit polls for the end and falls back on EndChild.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace testsupport {

Output Shell(const std::string& command) {
  Output out{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out.text += buffer;
  out.status = pclose(pipe);
  return out;
}

void Exec(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // _exit leaves out the exit handlers and the stdio buffers that fork copied from the parent.
  _exit(127);
}

void RedirectToFile(int fd, const std::filesystem::path& path) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(file, fd);
  if (file >= 0 && file != fd) close(file);
}

void SuppressLibraryLeaks() {
  std::string lsan = "suppressions=" WRENFOLD_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
  if (const char* old = std::getenv("LSAN_OPTIONS")) lsan = std::string(old) + ":" + lsan;
  setenv("LSAN_OPTIONS", lsan.c_str(), 1);
}

int ExitCode(int status) {
  // Exit code 3 gives 3; an end by signal 9 gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int WaitForExit(pid_t pid) {
  // 600 polls 50 ms apart allow about 30 s.
  for (int i = 0; i < 600; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return ExitCode(status);
    usleep(50 * 1000);
  }
  EndChild(pid);
  return -1;
}

void EndChild(pid_t pid, int signal) {
  kill(pid, signal);
  waitpid(pid, nullptr, 0);
}

}  // namespace testsupport
