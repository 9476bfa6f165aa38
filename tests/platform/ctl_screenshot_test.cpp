// Screenshots of a window holding every control, in the dialog font and the system font,
// for looking at; the test checks the pixels that say which state each control shows.
#include <string>

#include "ctl_fixture.h"
#include "test_window.h"

using namespace ctltest;

namespace {

// Populate refills all nine handles on each run, so the script in Shoot works with the windows of
// the current program and not of the run before. Controls that are only there to be looked at are
// not kept.
struct Shown {
  HWND def, push, disabled, check, radio, list, edit, combo, label;
} g;

// Expects main to exist already. A font of 0 sends no WM_SETFONT, which leaves the controls
// drawing in the system font.
void Populate(HWND main, HFONT font) {
  auto make = [&](LPCSTR cls, const std::string& utf8, DWORD style, int x, int y, int w, int h,
                  int id) {
    // The converted string is a temporary that lives until this statement ends, long enough for
    // Child to read the text.
    HWND c = Child(cls, AnsiFromUtf8(utf8).c_str(), style, x, y, w, h, main, id);
    if (font) SendMessage(c, WM_SETFONT, font, 0);
    return c;
  };
  g.label = make("STATIC", "&Разделы:", WS_GROUP | SS_LEFT, 10, 10, 120, 18, 100);
  // SS_NOPREFIX shows the ampersand as a character instead of underlining the next one, and the
  // 150 pixel width forces the wrap.
  make("STATIC", "Без префикса & и перенос длинной строки на следующую", SS_NOPREFIX, 10, 270,
       150, 40, 101);
  g.list = make("LISTBOX", "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 10, 30, 180,
                120, 103);
  // There must be more rows than fit into the list. Otherwise LB_SETTOPINDEX in Shoot could not
  // put row 1 at the top and there would be no scroll bar to check. Without LBS_SORT the rows keep
  // this order, so index 2 is "[Шрифты]".
  for (const char* t : {"[windows]", "[Desktop]", "[Шрифты]", "[ports]", "[Звуки]",
                        "[intl]", "[mci extensions]", "[colors]", "[devices]", "[386Enh]"}) {
    SendMessage(g.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AnsiFromUtf8(t).c_str()));
  }
  SendMessage(g.list, LB_SETCURSEL, 2, 0);
  g.edit = make("EDIT", "Ключ=Значение", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 10, 160, 180,
                22, 104);
  make("EDIT", "недоступно", WS_BORDER | WS_DISABLED, 10, 190, 180, 22, 105);
  // For a drop-down combo box the height of 100 includes the opened list.
  g.combo = make("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 10, 225, 180, 100,
                 106);
  SendMessage(g.combo, CB_ADDSTRING, 0,
              reinterpret_cast<LPARAM>(AnsiFromUtf8("Файлы INI (*.ini)").c_str()));
  SendMessage(g.combo, CB_SETCURSEL, 0, 0);
  g.def = make("BUTTON", "Пр&авка", BS_DEFPUSHBUTTON | WS_TABSTOP, 220, 10, 90, 24, 110);
  g.push = make("BUTTON", "Доб&авить", BS_PUSHBUTTON | WS_TABSTOP, 220, 40, 90, 24, 111);
  g.disabled = make("BUTTON", "&Удалить", BS_PUSHBUTTON | WS_DISABLED, 220, 70, 90, 24, 112);
  make("BUTTON", "Параметры", BS_GROUPBOX, 330, 10, 240, 150, 120);
  g.check = make("BUTTON", "&Флажок", BS_AUTOCHECKBOX | WS_TABSTOP, 340, 30, 200, 20, 121);
  make("BUTTON", "Не задан", BS_AUTOCHECKBOX, 340, 55, 200, 20, 122);
  // Only a three-state button accepts BST_INDETERMINATE.
  HWND three = make("BUTTON", "Третье состояние", BS_AUTO3STATE, 340, 80, 200, 20, 123);
  SendMessage(three, BM_SETCHECK, BST_INDETERMINATE, 0);
  // WS_GROUP starts the radio group here; the next button lacks it and so belongs to the same
  // group, where checking one clears the other.
  g.radio = make("BUTTON", "Выбор &один", BS_AUTORADIOBUTTON | WS_GROUP, 340, 105, 200, 20, 124);
  make("BUTTON", "Выбор два", BS_AUTORADIOBUTTON, 340, 130, 200, 20, 125);
  make("BUTTON", "Недоступен", BS_AUTOCHECKBOX | WS_DISABLED, 340, 170, 200, 20, 126);
  make("STATIC", "Справа", SS_RIGHT, 330, 200, 240, 18, 127);
  make("STATIC", "", SS_BLACKFRAME, 330, 225, 240, 30, 128);
}

// Runs one program with the given font. The script sets the states first, then compares pixels,
// then saves the pictures. The EXPECT checks don't stop it, so the pictures are still attempted
// after a wrong pixel.
void Shoot(HFONT font, const std::string& name) {
  RunProgram([font](HWND main) { Populate(main, font); },
      [&name] {
        headless::ClickCentre(g.check);
        headless::ClickCentre(g.radio);
        SIZE ls = ClientSize(g.list);
        int h = static_cast<int>(SendMessage(g.list, LB_GETITEMHEIGHT, 0, 0));
        // Aims at the middle of row 2 while row 0 is still at the top: with h = 16, y is 40,
        // inside 32 to 47. Scrolling by one afterwards moves that row to 16 to 31, which is why
        // the highlight is looked for at h + h / 2 = 24.
        headless::Click(g.list, 10, 2 * h + h / 2);
        SendMessage(g.list, LB_SETTOPINDEX, 1, 0);
        headless::Idle();
        EXPECT_EQ(SendMessage(g.check, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(SendMessage(g.radio, BM_GETCHECK, 0, 0), BST_CHECKED);
        // The selected row (now the second shown) in the highlight colour, the rest white.
        EXPECT_EQ(testwin::PixelAt(g.list, 1, h + h / 2), GetSysColor(COLOR_HIGHLIGHT));
        EXPECT_EQ(testwin::PixelAt(g.list, 1, 3 * h + h / 2), GetSysColor(COLOR_WINDOW));
        // The scroll bar's track and the list's frame (drawn around the client area).
        int sb = GetSystemMetrics(SM_CXVSCROLL);
        // Half a bar's width in from the right and one bar's width below the middle: the point has
        // to miss the arrows and the thumb to show the track.
        EXPECT_EQ(testwin::PixelAt(g.list, ls.cx - sb / 2, ls.cy / 2 + sb),
                  GetSysColor(COLOR_SCROLLBAR));
        // A push button: black frame, white highlight inside it, face colour in the middle.
        SIZE ps = ClientSize(g.push);
        EXPECT_EQ(testwin::PixelAt(g.push, ps.cx / 2, 0), GetSysColor(COLOR_WINDOWFRAME));
        EXPECT_EQ(testwin::PixelAt(g.push, ps.cx / 2, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
        // The row just inside the bottom frame: with a height of 24 that is y = 22, as 23 is the
        // frame itself.
        EXPECT_EQ(testwin::PixelAt(g.push, ps.cx / 2, ps.cy - 2), GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(testwin::PixelAt(g.push, 3, ps.cy / 2), GetSysColor(COLOR_BTNFACE));
        // The default button's frame is two pixels thick.
        EXPECT_EQ(testwin::PixelAt(g.def, g.def ? ClientSize(g.def).cx / 2 : 0, 1),
                  GetSysColor(COLOR_WINDOWFRAME));
        std::string path = testwin::ScreenshotDir() + "/" + name;
        EXPECT_TRUE(headless::SavePng(Seen().main, path)) << path;
        // The drop-down list, open.
        headless::ClickCentre(g.combo);
        EXPECT_EQ(SendMessage(g.combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
        // Cuts the last four characters, so name must end in ".png": "controls_system_font.png"
        // gives "controls_system_font_dropped.png".
        std::string dropped = path.substr(0, path.size() - 4) + "_dropped.png";
        EXPECT_TRUE(headless::SavePng(Seen().main, dropped)) << dropped;
      });
}

TEST(ControlsScreenshot, DialogFont) { Shoot(DialogFont(), "controls_dialog_font.png"); }
TEST(ControlsScreenshot, SystemFont) { Shoot(0, "controls_system_font.png"); }

}  // namespace
