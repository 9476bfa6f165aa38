// The desktop back-end enlarging the whole picture (WRENFOLD_SCALE=2) in a private X server:
// the window and its smallest size are twice the layer's, clicks at desktop coordinates land on the
// control drawn there, and a resize of the desktop window reaches the program halved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "tests/support/process.h"
#include "tests/support/text.h"
#include "tests/support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

class ScaledDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("wrenfold-scale-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    if (!xvfb_.Start("1600x1200x24")) GTEST_SKIP() << "Xvfb cannot start here";
    setenv("DISPLAY", xvfb_.Display().c_str(), 1);
  }

  void TearDown() override {
    if (probe_ > 0) EndChild(probe_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Starts the probe with this WRENFOLD_SCALE and returns its window (empty when none came).
  std::string StartProbe(const std::string& scale) {
    probe_ = fork();
    if (probe_ == 0) {
      RedirectToFile(STDERR_FILENO, dir_ / "errors.txt");
      setenv("WRENFOLD_BACKEND", "sdl", 1);
      setenv("WRENFOLD_SCALE", scale.c_str(), 1);
      SuppressLibraryLeaks();
      Exec({SDL_PROBE, log().string()});
    }
    return WaitForProbeWindow();
  }

  // The desktop window's size in desktop pixels.
  std::pair<int, int> DesktopSize(const std::string& window) {
    const Geometry g = WindowGeometry(window);
    return {g.width, g.height};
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
  Xvfb xvfb_;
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
  if (Shell("command -v xprop >/dev/null").status == 0) {
    const std::string hints = Shell("xprop -id " + window + " WM_NORMAL_HINTS").text;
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
  // Without a window manager an X error may be noted on the way out; it is no part of this.
  std::vector<std::string> said;
  for (const std::string& line : Lines(ReadFile(dir_ / "errors.txt")))
    if (line.find("X error") == std::string::npos) said.push_back(line);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("WRENFOLD_SCALE"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("\"1.5\""), std::string::npos) << said[0];
}

}  // namespace
