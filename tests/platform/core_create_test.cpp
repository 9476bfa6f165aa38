// Creation and destruction send their messages in the order of Windows.
#include "core_fixture.h"

namespace {

using coretest::Only;
using Pairs = std::vector<std::pair<HWND, UINT>>;

// Both windows are made in setup, before the message loop starts, so the expected messages are
// those sent from within creation itself. The script then compares the log.
TEST(CoreCreate, TopLevelAndChildMessageOrder) {
  HWND top = 0, child = 0;
  coretest::RunProgram(
      [&] {
        coretest::ClearLog();
        top = coretest::TopLevel(AnsiFromUtf8("Окно").c_str());
        child = coretest::ChildOf(top, 7, 10, 10, 50, 20);
      },
      [&] {
        ASSERT_TRUE(top && child);
        // Other messages are filtered out, so the exact comparison fixes the relative order of
        // these and ignores whatever comes between them.
        Pairs got = Only({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                          WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS});
        // The child's sequence has neither the size limits query nor any activation or focus
        // message: those belong to the top-level window, which keeps the focus while the child is
        // created.
        Pairs want{{top, WM_GETMINMAXINFO}, {top, WM_NCCREATE},    {top, WM_NCCALCSIZE},
                   {top, WM_CREATE},        {top, WM_SIZE},        {top, WM_MOVE},
                   {top, WM_SHOWWINDOW},    {top, WM_ACTIVATEAPP}, {top, WM_NCACTIVATE},
                   {top, WM_ACTIVATE},      {top, WM_SETFOCUS},    {child, WM_NCCREATE},
                   {child, WM_NCCALCSIZE},  {child, WM_CREATE},    {child, WM_SIZE},
                   {child, WM_MOVE},        {child, WM_SHOWWINDOW}};
        EXPECT_EQ(got, want);
        // The size reported is the client area, and the title went through WM_NCCREATE.
        auto sizes = coretest::OfMessage(WM_SIZE);
        RECT rc;
        GetClientRect(child, &rc);
        // The child was created last, so the last WM_SIZE is its own. It has no border, so its 50
        // by 20 window gives a width of 50 in the low word and a height of 20 in the high word.
        EXPECT_EQ(sizes.back().lParam, MAKELPARAM(rc.right, rc.bottom));
        EXPECT_EQ(headless::WindowTextUtf8(top), "Окно");
        EXPECT_EQ(GetParent(child), top);
        EXPECT_EQ(GetDlgItem(top, 7), child);
        EXPECT_EQ(GetDlgCtrlID(child), 7);
        EXPECT_TRUE(IsChild(top, child));
        // A null title matches on class alone. The child has the same class, but the search covers
        // top-level windows only.
        EXPECT_EQ(FindWindow(coretest::kRecordClass, nullptr), top);
      });
}

// The tree is top with children a and b, and inner inside a. WM_DESTROY walks it from the parent
// down (top, a, inner, b), while WM_NCDESTROY reaches a window only after its children (inner, a,
// b, top).
TEST(CoreCreate, DestroyGoesParentFirstThenChildrenFirst) {
  HWND top = 0, a = 0, b = 0, inner = 0;
  coretest::RunProgram(
      [&] {
        top = coretest::TopLevel("T");
        a = coretest::ChildOf(top, 1, 0, 0, 100, 100);
        b = coretest::ChildOf(top, 2, 100, 0, 100, 100);
        inner = coretest::ChildOf(a, 3, 5, 5, 20, 20);
      },
      [&] {
        // Focus is put on the deepest window so that its loss shows in the log, ahead of the first
        // WM_DESTROY. Clearing after the idle step keeps the messages of this move out.
        SetFocus(inner);
        headless::Idle();
        coretest::ClearLog();
        DestroyWindow(top);
        Pairs got = Only({WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY});
        Pairs want{{inner, WM_KILLFOCUS}, {top, WM_DESTROY}, {a, WM_DESTROY},
                   {inner, WM_DESTROY},   {b, WM_DESTROY},   {inner, WM_NCDESTROY},
                   {a, WM_NCDESTROY},     {b, WM_NCDESTROY}, {top, WM_NCDESTROY}};
        EXPECT_EQ(got, want);
        EXPECT_FALSE(IsWindow(top));
        EXPECT_FALSE(IsWindow(inner));
        EXPECT_EQ(GetFocus(), 0);
      });
}

TEST(CoreCreate, DestroyingTheFocusedChildGivesTheFocusToItsParent) {
  HWND top = 0, list = 0, editor = 0;
  coretest::RunProgram(
      [&] {
        top = coretest::TopLevel("T");
        list = coretest::ChildOf(top, 1, 0, 0, 200, 100);
        editor = coretest::ChildOf(list, 104, 0, 20, 200, 20);
      },
      [&] {
        SetFocus(editor);
        headless::Idle();
        coretest::ClearLog();
        DestroyWindow(editor);
        Pairs got = Only({WM_KILLFOCUS, WM_SETFOCUS, WM_DESTROY});
        // Focus goes one level up, to the list and not to the top-level window, and it has moved
        // before the editor hears of its destruction.
        Pairs want{{editor, WM_KILLFOCUS}, {list, WM_SETFOCUS}, {editor, WM_DESTROY}};
        EXPECT_EQ(got, want);
        EXPECT_EQ(GetFocus(), list);
      });
}

TEST(CoreCreate, CreateFailsWhenCreateRefuses) {
  coretest::RunProgram(
      [&] {
        // Returning false for other messages lets them go on to the default procedure. Only
        // WM_CREATE is answered, with -1, which makes CreateWindow destroy the window and return
        // 0.
        coretest::SetHandler([](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
          if (m != WM_CREATE) return false;
          *r = -1;
          return true;
        });
        HWND h = coretest::TopLevel("T");
        EXPECT_EQ(h, 0);
        auto destroyed = coretest::OfMessage(WM_NCDESTROY);
        EXPECT_EQ(destroyed.size(), 1u);
        coretest::SetHandler(nullptr);
        // No window is left to end the program, so the quit is posted during setup for the loop
        // that follows. The script has nothing to drive.
        PostQuitMessage(0);
      },
      [] {});
}

}  // namespace
