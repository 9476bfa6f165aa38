// Subclassing through GWL_WNDPROC: each procedure hands on to the one it replaced.
#include <string>

#include "core_fixture.h"

namespace {

std::string g_trace;
WindowProcPtr g_first = nullptr;   // what the inner subclass replaced
WindowProcPtr g_second = nullptr;  // what the outer subclass replaced

LRESULT CALLBACK Inner(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR || message == WM_USER) g_trace += "inner;";
  if (message == WM_USER) return CallWindowProc(g_first, hwnd, message, wParam, lParam) + 10;
  return CallWindowProc(g_first, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Outer(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR || message == WM_USER) g_trace += "outer;";
  if (message == WM_CHAR && wParam == 'x') return 0;  // swallowed here
  if (message == WM_USER) return CallWindowProc(g_second, hwnd, message, wParam, lParam) + 100;
  return CallWindowProc(g_second, hwnd, message, wParam, lParam);
}

TEST(CoreSubclass, ChainRunsOutermostFirstAndUnwinds) {
  HWND top = 0;
  coretest::RunProgram(
      [&] {
        coretest::SetHandler([](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
          if (m == WM_CHAR || m == WM_USER) g_trace += "base;";
          if (m != WM_USER) return false;
          *r = 1;
          return true;
        });
        top = coretest::TopLevel("T");
      },
      [&] {
        WindowProcPtr base = reinterpret_cast<WindowProcPtr>(GetWindowLong(top, GWL_WNDPROC));
        g_first = reinterpret_cast<WindowProcPtr>(
            SetWindowLong(top, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Inner)));
        g_second = reinterpret_cast<WindowProcPtr>(
            SetWindowLong(top, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Outer)));
        EXPECT_EQ(g_first, base);
        EXPECT_EQ(g_second, Inner);
        EXPECT_EQ(GetWindowLong(top, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(Outer));

        EXPECT_EQ(SendMessage(top, WM_USER, 0, 0), 111);
        EXPECT_EQ(g_trace, "outer;inner;base;");

        // Typed characters take the same path; one the outer procedure keeps goes no further.
        g_trace.clear();
        headless::Type("ax");
        EXPECT_EQ(g_trace, "outer;inner;base;outer;");

        // Taking the outer one off restores the inner chain.
        SetWindowLong(top, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_second));
        g_trace.clear();
        EXPECT_EQ(SendMessage(top, WM_USER, 0, 0), 11);
        EXPECT_EQ(g_trace, "inner;base;");
      });
}

TEST(CoreSubclass, ClassStyleAndWindowWordsAreShared) {
  HWND a = 0, b = 0;
  coretest::RunProgram(
      [&] {
        a = coretest::TopLevel("A");
        b = coretest::ChildOf(a, 5, 0, 0, 10, 10);
      },
      [&] {
        // A class style change reaches every window of the class.
        WORD style = GetClassWord(b, GCW_STYLE);
        EXPECT_EQ(style & CS_DBLCLKS, 0);
        SetClassWord(b, GCW_STYLE, style | CS_DBLCLKS);
        EXPECT_NE(GetClassWord(a, GCW_STYLE) & CS_DBLCLKS, 0);
        // Styles and ids through GetWindowLong.
        LONG_PTR ws = GetWindowLong(b, GWL_STYLE);
        EXPECT_TRUE(ws & WS_CHILD);
        SetWindowLong(b, GWL_STYLE, ws | WS_CLIPCHILDREN);
        EXPECT_TRUE(GetWindowLong(b, GWL_STYLE) & WS_CLIPCHILDREN);
        EXPECT_EQ(GetWindowLong(b, GWL_ID), 5);
        SetWindowLong(b, GWL_ID, 9);
        EXPECT_EQ(GetDlgItem(a, 9), b);
      });
}

}  // namespace
