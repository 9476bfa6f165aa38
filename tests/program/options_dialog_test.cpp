// The options dialog through the menu: the font page and the list font, the button-bar page,
// switching pages, and what reaches the options file when.
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/gui.h"
#include "tests/program/shell_helpers.h"

namespace {

constexpr WORD OPTIONS_MENU_KEY = 'V';  // м
constexpr WORD CONFIGURE_KEY = 'Y';     // н
constexpr int PAGE_LIST = 100;
constexpr int FONT_SYSTEM = 120;
constexpr int FONT_OEMFIXED = 123;
constexpr int SAMPLE = 113;
constexpr int HELP_BUTTON = 101;

const std::string LOADED = "[a]\r\nx=1\r\n[b]\r\ny=2\r\n";
const std::string FONT_CAPTION = "Настройка - Выбор шрифта";
const std::string BAR_CAPTION = "Настройка - Панель кнопок";

// Opens Пара&метры → &Настроить... from the keyboard; returns the dialog.
HWND OpenOptions() {
  headless::Key(OPTIONS_MENU_KEY, headless::ALT_HELD);
  headless::Key(CONFIGURE_KEY);
  return Modal();
}

HWND FontPage(HWND frame) { return GetParent(headless::FindChildById(frame, FONT_SYSTEM)); }
HWND BarPage(HWND frame) {
  return GetParent(headless::FindChildByText(frame, "Показывать панель кнопок"));
}
// A control of a page by its text (without '&').
HWND Control(HWND page, const std::string& text) { return headless::FindChildByText(page, text); }

// Clicks the icon of entry index of the page list: each entry is an icon over two lines of
// its title, stacked from the top below a two-pixel edge.
void ClickPageEntry(HWND frame, int index) {
  HWND list = GetDlgItem(frame, PAGE_LIST);
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(frame, WM_GETFONT, 0, 0)));
  TEXTMETRIC tm = {};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  int itemHeight = 6 + 32 + 3 + 2 * tm.tmHeight + 6;
  RECT r;
  GetClientRect(list, &r);
  headless::Click(list, r.right / 2, 2 + index * itemHeight + 20);
}

bool Checked(HWND button) { return SendMessage(button, BM_GETCHECK, 0, 0) != 0; }
HFONT FontOf(HWND window) { return static_cast<HFONT>(SendMessage(window, WM_GETFONT, 0, 0)); }
HFONT Stock(int index) { return static_cast<HFONT>(GetStockObject(index)); }

void Shoot(HWND window, const std::string& name) {
  headless::SavePng(window, std::string(WRENFOLD_BINARY_DIR) + "/screenshots/" + name);
}

bool HasKey(const std::string& options, const std::string& line) {
  return options.find(line + "\r\n") != std::string::npos;
}

using OptionsDialogTest = ProgramTest;

TEST_F(OptionsDialogTest, OpensOverTheMainWindowWithTheFontPageFirst) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    HWND frame = OpenOptions();
    ASSERT_NE(frame, 0);
    EXPECT_EQ(GetWindow(frame, GW_OWNER), MainWin());
    EXPECT_FALSE(IsWindowEnabled(MainWin()));
    EXPECT_EQ(headless::WindowTextUtf8(frame), FONT_CAPTION);
    EXPECT_TRUE(IsWindowVisible(FontPage(frame)));
    EXPECT_FALSE(IsWindowVisible(BarPage(frame)));
    EXPECT_EQ(GetFocus(), GetDlgItem(frame, PAGE_LIST));
    Shoot(frame, "options_font_page.png");
    headless::ClickCentre(Control(FontPage(frame), "OK"));
    EXPECT_EQ(Modal(), 0);
    EXPECT_TRUE(IsWindowEnabled(MainWin()));
    // Ctrl+C is the accelerator of the same command.
    headless::Key('C', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(headless::WindowTextUtf8(Modal()), FONT_CAPTION);
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Modal(), 0);
  });
}

TEST_F(OptionsDialogTest, OkWithoutTouchingChangesNothing) {
  WriteOptions("[Wrenfold Options]\r\nFont=3 \r\nBtnBar=1 3 1\r\n");
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    std::string before = StoredOptions();
    SIZE size = ButtonSize;
    HWND frame = OpenOptions();
    ASSERT_NE(frame, 0);
    EXPECT_TRUE(Checked(headless::FindChildById(frame, FONT_SYSTEM + 2)));
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(Font, 3);
    EXPECT_EQ(FontOf(SectionsList()), Stock(ANSI_FIXED_FONT));
    EXPECT_EQ(FontOf(DefinitionsList()), Stock(ANSI_FIXED_FONT));
    EXPECT_EQ(BtnBarSettings.changed, 0);
    EXPECT_EQ(ButtonSize.cx, size.cx);
    EXPECT_EQ(ButtonSize.cy, size.cy);
    EXPECT_EQ(StoredOptions(), before);
  });
}

struct FontCase {
  const char* name;
  int button;
  WORD font;
  int stock;
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

class FontPick : public ProgramTest, public ::testing::WithParamInterface<FontCase> {};

// The sample shows the font at once; the lists take it when the dialog closes, also after
// Cancel; the options file gets it only at the close of the program.
TEST_P(FontPick, HoldsAtOnceAndEvenAfterCancel) {
  const FontCase& c = GetParam();
  WriteOptions(c.font == 1 ? "[Wrenfold Options]\r\nFont=2 \r\n" : "");
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    WORD start = Font;
    HWND frame = OpenOptions();
    ASSERT_NE(frame, 0);
    HWND page = FontPage(frame);
    HWND sample = GetDlgItem(page, SAMPLE);
    EXPECT_EQ(headless::WindowTextUtf8(sample), "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPp");
    headless::ClickCentre(GetDlgItem(page, c.button));
    EXPECT_EQ(Font, c.font);
    EXPECT_EQ(FontOf(sample), Stock(c.stock));
    EXPECT_EQ(headless::WindowTextUtf8(sample), "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPp");
    for (int id = FONT_SYSTEM; id <= FONT_OEMFIXED; ++id) {
      EXPECT_EQ(Checked(GetDlgItem(page, id)), id == c.button) << id;
    }
    // Until the dialog closes the lists keep the font they had.
    EXPECT_EQ(FontOf(SectionsList()), Stock(start == 2 ? SYSTEM_FIXED_FONT : SYSTEM_FONT));
    if (c.button == FONT_OEMFIXED) Shoot(frame, "options_font_page_oem.png");
    headless::ClickCentre(Control(page, "Отмена"));
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(Font, c.font);
    EXPECT_EQ(FontOf(SectionsList()), Stock(c.stock));
    EXPECT_EQ(FontOf(DefinitionsList()), Stock(c.stock));
    EXPECT_EQ(StoredOptions().find("Font=" + std::to_string(c.font) + " "), std::string::npos);
    headless::Key(VK_F4, headless::ALT_HELD);
    EXPECT_FALSE(headless::ProgramRunning());
  });
  EXPECT_TRUE(HasKey(StoredOptions(), "Font=" + std::to_string(c.font) + " ")) << StoredOptions();
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, FontPick,
    ::testing::Values(FontCase{"System", FONT_SYSTEM, 1, SYSTEM_FONT},
                      FontCase{"SystemFixed", FONT_SYSTEM + 1, 2, SYSTEM_FIXED_FONT},
                      FontCase{"AnsiFixed", FONT_SYSTEM + 2, 3, ANSI_FIXED_FONT},
                      FontCase{"OemFixed", FONT_OEMFIXED, 4, OEM_FIXED_FONT}),
    [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

struct StoredFontCase {
  const char* name;
  const char* stored;
  int button;
  int stock;
};

void PrintTo(const StoredFontCase& c, std::ostream* os) { *os << c.name; }

class StoredFont : public ProgramTest, public ::testing::WithParamInterface<StoredFontCase> {};

// The lists show the stored font from the start, and the page opens on its button; a value
// no button has counts as the system font.
TEST_P(StoredFont, ListsAndPageFollowTheOptionsFile) {
  const StoredFontCase& c = GetParam();
  WriteOptions(std::string("[Wrenfold Options]\r\nFont=") + c.stored + "\r\n");
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    EXPECT_EQ(FontOf(SectionsList()), Stock(c.stock));
    EXPECT_EQ(FontOf(DefinitionsList()), Stock(c.stock));
    HWND frame = OpenOptions();
    ASSERT_NE(frame, 0);
    HWND page = FontPage(frame);
    for (int id = FONT_SYSTEM; id <= FONT_OEMFIXED; ++id) {
      EXPECT_EQ(Checked(GetDlgItem(page, id)), id == c.button) << id;
    }
    EXPECT_EQ(FontOf(GetDlgItem(page, SAMPLE)), Stock(c.stock));
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Modal(), 0);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredFont,
    ::testing::Values(StoredFontCase{"Nine", "9", FONT_SYSTEM, SYSTEM_FONT},
                      StoredFontCase{"Zero", "0", FONT_SYSTEM, SYSTEM_FONT},
                      StoredFontCase{"OemFixed", "4 ", FONT_OEMFIXED, OEM_FIXED_FONT}),
    [](const ::testing::TestParamInfo<StoredFontCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(OptionsDialogTest, FontNineStaysUntilAButtonIsPicked) {
  WriteOptions("[Wrenfold Options]\r\nFont=9\r\n");
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    ASSERT_NE(OpenOptions(), 0);
    headless::Key(VK_RETURN);
    EXPECT_EQ(Font, 9);
    EXPECT_EQ(FontOf(SectionsList()), Stock(SYSTEM_FONT));
  });
}

TEST_F(OptionsDialogTest, PictureOnlyButtonsAreStoredAtOnce) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    HWND frame = OpenOptions();
    ASSERT_NE(frame, 0);
    ClickPageEntry(frame, 1);
    HWND page = BarPage(frame);
    ASSERT_TRUE(IsWindowVisible(page));
    EXPECT_TRUE(Checked(Control(page, "Рисунок и текст")));
    headless::ClickCentre(Control(page, "Рисунок"));
    Shoot(frame, "options_button_bar_page.png");
    headless::ClickCentre(Control(page, "OK"));
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(BtnBarSettings.style, 2);
    EXPECT_EQ(BtnBarSettings.changed, 1);
    EXPECT_EQ(ButtonSize.cx, 42);
    EXPECT_EQ(ButtonSize.cy, 42);
    EXPECT_EQ(SendMessage(ButtonBarWindow, BBM_GETBUTTONSIZE, 0, 0), MAKELONG(42, 42));
    EXPECT_EQ(SendMessage(ButtonBarWindow, BBM_GETSTYLE, 0, 0) & 0xFFFF, 0x0204);
    EXPECT_EQ(ChildRect(ButtonBarWindow).bottom, 44);
    // On the disk at once, not only in the profile cache.
    EXPECT_TRUE(HasKey(OptionsOnDisk(), "BtnBar=1 2 1")) << OptionsOnDisk();
    // The next dialog reports only its own changes.
    ASSERT_NE(OpenOptions(), 0);
    headless::Key(VK_RETURN);
    EXPECT_EQ(BtnBarSettings.changed, 0);
  });
}

struct BarCase {
  const char* name;
  const char* shown;  // the check box is cleared when "0"
  const char* position;
  const char* stored;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class BarPlace : public ProgramTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarPlace, ThePageMovesOrHidesTheBar) {
  const BarCase& c = GetParam();
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    HWND frame = OpenOptions();
    ASSERT_NE(frame, 0);
    ClickPageEntry(frame, 1);
    HWND page = BarPage(frame);
    headless::ClickCentre(Control(page, c.position));
    if (std::string(c.shown) == "0") headless::ClickCentre(Control(page, "Показывать панель кнопок"));
    headless::ClickCentre(Control(page, "OK"));
    EXPECT_EQ(Modal(), 0);
    RECT client;
    GetClientRect(MainWin(), &client);
    RECT bar = ChildRect(ButtonBarWindow);
    RECT panel = ChildRect(Panel());
    int thick = std::string(c.position) == "Слева" || std::string(c.position) == "Справа"
                    ? ButtonSize.cx + 2
                    : ButtonSize.cy + 2;
    if (std::string(c.shown) == "0") {
      EXPECT_FALSE(IsWindowVisible(ButtonBarWindow));
      EXPECT_EQ(panel.right - panel.left, client.right);
      EXPECT_EQ(panel.bottom - panel.top, client.bottom);
    } else if (std::string(c.position) == "Сверху") {
      EXPECT_EQ(bar.bottom, thick);
      EXPECT_EQ(panel.top, thick);
    } else if (std::string(c.position) == "Слева") {
      EXPECT_EQ(bar.right, thick);
      EXPECT_EQ(bar.bottom, client.bottom);
      EXPECT_EQ(panel.left, thick);
    } else if (std::string(c.position) == "Справа") {
      EXPECT_EQ(bar.left, client.right - thick);
      EXPECT_EQ(panel.right, client.right - thick);
    } else {
      EXPECT_EQ(bar.top, client.bottom - thick);
      EXPECT_EQ(panel.bottom, client.bottom - thick);
    }
    EXPECT_TRUE(HasKey(StoredOptions(), std::string("BtnBar=") + c.stored)) << StoredOptions();
  });
}

INSTANTIATE_TEST_SUITE_P(
    Edges, BarPlace,
    ::testing::Values(BarCase{"Left", "1", "Слева", "1 3 2"},
                      BarCase{"Right", "1", "Справа", "1 3 3"},
                      BarCase{"Bottom", "1", "Снизу", "1 3 4"},
                      BarCase{"HiddenAtTheTop", "0", "Сверху", "0 3 1"},
                      BarCase{"HiddenOnTheRight", "0", "Справа", "0 3 3"}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

TEST_F(OptionsDialogTest, BackToTheTopFromTheOptionsFile) {
  WriteOptions("[Wrenfold Options]\r\nBtnBar=1 1 4\r\n");
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    HWND frame = OpenOptions();
    ASSERT_NE(frame, 0);
    ClickPageEntry(frame, 1);
    HWND page = BarPage(frame);
    EXPECT_TRUE(Checked(Control(page, "Текст")));
    EXPECT_TRUE(Checked(Control(page, "Снизу")));
    headless::ClickCentre(Control(page, "Сверху"));
    headless::ClickCentre(Control(page, "OK"));
    EXPECT_EQ(ChildRect(ButtonBarWindow).top, 0);
    EXPECT_EQ(ChildRect(Panel()).top, ButtonSize.cy + 2);
    EXPECT_TRUE(HasKey(StoredOptions(), "BtnBar=1 1 1")) << StoredOptions();
  });
}

struct CancelCase {
  const char* name;
  int how;  // 0 the page's Отмена, 1 Esc, 2 the frame's close box, 3 the font page's Отмена
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class BarCancel : public ProgramTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(BarCancel, LeavesTheBarAndTheFileAlone) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    std::string before = StoredOptions();
    SIZE size = ButtonSize;
    HWND frame = OpenOptions();
    ASSERT_NE(frame, 0);
    ClickPageEntry(frame, 1);
    HWND page = BarPage(frame);
    headless::ClickCentre(Control(page, "Рисунок"));
    headless::ClickCentre(Control(page, "Снизу"));
    switch (GetParam().how) {
      case 0:
        headless::ClickCentre(Control(page, "Отмена"));
        break;
      case 1:
        headless::Key(VK_ESCAPE);
        break;
      case 2:
        headless::CloseWindowFromDesktop(frame);
        break;
      default:
        ClickPageEntry(frame, 0);
        headless::ClickCentre(Control(FontPage(frame), "Отмена"));
        break;
    }
    EXPECT_EQ(Modal(), 0);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(BtnBarSettings.style, 3);
    EXPECT_EQ(BtnBarSettings.position, 1);
    EXPECT_EQ(BtnBarSettings.changed, 0);
    EXPECT_EQ(ButtonSize.cx, size.cx);
    EXPECT_EQ(ChildRect(ButtonBarWindow).top, 0);
    EXPECT_EQ(StoredOptions(), before);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BarCancel,
    ::testing::Values(CancelCase{"CancelButton", 0}, CancelCase{"Escape", 1},
                      CancelCase{"CloseBox", 2}, CancelCase{"FontPageCancel", 3}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// OK on the font page also keeps what the button-bar page changed: it is one dialog.
TEST_F(OptionsDialogTest, OkOnEitherPageStoresBoth) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    HWND frame = OpenOptions();
    ASSERT_NE(frame, 0);
    headless::ClickCentre(headless::FindChildById(frame, FONT_OEMFIXED));
    ClickPageEntry(frame, 1);
    headless::ClickCentre(Control(BarPage(frame), "Слева"));
    ClickPageEntry(frame, 0);
    headless::ClickCentre(Control(FontPage(frame), "OK"));
    EXPECT_EQ(Font, 4);
    EXPECT_EQ(BtnBarSettings.position, 2);
    EXPECT_EQ(FontOf(DefinitionsList()), Stock(OEM_FIXED_FONT));
    EXPECT_TRUE(HasKey(StoredOptions(), "BtnBar=1 3 2")) << StoredOptions();
  });
}

std::vector<std::pair<HWND, WPARAM>> activations;
std::map<HWND, WindowProcPtr> pageProcs;

LRESULT RecordActivation(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATE) activations.emplace_back(page, wParam);
  return CallWindowProc(pageProcs[page], page, message, wParam, lParam);
}

void WatchActivation(HWND page) {
  pageProcs[page] = reinterpret_cast<WindowProcPtr>(
      SetWindowLong(page, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(RecordActivation)));
}

TEST_F(OptionsDialogTest, PagesSwitchByMouseAndKeyboard) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    HWND frame = OpenOptions();
    ASSERT_NE(frame, 0);
    HWND font = FontPage(frame);
    HWND bar = BarPage(frame);
    HWND list = GetDlgItem(frame, PAGE_LIST);
    WatchActivation(font);
    WatchActivation(bar);
    activations.clear();
    auto shown = [&] { return IsWindowVisible(font) ? font : IsWindowVisible(bar) ? bar : 0; };

    ClickPageEntry(frame, 1);
    EXPECT_EQ(shown(), bar);
    EXPECT_EQ(headless::WindowTextUtf8(frame), BAR_CAPTION);
    EXPECT_EQ(GetFocus(), list);
    using Activation = std::pair<HWND, WPARAM>;
    EXPECT_EQ(activations, (std::vector<Activation>{{font, WA_INACTIVE}, {bar, WA_ACTIVE}}));
    activations.clear();
    ClickPageEntry(frame, 1);  // the page shown already: nothing happens
    EXPECT_TRUE(activations.empty());

    headless::Key(VK_UP);
    EXPECT_EQ(shown(), font);
    EXPECT_EQ(headless::WindowTextUtf8(frame), FONT_CAPTION);
    headless::Key(VK_UP);  // the first stays
    EXPECT_EQ(shown(), font);
    headless::Key(VK_DOWN);
    EXPECT_EQ(shown(), bar);
    headless::Key(VK_HOME);
    EXPECT_EQ(shown(), font);
    EXPECT_EQ(GetFocus(), list);

    // Ctrl+Tab turns the pages over from inside a page too, and the focus goes along.
    headless::Key(VK_TAB);
    EXPECT_EQ(GetParent(GetFocus()), font);
    headless::Key(VK_TAB, MK_CONTROL);
    EXPECT_EQ(shown(), bar);
    EXPECT_EQ(GetParent(GetFocus()), bar);
    headless::Key(VK_TAB, MK_CONTROL);
    EXPECT_EQ(shown(), font);
    headless::Key(VK_TAB, MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(shown(), bar);
    EXPECT_EQ(GetParent(GetFocus()), bar);
    ClickPageEntry(frame, 0);
    EXPECT_EQ(shown(), font);
    EXPECT_EQ(GetFocus(), list);
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Modal(), 0);
  });
}

// Tab walks the page list and the controls of the page shown, and mnemonics reach only
// that page.
TEST_F(OptionsDialogTest, TabAndMnemonicsStayInThePageShown) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    HWND frame = OpenOptions();
    ASSERT_NE(frame, 0);
    HWND font = FontPage(frame);
    HWND list = GetDlgItem(frame, PAGE_LIST);
    std::vector<HWND> stops;
    for (int i = 0; i < 5; ++i) {
      headless::Key(VK_TAB);
      stops.push_back(GetFocus());
    }
    EXPECT_EQ(stops, (std::vector<HWND>{GetDlgItem(font, FONT_SYSTEM), GetDlgItem(font, IDOK),
                                        GetDlgItem(font, IDCANCEL), GetDlgItem(font, HELP_BUTTON),
                                        list}));
    // Alt+В would be "С&верху" of the hidden page; Alt+Ф is "Системный &фиксированный".
    headless::Key('D', headless::ALT_HELD);
    headless::Key('A', headless::ALT_HELD);
    EXPECT_EQ(Font, 2);
    EXPECT_EQ(GetFocus(), GetDlgItem(font, FONT_SYSTEM + 1));
    // Alt+Д is the page list's label.
    headless::Key('L', headless::ALT_HELD);
    EXPECT_EQ(GetFocus(), list);
    headless::Key(VK_DOWN);
    HWND bar = BarPage(frame);
    headless::Key('D', headless::ALT_HELD);
    EXPECT_TRUE(Checked(Control(bar, "Сверху")));
    headless::Key('Y', headless::ALT_HELD);  // С&низу
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(BtnBarSettings.position, 4);
  });
}

TEST_F(OptionsDialogTest, HelpButtonsShowTheirTopics) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    HWND frame = OpenOptions();
    ASSERT_NE(frame, 0);
    headless::ClickCentre(Control(FontPage(frame), "Справка"));
    HWND help = FindWindow("WrenfoldHelpWindow", nullptr);
    ASSERT_NE(help, 0);
    // The topic view's text is the title of the topic shown.
    HWND topic = headless::FindChildById(help, 20);
    EXPECT_EQ(headless::WindowTextUtf8(topic), "Выбор шрифта");
    ClickPageEntry(frame, 1);
    headless::ClickCentre(Control(BarPage(frame), "Справка"));
    EXPECT_EQ(headless::WindowTextUtf8(topic), "Настроить");
    WinHelp(MainWin(), nullptr, HELP_QUIT, 0);
    headless::Idle();
    EXPECT_TRUE(IsWindow(frame));
  });
}

}  // namespace
