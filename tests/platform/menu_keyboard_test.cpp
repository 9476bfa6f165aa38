// The menu driven from the keyboard: Alt, F10, Alt+mnemonics, arrows, Enter and Esc.
#include "menu_fixture.h"

namespace {

using menutest::Clear;
using menutest::Commands;
using menutest::Event;
using menutest::Of;
using menutest::OpenPopups;
using menutest::PopupPositions;
using menutest::St;

HMENU Bar() {
  return GetMenu(St().main);
}
HMENU Popup(int position) {
  return GetSubMenu(Bar(), position);
}

bool MenuModeEnded() {
  std::vector<Event> selects = Of(WM_MENUSELECT);
  return !selects.empty() && LOWORD(selects.back().lParam) == 0xFFFF &&
         HIWORD(selects.back().lParam) == 0 && selects.back().wParam == 0;
}

class MenuKey : public ::testing::TestWithParam<WORD> {};

// Alt alone and F10 make the bar active on its first item without opening it.
TEST_P(MenuKey, SelectsTheFirstBarItem) {
  const WORD key = GetParam();
  menutest::Run([&] {
    headless::Key(key);
    ASSERT_EQ(Of(WM_INITMENU).size(), 1u);
    EXPECT_EQ(Of(WM_INITMENU)[0].wParam, Bar());
    EXPECT_TRUE(PopupPositions().empty());
    EXPECT_TRUE(OpenPopups().empty());
    ASSERT_FALSE(Of(WM_MENUSELECT).empty());
    const Event select = Of(WM_MENUSELECT).back();
    EXPECT_EQ(select.wParam, Popup(0));
    EXPECT_EQ(HIWORD(select.lParam), Bar());
    EXPECT_TRUE(LOWORD(select.lParam) & MF_POPUP);
    EXPECT_TRUE(LOWORD(select.lParam) & MF_HILITE);
    EXPECT_TRUE(GetMenuState(Bar(), 0, MF_BYPOSITION) & MF_HILITE);

    // Down opens it; Esc closes one level, then leaves the menu.
    headless::Key(VK_DOWN);
    EXPECT_EQ(PopupPositions(), std::vector<int>{0});
    EXPECT_EQ(OpenPopups().size(), 1u);
    headless::Key(VK_ESCAPE);
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_FALSE(MenuModeEnded());
    headless::Key(VK_ESCAPE);
    EXPECT_TRUE(MenuModeEnded());
    EXPECT_FALSE(GetMenuState(Bar(), 0, MF_BYPOSITION) & MF_HILITE);
    EXPECT_TRUE(Commands().empty());
    // Keys go to the window again.
    St().sinkKeys.clear();
    headless::Key('Q');
    EXPECT_EQ(St().sinkKeys, std::vector<WORD>{'Q'});
  });
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKey, ::testing::Values(VK_MENU, VK_F10),
                         [](const ::testing::TestParamInfo<WORD>& info) {
                           return std::string(info.param == VK_MENU ? "Alt" : "F10");
                         });

struct MnemonicCase {
  WORD key;  // the key that types the mnemonic on a Russian keyboard
  int position;
};

class AltMnemonic : public ::testing::TestWithParam<MnemonicCase> {};

TEST_P(AltMnemonic, OpensThatPopupDirectly) {
  const MnemonicCase c = GetParam();
  menutest::Run([&] {
    headless::Key(c.key, headless::ALT_HELD);
    EXPECT_EQ(PopupPositions(), std::vector<int>{c.position});
    ASSERT_EQ(OpenPopups().size(), 1u);
    const std::vector<Event> popups = Of(WM_INITMENUPOPUP);
    EXPECT_EQ(popups[0].wParam, Popup(c.position));
    EXPECT_EQ(HIWORD(popups[0].lParam), 0);  // not a system menu
    // WM_INITMENU came first, and the owner hears WM_ENTERIDLE about the open popup.
    EXPECT_LT(menutest::IndexOf(WM_INITMENU), menutest::IndexOf(WM_INITMENUPOPUP));
    ASSERT_FALSE(Of(WM_ENTERIDLE).empty());
    EXPECT_EQ(Of(WM_ENTERIDLE).back().wParam, 2);  // MSGF_MENU
    EXPECT_EQ(static_cast<HWND>(Of(WM_ENTERIDLE).back().lParam), OpenPopups()[0]);
    // The popup hangs below the bar.
    RECT popup{}, main{};
    GetWindowRect(OpenPopups()[0], &popup);
    GetWindowRect(St().main, &main);
    EXPECT_EQ(popup.top, main.top + menutest::BarHeight(St().main) - 1);
    headless::Key(VK_ESCAPE);
    headless::Key(VK_ESCAPE);
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_TRUE(MenuModeEnded());
  });
}

// Ф is on the A key, П on G, М on V, С on C.
INSTANTIATE_TEST_SUITE_P(Bar, AltMnemonic,
                         ::testing::Values(MnemonicCase{'A', 0}, MnemonicCase{'G', 1},
                                           MnemonicCase{'V', 2}, MnemonicCase{'C', 3}),
                         [](const ::testing::TestParamInfo<MnemonicCase>& info) {
                           return std::string("Alt") + static_cast<char>(info.param.key);
                         });

TEST(MenuKeyboard, ArrowsMoveAndEnterChooses) {
  menutest::Run([] {
    St().editorOpen = true;
    headless::Key('G', headless::ALT_HELD);  // Правка, first item highlighted
    EXPECT_EQ(menutest::LastSelected(), 42);
    headless::Key(VK_DOWN);
    EXPECT_EQ(menutest::LastSelected(), 54);
    headless::Key(VK_DOWN);  // over the separator
    EXPECT_EQ(menutest::LastSelected(), 43);
    headless::Key(VK_UP);
    headless::Key(VK_UP);
    headless::Key(VK_UP);  // wraps to the last item
    EXPECT_EQ(menutest::LastSelected(), 56);
    Clear();
    headless::Key(VK_RETURN);
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_EQ(Commands(), std::vector<WORD>{56});
    EXPECT_EQ(Of(WM_COMMAND)[0].lParam, 0);  // from the menu
    // The menu closed before the command came.
    EXPECT_TRUE(menutest::IndexOf(WM_MENUSELECT) < menutest::IndexOf(WM_COMMAND));
  });
}

TEST(MenuKeyboard, LeftAndRightMoveBetweenOpenPopups) {
  menutest::Run([] {
    headless::Key('A', headless::ALT_HELD);
    headless::Key(VK_RIGHT);
    headless::Key(VK_RIGHT);
    headless::Key(VK_RIGHT);
    headless::Key(VK_RIGHT);  // wraps to the first
    headless::Key(VK_LEFT);
    EXPECT_EQ(PopupPositions(), (std::vector<int>{0, 1, 2, 3, 0, 3}));
    EXPECT_EQ(OpenPopups().size(), 1u);
    EXPECT_EQ(menutest::LastSelected(), 15371);  // the first item of Справка
  });
}

TEST(MenuKeyboard, GreyItemsAreHighlightedButNotChosen) {
  menutest::Run([] {
    headless::Key('A', headless::ALT_HELD);  // Save and Revert are grey: nothing changed
    for (int i = 0; i < 3; ++i) headless::Key(VK_DOWN);
    EXPECT_EQ(menutest::LastSelected(), 39);
    const Event select = Of(WM_MENUSELECT).back();
    EXPECT_TRUE(LOWORD(select.lParam) & MF_GRAYED);
    headless::Key(VK_RETURN);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(OpenPopups().size(), 1u);  // still open
    headless::Key(VK_DOWN);              // Save As is enabled without an editor
    headless::Key(VK_RETURN);
    EXPECT_EQ(Commands(), std::vector<WORD>{40});
  });
}

struct LetterCase {
  const char* name;
  const char* typed;  // UTF-8 text typed in the open File popup
  WORD command;       // 0: only highlighted
  int selected;
};

class PopupLetter : public ::testing::TestWithParam<LetterCase> {};

TEST_P(PopupLetter, ChoosesTheItemWithThatMnemonic) {
  const LetterCase c = GetParam();
  menutest::Run([&] {
    St().modified = true;
    headless::Key('A', headless::ALT_HELD);
    headless::Type(c.typed);
    std::vector<WORD> expected;
    if (c.command) expected.push_back(c.command);
    EXPECT_EQ(Commands(), expected);
    EXPECT_EQ(OpenPopups().empty(), c.command != 0);
    if (c.selected) {
      EXPECT_EQ(menutest::LastSelected(), c.selected);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    File, PopupLetter,
    ::testing::Values(LetterCase{"LatinW", "w", 47, 0}, LetterCase{"CapitalY", "Y", 48, 0},
                      LetterCase{"CyrillicPe", "п", 38, 0},  // &Править
                      LetterCase{"KeyOfO", "j", 52, 0},      // the key of О: &Открыть
                      LetterCase{"CyrillicKa", "к", 40, 0},  // Сохранить &как
                      // С starts two items: each press highlights the next of them
                      LetterCase{"SharedOnce", "с", 0, 39}, LetterCase{"SharedTwice", "сс", 0, 77},
                      LetterCase{"SharedWraps", "ссс", 0, 39}),
    [](const ::testing::TestParamInfo<LetterCase>& info) { return std::string(info.param.name); });

TEST(MenuKeyboard, AltLeavesTheMenu) {
  menutest::Run([] {
    headless::Key('A', headless::ALT_HELD);
    ASSERT_EQ(OpenPopups().size(), 1u);
    headless::Key(VK_MENU);
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_TRUE(MenuModeEnded());
    EXPECT_TRUE(Commands().empty());
  });
}

}  // namespace
