// Painting: WM_SETREDRAW holds painting back, children stay above their parent, and the
// class redraw styles decide how much of a resized window repaints.
#include <map>

#include "core_fixture.h"
#include "test_window.h"

namespace {

// Counts paints, reads pixels back and looks at update rectangles to check when and where windows
// repaint. Painter handles WM_PAINT for the windows of these tests: it notes the update rectangle
// in g_lastPaint and fills the windows that have a colour in g_fill. The tests take a paint count
// first, then change or invalidate something, let headless::Idle deliver the pending paints and
// compare.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
std::map<HWND, COLORREF> g_fill;
// Holds the rectangle of the latest paint only; each new WM_PAINT overwrites it.
std::map<HWND, RECT> g_lastPaint;

// Windows in g_fill paint their whole update area in their colour.
bool Painter(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
  if (message != WM_PAINT) return false;
  PAINTSTRUCT ps;
  // BeginPaint runs even for a window without a colour, because it validates the update region;
  // otherwise WM_PAINT would keep coming.
  HDC dc = BeginPaint(hwnd, &ps);
  g_lastPaint[hwnd] = ps.rcPaint;
  auto it = g_fill.find(hwnd);
  if (it != g_fill.end()) {
    HBRUSH brush = CreateSolidBrush(it->second);
    RECT r;
    // The fill covers the whole client area, but the paint DC clips it to the update region, so
    // only the invalid part changes.
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  EndPaint(hwnd, &ps);
  *result = 0;
  return true;
}

TEST(CorePaint, SetRedrawHoldsPaintingBackUntilSwitchedOn) {
  HWND top = 0, child = 0;
  coretest::RunProgram(
      [&] {
        coretest::SetHandler(Painter);
        top = coretest::TopLevel("T");
        child = coretest::ChildOf(top, 1, 10, 10, 80, 40);
      },
      [&] {
        // The windows have already painted on being shown, so everything below is measured against
        // these counts.
        int topPaints = headless::PaintCount(top);
        int childPaints = headless::PaintCount(child);
        EXPECT_GE(topPaints, 1);
        SendMessage(top, WM_SETREDRAW, FALSE, 0);
        for (int i = 0; i < 5; ++i) {
          // Five separate strips, 0 to 5, 10 to 15 and so on up to 40 to 45. Their bounding box is
          // what the held-back paint must report later, hence left 0 and right 45.
          RECT r{i * 10, 0, i * 10 + 5, 5};
          InvalidateRect(top, &r, TRUE);
          InvalidateRect(child, nullptr, TRUE);
          headless::Idle();
        }
        // UpdateWindow normally paints at once without waiting for idle time, so it must be held
        // back too.
        UpdateWindow(top);
        headless::Idle();
        EXPECT_EQ(headless::PaintCount(top), topPaints);
        EXPECT_EQ(headless::PaintCount(child), childPaints);

        SendMessage(top, WM_SETREDRAW, TRUE, 0);
        headless::Idle();
        // What was held back paints once, not once per invalidation.
        EXPECT_EQ(headless::PaintCount(top), topPaints + 1);
        EXPECT_EQ(headless::PaintCount(child), childPaints + 1);
        RECT held = g_lastPaint[top];
        EXPECT_EQ(held.left, 0);
        EXPECT_EQ(held.right, 45);
        // A second idle round shows that the one paint left nothing invalid behind.
        headless::Idle();
        EXPECT_EQ(headless::PaintCount(top), topPaints + 1);
      });
}

struct StackCase {
  DWORD parentStyle;
  bool childRepaints;
};

class CoreChildrenAbove : public ::testing::TestWithParam<StackCase> {};

TEST_P(CoreChildrenAbove, ChildStaysOnTopOfItsRepaintedParent) {
  StackCase c = GetParam();
  HWND top = 0, child = 0;
  coretest::RunProgram(
      [&] {
        coretest::SetHandler(Painter);
        // Created directly so that the style under test can be added to the usual ones.
        top = CreateWindow(coretest::kRecordClass, "T",
                           WS_OVERLAPPEDWINDOW | WS_VISIBLE | c.parentStyle, 40, 40, 300, 200, 0, 0,
                           coretest::Instance(), nullptr);
        child = coretest::ChildOf(top, 1, 20, 20, 60, 30);
        // The map is keyed by handle, so the colours can only be entered once both windows exist.
        g_fill[top] = kRed;
        g_fill[child] = kBlue;
      },
      [&] {
        EXPECT_EQ(testwin::PixelAt(child, 5, 5), kBlue);
        EXPECT_EQ(testwin::PixelAt(top, 5, 5), kRed);
        int before = headless::PaintCount(child);
        InvalidateRect(top, nullptr, TRUE);
        headless::Idle();
        EXPECT_EQ(testwin::PixelAt(child, 5, 5), kBlue);
        // Without WS_CLIPCHILDREN the parent's red fill runs over the child, which must paint
        // again to stay blue. With the style the child's area is cut out of the parent's fill and
        // no repaint is needed.
        EXPECT_EQ(headless::PaintCount(child) > before, c.childRepaints);
      });
}

INSTANTIATE_TEST_SUITE_P(Styles, CoreChildrenAbove,
                         ::testing::Values(StackCase{0, true}, StackCase{WS_CLIPCHILDREN, false}));

struct ResizeCase {
  const char* cls;
  bool whole;  // CS_HREDRAW | CS_VREDRAW repaint everything; others only what is new
};

class CoreResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(CoreResize, ClassRedrawStylesDecideWhatRepaints) {
  ResizeCase c = GetParam();
  HWND top = 0, child = 0;
  coretest::RunProgram(
      [&] {
        coretest::SetHandler(Painter);
        top = coretest::TopLevel("T");
        child = coretest::ChildOf(top, 1, 0, 0, 100, 50, 0, c.cls);
      },
      [&] {
        int before = headless::PaintCount(child);
        MoveWindow(child, 0, 0, 140, 50, TRUE);
        headless::Idle();
        EXPECT_EQ(headless::PaintCount(child), before + 1);
        RECT r = g_lastPaint[child];
        // The child grows from 100 to 140 wide. With the redraw styles the update starts at 0;
        // without them only the new strip from 100 to 140 is invalid.
        EXPECT_EQ(r.left, c.whole ? 0 : 100);
        EXPECT_EQ(r.right, 140);
        auto sizes = coretest::OfMessage(WM_SIZE);
        EXPECT_EQ(sizes.back().hwnd, child);
        EXPECT_EQ(sizes.back().lParam, MAKELPARAM(140, 50));
      });
}

INSTANTIATE_TEST_SUITE_P(Classes, CoreResize,
                         ::testing::Values(ResizeCase{coretest::kRecordClass, true},
                                           ResizeCase{coretest::kDoubleClickClass, false}));

}  // namespace
