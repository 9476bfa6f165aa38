// The desktop back-end in a real X server (Xvfb, with no window manager), driven by
// xdotool: windows open, receive typed keys and clicks, follow a resize, show menu popups
// where they belong, and close from the keyboard (Alt+F4, which here only the layer
// itself can handle), and make characters from dead keys and the Compose key.
#include "tests/support/xvfb.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/text.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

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

// As WaitForWindows; when they do not come the process is ended.
std::vector<std::string> WaitForWindowsOrEnd(pid_t pid, size_t count) {
  const std::vector<std::string> windows = WaitForWindows(pid, count);
  if (windows.empty()) EndChild(pid);
  return windows;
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
    if (!xvfb_.Start("1024x768x24")) GTEST_SKIP() << "Xvfb cannot start here";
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
      if (!errors.empty()) RedirectToFile(STDERR_FILENO, errors);
      setenv("WRENFOLD_BACKEND", "sdl", 1);
      setenv("WRENFOLD_WINDIR", dir_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
      setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
      SuppressLibraryLeaks();
      if (ordinary_) {
        // At home in the test's directory, with no compose cache of its own.
        setenv("HOME", dir_.c_str(), 1);
        setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
        unsetenv("XCOMPOSECACHE");
      }
      if (user_) {
        // The directory is the user's, and the program was copied there.
        setenv("LSAN_OPTIONS", ("suppressions=" + (dir_ / "lsan.supp").string()).c_str(), 1);
        if (setgroups(0, nullptr) != 0 ||
            setresgid(user_->pw_gid, user_->pw_gid, user_->pw_gid) != 0 ||
            setresuid(user_->pw_uid, user_->pw_uid, user_->pw_uid) != 0)
          _exit(126);
      }
      Exec(argv);
    }
    return pid;
  }

  // From here on the programs started run as an ordinary user, as on a desktop: this
  // process's own user when it is not root, else "nobody", who is given the test's
  // directory. The program runs from a copy there, since the build may lie where that user
  // cannot go.
  std::string AsOrdinaryUser() {
    std::string program = WRENFOLD_PROGRAM;
    ordinary_ = true;
    if (geteuid() != 0) return program;
    user_ = getpwnam("nobody");
    if (!user_) return {};
    const fs::path copy = dir_ / "wrenfold";
    fs::copy_file(program, copy);
    fs::copy_file(WRENFOLD_SOURCE_DIR "/tests/lsan.supp", dir_ / "lsan.supp");
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
      EXPECT_EQ(lchown(entry.path().c_str(), user_->pw_uid, user_->pw_gid), 0);
    EXPECT_EQ(chown(dir_.c_str(), user_->pw_uid, user_->pw_gid), 0);
    return copy.string();
  }

  // A copy of the example file in the test's directory.
  fs::path CopyExample() {
    const fs::path ini = dir_ / "win.ini";
    fs::copy_file(WRENFOLD_SOURCE_DIR "/examples/win.ini", ini);
    return ini;
  }

  Xvfb xvfb_;
  fs::path dir_;
  bool ordinary_ = false;
  const passwd* user_ = nullptr;
};

TEST_F(DesktopTest, WindowGetsKeysAndClicksAndClosesWithAltF4) {
  const fs::path log = dir_ / "probe.log";
  const pid_t probe = Launch({SDL_PROBE, log.string()});
  ASSERT_GT(probe, 0);

  const std::string window = WaitForProbeWindow();
  if (window.empty()) {
    EndChild(probe);
    FAIL() << "no window appeared";
  }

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
  Xdotool("mousemove --window " + window + " 200 150 click 5");  // the wheel toward the user
  Xdotool("mousemove --window " + window + " 20 20 click 4");    // away, over the edit field
  Xdotool("windowsize " + window + " 500 300");
  Xdotool("key alt+F4");

  EXPECT_EQ(WaitForExit(probe), 0);
  const std::vector<std::string> lines = Lines(ReadFile(log), Blank::Keep);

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
  EXPECT_TRUE(Contains(lines, "wheel -120 200 150"));
  EXPECT_TRUE(Contains(lines, "wheel 120 20 20"));
  EXPECT_TRUE(Contains(lines, "size 500 300"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "close");
  EXPECT_EQ(lines.back(), "exit 0");
}

// The program itself on the desktop: its window opens, a click on the menu bar opens a
// popup window right below the bar, the keyboard stays with the program while the menu is
// open (Esc closes it), and Alt+F4 ends the program without touching the file.
TEST_F(DesktopTest, ProgramOpensItsWindowAndMenuAndClosesWithAltF4) {
  const fs::path ini = CopyExample();
  const std::string before = ReadFile(ini);
  const pid_t program = Launch({WRENFOLD_PROGRAM, ini.string()});
  ASSERT_GT(program, 0);

  const std::vector<std::string> main = WaitForWindowsOrEnd(program, 1);
  ASSERT_FALSE(main.empty()) << "no window appeared";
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
  const fs::path ini = CopyExample();
  const pid_t program = Launch({WRENFOLD_PROGRAM, ini.string()});
  ASSERT_GT(program, 0);
  const std::vector<std::string> main = WaitForWindowsOrEnd(program, 1);
  ASSERT_FALSE(main.empty()) << "no window appeared";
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
  const std::vector<std::string> windows = WaitForWindowsOrEnd(probe, 1);
  ASSERT_FALSE(windows.empty()) << "no window appeared: " << ReadFile(errors);
  ASSERT_TRUE(WaitForLog(log, "x error provoked")) << ReadFile(errors);
  Xdotool("windowfocus --sync " + windows[0]);
  Xdotool("key alt+F4");
  EXPECT_EQ(WaitForExit(probe), 0) << ReadFile(errors);
  EXPECT_TRUE(Logged(log, "close"));
  for (const std::string& line : Lines(ReadFile(errors))) {
    EXPECT_EQ(line.find("X Error of failed request"), std::string::npos) << line;
  }
}

struct ComposingCase {
  const char* name;
  const char* layout;  // setxkbmap's arguments
  const char* keys;    // what xdotool presses for é
};

void PrintTo(const ComposingCase& c, std::ostream* os) {
  *os << c.name;
}

class ComposingKeys : public DesktopTest, public ::testing::WithParamInterface<ComposingCase> {};

// Types keys into the first value's editor of a UTF-8 document and saves: the value the
// file then holds.
std::string TypeIntoValue(pid_t program, const std::string& keys) {
  const std::vector<std::string> main = WaitForWindowsOrEnd(program, 1);
  if (main.empty()) return "no window appeared";
  Xdotool("windowfocus --sync " + main[0]);
  // SDL passes the desktop's focus on only 200 ms after it comes; keys before that have no
  // window to go to.
  usleep(300 * 1000);
  // From the sections list to the definitions list, its first line, and into its editor,
  // which holds the value selected.
  Xdotool("key Tab Down Return");
  Xdotool("key " + keys);
  Xdotool("key Return ctrl+s alt+F4");
  const int code = WaitForExit(program);
  return code == 0 ? std::string() : "the program ended with " + std::to_string(code);
}

// A dead key and the Compose key make their character in the in-place editor as they do in
// any other program of the desktop, and a UTF-8 document saves it as UTF-8.
TEST_P(ComposingKeys, MakeTheirCharacterInTheEditor) {
  const ComposingCase& c = GetParam();
  if (Shell("command -v setxkbmap").status != 0)
    GTEST_SKIP() << "setxkbmap (package x11-xkb-utils) is not installed: no layout to set";
  ASSERT_EQ(Shell(std::string("setxkbmap ") + c.layout).status, 0) << c.layout;
  const fs::path ini = dir_ / "app.ini";
  {
    std::ofstream out(ini, std::ios::binary);
    out << "[Раздел]\nx=1\n";
  }
  const pid_t program = Launch({WRENFOLD_PROGRAM, ini.string()});
  ASSERT_GT(program, 0);
  EXPECT_EQ(TypeIntoValue(program, c.keys), "");
  EXPECT_EQ(Hex(ReadFile(ini)), Hex("[Раздел]\nx=é\n"));
}

// For an ordinary user the locale's Compose table is kept parsed in the program's cache
// directory, where libX11 writes it at the first start and reads it at the next; the Compose
// key works both times.
TEST_F(DesktopTest, ComposeKeyWorksFromTheKeptComposeTable) {
  if (Shell("command -v setxkbmap").status != 0)
    GTEST_SKIP() << "setxkbmap (package x11-xkb-utils) is not installed: no layout to set";
  ASSERT_EQ(Shell("setxkbmap -layout us -option compose:ralt").status, 0);
  const fs::path ini = dir_ / "app.ini";
  const fs::path kept = dir_ / "cache" / "wrenfold" / "compose";
  const std::string program = AsOrdinaryUser();
  if (program.empty()) GTEST_SKIP() << "no ordinary user to run the program as";
  // One start on a fresh file of the user's, where the Compose key makes é.
  auto composeOnce = [&] {
    {
      std::ofstream out(ini, std::ios::binary);
      out << "[Раздел]\nx=1\n";
    }
    if (user_) {
      ASSERT_EQ(chown(ini.c_str(), user_->pw_uid, user_->pw_gid), 0);
    }
    const pid_t started = Launch({program, ini.string()});
    ASSERT_GT(started, 0);
    EXPECT_EQ(TypeIntoValue(started, "Multi_key apostrophe e"), "");
    EXPECT_EQ(Hex(ReadFile(ini)), Hex("[Раздел]\nx=é\n"));
  };
  fs::file_time_type written{};
  for (const char* round : {"first start", "second start"}) {
    SCOPED_TRACE(round);
    ASSERT_NO_FATAL_FAILURE(composeOnce());
    std::vector<fs::path> tables;
    std::error_code none;
    for (const auto& entry : fs::directory_iterator(kept, none)) tables.push_back(entry.path());
    ASSERT_EQ(tables.size(), 1u) << "no compose table kept in " << kept;
    EXPECT_GT(fs::file_size(tables[0]), 0u);
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_all);
    // Read at the second start, not written again.
    if (written != fs::file_time_type{}) {
      EXPECT_EQ(fs::last_write_time(tables[0]), written);
    }
    written = fs::last_write_time(tables[0]);
  }
  // The kept table replaced by a FIFO, which libX11 would wait on for ever: it is not
  // handed to libX11, and the program starts and works as without a kept table.
  std::vector<fs::path> tables;
  for (const auto& entry : fs::directory_iterator(kept)) tables.push_back(entry.path());
  ASSERT_EQ(tables.size(), 1u);
  fs::remove(tables[0]);
  ASSERT_EQ(mkfifo(tables[0].c_str(), 0600), 0);
  if (user_) {
    ASSERT_EQ(lchown(tables[0].c_str(), user_->pw_uid, user_->pw_gid), 0);
  }
  composeOnce();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ComposingKeys,
    ::testing::Values(ComposingCase{"DeadAcute", "-layout us -variant intl", "dead_acute e"},
                      ComposingCase{"ComposeKey", "-layout us -option compose:ralt",
                                    "Multi_key apostrophe e"}),
    [](const ::testing::TestParamInfo<ComposingCase>& info) {
      return std::string(info.param.name);
    });

// With no display to reach, the program says so in one line and ends with an error instead
// of running where nobody can see it. The display that cannot be reached is a socket of the
// test's own that nothing serves: a freed display number may be taken at once by a server
// of a test running beside this one.
TEST_F(DesktopTest, ProgramWithoutReachableDisplaySaysSoAndFails) {
  const fs::path socketPath = dir_ / "nobody-serves";
  const int unserved = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(unserved, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(unserved, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const std::string& display : {std::string(), socketPath.string() + ":0"}) {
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
  close(unserved);
}

// The processes whose environment holds marker, other than this one.
std::vector<pid_t> ProcessesMarked(const std::string& marker) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::atoi(name.c_str());
    if (pid == getpid()) continue;
    const std::string environment = ReadFile(entry.path() / "environ");
    if (environment.find(marker) != std::string::npos) found.push_back(pid);
  }
  return found;
}

// Started where no session bus is named (xvfb-run, ssh -X, CI), a run of the program leaves
// nothing behind: no bus daemon of its own, nor anything else it or the X server started.
TEST_F(DesktopTest, RunWithoutSessionBusLeavesNoProcessBehind) {
  const std::string marker = "WRENFOLD_TEST_RUN=" + std::to_string(getpid()) + "-leftovers";
  const std::string value = marker.substr(marker.find('=') + 1);
  setenv("WRENFOLD_TEST_RUN", value.c_str(), 1);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("XDG_RUNTIME_DIR", (dir_ / "runtime").c_str(), 1);  // no user bus there
  {
    Xvfb server;  // started with the mark, as the program is
    ASSERT_TRUE(server.Start("1024x768x24"));
    setenv("DISPLAY", server.Display().c_str(), 1);
    const fs::path ini = CopyExample();
    setenv("WRENFOLD_EXIT_AFTER_FIRST_PAINT", "1", 1);
    const pid_t program = Launch({WRENFOLD_PROGRAM, ini.string()});
    ASSERT_GT(program, 0);
    EXPECT_EQ(WaitForExit(program), 0);
    unsetenv("WRENFOLD_EXIT_AFTER_FIRST_PAINT");
    setenv("DISPLAY", xvfb_.Display().c_str(), 1);
  }
  // What a run left would stay; a moment lets anything just forked show up.
  std::vector<pid_t> left;
  for (int i = 0; i < 10; ++i) {
    usleep(100 * 1000);
    left = ProcessesMarked(marker);
    if (!left.empty()) break;
  }
  for (pid_t pid : left) {
    ADD_FAILURE() << "left behind: " << ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
    kill(pid, SIGKILL);
  }
  unsetenv("WRENFOLD_TEST_RUN");
}

}  // namespace
