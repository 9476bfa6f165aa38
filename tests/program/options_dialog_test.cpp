// The options dialog through the menu: the font page and the list font, the button-bar page,
// switching pages, and what reaches the options file when.
#include "panel/panel.h"
#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

constexpr WORD OPTIONS_MENU_KEY = 'V';  // м
constexpr WORD CONFIGURE_KEY = 'Y';     // н

const std::string LOADED = "[a]\r\nx=1\r\n[b]\r\ny=2\r\n";

// Opens Пара&метры → &Настроить... from the keyboard; returns the dialog.
HWND OpenOptions() {
  headless::Key(OPTIONS_MENU_KEY, headless::ALT_HELD);
  headless::Key(CONFIGURE_KEY);
  return Modal();
}

// The page shown now: the visible child dialog that holds the control id.
HWND PageWith(HWND frame, int id) {
  HWND control = headless::FindChildById(frame, id);
  return control && IsWindowVisible(control) ? GetParent(control) : 0;
}

void Shoot(HWND window, const std::string& name) {
  headless::SavePng(window, std::string(WRENFOLD_BINARY_DIR) + "/screenshots/" + name);
}

HFONT ListFont(HWND list) { return static_cast<HFONT>(SendMessage(list, WM_GETFONT, 0, 0)); }
HFONT Stock(int index) { return static_cast<HFONT>(GetStockObject(index)); }

using OptionsDialogTest = ProgramTest;

TEST_F(OptionsDialogTest, Screenshots) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    HWND frame = OpenOptions();
    ASSERT_NE(frame, 0);
    Shoot(frame, "options_font_page.png");
    headless::Key(VK_TAB, MK_CONTROL);
    Shoot(frame, "options_button_bar_page.png");
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Modal(), 0);
  });
}

}  // namespace
