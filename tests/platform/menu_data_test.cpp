// Menus as data: loading templates, the structure of menu 10, and the item state calls.
#include <gtest/gtest.h>

#include <vector>

#include "resources/resources.h"
#include "win/platform.h"

namespace {

constexpr HINSTANCE kInstance = 7;

HMENU LoadMainMenu() {
  SetInstanceResources(kInstance, ProgramResources());
  return LoadMenu(kInstance, MAKEINTRESOURCE(10));
}

std::vector<int> Ids(HMENU popup) {
  std::vector<int> ids;
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    ids.push_back(static_cast<int>(GetMenuItemID(popup, i)));
  }
  return ids;
}

TEST(MenuData, MainMenuHasItsPopupsAndItems) {
  HMENU bar = LoadMainMenu();
  ASSERT_NE(bar, 0);
  struct Popup {
    const char* title;
    std::vector<int> ids;  // 0 for separators
  };
  const Popup expected[] = {
      {"&Файл", {47, 48, 52, 39, 40, 41, 0, 38, 77, 0, 73, 30}},
      {"&Правка", {42, 54, 0, 43, 44, 45, 46, 0, 55, 56}},
      {"Пара&метры", {79}},
      {"&Справка", {15371, 0, 15370, 15368, 15365, 0, 31}},
  };
  ASSERT_EQ(GetMenuItemCount(bar), 4);
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE(p);
    char title[64];
    GetMenuString(bar, p, title, sizeof(title), MF_BYPOSITION);
    EXPECT_EQ(std::string(title), AnsiFromUtf8(expected[p].title));
    EXPECT_EQ(GetMenuItemID(bar, p), static_cast<UINT>(-1));  // popups have no id
    HMENU popup = GetSubMenu(bar, p);
    ASSERT_NE(popup, 0);
    EXPECT_EQ(Ids(popup), expected[p].ids);
    // The popup's state word carries its item count in the high byte.
    UINT state = GetMenuState(bar, p, MF_BYPOSITION);
    EXPECT_TRUE(state & MF_POPUP);
    EXPECT_EQ(static_cast<int>(state >> 8), static_cast<int>(expected[p].ids.size()));
    for (size_t i = 0; i < expected[p].ids.size(); ++i) {
      bool separator = (GetMenuState(popup, i, MF_BYPOSITION) & MF_SEPARATOR) != 0;
      EXPECT_EQ(separator, expected[p].ids[i] == 0) << i;
    }
  }
  DestroyMenu(bar);
}

TEST(MenuData, ItemsCarryCaptionRightAlignedLabelAndInitialGrey) {
  HMENU bar = LoadMainMenu();
  struct Case {
    WORD id;
    const char* text;
    bool grey;
  };
  const Case cases[] = {
      {47, "Открыть &win.ini\b\tCtrl+W", false},
      {39, "&Сохранить\b\tCtrl+S", true},
      {40, "Сохранить &как...\b\tCtrl+A", true},
      {41, "&Возврат...\b\tCtrl+R", true},
      {30, "В&ыход\b\tAlt-F4", false},
      {38, "&Править текст...", false},
      {46, "&Удалить\b\tDel", false},
      {79, "&Настроить...\bCtrl+C", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    char text[128];
    int n = GetMenuString(bar, c.id, text, sizeof(text), MF_BYCOMMAND);  // through popups
    EXPECT_EQ(std::string(text, n), AnsiFromUtf8(c.text));
    EXPECT_EQ((GetMenuState(bar, c.id, MF_BYCOMMAND) & MF_GRAYED) != 0, c.grey);
  }
  DestroyMenu(bar);
}

TEST(MenuData, EnableAndCheckReturnThePreviousState) {
  HMENU bar = LoadMainMenu();
  HMENU file = GetSubMenu(bar, 0);
  // By command on the bar reaches into the popup; the result is the state before.
  EXPECT_EQ(EnableMenuItem(bar, 39, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(file, 39, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(EnableMenuItem(file, 3, MF_BYPOSITION | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_TRUE(GetMenuState(bar, 39, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(bar, 12345, MF_BYCOMMAND | MF_GRAYED), -1);
  EXPECT_EQ(EnableMenuItem(file, 40, MF_BYPOSITION | MF_GRAYED), -1);

  EXPECT_EQ(CheckMenuItem(bar, 38, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_TRUE(GetMenuState(file, 7, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(bar, 38, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(bar, 12345, MF_BYCOMMAND), static_cast<UINT>(-1));
  DestroyMenu(bar);
}

TEST(MenuData, NestedTemplateLevelsEndAtTheirLastItem) {
  // A popup inside a popup: MF_END closes the inner level, then the outer one.
  const MenuItemTemplate items[] = {
      {MF_POPUP, 0, "&Один"},         {MF_STRING, 1, "Первый"},
      {MF_POPUP, 0, "Вложенное"},     {MF_STRING, 2, "Второй"},
      {MF_END, 3, "Третий"},          {MF_END | MF_CHECKED, 4, "Четвёртый"},
      {MF_POPUP | MF_END, 0, "&Два"}, {MF_END, 5, "Пятый"},
  };
  const MenuTemplate tmpl{8, items};
  HMENU bar = LoadMenuIndirect(&tmpl);
  ASSERT_NE(bar, 0);
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  HMENU one = GetSubMenu(bar, 0);
  EXPECT_EQ(Ids(one), (std::vector<int>{1, -1, 4}));
  EXPECT_EQ(Ids(GetSubMenu(one, 1)), (std::vector<int>{2, 3}));
  EXPECT_EQ(Ids(GetSubMenu(bar, 1)), (std::vector<int>{5}));
  EXPECT_TRUE(GetMenuState(bar, 4, MF_BYCOMMAND) & MF_CHECKED);
  // Commands are found at any depth.
  EXPECT_EQ(EnableMenuItem(bar, 3, MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_TRUE(GetMenuState(GetSubMenu(one, 1), 1, MF_BYPOSITION) & MF_GRAYED);

  DestroyMenu(bar);
  EXPECT_EQ(GetMenuItemCount(bar), -1);
  EXPECT_EQ(GetMenuItemCount(one), -1);  // popups go with their menu
}

TEST(MenuData, BuiltMenusMatchLoadedOnes) {
  HMENU bar = CreateMenu();
  HMENU popup = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(popup, MF_STRING, 10, "&Open"));
  ASSERT_TRUE(AppendMenu(popup, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenu(popup, MF_GRAYED, 11, "&Save"));
  ASSERT_TRUE(AppendMenu(bar, MF_POPUP, popup, "&File"));
  EXPECT_FALSE(AppendMenu(bar, MF_POPUP, 0x1234, "bad"));  // not a menu
  EXPECT_EQ(GetSubMenu(bar, 0), popup);
  EXPECT_EQ(Ids(popup), (std::vector<int>{10, 0, 11}));
  EXPECT_TRUE(GetMenuState(bar, 11, MF_BYCOMMAND) & MF_GRAYED);
  char text[16];
  EXPECT_EQ(GetMenuString(bar, 10, text, 4, MF_BYCOMMAND), 3);  // cut to the buffer
  EXPECT_STREQ(text, "&Op");
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(DestroyMenu(bar));
}

// Items put in and taken out while the program runs (the recent files of the File menu).
TEST(MenuData, InsertAndDeleteByPositionAndByCommand) {
  HMENU popup = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(popup, MF_STRING, 1, "one"));
  ASSERT_TRUE(AppendMenu(popup, MF_STRING, 3, "three"));
  EXPECT_TRUE(InsertMenu(popup, 1, MF_BYPOSITION | MF_STRING, 2, "two"));
  EXPECT_TRUE(InsertMenu(popup, 1, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr));
  EXPECT_TRUE(InsertMenu(popup, 99, MF_BYPOSITION | MF_STRING | MF_GRAYED, 4, "four"));
  EXPECT_FALSE(InsertMenu(popup, 77, MF_BYCOMMAND | MF_STRING, 5, "no such command"));
  EXPECT_EQ(Ids(popup), (std::vector<int>{0, 1, 2, 3, 4}));
  char text[16];
  GetMenuString(popup, 2, text, sizeof text, MF_BYCOMMAND);
  EXPECT_EQ(std::string(text), "two");
  EXPECT_TRUE(GetMenuState(popup, 4, MF_BYCOMMAND) & MF_GRAYED);

  EXPECT_TRUE(DeleteMenu(popup, 0, MF_BYPOSITION));
  EXPECT_TRUE(DeleteMenu(popup, 3, MF_BYCOMMAND));
  EXPECT_FALSE(DeleteMenu(popup, 3, MF_BYCOMMAND));
  EXPECT_EQ(Ids(popup), (std::vector<int>{1, 2, 4}));
  // A popup item goes with its popup.
  HMENU inner = CreatePopupMenu();
  ASSERT_TRUE(InsertMenu(popup, 0, MF_BYPOSITION | MF_POPUP, inner, "inner"));
  EXPECT_EQ(GetSubMenu(popup, 0), inner);
  EXPECT_TRUE(DeleteMenu(popup, 0, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(inner), -1);
  DestroyMenu(popup);
}

}  // namespace
