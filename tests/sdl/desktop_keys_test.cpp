// The program on a desktop with a window manager (Xvfb and openbox), driven by xdotool: the
// keyboard stays with the panel after the options dialog and a question have been closed,
// however the window manager moves the keyboard around meanwhile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/text.h"
#include "tests/support/window_manager.h"
#include "tests/support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

size_t VisibleWindows(pid_t pid) {
  return Lines(Shell("xdotool search --onlyvisible --pid " + std::to_string(pid)).text).size();
}

// Waits (a guard against a hang) until the process shows count windows.
bool WaitForWindowCount(pid_t pid, size_t count) {
  for (int i = 0; i < 200; ++i) {
    if (VisibleWindows(pid) == count) return true;
    usleep(50 * 1000);
  }
  return false;
}

// Waits until the window manager has made a window of the process active: the main window,
// or any other. Keys typed before that go to the window that had the keyboard, as they would
// for a person typing faster than the window manager moves it. SDL passes a change of the
// desktop's focus on only 200 ms after it comes (to ride out the flicker of window managers),
// so the wait ends a little after that.
bool WaitForActive(pid_t pid, const std::string& main, bool wantMain) {
  for (int i = 0; i < 200; ++i) {
    const auto active = Lines(Shell("xdotool getactivewindow").text);
    const auto windows =
        Lines(Shell("xdotool search --onlyvisible --pid " + std::to_string(pid)).text);
    if (!active.empty() && std::find(windows.begin(), windows.end(), active[0]) != windows.end() &&
        (active[0] == main) == wantMain) {
      usleep(300 * 1000);
      return true;
    }
    usleep(50 * 1000);
  }
  return false;
}

class WindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v openbox").status != 0) GTEST_SKIP() << "openbox is not installed";
    if (!xvfb_.Start("1024x768x24")) GTEST_SKIP() << "Xvfb cannot start here";
    setenv("DISPLAY", xvfb_.Display().c_str(), 1);
    dir_ = fs::temp_directory_path() / ("wrenfold-wm-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // Its own settings are the system's, whatever the user's say: Alt+F4 closes the window.
    ASSERT_TRUE(wm_.Start(dir_ / "openbox")) << ReadFile(dir_ / "openbox" / "openbox.log");
  }
  void TearDown() override {
    if (program_ > 0) EndChild(program_);
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  // Starts the program on a copy of the example win.ini; false when its window did not show.
  bool Start() {
    const fs::path windows = dir_ / "windows";
    fs::create_directories(windows);
    fs::copy_file(WRENFOLD_SOURCE_DIR "/examples/win.ini", windows / "win.ini");
    program_ = fork();
    if (program_ == 0) {
      setenv("WRENFOLD_BACKEND", "sdl", 1);
      setenv("WRENFOLD_WINDIR", windows.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
      setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
      SuppressLibraryLeaks();
      Exec({WRENFOLD_PROGRAM, (windows / "win.ini").string()});
    }
    const Output found =
        Shell("timeout 20 xdotool search --sync --onlyvisible --pid " + std::to_string(program_));
    if (found.status != 0) return false;
    main_ = found.text.substr(0, found.text.find('\n'));
    return true;
  }

  // Closes the program with Alt+F4 (the window manager's key) and waits for its end.
  int Close() {
    Xdotool("key alt+F4");
    const int code = WaitForExit(program_);
    program_ = -1;
    return code;
  }

  std::string File() const { return ReadFile(dir_ / "windows" / "win.ini"); }

  // Renames the section selected in the panel from the keyboard (answering the question
  // about it) and saves.
  void RenameSelectedSection(const std::string& name) {
    Xdotool("key Return");
    Xdotool("type " + name);
    Xdotool("key Return");
    ASSERT_TRUE(WaitForWindowCount(program_, 2)) << "no question about the new name";
    ASSERT_TRUE(WaitForActive(program_, main_, false)) << "the question never became active";
    Xdotool("key Return");
    ASSERT_TRUE(WaitForWindowCount(program_, 1)) << "the question did not close";
    ASSERT_TRUE(WaitForActive(program_, main_, true)) << "the main window never came back";
    Xdotool("key ctrl+s");
  }

  // The example file with one header renamed, as saving writes it: the commented header at
  // its end also gets its empty line.
  static std::string ExampleRenamed(const std::string& from, const std::string& to) {
    std::string text = ReadFile(WRENFOLD_SOURCE_DIR "/examples/win.ini");
    const std::string header = "\r\n[" + from + "]\r\n";
    const auto at = text.find(header);
    if (at == std::string::npos) return "no " + header;
    text.replace(at, header.size(), "\r\n[" + to + "]\r\n");
    const auto last = text.find("\r\n;[old printer]\r\n");
    if (last != std::string::npos) text.insert(last, "\r\n");
    return text;
  }

  Xvfb xvfb_;
  fs::path dir_;
  WindowManager wm_;
  pid_t program_ = -1;
  std::string main_;
};

// Each round opens the options dialog with Ctrl+C, closes it with Enter and moves one
// section down with the arrow key; at the end the section reached is renamed, which asks a
// question first. A key lost in any round renames another section or none.
TEST_F(WindowManagerTest, KeyboardStaysWithThePanelAfterEveryDialog) {
  ASSERT_TRUE(Start()) << "no window appeared";
  Xdotool("windowfocus --sync " + main_);
  constexpr int kRounds = 8;  // [windows] down to [PrinterPorts]
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Xdotool("key ctrl+c");
    ASSERT_TRUE(WaitForWindowCount(program_, 2)) << "the options dialog did not open";
    ASSERT_TRUE(WaitForActive(program_, main_, false)) << "the dialog never became active";
    Xdotool("key Return");
    ASSERT_TRUE(WaitForWindowCount(program_, 1)) << "the options dialog did not close";
    ASSERT_TRUE(WaitForActive(program_, main_, true)) << "the main window never came back";
    Xdotool("key Down");
  }
  ASSERT_NO_FATAL_FAILURE(RenameSelectedSection("Spooler"));
  EXPECT_EQ(Close(), 0);
  EXPECT_EQ(File(), ExampleRenamed("PrinterPorts", "Spooler"));
}

// Ctrl+F finds a header further down on a real desktop: the dialog takes the typed text,
// closes on Enter and leaves the header selected with the focus in its list, where Enter
// then renames it.
TEST_F(WindowManagerTest, FindSelectsTheHeaderFound) {
  ASSERT_TRUE(Start()) << "no window appeared";
  Xdotool("windowfocus --sync " + main_);
  Xdotool("key ctrl+f");
  ASSERT_TRUE(WaitForWindowCount(program_, 2)) << "the Find dialog did not open";
  ASSERT_TRUE(WaitForActive(program_, main_, false)) << "the dialog never became active";
  Xdotool("type [ports]");
  Xdotool("key Return");
  ASSERT_TRUE(WaitForWindowCount(program_, 1)) << "the Find dialog did not close";
  ASSERT_TRUE(WaitForActive(program_, main_, true)) << "the main window never came back";
  ASSERT_NO_FATAL_FAILURE(RenameSelectedSection("Serial"));
  EXPECT_EQ(Close(), 0);
  EXPECT_EQ(File(), ExampleRenamed("ports", "Serial"));
}

// The window manager closes the help viewer on Alt+F4; the Alt that comes up afterwards in
// the main window must not enter its menu bar, or the arrow would open a menu.
TEST_F(WindowManagerTest, AltF4OnTheHelpViewerLeavesTheMenuBarAlone) {
  ASSERT_TRUE(Start()) << "no window appeared";
  Xdotool("windowfocus --sync " + main_);
  Xdotool("key F1");
  ASSERT_TRUE(WaitForWindowCount(program_, 2)) << "the help viewer did not open";
  ASSERT_TRUE(WaitForActive(program_, main_, false)) << "the help viewer never became active";
  Xdotool("key alt+F4");
  ASSERT_TRUE(WaitForWindowCount(program_, 1)) << "the help viewer did not close";
  ASSERT_TRUE(WaitForActive(program_, main_, true)) << "the main window never came back";
  Xdotool("key Down");
  ASSERT_NO_FATAL_FAILURE(RenameSelectedSection("Spooler"));
  EXPECT_EQ(Close(), 0);
  EXPECT_EQ(File(), ExampleRenamed("Desktop", "Spooler"));
}

// A user who starts the program and types at once loses nothing: keys that come before SDL
// passes the desktop's focus on (200 ms after the window manager gives it) still reach the
// window the desktop focused.
TEST_F(WindowManagerTest, KeysTypedAtOnceAfterTheWindowShowsAreKept) {
  ASSERT_TRUE(Start()) << "no window appeared";
  // As soon as the window manager has given it the keyboard, without waiting for SDL.
  for (int i = 0; i < 200; ++i) {
    const auto focused = Lines(Shell("xdotool getwindowfocus").text);
    if (!focused.empty() && focused[0] == main_) break;
    usleep(5 * 1000);
  }
  Xdotool("key Down Down");
  ASSERT_TRUE(WaitForActive(program_, main_, true)) << "the main window never became active";
  ASSERT_NO_FATAL_FAILURE(RenameSelectedSection("Spooler"));
  EXPECT_EQ(Close(), 0);
  EXPECT_EQ(File(), ExampleRenamed("Extensions", "Spooler"));
}

}  // namespace
