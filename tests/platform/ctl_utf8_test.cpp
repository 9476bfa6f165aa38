// Edit fields and list boxes told to hold UTF-8: typed characters arrive whole, the caret
// and the selection step over whole characters, the clipboard carries UTF-8 both ways, and
// a 1251 field refuses what 1251 cannot hold.
#include <string>
#include <vector>

#include "ctl_fixture.h"
#include "test_window.h"

using namespace ctltest;

namespace {

HWND g_edit = 0;  // UTF-8
HWND g_ansi = 0;  // 1251
HWND g_list = 0;  // UTF-8, sorted
HWND g_combo = 0;

using P = std::pair<int, int>;

std::string Bytes(HWND hwnd) {
  std::string s(256, '\0');
  int n = GetWindowText(hwnd, s.data(), static_cast<int>(s.size()));
  s.resize(static_cast<size_t>(n));
  return s;
}

P Sel(HWND hwnd) {
  auto r = static_cast<uintptr_t>(SendMessage(hwnd, EM_GETSEL, 0, 0));
  return {LOWORD(r), HIWORD(r)};
}

void Make(HWND main) {
  g_edit = Child("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 300, 22, main, 104);
  g_ansi = Child("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 10, 40, 300, 22, main, 105);
  g_list = Child("LISTBOX", "", WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, 10, 70, 300, 120,
                 main, 103);
  g_combo = Child("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 320, 10, 200, 100, main, 106);
  for (HWND c : {g_edit, g_ansi, g_list, g_combo}) SendMessage(c, WM_SETFONT, DialogFont(), 0);
  EXPECT_TRUE(SetWindowCodePage(g_edit, CP_UTF8));
  EXPECT_TRUE(SetWindowCodePage(g_list, CP_UTF8));
  EXPECT_TRUE(SetWindowCodePage(g_combo, CP_UTF8));
  SetFocus(g_edit);
}

TEST(ControlsUtf8, OnlyTextControlsTakeACodePage) {
  RunProgram(Make, [] {
    HWND button = Child("BUTTON", "OK", BS_PUSHBUTTON, 10, 300, 80, 24, Seen().main, 1);
    EXPECT_FALSE(SetWindowCodePage(button, CP_UTF8));
    EXPECT_FALSE(SetWindowCodePage(g_ansi, 866));
    EXPECT_EQ(GetWindowCodePage(button), CP_ANSI_1251);
    EXPECT_EQ(GetWindowCodePage(g_ansi), CP_ANSI_1251);
    EXPECT_EQ(GetWindowCodePage(g_edit), CP_UTF8);
    // Switching keeps the text; the selection moves onto a character boundary.
    SetWindowText(g_ansi, "\xC6\xF3\xEA");  // Жук in 1251
    SendMessage(g_ansi, EM_SETSEL, 0, MAKELPARAM(1, 2));
    ASSERT_TRUE(SetWindowCodePage(g_ansi, CP_UTF8));
    EXPECT_EQ(Bytes(g_ansi), "\xC6\xF3\xEA");
    SetWindowText(g_ansi, "Жук");
    SendMessage(g_ansi, EM_SETSEL, 0, MAKELPARAM(3, 5));
    EXPECT_EQ(Sel(g_ansi), P(2, 4));  // inside a character: at its start
    ASSERT_TRUE(SetWindowCodePage(g_ansi, CP_ANSI_1251));
    EXPECT_EQ(Bytes(g_ansi), "Жук");
    EXPECT_EQ(Sel(g_ansi), P(2, 4));
  });
}

TEST(ControlsUtf8, TypedCharactersOfEveryPlaneArriveWhole) {
  RunProgram(Make, [] {
    ClearNotes();
    headless::Type("Жук 中文 😀𠀋");
    EXPECT_EQ(Bytes(g_edit), "Жук 中文 😀𠀋");
    // One change a character: no half of one was ever in the field.
    EXPECT_EQ(CountNotes(g_edit, EN_CHANGE), 9);
    EXPECT_EQ(Sel(g_edit), P(22, 22));
    EXPECT_EQ(headless::BeepCount(), 0);
    // A buffer too small for the whole text takes whole characters only.
    char small[9];
    EXPECT_EQ(GetWindowText(g_edit, small, sizeof small), 7);
    EXPECT_EQ(std::string(small), "Жук ");
    // Keys type their text into it too, and one undo takes back the typing.
    headless::Key('A', MK_SHIFT);
    EXPECT_EQ(Bytes(g_edit), "Жук 中文 😀𠀋A");
    headless::Key('Z', MK_CONTROL);
    EXPECT_EQ(Bytes(g_edit), "");
  });
}

TEST(ControlsUtf8, CaretSelectionAndDeletionGoByWholeCharacters) {
  RunProgram(Make, [] {
    SetWindowText(g_edit, "aЖ中😀b");  // boundaries 0 1 3 6 10 11
    const struct {
      WORD key;
      unsigned mods;
      P sel;
    } steps[] = {
        {VK_HOME, 0, {0, 0}},         {VK_RIGHT, 0, {1, 1}},         {VK_RIGHT, 0, {3, 3}},
        {VK_RIGHT, MK_SHIFT, {3, 6}}, {VK_RIGHT, MK_SHIFT, {3, 10}}, {VK_LEFT, MK_SHIFT, {3, 6}},
        {VK_END, 0, {11, 11}},        {VK_LEFT, 0, {10, 10}},        {VK_LEFT, 0, {6, 6}},
        {VK_HOME, MK_SHIFT, {0, 6}},  {VK_RIGHT, 0, {6, 6}},
    };
    for (const auto& s : steps) {
      headless::Key(s.key, s.mods);
      EXPECT_EQ(Sel(g_edit), s.sel) << "key " << s.key << " mods " << s.mods;
    }
    headless::Key(VK_RIGHT);
    headless::Key(VK_BACK);  // the emoji, all four bytes
    EXPECT_EQ(Bytes(g_edit), "aЖ中b");
    EXPECT_EQ(Sel(g_edit), P(6, 6));
    headless::Key(VK_HOME);
    headless::Key(VK_RIGHT);
    headless::Key(VK_DELETE);  // Ж
    EXPECT_EQ(Bytes(g_edit), "a中b");
    headless::Key(VK_RIGHT, MK_SHIFT);
    headless::Type("ё");  // replaces 中
    EXPECT_EQ(Bytes(g_edit), "aёb");
    // The mouse lands on character boundaries measured in UTF-8.
    SetWindowText(g_edit, "中文中文");
    HDC dc = GetDC(g_edit);
    HGDIOBJ old = SelectObject(dc, DialogFont());
    int x = LOWORD(GetTextExtent(dc, "中文", 6));
    int one = LOWORD(GetTextExtent(dc, "中", 3));
    SelectObject(dc, old);
    ReleaseDC(g_edit, dc);
    EXPECT_GT(one, 4);  // a glyph of its own, wider than a box
    headless::Click(g_edit, 2 + x + 1, ClientSize(g_edit).cy / 2);
    EXPECT_EQ(Sel(g_edit), P(6, 6));
    headless::Click(g_edit, 2 + one - 2, ClientSize(g_edit).cy / 2);
    EXPECT_EQ(Sel(g_edit), P(3, 3));
    // The selection of the second character is painted over exactly its width.
    headless::Key(VK_RIGHT, MK_SHIFT);
    EXPECT_EQ(Sel(g_edit), P(3, 6));
    int y = ClientSize(g_edit).cy / 2;
    EXPECT_EQ(testwin::PixelAt(g_edit, 2 + one - 1, y), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(testwin::PixelAt(g_edit, 2 + one, 3), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(testwin::PixelAt(g_edit, 2 + x - 1, 3), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(testwin::PixelAt(g_edit, 2 + x, y), GetSysColor(COLOR_WINDOW));
    std::string path = testwin::ScreenshotDir() + "/controls_utf8_edit.png";
    EXPECT_TRUE(headless::SavePng(Seen().main, path)) << path;
  });
}

TEST(ControlsUtf8, A1251FieldRefusesWhat1251CannotHoldWithABeep) {
  RunProgram(Make, [] {
    SetFocus(g_ansi);
    headless::Idle();
    headless::Type("Ж中ё😀");
    EXPECT_EQ(Bytes(g_ansi), "\xC6\xB8");  // Жё in 1251
    EXPECT_EQ(headless::BeepCount(), 2);
  });
}

TEST(ControlsUtf8, TheClipboardCarriesUtf8BothWays) {
  RunProgram(Make, [] {
    SetWindowText(g_edit, "ключ=中文😀");
    SendMessage(g_edit, EM_SETSEL, 0, MAKELPARAM(9, static_cast<WORD>(-1)));
    headless::Key('C', MK_CONTROL);
    EXPECT_EQ(headless::DesktopClipboard(), "中文😀");
    headless::SetDesktopClipboard("日本語\nвторая строка");
    headless::Key(VK_END);
    headless::Key('V', MK_CONTROL);
    EXPECT_EQ(Bytes(g_edit), "ключ=中文😀日本語");
    // A 1251 field pastes what 1251 holds of the same text.
    SetFocus(g_ansi);
    headless::Idle();
    headless::SetDesktopClipboard("Ёж中");
    headless::Key('V', MK_CONTROL);
    EXPECT_EQ(Bytes(g_ansi), "\xA8\xE6");
  });
}

TEST(ControlsUtf8, ListsSortFindAndTypeAheadInUtf8) {
  RunProgram(Make, [] {
    for (const char* t : {"Жук", "σίσυφος", "中文", "apple", "Ёж", "Äpfel", "ель"}) {
      SendMessage(g_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    }
    EXPECT_EQ(headless::ListBoxItemsUtf8(g_list),
              (std::vector<std::string>{"apple", "ель", "Ёж", "Жук", "Äpfel", "σίσυφος", "中文"}));
    auto find = [](UINT message, const char* text) {
      return SendMessage(g_list, message, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    };
    EXPECT_EQ(find(LB_FINDSTRING, "жу"), 3);
    EXPECT_EQ(find(LB_FINDSTRING, "ΣΊΣ"), 5);
    EXPECT_EQ(find(LB_FINDSTRINGEXACT, "ÄPFEL"), 4);
    EXPECT_EQ(find(LB_FINDSTRINGEXACT, "äpfe"), LB_ERR);
    EXPECT_EQ(find(LB_FINDSTRING, "中"), 6);
    // The list's own type-ahead: the first letter, whole.
    SetFocus(g_list);
    headless::Idle();
    headless::Type("中");
    EXPECT_EQ(SendMessage(g_list, LB_GETCURSEL, 0, 0), 6);
    headless::Type("σ");
    EXPECT_EQ(SendMessage(g_list, LB_GETCURSEL, 0, 0), 5);
    // A combo box hands its code page to its list.
    SendMessage(g_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Ωmega"));
    EXPECT_EQ(SendMessage(g_combo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>("ωM")),
              0);
  });
}

// What a row of a list box looks like: its ink, as '#' and '.'.
std::string RowInk(HWND list, int index) {
  RECT r{};
  SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  std::string ink;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      ink += testwin::PixelAt(list, x, y) == GetSysColor(COLOR_WINDOW) ? '.' : '#';
  return ink;
}

TEST(ControlsUtf8, ListItemsDrawWithFallbackFacesAndTheBoxForTheRest) {
  RunProgram(
      [](HWND main) {
        Make(main);
        SetWindowLong(g_list, GWL_STYLE, GetWindowLong(g_list, GWL_STYLE) & ~LBS_SORT);
        for (const char* t : {"Жук=中文", "中", "\U00050000", "Ωmega 😀", "Жук"}) {
          SendMessage(g_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        }
      },
      [] {
        headless::Idle();
        // The CJK character comes from a face of its own, not the box that an unknown
        // character gets; both show ink.
        std::string cjk = RowInk(g_list, 1);
        std::string box = RowInk(g_list, 2);
        EXPECT_NE(cjk.find('#'), std::string::npos);
        EXPECT_NE(box.find('#'), std::string::npos);
        EXPECT_NE(cjk, box);
        // The same Cyrillic in UTF-8 and in 1251 looks the same.
        SetWindowCodePage(g_ansi, CP_ANSI_1251);
        HWND ansiList = Child("LISTBOX", "", WS_BORDER, 10, 200, 300, 60, Seen().main, 107);
        SendMessage(ansiList, WM_SETFONT, DialogFont(), 0);
        SendMessage(ansiList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("\xC6\xF3\xEA"));
        headless::Idle();
        EXPECT_EQ(RowInk(ansiList, 0), RowInk(g_list, 4));
        std::string path = testwin::ScreenshotDir() + "/controls_utf8.png";
        EXPECT_TRUE(headless::SavePng(Seen().main, path)) << path;
      });
}

}  // namespace
