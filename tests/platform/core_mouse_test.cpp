// Mouse messages: double clicks only for CS_DBLCLKS classes, disabled windows and capture.
#include "core_fixture.h"

namespace {

// Sends clicks and wheel turns to nested and neighbouring windows and checks which window gets
// each message and with what coordinates. Buttons and Wheels boil the log down to short sequences
// that can be compared whole. Buttons picks by numeric range, which takes in the press, release
// and double click of both the left and the right button. Each sequence check clears the log just
// before the input, so that it sees that input alone.
std::vector<UINT> Buttons() {
  std::vector<UINT> r;
  for (const auto& s : coretest::Log())
    if (s.message >= WM_LBUTTONDOWN && s.message <= WM_RBUTTONDBLCLK) r.push_back(s.message);
  return r;
}

// One pair of presses on a child of the given class, and the button messages expected from it.
struct ClickCase {
  const char* cls;
  int secondX;      // where the second press lands (the first is at 10)
  bool separately;  // two Click calls rather than a DoubleClick
  std::vector<UINT> want;
};

class CoreDoubleClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(CoreDoubleClick, PairsOfPresses) {
  const ClickCase& c = GetParam();
  HWND child = 0;
  coretest::RunProgram(
      [&] {
        HWND top = coretest::TopLevel("T");
        child = coretest::ChildOf(top, 1, 10, 10, 200, 100, 0, c.cls);
      },
      [&] {
        coretest::ClearLog();
        // Three ways to make the pair: two complete Click calls, one DoubleClick at the same spot,
        // or a click followed by a separate press and release at secondX.
        if (c.separately) {
          headless::Click(child, 10, 10);
          headless::Click(child, c.secondX, 10);
        } else if (c.secondX == 10) {
          headless::DoubleClick(child, 10, 10);
        } else {
          headless::Click(child, 10, 10);
          headless::MouseDown(child, c.secondX, 10);
          headless::MouseUp(child, c.secondX, 10);
        }
        EXPECT_EQ(Buttons(), c.want);
      });
}

constexpr UINT D = WM_LBUTTONDOWN, U = WM_LBUTTONUP, DD = WM_LBUTTONDBLCLK;
// Only the first case yields a double click. The others each lack one condition: the class style,
// the pairing of the presses, or the distance, where 40 is 30 pixels away from 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoreDoubleClick,
    ::testing::Values(ClickCase{coretest::kDoubleClickClass, 10, false, {D, U, DD, U}},
                      ClickCase{coretest::kRecordClass, 10, false, {D, U, D, U}},
                      ClickCase{coretest::kDoubleClickClass, 10, true, {D, U, D, U}},
                      ClickCase{coretest::kDoubleClickClass, 40, false, {D, U, D, U}}));

TEST(CoreMouse, ThirdPressAfterADoubleClickStartsAgain) {
  HWND child = 0;
  coretest::RunProgram(
      [&] {
        child = coretest::ChildOf(coretest::TopLevel("T"), 1, 0, 0, 100, 100, 0,
                                  coretest::kDoubleClickClass);
      },
      [&] {
        coretest::ClearLog();
        headless::DoubleClick(child, 5, 5);
        // The double click has used up the two earlier presses, so this one is logged as a plain
        // WM_LBUTTONDOWN and not as a second WM_LBUTTONDBLCLK.
        headless::MouseDown(child, 5, 5);
        headless::MouseUp(child, 5, 5);
        EXPECT_EQ(Buttons(), (std::vector<UINT>{D, U, DD, U, D, U}));
        auto downs = coretest::OfMessage(WM_LBUTTONDOWN);
        EXPECT_EQ(downs[0].lParam, MAKELPARAM(5, 5));
        // The button state in wParam already includes the button that is going down.
        EXPECT_TRUE(downs[0].wParam & MK_LBUTTON);
      });
}

TEST(CoreMouse, DisabledChildLeavesTheClickToItsParentAndCaptureTakesAll) {
  HWND top = 0, child = 0, other = 0;
  coretest::RunProgram(
      [&] {
        top = coretest::TopLevel("T");
        child = coretest::ChildOf(top, 1, 20, 20, 50, 50);
        other = coretest::ChildOf(top, 2, 100, 20, 50, 50);
      },
      [&] {
        EnableWindow(child, FALSE);
        coretest::ClearLog();
        headless::Click(child, 5, 5);
        auto downs = coretest::OfMessage(WM_LBUTTONDOWN);
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].hwnd, top);
        // The parent gets the point in its own client coordinates: the child lies at 20, 20 and
        // the click at 5, 5 inside it, which gives 25, 25.
        EXPECT_EQ(downs[0].lParam, MAKELPARAM(25, 25));

        EnableWindow(child, TRUE);
        // From here the child receives the mouse even when the pointer is over its sibling.
        SetCapture(child);
        coretest::ClearLog();
        headless::Click(other, 5, 5);
        downs = coretest::OfMessage(WM_LBUTTONDOWN);
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].hwnd, child);
        // Coordinates are relative to the capturing window and may lie outside it. The click is at
        // 100 + 5 in the parent and the child starts at 20, so x is 85, beyond its width of 50;
        // both tops are 20, so y stays 5.
        EXPECT_EQ(downs[0].lParam, MAKELPARAM(85, 5));
        ReleaseCapture();
        // WindowFromPoint takes screen coordinates, hence the conversion from the client area of
        // other.
        EXPECT_EQ(WindowFromPoint([&] {
                    POINT p{5, 5};
                    ClientToScreen(other, &p);
                    return p;
                  }()),
                  other);
      });
}

}  // namespace

namespace {

std::vector<std::pair<HWND, UINT>> Wheels() { return coretest::Only({WM_MOUSEWHEEL}); }

// The wheel goes to the window under the pointer, whoever has the focus or the capture, and
// climbs to the parents through DefWindowProc until a window takes it.
TEST(CoreMouse, TheWheelGoesUnderThePointerAndClimbsToTheParents) {
  HWND top = 0, outer = 0, inner = 0, other = 0;
  coretest::RunProgram(
      [&] {
        top = coretest::TopLevel("T");
        outer = coretest::ChildOf(top, 1, 20, 20, 120, 120);
        inner = coretest::ChildOf(outer, 2, 10, 10, 50, 50);
        other = coretest::ChildOf(top, 3, 160, 20, 50, 50);
      },
      [&] {
        // Focus and capture are both put on a window beside the pointer, so a wheel message sent
        // after either of them would show up in the log under other.
        SetFocus(other);
        SetCapture(other);
        coretest::ClearLog();
        headless::Wheel(inner, 5, 6, -WHEEL_DELTA);
        using P = std::pair<HWND, UINT>;
        EXPECT_EQ(Wheels(), (std::vector<P>{{inner, WM_MOUSEWHEEL}, {outer, WM_MOUSEWHEEL},
                                            {top, WM_MOUSEWHEEL}}));
        POINT screen{5, 6};
        // Unlike the button messages, the wheel carries screen coordinates, so the same lParam is
        // right for each window on the way up.
        ClientToScreen(inner, &screen);
        for (const coretest::Seen& s : coretest::OfMessage(WM_MOUSEWHEEL)) {
          EXPECT_EQ(static_cast<short>(s.wParam), -WHEEL_DELTA);
          EXPECT_EQ(s.lParam, MAKELPARAM(screen.x, screen.y)) << "the pointer, on the screen";
        }
        ReleaseCapture();

        // A window that takes the wheel keeps it from its parents.
        coretest::SetHandler([&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
          // Returning true here ends the climb at outer. The inner window still gets the message
          // first, because the handler declines it there.
          if (hwnd != outer || message != WM_MOUSEWHEEL) return false;
          *result = 0;
          return true;
        });
        coretest::ClearLog();
        // Two notches arrive as one message with twice the delta, not as two messages.
        headless::Wheel(inner, 5, 6, 2 * WHEEL_DELTA);
        EXPECT_EQ(Wheels(), (std::vector<P>{{inner, WM_MOUSEWHEEL}, {outer, WM_MOUSEWHEEL}}));
        EXPECT_EQ(static_cast<short>(coretest::OfMessage(WM_MOUSEWHEEL)[0].wParam),
                  2 * WHEEL_DELTA);
        // With the handler gone nothing takes the wheel, so an empty log below can only come from
        // the disabled window.
        coretest::SetHandler(nullptr);

        // A disabled window (the owner of a modal one) takes no wheel.
        EnableWindow(top, FALSE);
        coretest::ClearLog();
        headless::Wheel(inner, 5, 6, -WHEEL_DELTA);
        EXPECT_TRUE(Wheels().empty());
        EnableWindow(top, TRUE);
      });
}

}  // namespace
