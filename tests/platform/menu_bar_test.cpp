// The bar across a narrow window, and popups inside popups.
#include "menu_fixture.h"

namespace {

using menutest::Commands;
using menutest::Of;
using menutest::OpenPopups;
using menutest::PopupPositions;
using menutest::St;

int PopupTop() {
  RECT r{};
  GetWindowRect(OpenPopups().at(0), &r);
  return r.top;
}

TEST(MenuBar, WrapsIntoMoreRowsWhenNarrow) {
  menutest::Run([] {
    const int oneRow = menutest::BarHeight(St().main);
    ASSERT_GT(oneRow, 0);
    RECT before{};
    GetWindowRect(St().main, &before);
    headless::ResizeFromDesktop(St().main, 150, before.bottom - before.top);
    const int wrapped = menutest::BarHeight(St().main);
    EXPECT_GE(wrapped, 2 * oneRow - 1);  // rows share the one line under the bar
    RECT client{}, window{};
    GetClientRect(St().main, &client);
    GetWindowRect(St().main, &window);
    EXPECT_EQ(client.bottom, window.bottom - window.top - wrapped);  // the client area shrank

    // The first item's popup hangs below the first row, the last item's below the bar.
    headless::Key('A', headless::ALT_HELD);
    int first = PopupTop();
    headless::Key(VK_ESCAPE);
    headless::Key(VK_ESCAPE);
    headless::Key('C', headless::ALT_HELD);
    int last = PopupTop();
    EXPECT_EQ(first, window.top + oneRow - 1);
    EXPECT_EQ(last, window.top + wrapped - 1);
    headless::Key(VK_ESCAPE);
    headless::Key(VK_ESCAPE);

    // A click on the lowest row opens one of the later items.
    St().events.clear();
    headless::Click(St().main, 4, -2);
    ASSERT_EQ(PopupPositions().size(), 1u);
    EXPECT_GT(PopupPositions()[0], 0);
  });
}

// One popup holding another: "&Menu" has First (1), "&Nested" (Second 2, Third 3) and
// Fourth (4).
const MenuItemTemplate kNestedItems[] = {
    {MF_POPUP, 0, "&Menu"},          {MF_STRING, 1, "&First"}, {MF_POPUP, 0, "&Nested"},
    {MF_STRING, 2, "&Second"},      {MF_END, 3, "&Third"},    {MF_END, 4, "F&ourth"},
    {MF_POPUP | MF_END, 0, "&Two"}, {MF_END, 5, "&Fifth"},
};
const MenuTemplate kNested{8, kNestedItems};

HMENU UseNestedMenu() {
  HMENU old = GetMenu(St().main);
  HMENU menu = LoadMenuIndirect(&kNested);
  SetMenu(St().main, menu);
  DestroyMenu(old);
  return menu;
}

TEST(MenuNested, RightOpensLeftClosesEnterChooses) {
  menutest::Run([] {
    HMENU menu = UseNestedMenu();
    HMENU one = GetSubMenu(menu, 0);
    HMENU nested = GetSubMenu(one, 1);
    headless::Key('M', headless::ALT_HELD);
    EXPECT_EQ(menutest::LastSelected(), 1);
    headless::Key(VK_DOWN);
    EXPECT_EQ(menutest::LastSelected(), nested);  // a popup item reports its handle
    EXPECT_TRUE(LOWORD(Of(WM_MENUSELECT).back().lParam) & MF_POPUP);
    EXPECT_EQ(HIWORD(Of(WM_MENUSELECT).back().lParam), one);
    headless::Key(VK_RIGHT);
    ASSERT_EQ(OpenPopups().size(), 2u);
    EXPECT_EQ(Of(WM_INITMENUPOPUP).back().wParam, nested);
    EXPECT_EQ(LOWORD(Of(WM_INITMENUPOPUP).back().lParam), 1);  // its place in Menu
    EXPECT_EQ(menutest::LastSelected(), 2);
    // The inner popup opens beside the outer one.
    RECT outer{}, inner{};
    GetWindowRect(OpenPopups()[1], &outer);
    GetWindowRect(OpenPopups()[0], &inner);
    if (inner.left < outer.left) std::swap(inner, outer);
    EXPECT_GE(inner.left, outer.right - 4);
    headless::Key(VK_LEFT);
    EXPECT_EQ(OpenPopups().size(), 1u);
    headless::Key(VK_RIGHT);
    headless::Key(VK_DOWN);
    headless::Key(VK_RETURN);
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_EQ(Commands(), std::vector<WORD>{3});
  });
}

TEST(MenuNested, HoverOpensClickChooses) {
  menutest::Run([] {
    HMENU menu = UseNestedMenu();
    HMENU nested = GetSubMenu(GetSubMenu(menu, 0), 1);
    headless::Click(St().main, 4, -menutest::BarHeight(St().main) / 2);
    ASSERT_EQ(OpenPopups().size(), 1u);
    HWND outer = OpenPopups()[0];
    menutest::MoveToItem(outer, nested);
    ASSERT_EQ(OpenPopups().size(), 2u);
    HWND inner = OpenPopups()[0] == outer ? OpenPopups()[1] : OpenPopups()[0];
    int y = menutest::MoveToItem(inner, 2);
    EXPECT_EQ(OpenPopups().size(), 2u);  // the outer one stays
    headless::Click(inner, 10, y);
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_EQ(Commands(), std::vector<WORD>{2});
  });
}

}  // namespace
