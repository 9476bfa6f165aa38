/*
 * Starts an X server as a child process and works its windows through xdotool commands. Start
 * learns the display number from the server over a pipe and keeps it for Display. The xdotool
 * helpers name no display, so the DISPLAY variable must point to the server before they run.
 */
#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/process.h"
#include "tests/support/text.h"

namespace testsupport {

Xvfb::~Xvfb() {
  if (pid_ > 0) EndChild(pid_, SIGTERM);
}

bool Xvfb::Start(const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    const std::string fd = std::to_string(fds[1]);
    // -noreset: a server that resets as its last client leaves turns away whoever connects
    // just then, such as the program started again once its last run closed.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end closed, a server that exits early ends the loop below at once, not
  // after the 20 s.
  close(fds[1]);
  // The server writes its display number and a line end once it listens.
  std::string number;
  pollfd pfd{fds[0], POLLIN, 0};
  // The number may come in pieces, so reading goes on until the LF: "99\n" gives ":99".
  while (number.find('\n') == std::string::npos && poll(&pfd, 1, 20000) > 0) {
    char buffer[16];
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, n);
  }
  close(fds[0]);
  // pid_ stays set on this failure, so the destructor still ends the child.
  if (number.find('\n') == std::string::npos) return false;
  display_ = ":" + number.substr(0, number.find('\n'));
  return true;
}

void Xdotool(const std::string& args) {
  const Output out = Shell("timeout 20 xdotool " + args);
  // ASSERT_EQ returns from this function only; the caller runs on after the failure.
  ASSERT_EQ(out.status, 0) << "xdotool " << args;
}

std::string WaitForProbeWindow() {
  const Output found =
      Shell("timeout 20 xdotool search --sync --onlyvisible --name '^Wrenfold probe$'");
  // When several windows match, the first id printed is taken.
  return found.status == 0 ? found.text.substr(0, found.text.find('\n')) : std::string();
}

Geometry WindowGeometry(const std::string& window) {
  Geometry g;
  const Output out = Shell("xdotool getwindowgeometry --shell " + window);
  for (const auto& line : Lines(out.text)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.width = value;
    if (key == "HEIGHT") g.height = value;
  }
  return g;
}

}  // namespace testsupport
