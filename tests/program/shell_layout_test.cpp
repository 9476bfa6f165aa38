// The button bar along each edge of the main window, or hidden, with the panel taking the
// rest of the client area; and the limits the main window puts on its size.
#include "panel/panel.h"
#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

struct LayoutCase {
  const char* name;
  const char* btnBar;  // the options file's BtnBar value
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// The rectangles the bar and the panel must have for a client area of r x b.
void ExpectLayout(const std::string& btnBar) {
  RECT client;
  GetClientRect(MainWin(), &client);
  int r = client.right;
  int b = client.bottom;
  int bw = ButtonSize.cx;
  int bh = ButtonSize.cy;
  RECT bar = ChildRect(ButtonBarWindow);
  RECT panel = ChildRect(Panel());
  RECT wantBar{}, wantPanel{};
  char shown = btnBar[0];
  char position = btnBar[4];
  if (shown == '0') {
    EXPECT_FALSE(IsWindowVisible(ButtonBarWindow));
    wantPanel = {0, 0, r, b};
    wantBar = bar;
  } else {
    EXPECT_TRUE(IsWindowVisible(ButtonBarWindow));
    switch (position) {
      case '1':
        wantBar = {0, 0, r, bh + 2};
        wantPanel = {0, bh + 2, r, b};
        break;
      case '2':
        wantBar = {0, 0, bw + 2, b};
        wantPanel = {bw + 2, 0, r, b};
        break;
      case '3':
        wantBar = {r - bw - 2, 0, r, b};
        wantPanel = {0, 0, r - bw - 2, b};
        break;
      case '4':
        wantBar = {0, b - bh - 2, r, b};
        wantPanel = {0, 0, r, b - bh - 2};
        break;
    }
  }
  EXPECT_TRUE(Same(bar, wantBar)) << Show(bar) << " instead of " << Show(wantBar);
  EXPECT_TRUE(Same(panel, wantPanel)) << Show(panel) << " instead of " << Show(wantPanel);
}

class BarLayout : public ProgramTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BarLayout, BarOnItsEdgeAndThePanelBeside) {
  const LayoutCase& c = GetParam();
  std::string path = WriteFile("test.ini", "[a]\r\nkey=value\r\n[b]\r\n");
  WriteOptions(std::string("[Wrenfold Options]\r\nBtnBar=") + c.btnBar + "\r\n");
  Run({path}, [&] {
    ExpectLayout(c.btnBar);
    headless::SavePng(MainWin(),
                      std::string(WRENFOLD_BINARY_DIR) + "/screenshots/layout_" + c.name + ".png");
    // The same rule after the desktop resizes the window.
    headless::ResizeFromDesktop(MainWin(), 700, 480);
    ExpectLayout(c.btnBar);
    // Both lists stay inside the panel.
    RECT panel;
    GetClientRect(Panel(), &panel);
    for (HWND list : {SectionsList(), DefinitionsList()}) {
      RECT r = ChildRect(list);
      EXPECT_LE(r.right, panel.right);
      EXPECT_LE(r.bottom, panel.bottom);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Edges, BarLayout,
    ::testing::Values(LayoutCase{"Top", "1 3 1"}, LayoutCase{"Left", "1 3 2"},
                      LayoutCase{"Right", "1 3 3"}, LayoutCase{"Bottom", "1 3 4"},
                      LayoutCase{"Hidden", "0 3 1"}, LayoutCase{"HiddenLeft", "0 2 2"},
                      LayoutCase{"PicturesLeft", "1 2 2"}, LayoutCase{"TextsRight", "1 1 3"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Pictures alone keep the 42 x 42 buttons; with texts the buttons take the fitted size.
TEST_F(BarLayout, PictureButtonsAreNotFitted) {
  std::string path = WriteFile("test.ini", "[a]\r\n");
  WriteOptions("[Wrenfold Options]\r\nBtnBar=1 2 1\r\n");
  Run({path}, [&] {
    EXPECT_EQ(ButtonSize.cx, 42);
    EXPECT_EQ(ButtonSize.cy, 42);
    LRESULT size = SendMessage(ButtonBarWindow, 1028, 0, 0);  // the bar's own button size
    EXPECT_EQ(LOWORD(size), 42);
    EXPECT_EQ(HIWORD(size), 42);
  });
}

// A position outside 1 to 4 with the bar shown leaves both windows where they were made.
TEST_F(BarLayout, UnknownPositionMovesNothing) {
  std::string path = WriteFile("test.ini", "[a]\r\n");
  WriteOptions("[Wrenfold Options]\r\nBtnBar=1 3 5\r\n");
  Run({path}, [&] {
    RECT bar = ChildRect(ButtonBarWindow);
    RECT panel = ChildRect(Panel());
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.top, 0);
    EXPECT_EQ(panel.left, 0);
    EXPECT_EQ(panel.top, 0);
    headless::ResizeFromDesktop(MainWin(), 700, 480);
    EXPECT_TRUE(Same(ChildRect(ButtonBarWindow), bar));
    EXPECT_TRUE(Same(ChildRect(Panel()), panel));
  });
}

using MainWindowSize = ProgramTest;

TEST_F(MainWindowSize, MinimumAndMaximumFromTheWindow) {
  std::string path = WriteFile("test.ini", "[a]\r\n");
  Run({path}, [&] {
    MINMAXINFO info{};
    info.ptMaxSize = {2000, 2000};
    info.ptMaxTrackSize = {3000, 3000};
    info.ptMinTrackSize = {1, 1};
    SendMessage(MainWin(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 2 * GetSystemMetrics(SM_CXFRAME) + 320);
    EXPECT_EQ(info.ptMinTrackSize.y, 330);
    EXPECT_EQ(info.ptMaxSize.x, 640);
    EXPECT_EQ(info.ptMaxSize.y, 960);
    EXPECT_EQ(info.ptMaxTrackSize.x, 3000);  // left as it came

    info.ptMaxSize = {500, 400};  // smaller ones stay
    SendMessage(MainWin(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxSize.x, 500);
    EXPECT_EQ(info.ptMaxSize.y, 400);

    // What the desktop gets: no smaller than the minimum, maximised at most 640 wide.
    headless::ResizeFromDesktop(MainWin(), 100, 100);
    RECT r;
    GetWindowRect(MainWin(), &r);
    EXPECT_EQ(r.right - r.left, 2 * GetSystemMetrics(SM_CXFRAME) + 320);
    EXPECT_EQ(r.bottom - r.top, 330);
    headless::MaximizeFromDesktop(MainWin());
    GetWindowRect(MainWin(), &r);
    EXPECT_EQ(r.right - r.left, 640);
  });
}

}  // namespace
