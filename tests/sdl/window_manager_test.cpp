// The program on a desktop the size of a laptop's (1280 x 800), with a window manager
// (openbox) and without: its window opens where it was closed, on the screen also when the
// picture is enlarged, stays put when it is resized, and its dialogs are dialogs to the window manager, transient for their
// owner, centred on it and kept above it.
#include "tests/support/window_manager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/text.h"
#include "tests/support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

constexpr int kScreenWidth = 1280, kScreenHeight = 800;

// The visible windows of a process once there are count of them (empty after a while
// without: a guard against a hang).
std::vector<std::string> WaitForWindows(pid_t pid, size_t count, int tries = 200) {
  for (int i = 0; i < tries; ++i) {
    const auto windows =
        Lines(Shell("xdotool search --onlyvisible --pid " + std::to_string(pid)).text);
    if (windows.size() == count) return windows;
    usleep(50 * 1000);
  }
  return {};
}

// A geometry as X spells it, WxH+X+Y, for comparing and reading.
std::string Spelt(const Geometry& g) {
  return std::to_string(g.width) + "x" + std::to_string(g.height) + "+" + std::to_string(g.x) +
         "+" + std::to_string(g.y);
}

// Waits until the window's geometry stops changing (the window manager frames and places a
// new window after it is mapped) and returns it.
Geometry SettledGeometry(const std::string& window) {
  Geometry last = ClientGeometry(window);
  for (int i = 0; i < 40; ++i) {
    usleep(100 * 1000);
    const Geometry now = ClientGeometry(window);
    if (Spelt(now) == Spelt(last)) return now;
    last = now;
  }
  return last;
}

// X gives windows rising numbers: the one made last.
std::vector<std::string> ByAge(std::vector<std::string> windows) {
  std::sort(windows.begin(), windows.end(), [](const std::string& a, const std::string& b) {
    return std::stoul(a) < std::stoul(b);
  });
  return windows;
}

// How the desktop resizes a window: asked by another client, or by the user dragging the
// bottom-right corner of the window manager's frame.
enum class Resizing { kAsked, kFrameCorner };

// Resizes the window by dx, dy and waits until it has settled.
Geometry ResizeBy(const std::string& window, Resizing how, int dx, int dy) {
  const Geometry g = ClientGeometry(window);
  if (how == Resizing::kAsked) {
    Xdotool("windowsize --sync " + window + " " + std::to_string(g.width + dx) + " " +
            std::to_string(g.height + dy));
  } else {
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    int left = 0, right = 0, top = 0, bottom = 0;
    std::sscanf(Property(window, "_NET_FRAME_EXTENTS").c_str(), "%d, %d, %d, %d", &left, &right,
                &top, &bottom);
    const int x = g.x + g.width + right - 1, y = g.y + g.height + bottom - 1;
    auto at = [](int px, int py) { return std::to_string(px) + " " + std::to_string(py); };
    Xdotool("mousemove " + at(x, y) + " mousedown 1");
    usleep(100 * 1000);
    Xdotool("mousemove " + at(x + dx / 2, y + dy / 2));
    usleep(100 * 1000);
    Xdotool("mousemove " + at(x + dx, y + dy));
    usleep(100 * 1000);
    Xdotool("mouseup 1");
  }
  usleep(300 * 1000);  // the program hears of the new size and answers it
  return SettledGeometry(window);
}

class ManagedDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb_.Start(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24"))
      GTEST_SKIP() << "Xvfb cannot start here";
    setenv("DISPLAY", xvfb_.Display().c_str(), 1);
    dir_ = fs::temp_directory_path() / ("wrenfold-wm-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    fs::copy_file(WRENFOLD_SOURCE_DIR "/examples/win.ini", dir_ / "win.ini");
  }
  void TearDown() override {
    if (program_ > 0) EndChild(program_);
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  bool StartWindowManager() { return wm_.Start(dir_ / "openbox"); }

  // Starts the program on the desktop with its settings in the test's directory and returns
  // its main window (empty when none came).
  std::string Launch(const std::vector<std::string>& args, const std::string& scale = "1") {
    program_ = fork();
    if (program_ == 0) {
      RedirectToFile(STDERR_FILENO, dir_ / "errors.txt");
      setenv("WRENFOLD_BACKEND", "sdl", 1);
      setenv("WRENFOLD_SCALE", scale.c_str(), 1);
      setenv("WRENFOLD_WINDIR", dir_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
      setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
      SuppressLibraryLeaks();
      std::vector<std::string> argv{WRENFOLD_PROGRAM};
      argv.insert(argv.end(), args.begin(), args.end());
      Exec(argv);
    }
    for (int i = 0; i < 200; ++i) {
      const auto windows =
          Lines(Shell("xdotool search --onlyvisible --pid " + std::to_string(program_)).text);
      if (!windows.empty()) return ByAge(windows).front();
      usleep(50 * 1000);
    }
    return {};
  }

  // Alt+F4 to the window (the window manager's close, or the program's own without one) and
  // the program's end.
  void CloseWith(const std::string& window) {
    Xdotool("windowfocus --sync " + window);
    Xdotool("key alt+F4");
    EXPECT_EQ(WaitForExit(program_), 0) << ReadFile(dir_ / "errors.txt");
    program_ = -1;
  }

  // What the program has made and where it is, for a failure.
  std::string Diagnosis() {
    return "it has made " + Shell("xdotool search --pid " + std::to_string(program_)).text +
           "and is alive: " + std::to_string(kill(program_, 0) == 0) + "\n" +
           ReadFile(dir_ / "errors.txt");
  }

  std::string WindowState() {
    for (const std::string& line : Lines(ReadFile(dir_ / "config/wrenfold/qrvcfg.ini")))
      if (line.rfind("WindowState=", 0) == 0) return line.substr(12);
    return {};
  }

  void StoreWindowState(const std::string& value) {
    fs::create_directories(dir_ / "config/wrenfold");
    const std::string text = "[Wrenfold Options]\r\nWindowState=" + value + "\r\n";
    FILE* f = std::fopen((dir_ / "config/wrenfold/qrvcfg.ini").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  Xvfb xvfb_;
  WindowManager wm_;
  fs::path dir_;
  pid_t program_ = -1;
};

struct PlacementCase {
  const char* name;
  bool windowManager;
  const char* scale;
  const char* stored;  // WindowState before the first start; "" for none
  Resizing resizing;   // how the window is resized in each run
  int dx, dy;          // by how much, in the program's pixels, the screen holding the frame
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.name;
}

class Placement : public ManagedDesktop, public ::testing::WithParamInterface<PlacementCase> {};

// The window opens whole on the screen; a resize leaves its top-left corner where it is;
// resized, moved by the desktop and closed, it opens there again, start after start, also
// when each run resizes it.
TEST_P(Placement, WindowOpensWhereItWasClosed) {
  const PlacementCase& c = GetParam();
  if (c.windowManager && !StartWindowManager()) GTEST_SKIP() << "openbox cannot start here";
  if (*c.stored) StoreWindowState(c.stored);
  const std::string ini = (dir_ / "win.ini").string();
  const int scale = std::atoi(c.scale);

  std::string window = Launch({ini}, c.scale);
  ASSERT_FALSE(window.empty()) << "no window appeared; " << Diagnosis();
  const Geometry first = SettledGeometry(window);
  EXPECT_GE(first.x, 0);
  EXPECT_GE(first.y, 0);
  EXPECT_LE(first.x + first.width, kScreenWidth);
  EXPECT_LE(first.y + first.height, kScreenHeight);
  int storedWidth = 560;  // the program's own when nothing is stored
  if (*c.stored) std::sscanf(c.stored, "%*d %*d %d", &storedWidth);
  EXPECT_GE(first.width, storedWidth * scale);

  const int dx = c.dx * scale, dy = c.dy * scale;
  const Geometry resized = ResizeBy(window, c.resizing, dx, dy);
  EXPECT_EQ(resized.x, first.x) << "moved by the resize to " << Spelt(resized);
  EXPECT_EQ(resized.y, first.y) << "moved by the resize to " << Spelt(resized);
  EXPECT_EQ(resized.width, first.width + dx);
  EXPECT_EQ(resized.height, first.height + dy);

  Xdotool("windowmove --sync " + window + " 20 40");
  const Geometry moved = SettledGeometry(window);
  ASSERT_NE(moved.y, first.y) << "the desktop did not move the window";
  usleep(500 * 1000);  // the program hears of the move
  CloseWith(window);
  const std::string stored = WindowState();

  std::vector<Geometry> starts;
  for (int i = 0; i < 2; ++i) {
    window = Launch({ini}, c.scale);
    ASSERT_FALSE(window.empty()) << "no window appeared at start " << i + 2 << "; " << Diagnosis();
    starts.push_back(SettledGeometry(window));
    // Out and back: the run's first resize, and the window as it came.
    ResizeBy(window, c.resizing, dx, dy);
    const Geometry back = ResizeBy(window, c.resizing, -dx, -dy);
    EXPECT_EQ(Spelt(back), Spelt(starts.back())) << "start " << i + 2;
    usleep(200 * 1000);
    CloseWith(window);
    EXPECT_EQ(WindowState(), stored) << "start " << i + 2;
  }
  // An enlarged picture keeps the position in its own pixels: a desktop pixel between two of
  // them is the most a first move may lose.
  EXPECT_LE(std::abs(starts[0].x - moved.x), scale - 1);
  EXPECT_LE(std::abs(starts[0].y - moved.y), scale - 1);
  EXPECT_EQ(starts[0].width, moved.width);
  EXPECT_EQ(starts[0].height, moved.height);
  EXPECT_EQ(Spelt(starts[1]), Spelt(starts[0]));
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, Placement,
    ::testing::Values(
        PlacementCase{"NoWindowManager", false, "1", "", Resizing::kAsked, 40, 30},
        PlacementCase{"Openbox", true, "1", "", Resizing::kAsked, 40, 30},
        PlacementCase{"OpenboxFrameCorner", true, "1", "", Resizing::kFrameCorner, 40, 30},
        // Stored by a run at the desktop's own size: enlarged it would reach far past the
        // screen's right and bottom edges, and once on the screen it fills it, narrower only.
        PlacementCase{"NoWindowManagerEnlarged", false, "2", "362 280 560 330 1",
                      Resizing::kAsked, -40, 0},
        PlacementCase{"OpenboxEnlarged", true, "2", "362 280 560 330 1", Resizing::kAsked, -40,
                      0},
        PlacementCase{"OpenboxEnlargedFrameCorner", true, "2", "100 40 400 330 1",
                      Resizing::kFrameCorner, 40, 10}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) {
      return std::string(info.param.name);
    });

struct DialogCase {
  const char* name;
  const char* file;               // the command line: a file in the test's directory, or none
  size_t startWindows;            // windows once the program waits after its start
  std::vector<const char*> keys;  // xdotool keys, each to the newest window, each opening one
  bool centred;                   // else where the template puts it on its owner
};

void PrintTo(const DialogCase& c, std::ostream* os) {
  *os << c.name;
}

class Dialogs : public ManagedDesktop, public ::testing::WithParamInterface<DialogCase> {};

// A dialog is the window manager's dialog, transient for the window that owns it, with no
// maximising or resizing, centred on its owner, and it stays above the owner when the owner
// is clicked or raised.
TEST_P(Dialogs, AreTransientDialogsAboveTheirOwner) {
  const DialogCase& c = GetParam();
  if (!StartWindowManager()) GTEST_SKIP() << "openbox cannot start here";
  std::vector<std::string> args;
  if (*c.file) args.push_back((dir_ / c.file).string());
  Launch(args);
  std::vector<std::string> windows = WaitForWindows(program_, c.startWindows);
  ASSERT_EQ(windows.size(), c.startWindows)
      << "the program did not show its windows; " << Diagnosis();
  for (const char* key : c.keys) {
    // A key that comes while the program is still busy starting may be lost: it is pressed
    // again while no window has come of it.
    std::vector<std::string> more;
    for (int attempt = 0; attempt < 3 && more.empty(); ++attempt) {
      Xdotool("windowfocus --sync " + ByAge(windows).back());
      Xdotool(std::string("key ") + key);
      more = WaitForWindows(program_, windows.size() + 1, 60);
    }
    ASSERT_FALSE(more.empty()) << key << " opened no window";
    windows = more;
  }
  windows = ByAge(windows);
  const std::string dialog = windows.back(), owner = windows[windows.size() - 2];

  EXPECT_NE(Property(dialog, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"),
            std::string::npos);
  const std::string transient = Property(dialog, "WM_TRANSIENT_FOR");
  EXPECT_TRUE(SameWindow(transient.substr(transient.find('#') + 1), owner)) << transient;
  const std::string actions = Property(dialog, "_NET_WM_ALLOWED_ACTIONS");
  EXPECT_EQ(actions.find("MAXIMIZE"), std::string::npos) << actions;
  EXPECT_EQ(actions.find("RESIZE"), std::string::npos) << actions;
  // The window manager is told it may move and close the dialog, nothing else.
  EXPECT_EQ(Property(dialog, "_MOTIF_WM_HINTS").substr(0, 9), "0x3, 0x24");

  const Geometry d = SettledGeometry(dialog), o = ClientGeometry(owner);
  if (c.centred) {
    EXPECT_LE(std::abs((d.x + d.width / 2) - (o.x + o.width / 2)), 1);
    EXPECT_LE(std::abs((d.y + d.height / 2) - (o.y + o.height / 2)), 1);
  } else {
    EXPECT_GT(d.x, o.x);
    EXPECT_GT(d.y, o.y);
    EXPECT_LT(d.x, o.x + o.width / 2);
    EXPECT_LT(d.y, o.y + o.height / 2);
  }

  auto above = [&] {
    const std::vector<std::string> stack = Stacking();
    auto at = [&](const std::string& w) {
      return std::find_if(stack.begin(), stack.end(),
                          [&](const std::string& s) { return SameWindow(s, w); });
    };
    return at(dialog) != stack.end() && at(owner) != stack.end() && at(dialog) > at(owner);
  };
  EXPECT_TRUE(above());
  Xdotool("mousemove --window " + owner + " 5 " + std::to_string(o.height - 5) + " click 1");
  usleep(300 * 1000);
  EXPECT_TRUE(above()) << "behind its owner after a click on the owner";
  Xdotool("windowactivate " + owner);
  usleep(300 * 1000);
  EXPECT_TRUE(above()) << "behind its owner after the owner was raised";

  Xdotool("windowfocus --sync " + dialog);
  Xdotool("key Escape");
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    const auto shown =
        Lines(Shell("xdotool search --onlyvisible --pid " + std::to_string(program_)).text);
    gone = std::find(shown.begin(), shown.end(), dialog) == shown.end();
    if (!gone) usleep(50 * 1000);
  }
  EXPECT_TRUE(gone) << "Esc did not close the dialog";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Dialogs,
    ::testing::Values(DialogCase{"OpenDialog", "", 2, {}, false},
                      DialogCase{"MessageBox", "missing.ini", 2, {}, true},
                      DialogCase{"Options", "win.ini", 1, {"ctrl+c"}, true},
                      DialogCase{"Find", "win.ini", 1, {"ctrl+f"}, true},
                      // The help viewer's search, owned by the viewer (Alt+П).
                      DialogCase{"HelpSearch", "win.ini", 1, {"F1", "alt+g"}, true}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

}  // namespace
