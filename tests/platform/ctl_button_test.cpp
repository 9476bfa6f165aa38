// Buttons through the mouse and the keyboard: clicks, check boxes, auto radio groups,
// the default-button style; and the drop-down list of a combo box.
#include <string>
#include <vector>

#include "ctl_fixture.h"

using namespace ctltest;

namespace {

// Operates real control windows with simulated clicks and keys, then checks their state and the
// notifications counted by CountNotes. MakeButtons fills the shared g with a fresh set of buttons
// for most of the button tests, and ComboSetup does the same for g_combo. Each test runs its
// checks in the second step of RunProgram, when these handles are valid. Many checks build on the
// focus or selection left by the step before, so their order matters.
struct Buttons {
  HWND push, other, check, autoCheck, three;
  HWND groupA[3];
  HWND groupB[2];
} g;

void MakeButtons(HWND main) {
  g.push = Child("BUTTON", "&Пуск", WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 10, 90, 24, main, 1);
  g.other = Child("BUTTON", "Отмена", WS_TABSTOP | BS_PUSHBUTTON, 110, 10, 90, 24, main, 2);
  g.check = Child("BUTTON", "Plain", WS_TABSTOP | BS_CHECKBOX, 10, 50, 120, 20, main, 10);
  g.autoCheck = Child("BUTTON", "Auto", WS_TABSTOP | BS_AUTOCHECKBOX, 10, 75, 120, 20, main, 11);
  g.three = Child("BUTTON", "Three", WS_TABSTOP | BS_AUTO3STATE, 10, 100, 120, 20, main, 12);
  // WS_GROUP on the first button opens a group that runs to the next control with that style.
  // Creation order therefore decides which radio buttons belong together.
  for (int i = 0; i < 3; ++i) {
    g.groupA[i] = Child("BUTTON", "A", BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
                        200, 50 + 25 * i, 100, 20, main, 20 + i);
  }
  for (int i = 0; i < 2; ++i) {
    g.groupB[i] = Child("BUTTON", "B", BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
                        320, 50 + 25 * i, 100, 20, main, 30 + i);
  }
  // Closes group B, which would otherwise have no following WS_GROUP control to end it.
  Child("STATIC", "end", WS_GROUP, 450, 50, 40, 20, main, 40);
}

UINT Check(HWND b) { return static_cast<UINT>(SendMessage(b, BM_GETCHECK, 0, 0)); }

TEST(ControlsButton, ClickNotifiesOnlyWhenReleasedInside) {
  RunProgram(MakeButtons, [] {
    headless::ClickCentre(g.push);
    EXPECT_EQ(CountNotes(g.push, BN_CLICKED), 1);
    EXPECT_EQ(GetFocus(), g.push);
    SIZE c = ClientSize(g.other);
    headless::MouseDown(g.other, c.cx / 2, c.cy / 2);
    EXPECT_TRUE(SendMessage(g.other, BM_GETSTATE, 0, 0) & 4);  // drawn pressed
    // The point is 30 pixels beyond the right edge. The button captured the mouse when pressed, so
    // it still sees the move and can draw itself released.
    headless::MouseMove(g.other, c.cx + 30, c.cy / 2);
    EXPECT_FALSE(SendMessage(g.other, BM_GETSTATE, 0, 0) & 4);
    headless::MouseUp(g.other, c.cx + 30, c.cy / 2);
    EXPECT_EQ(CountNotes(g.other, BN_CLICKED), 0);
    EXPECT_EQ(GetCapture(), 0);
    // Space presses the focused button.
    headless::Key(VK_SPACE);
    // The abandoned press left the focus on this button, so Space clicks it and brings the count
    // from 0 to 1.
    EXPECT_EQ(CountNotes(g.other, BN_CLICKED), 1);
  });
}

TEST(ControlsButton, CheckBoxes) {
  RunProgram(MakeButtons, [] {
    // The plain check box never changes by itself and leaves that to its owner, the automatic one
    // toggles, and the 3-state one goes 1, 2 and back to 0. All of them notify on each click.
    const struct {
      HWND* button;
      std::vector<UINT> states;  // after each click
    } cases[] = {
        {&g.check, {0, 0, 0}},
        {&g.autoCheck, {1, 0, 1}},
        {&g.three, {1, 2, 0}},
    };
    for (const auto& c : cases) {
      for (size_t i = 0; i < c.states.size(); ++i) {
        headless::ClickCentre(*c.button);
        EXPECT_EQ(Check(*c.button), c.states[i]) << "click " << i;
      }
      EXPECT_EQ(CountNotes(*c.button, BN_CLICKED), static_cast<int>(c.states.size()));
    }
    SendMessage(g.check, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(Check(g.check), BST_CHECKED);
    headless::Key(VK_SPACE);  // the focus is on the 3-state box
    // The three clicks ended at 0, so one more step by keyboard gives 1.
    EXPECT_EQ(Check(g.three), 1u);
  });
}

TEST(ControlsButton, TheMouseGoesThroughAGroupBoxToTheBoxesInIt) {
  HWND frame = 0, inside = 0;
  RunProgram(
      [&](HWND main) {
        // Made first, the group box lies above the box it frames.
        frame = Child("BUTTON", "Рамка", BS_GROUPBOX, 10, 10, 200, 100, main, 50);
        inside = Child("BUTTON", "Внутри", BS_AUTOCHECKBOX, 20, 40, 120, 20, main, 51);
      },
      [&] {
        // The frame starts at 10, 10, so this point is 50, 50 in the main window, within the check
        // box at 20 to 140 by 40 to 60.
        headless::Click(frame, 40, 40);  // over the check box
        EXPECT_EQ(Check(inside), 1u);
        EXPECT_EQ(CountNotes(inside, BN_CLICKED), 1);
        EXPECT_EQ(GetCapture(), 0);
        // This is 190, 90 in the main window, outside the check box but still inside the frame.
        headless::Click(frame, 180, 80);  // over nothing but the frame
        EXPECT_EQ(Check(inside), 1u);
        EXPECT_EQ(CountNotes(frame, BN_CLICKED), 0);
      });
}

TEST(ControlsButton, AutoRadioButtonsUncheckTheirGroup) {
  RunProgram(MakeButtons, [] {
    // Gives group B a choice that the clicks in group A could disturb if the two groups were mixed
    // up.
    headless::ClickCentre(g.groupB[0]);
    const struct {
      HWND* clicked;
      std::vector<UINT> a;
    } cases[] = {
        {&g.groupA[1], {0, 1, 0}},
        {&g.groupA[2], {0, 0, 1}},
        {&g.groupA[0], {1, 0, 0}},
        {&g.groupA[0], {1, 0, 0}},
    };
    // The last two cases click the same button: an already checked radio button stays checked and
    // still notifies, which is why two notifications are expected below.
    for (const auto& c : cases) {
      headless::ClickCentre(*c.clicked);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(Check(g.groupA[i]), c.a[static_cast<size_t>(i)]);
      EXPECT_EQ(Check(g.groupB[0]), 1u);  // the other group keeps its choice
      EXPECT_EQ(Check(g.groupB[1]), 0u);
    }
    EXPECT_EQ(CountNotes(g.groupA[0], BN_CLICKED), 2);
  });
}

TEST(ControlsButton, DialogCodesFollowTheStyle) {
  RunProgram(MakeButtons, [] {
    EXPECT_EQ(SendMessage(g.push, WM_GETDLGCODE, 0, 0),
              static_cast<LRESULT>(DLGC_BUTTON | DLGC_DEFPUSHBUTTON));
    EXPECT_EQ(SendMessage(g.other, WM_GETDLGCODE, 0, 0),
              static_cast<LRESULT>(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON));
    EXPECT_EQ(SendMessage(g.groupA[0], WM_GETDLGCODE, 0, 0),
              static_cast<LRESULT>(DLGC_BUTTON | DLGC_RADIOBUTTON));
    // The default role is swapped by hand, and the dialog codes must follow the new styles rather
    // than those given at creation.
    SendMessage(g.push, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendMessage(g.other, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(g.push, WM_GETDLGCODE, 0, 0),
              static_cast<LRESULT>(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON));
    EXPECT_EQ(SendMessage(g.other, WM_GETDLGCODE, 0, 0),
              static_cast<LRESULT>(DLGC_BUTTON | DLGC_DEFPUSHBUTTON));
    // BM_SETSTYLE replaces only the button type in the low bits.
    EXPECT_TRUE(GetWindowLong(g.other, GWL_STYLE) & WS_TABSTOP);  // the rest of the style stays
  });
}

HWND g_combo = 0;

void ComboSetup(HWND main) {
  // The height of 120 includes the dropped list; the closed control is much lower.
  g_combo = Child("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 10, 10, 200, 120,
                  main, 50);
  SendMessage(g_combo, WM_SETFONT, DialogFont(), 0);
  for (const char* t : {"Файлы INI (*.ini)", "Текст (*.txt)", "Все файлы (*.*)"}) {
    // The converted string is a temporary that lives until the end of this statement. That is
    // enough, because SendMessage returns only after the combo box has stored its copy.
    SendMessage(g_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AnsiFromUtf8(t).c_str()));
  }
  // Selecting by message sends no CBN_SELCHANGE, so the counts in the test start from the first
  // choice made by the user.
  SendMessage(g_combo, CB_SETCURSEL, 0, 0);
}

// Reads the field in the ANSI code page and converts it back, so that it can be compared with the
// UTF-8 literals of the source.
std::string ComboText() {
  char buf[64] = {};
  GetWindowText(g_combo, buf, sizeof buf);
  return Utf8FromAnsi(buf);
}

TEST(ControlsComboBox, DropDownListByMouseAndKeys) {
  RunProgram(ComboSetup, [] {
    EXPECT_EQ(ComboText(), "Файлы INI (*.ini)");
    RECT w;
    GetWindowRect(g_combo, &w);
    EXPECT_LT(w.bottom - w.top, 60);  // closed, only the field remains
    headless::ClickCentre(g_combo);
    ASSERT_EQ(SendMessage(g_combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    EXPECT_EQ(CountNotes(g_combo, CBN_DROPDOWN), 1);
    // The list, a window of its own, lies right below the field; pick its third item.
    HWND list = 0;
    // The list is found by class name among the top-level windows, since it is not a child of the
    // main window.
    for (HWND t : headless::TopLevelWindows()) {
      char cls[16] = {};
      GetClassName(t, cls, sizeof cls);
      if (std::string(cls) == "LISTBOX") list = t;
    }
    ASSERT_NE(list, 0);
    RECT dropped;
    GetWindowRect(list, &dropped);
    EXPECT_EQ(dropped.top, w.bottom);
    EXPECT_EQ(dropped.left, w.left);
    int ih = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // Aims at the middle of the third row: with an item height of 16, for example, y is 40, in the
    // row from 32 to 47.
    headless::Click(list, 20, 2 * ih + ih / 2);
    EXPECT_EQ(SendMessage(g_combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(SendMessage(g_combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(ComboText(), "Все файлы (*.*)");
    EXPECT_EQ(CountNotes(g_combo, CBN_SELCHANGE), 1);
    // The click landed in the list, but the focus must remain with the combo box, or the keys
    // below would not reach it.
    EXPECT_EQ(GetFocus(), g_combo);
    // Keys change the selection without dropping the list.
    headless::Key(VK_UP);
    EXPECT_EQ(SendMessage(g_combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(CountNotes(g_combo, CBN_SELCHANGE), 2);
    // Alt+Down drops it, Esc takes it back unchanged.
    headless::Key(VK_DOWN, headless::ALT_HELD);
    EXPECT_EQ(SendMessage(g_combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    // Moves within the open list only; Esc then discards the move, so the selection stays at 1 and
    // no further CBN_SELCHANGE is counted.
    headless::Key(VK_DOWN);
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(SendMessage(g_combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(SendMessage(g_combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(CountNotes(g_combo, CBN_SELCHANGE), 2);
    // A click outside closes it as well.
    headless::ClickCentre(g_combo);
    // The point 500, 300 in the main window is well clear of both the field and its list.
    headless::Click(GetParent(g_combo), 500, 300);
    EXPECT_EQ(SendMessage(g_combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  });
}

}  // namespace
