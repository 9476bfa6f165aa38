// Keyboard: WM_CHAR in code page 1251, control characters, Alt chords, Alt+F4 and the
// keys that open the menu bar.
#include "core_fixture.h"

namespace {

// Feeds keys and text to a running program and checks which messages its windows log, in what
// order and with what parameters. Chars reduces the log to the wParam values of one message, so
// typed text can be compared with a plain list of codes. Tests that look at the log clear it
// first, which keeps the messages of window creation out of the comparison. The tests that end the
// program post a quit code from WM_DESTROY and expect RunProgram to return it.
std::vector<WPARAM> Chars(UINT message = WM_CHAR) {
  std::vector<WPARAM> r;
  for (const auto& s : coretest::OfMessage(message)) r.push_back(s.wParam);
  return r;
}

TEST(CoreKeyboard, TypedTextArrivesIn1251) {
  coretest::RunProgram([] { coretest::TopLevel("T"); },
                       [] {
                         coretest::ClearLog();
                         headless::Type("Привет, ёж! a中");
                         // Fourteen characters are typed and thirteen arrive. The letter ё has the
                         // code 0xB8, apart from the run 0xC0 to 0xFF that holds the other Russian
                         // letters, so it needs its own check.
                         std::vector<WPARAM> want{0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, ',',
                                                  ' ',  0xB8, 0xE6, '!',  ' ',  'a'};
                         EXPECT_EQ(Chars(), want);  // the character 1251 lacks is dropped
                       });
}

// One key press and the WM_CHAR codes it must give; an empty list means that the key types
// nothing.
struct KeyCase {
  WORD vk;
  unsigned modifiers;
  std::vector<WPARAM> chars;
};

class CoreKeyChars : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CoreKeyChars, KeysTypeTheirCharacters) {
  const KeyCase& c = GetParam();
  coretest::RunProgram([] { coretest::TopLevel("T"); },
                       [&] {
                         coretest::ClearLog();
                         headless::Key(c.vk, c.modifiers);
                         EXPECT_EQ(Chars(), c.chars);
                         auto downs = coretest::OfMessage(WM_KEYDOWN);
                         // Needed before back(), which is undefined on an empty vector.
                         ASSERT_FALSE(downs.empty());
                         // The last key down is the one to look at, because a held modifier logs a
                         // WM_KEYDOWN of its own before it.
                         EXPECT_EQ(downs.back().wParam, c.vk);
                         // The low word of lParam is the repeat count, 1 for a single press.
                         EXPECT_EQ(downs.back().lParam & 0xFFFF, 1);
                       });
}

// Ctrl with a letter gives the letter's place in the alphabet, so A gives 1 and Z gives 26. Delete
// and F1 produce key messages but no character.
INSTANTIATE_TEST_SUITE_P(Keys, CoreKeyChars,
                         ::testing::Values(KeyCase{'A', 0, {'a'}}, KeyCase{'A', MK_SHIFT, {'A'}},
                                           KeyCase{'A', MK_CONTROL, {1}},
                                           KeyCase{'Z', MK_CONTROL, {26}},
                                           KeyCase{VK_RETURN, 0, {0x0D}},
                                           KeyCase{VK_ESCAPE, 0, {0x1B}},
                                           KeyCase{VK_BACK, 0, {0x08}}, KeyCase{VK_TAB, 0, {0x09}},
                                           KeyCase{VK_DELETE, 0, {}}, KeyCase{VK_F1, 0, {}}));

TEST(CoreKeyboard, CtrlIsDownWhileItsChordIsHandled) {
  std::vector<bool> ctrlSeen;
  coretest::RunProgram(
      [&] {
        coretest::SetHandler([&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
          // GetKeyState reports a held key in its top bit, which makes the result negative. It is
          // read inside the handler because the state must match the message being handled, not
          // the end of the chord.
          if (m == WM_KEYDOWN || m == WM_KEYUP) ctrlSeen.push_back(GetKeyState(VK_CONTROL) < 0);
          return false;
        });
        coretest::TopLevel("T");
      },
      [&] {
        headless::Key('C', MK_CONTROL);
        // Ctrl down, C down, C up, Ctrl up: Ctrl counts as held for all but its own release.
        EXPECT_EQ(ctrlSeen, (std::vector<bool>{true, true, true, false}));
        EXPECT_GE(GetKeyState(VK_CONTROL), 0);
      });
}

// A key released after the window it was typed into has gone is still released: the
// window destroyed on Tab, Shift does not stay held.
TEST(CoreKeyboard, KeysComeUpWhenTheirWindowIsGone) {
  HWND child = 0;
  coretest::RunProgram(
      [&] {
        coretest::SetHandler([&](HWND hwnd, UINT m, WPARAM w, LPARAM, LRESULT*) {
          // While the windows are being created child is still 0, so no real handle matches and
          // the branch stays idle until ChildOf has returned.
          if (hwnd == child && m == WM_KEYDOWN && w == VK_TAB) {
            // The focus moves to the parent before the child goes, so the releases that follow
            // still have a live window to arrive at.
            SetFocus(GetParent(child));
            DestroyWindow(child);
          }
          return false;
        });
        HWND top = coretest::TopLevel("T");
        child = coretest::ChildOf(top, 5, 10, 10, 50, 20);
        SetFocus(child);
      },
      [&] {
        headless::Key(VK_TAB, MK_SHIFT);
        EXPECT_FALSE(IsWindow(child));
        // Both keys were pressed while the child existed and released after it was destroyed; a
        // result of zero or more means the key is up.
        EXPECT_GE(GetKeyState(VK_SHIFT), 0);
        EXPECT_GE(GetKeyState(VK_TAB), 0);
      });
}

// A key press and the WM_SYSCOMMAND it must lead to. The last field is that message's lParam: the
// letter typed with Alt, or 0 when the menu key came alone.
struct SysCase {
  WORD vk;
  unsigned modifiers;
  WPARAM command;
  LPARAM character;
};

class CoreSysKeys : public ::testing::TestWithParam<SysCase> {};

TEST_P(CoreSysKeys, AltChordsBecomeSystemCommands) {
  const SysCase& c = GetParam();
  HWND top = 0;
  coretest::RunProgram(
      [&] {
        // The menu itself is not under test here: record the command and stop.
        coretest::SetHandler([](HWND, UINT m, WPARAM w, LPARAM, LRESULT* r) {
          // The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked
          // off before the comparison.
          if (m != WM_SYSCOMMAND || (w & 0xFFF0) != SC_KEYMENU) return false;
          *r = 0;
          return true;
        });
        top = coretest::TopLevel("T");
        coretest::ChildOf(top, 1, 0, 0, 50, 50);
      },
      [&] {
        // With the focus on the child the key message starts there, which makes the check for the
        // top-level handle below meaningful.
        SetFocus(GetDlgItem(top, 1));
        coretest::ClearLog();
        headless::Key(c.vk, c.modifiers);
        auto cmds = coretest::OfMessage(WM_SYSCOMMAND);
        ASSERT_EQ(cmds.size(), 1u);
        EXPECT_EQ(cmds[0].hwnd, top);  // the top-level window, whichever child has the focus
        EXPECT_EQ(cmds[0].wParam & 0xFFF0, c.command);
        EXPECT_EQ(cmds[0].lParam, c.character);
        auto sys = coretest::OfMessage(WM_SYSKEYDOWN);
        ASSERT_FALSE(sys.empty());
        EXPECT_TRUE(coretest::OfMessage(WM_KEYDOWN).empty());
      });
}

// The chord reports a lower-case 'f' although the virtual key is 'F', since Shift is not held.
INSTANTIATE_TEST_SUITE_P(Keys, CoreSysKeys,
                         ::testing::Values(SysCase{VK_MENU, 0, SC_KEYMENU, 0},
                                           SysCase{VK_F10, 0, SC_KEYMENU, 0},
                                           SysCase{'F', headless::ALT_HELD, SC_KEYMENU, 'f'}));

TEST(CoreKeyboard, AltF4ClosesTheWindowThroughWmClose) {
  HWND top = 0;
  int code = coretest::RunProgram(
      [&] {
        coretest::SetHandler([](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
          // Ties the exit code to the destruction of the window: 42 comes back from RunProgram
          // only if WM_DESTROY was reached.
          if (m == WM_DESTROY) PostQuitMessage(42);
          return false;
        });
        top = coretest::TopLevel("T");
      },
      [&] {
        coretest::ClearLog();
        headless::Key(VK_F4, headless::ALT_HELD);
        EXPECT_FALSE(headless::ProgramRunning());
        auto got = coretest::Only({WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
        // WM_SYSKEYDOWN comes twice, first for Alt itself and then for F4. The command leads to
        // WM_CLOSE, and its default handling destroys the window.
        std::vector<std::pair<HWND, UINT>> want{{top, WM_SYSKEYDOWN},
                                                {top, WM_SYSKEYDOWN},
                                                {top, WM_SYSCOMMAND},
                                                {top, WM_CLOSE},
                                                {top, WM_DESTROY}};
        EXPECT_EQ(got, want);
        EXPECT_EQ(coretest::OfMessage(WM_SYSCOMMAND)[0].wParam, SC_CLOSE);
        // Bit 29 of lParam is the context code, set when Alt is down during the key press; index 1
        // is the F4 message.
        EXPECT_TRUE(coretest::OfMessage(WM_SYSKEYDOWN)[1].lParam & (1 << 29));
      });
  EXPECT_EQ(code, 42);
}

TEST(CoreKeyboard, CloseBoxOfTheDesktopFrameClosesToo) {
  HWND top = 0;
  int code = coretest::RunProgram(
      [&] {
        coretest::SetHandler([](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
          if (m == WM_DESTROY) PostQuitMessage(7);
          return false;
        });
        top = coretest::TopLevel("T");
      },
      [&] {
        headless::CloseWindowFromDesktop(top);
        EXPECT_FALSE(IsWindow(top));
      });
  // No key is involved this time, yet the window still passes through WM_DESTROY, the one place
  // where 7 is posted.
  EXPECT_EQ(code, 7);
}

}  // namespace
