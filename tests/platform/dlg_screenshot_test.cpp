// Pictures of every message-box style and of a dialog holding every control in each stock
// font and in the dialog font, written to the build's screenshots folder.
#include <filesystem>
#include <string>
#include <vector>

#include "dlg_fixture.h"
#include "test_window.h"

using namespace dlgtest;

namespace {

// The file is a bare name; the folder and ".png" are added when the picture is saved. The text is
// UTF-8 and is converted when the box is shown.
struct Shot {
  const char* file;
  UINT style;
  const char* text;
};

// Both lambdas of the test walk this table in order, one opening the boxes and the other naming
// the pictures, so a new row needs no other change.
const Shot kBoxes[] = {
    {"msgbox_ok_asterisk", MB_OK | MB_ICONASTERISK, "Файл C:\\WINDOWS\\WIN.INI сохранён."},
    {"msgbox_okcancel_question", MB_OKCANCEL | MB_ICONQUESTION,
     "Вернуться к последней сохраненной версии C:\\WINDOWS\\WIN.INI?"},
    {"msgbox_abortretryignore_hand", MB_ABORTRETRYIGNORE | MB_ICONHAND, "Диск не готов."},
    {"msgbox_yesnocancel_question", MB_YESNOCANCEL | MB_ICONQUESTION,
     "Файл C:\\WINDOWS\\SYSTEM.INI изменён. Сохранить изменения?"},
    {"msgbox_yesno_exclamation", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2,
     "Удалить раздел [Desktop] со всеми его строками?"},
    {"msgbox_retrycancel_hand", MB_RETRYCANCEL | MB_ICONHAND,
     "Не удается записать файл C:\\WINDOWS\\WIN.INI."},
    {"msgbox_ok_plain", MB_OK, "Готово."},
    {"msgbox_long_text", MB_OK | MB_ICONHAND,
     "Файл был изменён другой программой после того, как он был открыт. Если сохранить его "
     "сейчас, изменения, сделанные другой программой, будут потеряны. Строки, которые не "
     "удалось разобрать, останутся в файле без изменений, а пустые строки и комментарии "
     "сохранятся на своих местах."},
};

TEST(DialogScreenshots, EveryMessageBoxStyle) {
  RunDialogs(
      [](HWND main) {
        // Each call blocks until the script has saved the picture and pressed Enter. The answers
        // are dropped, since only the looks matter here.
        for (const Shot& s : kBoxes) {
          MessageBox(main, Ansi(s.text).c_str(), "Wrenfold", s.style);
        }
        // Owns the converted labels while the pointers below are in use. It is complete before any
        // pointer is taken, so nothing moves afterwards.
        std::vector<std::string> labels{Ansi("Переза&грузка"), Ansi("Пере&запуск Windows"),
                                        Ansi("&Продолжить")};
        LPCSTR pointers[] = {labels[0].c_str(), labels[1].c_str(), labels[2].c_str()};
        MessageBoxWithButtons(main,
                              Ansi("Изменения не вступят в силу, пока вы не перезагрузите "
                                   "компьютер или перезапустите Windows.")
                                  .c_str(),
                              "Wrenfold", MB_ICONQUESTION, pointers, 3);
      },
      [] {
        std::vector<std::string> files;
        for (const Shot& s : kBoxes) files.push_back(s.file);
        // Comes last because the box with custom buttons is opened after all those of the table.
        files.push_back("msgbox_custom_buttons");
        for (const std::string& name : files) {
          HWND box = headless::ActiveModal();
          ASSERT_TRUE(box && box != Seen().main) << name;
          std::string path = testwin::ScreenshotDir() + "/" + name + ".png";
          // Must come before Enter, which destroys the window.
          EXPECT_TRUE(headless::SavePng(box, path)) << path;
          EXPECT_GT(std::filesystem::file_size(path), 0u);
          // Presses whichever button is the default. In the Yes-No box that is the second, because
          // of MB_DEFBUTTON2, and it closes the box just as well.
          headless::Key(VK_RETURN);
          EXPECT_FALSE(IsWindow(box)) << name;
        }
      });
}

struct FontShot {
  const char* file;
  int stock;  // -1: the template's own dialog font
};

// The stock font constants are zero or greater, so a negative value can mark the row that keeps
// the template's font.
const FontShot kFonts[] = {{"dialog_font_dialog", -1},
                           {"dialog_font_system", SYSTEM_FONT},
                           {"dialog_font_system_fixed", SYSTEM_FIXED_FONT},
                           {"dialog_font_ansi_fixed", ANSI_FIXED_FONT},
                           {"dialog_font_oem_fixed", OEM_FIXED_FONT}};

// Fills the controls before the dialog is first shown, so the picture has text, selections and
// checks in it. All messages then go on to RecordingProc.
BOOL FillSample(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetDlgItemText(dialog, kName, "WIN.INI");
    for (const char* item : {"[windows]", "[Desktop]", "[fonts]", "[Ports]", "[colors]"}) {
      SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    // Positions count from zero, so this selects the second entry of the list.
    SendDlgItemMessage(dialog, kList, LB_SETCURSEL, 1, 0);
    for (const char* item : {"Файлы INI (*.ini)", "Все файлы (*.*)"}) {
      SendDlgItemMessage(dialog, kType, CB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(Ansi(item).c_str()));
    }
    SendDlgItemMessage(dialog, kType, CB_SETCURSEL, 0, 0);
    CheckRadioButton(dialog, kSmall, kLarge, kMedium);
    CheckDlgButton(dialog, kBold, BST_CHECKED);
  }
  return RecordingProc(dialog, message, wParam, lParam);
}

TEST(DialogScreenshots, SampleDialogInEachFont) {
  RunDialogs(
      [](HWND main) {
        for (const FontShot& f : kFonts) {
          // Stored in Seen() because the script has no other way to reach the window. SampleDialog
          // is given true for the -1 row alone.
          Seen().modeless =
              CreateDialogIndirectParam(0, &SampleDialog(f.stock < 0), main, FillSample, 0);
          HWND d = Seen().modeless;
          if (f.stock >= 0) {
            // Visits the direct children of the dialog and gives each the stock font. The dialog
            // itself keeps its own, which is why the script asks the list, not the dialog, which
            // font arrived.
            for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
              SendMessage(c, WM_SETFONT, GetStockObject(f.stock), TRUE);
            }
          }
          ShowWindow(d, SW_SHOW);
          UpdateWindow(d);
          // One at a time: the script saves it, then destroys it.
          MSG msg;
          // GetMessage blocks, so destroying the dialog is not enough to end the loop. The WM_NULL
          // posted by the script makes GetMessage return, and the next IsWindow test then sees
          // that the dialog is gone. A quit message ends the loop too.
          while (IsWindow(d) && GetMessage(&msg, 0, 0, 0)) {
            if (!IsDialogMessage(d, &msg)) {
              TranslateMessage(&msg);
              DispatchMessage(&msg);
            }
          }
          Seen().modeless = 0;
        }
      },
      [] {
        // Keeps in step with the loop that creates the dialogs: each turn finds the window made
        // for the same row.
        for (const FontShot& f : kFonts) {
          HWND d = Seen().modeless;
          ASSERT_TRUE(IsWindow(d)) << f.file;
          // With no stock font the reference is what the dialog reports as its own font, which its
          // controls should share.
          HFONT want = f.stock < 0 ? static_cast<HFONT>(SendMessage(d, WM_GETFONT, 0, 0))
                                   : static_cast<HFONT>(GetStockObject(f.stock));
          EXPECT_EQ(SendDlgItemMessage(d, kList, WM_GETFONT, 0, 0), want) << f.file;
          // The focus shows on the default button.
          SetFocus(GetDlgItem(d, IDOK));
          // Lets the change of focus be painted before the picture is taken.
          headless::Idle();
          std::string path = testwin::ScreenshotDir() + "/" + f.file + ".png";
          EXPECT_TRUE(headless::SavePng(d, path)) << path;
          EXPECT_GT(std::filesystem::file_size(path), 0u);
          DestroyWindow(d);
          PostMessage(Seen().main, WM_NULL, 0, 0);  // wakes the loop that waits for it
          // Gives the other loop its chance to finish with this window and create the next one,
          // which the next turn reads from Seen() straight away.
          headless::Idle();
        }
      });
}

}  // namespace
