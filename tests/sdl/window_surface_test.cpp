// What the desktop shows of a window drawn straight on its window surface: the probe's picture
// when it first shows, again after the desktop resized it (a new surface), and after the window
// was hidden and shown again. Read back from the X server pixel by pixel.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/text.h"
#include "tests/support/xvfb.h"

// Last: Xlib's macros (None, Bool) would spoil the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// The probe paints a dark blue band from (10,50) to 10 pixels short of the right edge, 40 high,
// on the button face.
constexpr unsigned long kBand = 0x0000A0;
constexpr unsigned long kFace = 0xC0C0C0;

// Reads single pixels of a window through the Xlib the SDL back-end uses as well.
class ScreenReader {
 public:
  ScreenReader() {
    xlib_ = dlopen("libX11.so.6", RTLD_NOW);
    if (!xlib_) return;
    open_ = reinterpret_cast<Display* (*)(const char*)>(dlsym(xlib_, "XOpenDisplay"));
    close_ = reinterpret_cast<int (*)(Display*)>(dlsym(xlib_, "XCloseDisplay"));
    image_ = reinterpret_cast<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned,
                                          unsigned long, int)>(dlsym(xlib_, "XGetImage"));
    if (open_ && close_ && image_) display_ = open_(nullptr);
  }
  ~ScreenReader() {
    if (display_) close_(display_);
    if (xlib_) dlclose(xlib_);
  }
  bool Ready() const { return display_ != nullptr; }

  // 0xRRGGBB, or ~0 when the pixel cannot be read.
  unsigned long Pixel(const std::string& window, int x, int y) {
    XImage* image = image_(display_, std::strtoul(window.c_str(), nullptr, 10), x, y, 1, 1,
                           AllPlanes, ZPixmap);
    if (!image) return ~0UL;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

 private:
  void* xlib_ = nullptr;
  Display* (*open_)(const char*) = nullptr;
  int (*close_)(Display*) = nullptr;
  XImage* (*image_)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long,
                    int) = nullptr;
  Display* display_ = nullptr;
};

class WindowSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("wrenfold-surface-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    if (!xvfb_.Start("1024x768x24")) GTEST_SKIP() << "Xvfb cannot start here";
    setenv("DISPLAY", xvfb_.Display().c_str(), 1);
  }

  void TearDown() override {
    if (probe_ > 0) EndChild(probe_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string StartProbe() {
    probe_ = fork();
    if (probe_ == 0) {
      RedirectToFile(STDERR_FILENO, dir_ / "errors.txt");
      setenv("WRENFOLD_BACKEND", "sdl", 1);
      setenv("WRENFOLD_SCALE", "1", 1);
      SuppressLibraryLeaks();
      Exec({SDL_PROBE, log().string()});
    }
    return WaitForProbeWindow();
  }

  // The band's corners and the face just outside it, for a client area this wide: waited for
  // (a guard against a hang, not a measurement), as the desktop shows a new picture when the
  // program has drawn it.
  void ExpectPicture(ScreenReader& screen, const std::string& window, int width,
                     const char* when) {
    SCOPED_TRACE(when);
    const struct {
      int x, y;
      unsigned long colour;
    } points[] = {{11, 51, kBand},        {width - 11, 51, kBand}, {width - 12, 88, kBand},
                  {width - 9, 70, kFace}, {15, 95, kFace},         {9, 70, kFace}};
    std::vector<unsigned long> seen;
    for (int round = 0; round < 400; ++round) {
      seen.clear();
      bool all = true;
      for (const auto& p : points) {
        seen.push_back(screen.Pixel(window, p.x, p.y));
        all = all && seen.back() == p.colour;
      }
      if (all) break;
      timespec pause{0, 25'000'000};
      nanosleep(&pause, nullptr);
    }
    for (size_t i = 0; i < seen.size(); ++i)
      EXPECT_EQ(seen[i], points[i].colour) << "at " << points[i].x << "," << points[i].y;
  }

  fs::path log() const { return dir_ / "probe.log"; }

  fs::path dir_;
  Xvfb xvfb_;
  pid_t probe_ = -1;
};

TEST_F(WindowSurfaceTest, PictureShowsFirstAfterResizeAndWhenShownAgain) {
  const std::string window = StartProbe();
  ASSERT_FALSE(window.empty()) << "no window appeared";
  ScreenReader screen;
  ASSERT_TRUE(screen.Ready()) << "cannot read the X server's pixels";
  // The probe has no menu bar: the desktop window is its client area.
  ASSERT_TRUE(WaitForLog(log(), "size 400 250"));
  ExpectPicture(screen, window, 400, "first shown");

  // Wider and narrower: the desktop gives the window a new surface each time.
  Xdotool("windowsize --sync " + window + " 600 300");
  ASSERT_TRUE(WaitForLog(log(), "size 600 300"));
  ExpectPicture(screen, window, 600, "made wider");
  Xdotool("windowsize --sync " + window + " 300 200");
  ASSERT_TRUE(WaitForLog(log(), "size 300 200"));
  ExpectPicture(screen, window, 300, "made narrower");

  Xdotool("windowunmap --sync " + window);
  Xdotool("windowmap --sync " + window);
  ExpectPicture(screen, window, 300, "shown again");

  Xdotool("windowfocus --sync " + window);
  Xdotool("key alt+F4");
  EXPECT_EQ(WaitForExit(probe_), 0);
  probe_ = -1;
}

}  // namespace
