// Focus and activation messages, and the disabled owner of a modal window.
#include "core_fixture.h"

namespace {

using coretest::Only;
using Pairs = std::vector<std::pair<HWND, UINT>>;

// Window b is created last and so starts active with the focus. One click on a must then move both
// before the button message arrives.
TEST(CoreFocus, ClickOnAnotherWindowMovesActivationAndFocus) {
  HWND a = 0, b = 0;
  coretest::RunProgram(
      [&] {
        a = coretest::TopLevel("A", 10, 10, 200, 150);
        b = coretest::TopLevel("B", 300, 10, 200, 150);
      },
      [&] {
        ASSERT_EQ(GetActiveWindow(), b);
        ASSERT_EQ(GetFocus(), b);
        coretest::ClearLog();
        headless::Click(a, 20, 20);
        Pairs got = Only({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS, WM_LBUTTONDOWN});
        // The old window is fully deactivated before the new one is activated. Focus moves after
        // that, and WM_LBUTTONDOWN comes last, so a is already active when it handles the click.
        Pairs want{{b, WM_NCACTIVATE}, {b, WM_ACTIVATE}, {a, WM_NCACTIVATE}, {a, WM_ACTIVATE},
                   {b, WM_KILLFOCUS},  {a, WM_SETFOCUS}, {a, WM_LBUTTONDOWN}};
        EXPECT_EQ(got, want);
        auto acts = coretest::OfMessage(WM_ACTIVATE);
        ASSERT_EQ(acts.size(), 2u);
        EXPECT_EQ(acts[0].wParam, WA_INACTIVE);
        // The low word of lParam names the other window of the pair: b is told who takes over, and
        // a is told who lost activation.
        EXPECT_EQ(LOWORD(acts[0].lParam), a);
        EXPECT_EQ(acts[1].wParam, WA_CLICKACTIVE);
        EXPECT_EQ(LOWORD(acts[1].lParam), b);
        auto nc = coretest::OfMessage(WM_NCACTIVATE);
        EXPECT_EQ(nc[0].wParam, FALSE);
        EXPECT_EQ(nc[1].wParam, TRUE);
        EXPECT_EQ(GetActiveWindow(), a);
        EXPECT_EQ(headless::TopLevelWindows().front(), a);
      });
}

TEST(CoreFocus, SetFocusTellsBothWindowsAboutEachOther) {
  HWND top = 0, one = 0, two = 0;
  coretest::RunProgram(
      [&] {
        top = coretest::TopLevel("T");
        one = coretest::ChildOf(top, 1, 0, 0, 50, 20);
        two = coretest::ChildOf(top, 2, 0, 30, 50, 20);
      },
      [&] {
        // SetFocus returns the previous holder. That is the top-level window here, which got the
        // focus when it was created.
        EXPECT_EQ(SetFocus(one), top);
        coretest::ClearLog();
        EXPECT_EQ(SetFocus(two), one);
        auto kill = coretest::OfMessage(WM_KILLFOCUS);
        auto set = coretest::OfMessage(WM_SETFOCUS);
        ASSERT_EQ(kill.size(), 1u);
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(kill[0].hwnd, one);
        // In WM_KILLFOCUS wParam is the window gaining the focus; in WM_SETFOCUS it is the one
        // losing it.
        EXPECT_EQ(kill[0].wParam, two);
        EXPECT_EQ(set[0].hwnd, two);
        EXPECT_EQ(set[0].wParam, one);
        EXPECT_EQ(GetFocus(), two);
        // Typed keys go to the focus.
        coretest::ClearLog();
        headless::Key(VK_DOWN);
        auto keys = coretest::OfMessage(WM_KEYDOWN);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].hwnd, two);
      });
}

// Follows the life of a modal window: disable the owner, show the popup, try to click past it,
// enable the owner, destroy the popup.
TEST(CoreFocus, DisabledOwnerTakesNoInputAndModalWindowKeepsActivation) {
  HWND owner = 0, ownerChild = 0, modal = 0;
  coretest::RunProgram(
      [&] {
        owner = coretest::TopLevel("Owner", 10, 10, 300, 200);
        ownerChild = coretest::ChildOf(owner, 1, 10, 10, 100, 50);
      },
      [&] {
        SetFocus(ownerChild);
        headless::Idle();
        coretest::ClearLog();
        // EnableWindow returns whether the window was disabled before, hence false here and true
        // when the owner is enabled again below.
        EXPECT_FALSE(EnableWindow(owner, FALSE));
        // Disabling the owner takes the focus away even though a child held it, and the child
        // hears of it before the owner gets WM_ENABLE.
        EXPECT_EQ(GetFocus(), 0);
        Pairs got = Only({WM_KILLFOCUS, WM_ENABLE});
        Pairs want{{ownerChild, WM_KILLFOCUS}, {owner, WM_ENABLE}};
        EXPECT_EQ(got, want);
        // Without WS_CHILD the parent argument sets the owner, so the popup is a top-level window
        // of its own.
        modal = CreateWindow(coretest::kRecordClass, "Modal", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                             100, 100, 150, 100, owner, 0, coretest::Instance(), nullptr);
        EXPECT_EQ(GetWindow(modal, GW_OWNER), owner);
        EXPECT_EQ(GetActiveWindow(), modal);
        EXPECT_EQ(headless::ActiveModal(), modal);
        headless::Idle();

        coretest::ClearLog();
        // The child was not disabled itself, but its disabled parent blocks it. The second click,
        // at 250,150, lies outside the child and tests the owner's own area.
        headless::Click(ownerChild, 5, 5);
        headless::Click(owner, 250, 150);
        EXPECT_TRUE(coretest::OfMessage(WM_LBUTTONDOWN).empty());
        EXPECT_TRUE(coretest::OfMessage(WM_ACTIVATE).empty());
        EXPECT_EQ(GetActiveWindow(), modal);

        // Re-enabled and the modal window gone, the owner is active again.
        EXPECT_TRUE(EnableWindow(owner, TRUE));
        // The owner is enabled first because a disabled window cannot take the activation that the
        // popup gives up. Focus then lands on the owner itself, not on the child that held it at
        // the start.
        DestroyWindow(modal);
        EXPECT_EQ(GetActiveWindow(), owner);
        EXPECT_EQ(GetFocus(), owner);
      });
}

}  // namespace
