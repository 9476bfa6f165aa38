// The desktop back-end enlarging the whole picture (WRENFOLD_SCALE=2) in a private X server:
// the window and its smallest size are twice the layer's, clicks at desktop coordinates land on the
// control drawn there, and a resize of the desktop window reaches the program halved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command, int* status = nullptr) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  const int code = pclose(pipe);
  if (status) *status = code;
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Logged(const fs::path& log, const std::string& line) {
  for (const auto& l : Lines(ReadFile(log)))
    if (l == line) return true;
  return false;
}

// Waits (a guard against a hang, not a measurement) until the log has line.
bool WaitForLog(const fs::path& log, const std::string& line) {
  for (int i = 0; i < 200; ++i) {
    if (Logged(log, line)) return true;
    usleep(50 * 1000);
  }
  return false;
}

int WaitForExit(pid_t pid) {
  for (int i = 0; i < 600; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    usleep(50 * 1000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

class ScaledDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("wrenfold-scale-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb_ = fork();
    if (xvfb_ == 0) {
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&pfd, 1, 20000) > 0) {
      char buffer[16];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, n);
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) GTEST_SKIP() << "Xvfb cannot start here";
    setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);
  }

  void TearDown() override {
    if (probe_ > 0) {
      kill(probe_, SIGKILL);
      waitpid(probe_, nullptr, 0);
    }
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Starts the probe with this WRENFOLD_SCALE and returns its window (empty when none came).
  std::string StartProbe(const std::string& scale) {
    probe_ = fork();
    if (probe_ == 0) {
      const int fd = open((dir_ / "errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, STDERR_FILENO);
      setenv("WRENFOLD_BACKEND", "sdl", 1);
      setenv("WRENFOLD_SCALE", scale.c_str(), 1);
      std::string lsan =
          "suppressions=" WRENFOLD_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
      if (const char* old = std::getenv("LSAN_OPTIONS")) lsan = std::string(old) + ":" + lsan;
      setenv("LSAN_OPTIONS", lsan.c_str(), 1);
      execl(SDL_PROBE, SDL_PROBE, log().c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = -1;
    const std::string found =
        Shell("timeout 20 xdotool search --sync --onlyvisible --name '^Wrenfold probe$'", &status);
    return status == 0 ? found.substr(0, found.find('\n')) : std::string();
  }

  void Xdotool(const std::string& args) {
    int status = -1;
    Shell("timeout 20 xdotool " + args, &status);
    ASSERT_EQ(status, 0) << "xdotool " << args;
  }

  // The desktop window's size in desktop pixels.
  std::pair<int, int> DesktopSize(const std::string& window) {
    int width = 0, height = 0;
    for (const auto& line : Lines(Shell("xdotool getwindowgeometry --shell " + window))) {
      if (line.rfind("WIDTH=", 0) == 0) width = std::atoi(line.c_str() + 6);
      if (line.rfind("HEIGHT=", 0) == 0) height = std::atoi(line.c_str() + 7);
    }
    return {width, height};
  }

  // The client size the probe heard of last.
  std::string LastSize() {
    std::string last;
    for (const auto& l : Lines(ReadFile(log())))
      if (l.rfind("size ", 0) == 0) last = l;
    return last;
  }

  fs::path log() const { return dir_ / "probe.log"; }

  fs::path dir_;
  pid_t xvfb_ = -1;
  pid_t probe_ = -1;
};

TEST_F(ScaledDesktopTest, DoubledPictureTakesClicksAndResizesInLayerPixels) {
  const std::string window = StartProbe("2");
  ASSERT_FALSE(window.empty()) << "no window appeared";
  ASSERT_TRUE(WaitForLog(log(), LastSize()));
  const std::string first = LastSize();
  int clientWidth = 0, clientHeight = 0;
  ASSERT_EQ(std::sscanf(first.c_str(), "size %d %d", &clientWidth, &clientHeight), 2) << first;
  // The probe has no menu bar: the desktop window is its client area, doubled.
  EXPECT_EQ(DesktopSize(window), std::make_pair(2 * clientWidth, 2 * clientHeight));

  // The smallest size the probe allows (200 x 120) is the desktop's, doubled.
  int hasXprop = -1;
  Shell("command -v xprop >/dev/null", &hasXprop);
  if (hasXprop == 0) {
    const std::string hints = Shell("xprop -id " + window + " WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("minimum size: 400 by 240"), std::string::npos) << hints;
  }

  Xdotool("windowfocus --sync " + window);
  // The push button is at 320,10 to 380,34 in the layer: 700,44 on the desktop is inside it.
  Xdotool("mousemove --window " + window + " 700 44 click 1");
  EXPECT_TRUE(WaitForLog(log(), "button")) << "the click missed the button";
  // Outside every control the window itself gets the point in its own pixels.
  Xdotool("mousemove --window " + window + " 400 300 click 1");
  EXPECT_TRUE(WaitForLog(log(), "click 200 150"));
  Xdotool("mousemove --window " + window + " 501 303 click 3");
  EXPECT_TRUE(WaitForLog(log(), "rclick 250 151"));

  Xdotool("windowsize " + window + " 1000 600");
  EXPECT_TRUE(WaitForLog(log(), "size 500 300"));
  Xdotool("key alt+F4");
  EXPECT_EQ(WaitForExit(probe_), 0);
  probe_ = -1;
}

// An unusable setting is named in one line and the display's own factor is used (1 here:
// Xvfb reports an ordinary density).
TEST_F(ScaledDesktopTest, UnusableScaleSettingIsNamedAndIgnored) {
  const std::string window = StartProbe("1.5");
  ASSERT_FALSE(window.empty()) << "no window appeared";
  Xdotool("windowfocus --sync " + window);
  Xdotool("mousemove --window " + window + " 200 150 click 1");
  EXPECT_TRUE(WaitForLog(log(), "click 200 150"));
  Xdotool("key alt+F4");
  EXPECT_EQ(WaitForExit(probe_), 0);
  probe_ = -1;
  const auto said = Lines(ReadFile(dir_ / "errors.txt"));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("WRENFOLD_SCALE"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("\"1.5\""), std::string::npos) << said[0];
}

}  // namespace
