// The desktop back-end in a real X server (Xvfb, with no window manager), driven by
// xdotool: windows open, receive typed keys and clicks, follow a resize, show menu popups
// where they belong, and close from the keyboard (Alt+F4, which here only the layer
// itself can handle).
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

// A private X server on a display number it picks itself.
class Xvfb {
 public:
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Start() {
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
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&pfd, 1, 20000) > 0) {
      char buffer[16];
      ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, n);
    }
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) return false;
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
  }

  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Output {
  int status;
  std::string text;
};

Output Shell(const std::string& command) {
  Output out{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out.text += buffer;
  out.status = pclose(pipe);
  return out;
}

void Xdotool(const std::string& args) {
  const Output out = Shell("timeout 20 xdotool " + args);
  ASSERT_EQ(out.status, 0) << "xdotool " << args;
}

// Waits for the child's exit (a guard against a hang, not a measurement); -1 when it
// had to be killed.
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

std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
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

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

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

// The visible windows of a process, once there are count of them (empty after a while
// without: a guard against a hang).
std::vector<std::string> WaitForWindows(pid_t pid, size_t count) {
  for (int i = 0; i < 200; ++i) {
    const auto windows =
        Lines(Shell("xdotool search --onlyvisible --pid " + std::to_string(pid)).text);
    if (windows.size() == count) return windows;
    usleep(50 * 1000);
  }
  return {};
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Hex(const std::string& bytes) {
  std::string hex;
  for (unsigned char c : bytes) {
    char b[4];
    std::snprintf(b, sizeof b, "%02x", c);
    hex += b;
  }
  return hex;
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb_.Start()) GTEST_SKIP() << "Xvfb cannot start here";
    setenv("DISPLAY", xvfb_.Display().c_str(), 1);
    dir_ = fs::temp_directory_path() / ("wrenfold-sdl-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  // Starts a program on the sdl back-end in the private X server, with its settings in
  // the test's own directory.
  pid_t Launch(const std::vector<std::string>& argv, const fs::path& errors = {}) {
    pid_t pid = fork();
    if (pid == 0) {
      if (!errors.empty()) {
        int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDERR_FILENO);
      }
      setenv("WRENFOLD_BACKEND", "sdl", 1);
      setenv("WRENFOLD_WINDIR", dir_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
      // Leaks inside the X and SDL libraries are theirs; ours still count.
      std::string lsan =
          "suppressions=" WRENFOLD_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
      if (const char* old = std::getenv("LSAN_OPTIONS")) lsan = std::string(old) + ":" + lsan;
      setenv("LSAN_OPTIONS", lsan.c_str(), 1);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    return pid;
  }

  Xvfb xvfb_;
  fs::path dir_;
};

TEST_F(DesktopTest, WindowGetsKeysAndClicksAndClosesWithAltF4) {
  const fs::path log = dir_ / "probe.log";
  const pid_t probe = Launch({SDL_PROBE, log.string()});
  ASSERT_GT(probe, 0);

  const Output found =
      Shell("timeout 20 xdotool search --sync --onlyvisible --name '^Wrenfold probe$'");
  if (found.status != 0) {
    kill(probe, SIGKILL);
    waitpid(probe, nullptr, 0);
    FAIL() << "no window appeared";
  }
  const std::string window = found.text.substr(0, found.text.find('\n'));

  Xdotool("windowfocus --sync " + window);
  Xdotool("type Hello");
  Xdotool("key BackSpace Home");
  Xdotool("type X");
  Xdotool("key End");
  // Letters outside the layout go through a keycode that xdotool remaps for each one; the
  // delay lets the program read each mapping before the next one replaces it.
  Xdotool("type --delay 250 ' Привет'");
  Xdotool("mousemove --window " + window + " 200 150 click 1");
  Xdotool("mousemove --window " + window + " 250 170 click 3");
  Xdotool("windowsize " + window + " 500 300");
  Xdotool("key alt+F4");

  EXPECT_EQ(WaitForExit(probe), 0);
  const std::vector<std::string> lines = ReadLines(log);

  // The edit field holds what was typed, edited by Backspace and Home, in code page 1251.
  const std::string expected = "XHell \xCF\xF0\xE8\xE2\xE5\xF2";
  EXPECT_TRUE(Contains(lines, "text " + Hex(expected)));

  // Each printable character arrived once, in order.
  std::string chars;
  for (const auto& l : lines)
    if (l.rfind("char ", 0) == 0) {
      const int c = std::stoi(l.substr(5));
      if (c >= 32) chars += static_cast<char>(c);
    }
  EXPECT_EQ(Hex(chars), Hex("HelloX \xCF\xF0\xE8\xE2\xE5\xF2"));

  for (const char* key : {"key 72", "key 8", "key 36", "key 35"})  // H, Back, Home, End
    EXPECT_TRUE(Contains(lines, key)) << key;
  EXPECT_TRUE(Contains(lines, "click 200 150"));
  EXPECT_TRUE(Contains(lines, "rclick 250 170"));
  EXPECT_TRUE(Contains(lines, "size 500 300"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "close");
  EXPECT_EQ(lines.back(), "exit 0");
}

// The program itself on the desktop: its window opens, a click on the menu bar opens a
// popup window right below the bar, the keyboard stays with the program while the menu is
// open (Esc closes it), and Alt+F4 ends the program without touching the file.
TEST_F(DesktopTest, ProgramOpensItsWindowAndMenuAndClosesWithAltF4) {
  const fs::path ini = dir_ / "win.ini";
  fs::copy_file(WRENFOLD_SOURCE_DIR "/examples/win.ini", ini);
  const std::string before = ReadFile(ini);
  const pid_t program = Launch({WRENFOLD_PROGRAM, ini.string()});
  ASSERT_GT(program, 0);

  const std::vector<std::string> main = WaitForWindows(program, 1);
  if (main.empty()) {
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    FAIL() << "no window appeared";
  }
  const Geometry frame = WindowGeometry(main[0]);
  EXPECT_GT(frame.width, 200);
  EXPECT_GT(frame.height, 150);

  Xdotool("windowfocus --sync " + main[0]);
  Xdotool("mousemove --window " + main[0] + " 12 8 click 1");
  std::vector<std::string> open = WaitForWindows(program, 2);
  ASSERT_EQ(open.size(), 2u) << "no menu popup appeared";
  const std::string popup = open[0] == main[0] ? open[1] : open[0];
  const Geometry menu = WindowGeometry(popup);
  EXPECT_GE(menu.x, frame.x);
  EXPECT_LT(menu.x, frame.x + 40);
  EXPECT_GT(menu.y, frame.y);
  EXPECT_LT(menu.y, frame.y + 40);

  Xdotool("key Escape Escape");
  EXPECT_EQ(WaitForWindows(program, 1).size(), 1u) << "the menu did not close";
  Xdotool("key alt+F4");
  EXPECT_EQ(WaitForExit(program), 0);
  EXPECT_EQ(ReadFile(ini), before);
}

// Alt and a mnemonic of the menu bar open its popup while the focus is in the panel, and
// the popup stays open when the keys are let go.
TEST_F(DesktopTest, ProgramOpensMenusWithAltAndAMnemonic) {
  const fs::path ini = dir_ / "win.ini";
  fs::copy_file(WRENFOLD_SOURCE_DIR "/examples/win.ini", ini);
  const pid_t program = Launch({WRENFOLD_PROGRAM, ini.string()});
  ASSERT_GT(program, 0);
  const std::vector<std::string> main = WaitForWindows(program, 1);
  if (main.empty()) {
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    FAIL() << "no window appeared";
  }
  Xdotool("windowfocus --sync " + main[0]);
  for (const char* key : {"alt+a", "alt+g", "alt+v"}) {
    Xdotool(std::string("key ") + key);
    EXPECT_EQ(WaitForWindows(program, 2).size(), 2u) << key << ": no popup appeared";
    usleep(500 * 1000);
    const auto open =
        Lines(Shell("xdotool search --onlyvisible --pid " + std::to_string(program)).text);
    EXPECT_EQ(open.size(), 2u) << key << ": the popup did not stay open";
    Xdotool("key Escape Escape");
    EXPECT_EQ(WaitForWindows(program, 1).size(), 1u) << key << ": the menu did not close";
  }
  Xdotool("key alt+F4");
  EXPECT_EQ(WaitForExit(program), 0);
}

// An X error (here a request for a window that is gone, as one being destroyed gives at a
// close) must not end a program: it runs on, closes with Alt+F4 and ends with 0.
TEST_F(DesktopTest, XErrorDoesNotEndTheProgram) {
  const fs::path log = dir_ / "probe.log";
  const fs::path errors = dir_ / "errors.txt";
  setenv("WRENFOLD_PROBE_X_ERROR", "1", 1);
  const pid_t probe = Launch({SDL_PROBE, log.string()}, errors);
  unsetenv("WRENFOLD_PROBE_X_ERROR");
  ASSERT_GT(probe, 0);
  const std::vector<std::string> windows = WaitForWindows(probe, 1);
  if (windows.empty()) {
    kill(probe, SIGKILL);
    waitpid(probe, nullptr, 0);
    FAIL() << "no window appeared: " << ReadFile(errors);
  }
  for (int i = 0; i < 100 && !Contains(ReadLines(log), "x error provoked"); ++i) usleep(50 * 1000);
  ASSERT_TRUE(Contains(ReadLines(log), "x error provoked")) << ReadFile(errors);
  Xdotool("windowfocus --sync " + windows[0]);
  Xdotool("key alt+F4");
  EXPECT_EQ(WaitForExit(probe), 0) << ReadFile(errors);
  EXPECT_TRUE(Contains(ReadLines(log), "close"));
  for (const std::string& line : ReadLines(errors)) {
    EXPECT_EQ(line.find("X Error of failed request"), std::string::npos) << line;
  }
}

// With no display to reach, the program says so in one line and ends with an error instead
// of running where nobody can see it.
TEST_F(DesktopTest, ProgramWithoutReachableDisplaySaysSoAndFails) {
  std::string unused;  // a display number nobody listens on any more
  {
    Xvfb gone;
    ASSERT_TRUE(gone.Start());
    unused = gone.Display();
  }
  for (const std::string& display : {std::string(), unused}) {
    SCOPED_TRACE("DISPLAY=" + display);
    if (display.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", display.c_str(), 1);
    const fs::path errors = dir_ / "errors.txt";
    const pid_t program = Launch({WRENFOLD_PROGRAM}, errors);
    ASSERT_GT(program, 0);
    const int code = WaitForExit(program);
    EXPECT_NE(code, 0);
    EXPECT_NE(code, -1) << "it kept running";
    const std::vector<std::string> said = Lines(ReadFile(errors));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("DISPLAY"), std::string::npos) << said[0];
  }
}

}  // namespace
