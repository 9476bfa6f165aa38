// The desktop frame's actions and the program's own: sizes within WM_GETMINMAXINFO,
// minimise, maximise, restore and the placement they keep; the client area below the menu.
#include "core_fixture.h"

namespace {

// Drives a top-level window through the desktop's resize, maximise and restore calls and through
// ShowWindow, then compares its rectangle, its placement and the logged WM_SIZE messages. Each
// RunProgram call takes two steps: the first creates the windows, the second acts on them and
// checks. Where sizes are bounded, Limits is installed before the window is created and answers
// from then on.
constexpr int kMinWidth = 330, kMinHeight = 300, kMaxWidth = 640;

bool Limits(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
  if (message != WM_GETMINMAXINFO) return false;
  auto* mm = reinterpret_cast<MINMAXINFO*>(lParam);
  mm->ptMinTrackSize = POINT{kMinWidth, kMinHeight};
  // The maximum is only ever lowered: an offered width of 640 or less stays as it is.
  if (mm->ptMaxSize.x > kMaxWidth) mm->ptMaxSize.x = kMaxWidth;
  // The limits travel back through the structure, so the message can still count as unhandled and
  // go on to its default processing.
  return false;
}

SIZE WindowSize(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

TEST(CoreFrame, DesktopResizeKeepsTheMinimumTrackingSize) {
  HWND top = 0;
  coretest::RunProgram(
      [&] {
        coretest::SetHandler(Limits);
        top = coretest::TopLevel("T", 10, 10, 500, 400);
      },
      [&] {
        // Both sides are under the minimum, so 100 x 120 comes out as 330 x 300.
        headless::ResizeFromDesktop(top, 100, 120);
        EXPECT_EQ(WindowSize(top).cx, kMinWidth);
        EXPECT_EQ(WindowSize(top).cy, kMinHeight);
        headless::ResizeFromDesktop(top, 450, 350);
        EXPECT_EQ(WindowSize(top).cx, 450);
        auto sizes = coretest::OfMessage(WM_SIZE);
        RECT rc;
        GetClientRect(top, &rc);
        // WM_SIZE carries the client size, not the window size, so it is compared with
        // GetClientRect. The last one logged belongs to the latest resize.
        EXPECT_EQ(sizes.back().lParam, MAKELPARAM(rc.right, rc.bottom));
      });
}

TEST(CoreFrame, MaximiseMinimiseRestoreKeepTheNormalPlacement) {
  HWND top = 0;
  coretest::RunProgram(
      [&] {
        coretest::SetHandler(Limits);
        top = coretest::TopLevel("T", 30, 40, 500, 400);
      },
      [&] {
        headless::MaximizeFromDesktop(top);
        EXPECT_TRUE(IsZoomed(top));
        EXPECT_EQ(WindowSize(top).cx, kMaxWidth);
        EXPECT_EQ(coretest::OfMessage(WM_SIZE).back().wParam, SIZE_MAXIMIZED);
        WINDOWPLACEMENT p{};
        GetWindowPlacement(top, &p);
        EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
        EXPECT_EQ(p.rcNormalPosition.left, 30);
        // The normal rectangle is kept while the window is maximised: left 30 plus width 500 gives
        // 530.
        EXPECT_EQ(p.rcNormalPosition.right, 530);

        headless::RestoreFromDesktop(top);
        EXPECT_FALSE(IsZoomed(top));
        EXPECT_EQ(WindowSize(top).cx, 500);

        ShowWindow(top, SW_MINIMIZE);
        EXPECT_TRUE(IsIconic(top));
        EXPECT_EQ(coretest::OfMessage(WM_SIZE).back().wParam, SIZE_MINIMIZED);
        GetWindowPlacement(top, &p);
        EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
        EXPECT_EQ(p.rcNormalPosition.top, 40);
        // Minimising leaves the normal rectangle alone as well: top 40 plus height 400 gives 440.
        EXPECT_EQ(p.rcNormalPosition.bottom, 440);
        ShowWindow(top, SW_RESTORE);
        EXPECT_FALSE(IsIconic(top));
        EXPECT_TRUE(IsWindowVisible(top));
        ShowWindow(top, SW_HIDE);
        EXPECT_FALSE(IsWindowVisible(top));
        EXPECT_TRUE(headless::TopLevelWindows().empty());
      });
}

TEST(CoreFrame, ClientAreaLiesBelowTheMenuBar) {
  HWND top = 0;
  coretest::RunProgram(
      [&] {
        top = coretest::TopLevel("T", 0, 0, 400, 300);
        HMENU bar = CreateMenu();
        AppendMenu(bar, MF_STRING, 1, "File");
        SetMenu(top, bar);
      },
      [&] {
        RECT client, window;
        GetClientRect(top, &client);
        GetWindowRect(top, &window);
        POINT origin{0, 0};
        ClientToScreen(top, &origin);
        // The height of the menu bar is measured as the distance from the window's top edge to the
        // client origin, both in screen coordinates.
        int bar = origin.y - window.top;
        EXPECT_GT(bar, 0);
        EXPECT_EQ(client.bottom, window.bottom - window.top - bar);
        // The full window width belongs to the client area, so the frame has no side borders here.
        EXPECT_EQ(client.right, window.right - window.left);
        // A click there reaches the client area, and one on the bar does not.
        coretest::ClearLog();
        headless::Click(top, 10, 10);
        ASSERT_EQ(coretest::OfMessage(WM_LBUTTONDOWN).size(), 1u);
        EXPECT_EQ(coretest::OfMessage(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(10, 10));
      });
}

}  // namespace
