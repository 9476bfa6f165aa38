// The accelerator table "ACCEL" translated for the main window, through real key presses.
#include <algorithm>

#include "menu_fixture.h"

namespace {

using menutest::Clear;
using menutest::Commands;
using menutest::Of;
using menutest::PopupPositions;
using menutest::St;

struct AccelCase {
  const char* name;
  WORD key;
  unsigned modifiers;
  bool editorOpen;
  bool modified;
  int command;         // the WM_COMMAND that follows, 0 for none
  int popupPosition;   // the popup sent WM_INITMENUPOPUP first, -1 for none
  bool reachesWindow;  // the key goes on to the focused window
};

const AccelCase kCases[] = {
    // The first matching entry wins: Ctrl+C is Options, not Copy.
    {"CtrlCIsOptions", 'C', MK_CONTROL, true, false, 79, 2, false},
    // Delete is grey without an editor: consumed, and no command.
    {"DelWhileGrey", VK_DELETE, 0, false, false, 0, 1, false},
    {"DelWithEditor", VK_DELETE, 0, true, false, 46, 1, false},
    {"CtrlSUnchanged", 'S', MK_CONTROL, false, false, 0, 0, false},
    {"CtrlSChanged", 'S', MK_CONTROL, false, true, 39, 0, false},
    {"AltSChanged", 'S', headless::ALT_HELD, false, true, 39, 0, false},
    {"CtrlOWithEditor", 'O', MK_CONTROL, true, false, 0, 0, false},
    {"AltOOpens", 'O', headless::ALT_HELD, false, false, 52, 0, false},
    {"CtrlPIsPaste", 'P', MK_CONTROL, true, false, 45, 1, false},
    // Commands without a menu item always go through, with no popup update.
    {"F1IsHelp", VK_F1, 0, false, false, 32, -1, false},
    {"HelpKey", VK_HELP, 0, true, false, 32, -1, false},
    {"AltUIsTuner", 'U', headless::ALT_HELD, false, false, 50, -1, false},
    {"AltRIsAdvisor", 'R', headless::ALT_HELD, true, false, 51, -1, false},
    // Modifiers must match exactly; keys outside the table go on to the focus.
    {"CtrlShiftSIsNoAccelerator", 'S', MK_CONTROL | MK_SHIFT, false, true, 0, -2, true},
    {"CtrlVIsNoAccelerator", 'V', MK_CONTROL, true, false, 0, -2, true},
    {"PlainSIsNoAccelerator", 'S', 0, false, true, 0, -2, true},
};

class Accelerator : public ::testing::TestWithParam<AccelCase> {};

TEST_P(Accelerator, KeyGivesItsCommand) {
  const AccelCase c = GetParam();
  menutest::Run([&] {
    St().editorOpen = c.editorOpen;
    St().modified = c.modified;
    Clear();
    headless::Key(c.key, c.modifiers);
    std::vector<WORD> expected;
    if (c.command) expected.push_back(static_cast<WORD>(c.command));
    EXPECT_EQ(Commands(), expected);
    for (const menutest::Event& e : Of(WM_COMMAND)) {
      EXPECT_EQ(HIWORD(e.lParam), 1) << "from an accelerator";
      EXPECT_EQ(LOWORD(e.lParam), 0);
    }
    if (c.popupPosition >= -1) {
      std::vector<int> positions;
      if (c.popupPosition >= 0) positions.push_back(c.popupPosition);
      EXPECT_EQ(PopupPositions(), positions);
    }
    if (c.popupPosition >= 0) {
      // WM_INITMENU, then WM_INITMENUPOPUP for the item's popup, before any command.
      int init = menutest::IndexOf(WM_INITMENU);
      int popup = menutest::IndexOf(WM_INITMENUPOPUP);
      ASSERT_GE(init, 0);
      EXPECT_LT(init, popup);
      EXPECT_EQ(St().events[init].wParam, GetMenu(St().main));
      EXPECT_EQ(St().events[popup].wParam, GetSubMenu(GetMenu(St().main), c.popupPosition));
      if (c.command) {
        EXPECT_LT(popup, menutest::IndexOf(WM_COMMAND));
      }
    }
    bool reached =
        std::find(St().sinkKeys.begin(), St().sinkKeys.end(), c.key) != St().sinkKeys.end();
    EXPECT_EQ(reached, c.reachesWindow);
    EXPECT_TRUE(menutest::OpenPopups().empty()) << "accelerators open no menu";
  });
}

INSTANTIATE_TEST_SUITE_P(Accel, Accelerator, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AccelCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(AcceleratorState, EachPressAsksForTheMenuStateAgain) {
  menutest::Run([] {
    headless::Key(VK_DELETE);
    EXPECT_TRUE(Commands().empty());
    St().editorOpen = true;  // the editor opened: the next Del is a command
    headless::Key(VK_DELETE);
    EXPECT_EQ(Commands(), std::vector<WORD>{46});
    EXPECT_EQ(PopupPositions(), (std::vector<int>{1, 1}));
    EXPECT_TRUE(St().sinkKeys.empty());
  });
}

TEST(AcceleratorState, DisabledWindowTakesNoAccelerators) {
  menutest::Run([] {
    EnableWindow(St().main, FALSE);
    headless::Key(VK_F1);
    EXPECT_TRUE(Commands().empty());
    EnableWindow(St().main, TRUE);
    headless::Key(VK_F1);
    EXPECT_EQ(Commands(), std::vector<WORD>{32});
  });
}

}  // namespace
