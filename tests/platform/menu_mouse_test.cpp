// The menu driven with the mouse: opening from the bar, moving, choosing, closing.
#include "menu_fixture.h"

namespace {

using menutest::Clear;
using menutest::Commands;
using menutest::Of;
using menutest::OpenPopups;
using menutest::PopupPositions;
using menutest::St;

// The bar lies above the client area: negative client y.
int BarY() {
  return -menutest::BarHeight(St().main) / 2;
}

// Moves along the bar from the left until the given popup opens; returns its x.
int MoveToBarItem(int position) {
  for (int x = 2; x < 500; x += 4) {
    headless::MouseMove(St().main, x, BarY());
    std::vector<int> opened = PopupPositions();
    if (!opened.empty() && opened.back() == position) return x;
  }
  ADD_FAILURE() << "no bar item " << position;
  return -1;
}

TEST(MenuMouse, ClickOpensMoveSwitchesClickChooses) {
  menutest::Run([] {
    St().editorOpen = true;
    headless::Click(St().main, 4, BarY());
    EXPECT_EQ(Of(WM_INITMENU).size(), 1u);
    EXPECT_EQ(PopupPositions(), std::vector<int>{0});
    ASSERT_EQ(OpenPopups().size(), 1u);
    EXPECT_EQ(menutest::LastSelected(), GetSubMenu(GetMenu(St().main), 0));

    // With a popup open, moving over the bar opens the popup under the mouse.
    MoveToBarItem(1);
    ASSERT_EQ(OpenPopups().size(), 1u);
    HWND edit = OpenPopups()[0];
    int y = menutest::MoveToItem(edit, 44);
    EXPECT_TRUE(LOWORD(Of(WM_MENUSELECT).back().lParam) & MF_MOUSESELECT);
    Clear();
    headless::Click(edit, 10, y);
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_EQ(Commands(), std::vector<WORD>{44});
    EXPECT_EQ(Of(WM_COMMAND)[0].lParam, 0);
    EXPECT_EQ(St().sinkClicks, 0);
  });
}

TEST(MenuMouse, HoveringOverTheBarOpensNothing) {
  menutest::Run([] {
    for (int x = 2; x < 300; x += 8) headless::MouseMove(St().main, x, BarY());
    EXPECT_TRUE(Of(WM_INITMENU).empty());
    EXPECT_TRUE(OpenPopups().empty());
  });
}

TEST(MenuMouse, ClickOutsideClosesWithoutCommand) {
  menutest::Run([] {
    headless::Click(St().main, 4, BarY());
    ASSERT_EQ(OpenPopups().size(), 1u);
    HWND file = OpenPopups()[0];
    int y = menutest::MoveToItem(file, 39);  // grey: highlighted, but a click does nothing
    headless::Click(file, 10, y);
    EXPECT_EQ(OpenPopups().size(), 1u);
    EXPECT_TRUE(Commands().empty());
    // A click in the client area closes the menu and reaches nothing.
    headless::Click(St().main, 300, 200);
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(St().sinkClicks, 0);
    EXPECT_EQ(LOWORD(Of(WM_MENUSELECT).back().lParam), 0xFFFF);
    // The next click is the window's again.
    headless::Click(St().main, 300, 200);
    EXPECT_EQ(St().sinkClicks, 1);
  });
}

TEST(MenuMouse, ClickOnTheOpenTitleClosesIt) {
  menutest::Run([] {
    headless::Click(St().main, 4, BarY());
    ASSERT_EQ(OpenPopups().size(), 1u);
    headless::Click(St().main, 4, BarY());
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_EQ(LOWORD(Of(WM_MENUSELECT).back().lParam), 0xFFFF);
  });
}

}  // namespace
