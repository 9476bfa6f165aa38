/*
 * Runs a small program with one main window for the dialog tests and records what its dialogs
 * report. RunDialogs clears the shared state and stores the start function, then TestWinMain
 * creates the window, calls that function and pumps messages until the program quits. Dialogs
 * opened with RecordingProc add their commands to the record returned by Seen, and Pressed and
 * CommandIds filter it afterwards. The record and the list of closing ids outlive a run, so each
 * run must begin with RunDialogs.
 */
#include "dlg_fixture.h"

#include <iterator>

#include "test_window.h"

namespace dlgtest {
namespace {

// TestWinMain has a fixed signature with no room for the start function, so it is handed over
// here.
std::function<void(HWND)> g_start;

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ENTERIDLE:
      // Sent to the owner while a modal dialog or a menu waits with an empty queue. wParam, which
      // tells the two apart, is not looked at, so both are counted.
      ++Seen().enterIdle;
      Seen().enterIdleFrom = static_cast<HWND>(lParam);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

int TestWinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  testwin::RegisterMainClass(instance, "DlgTestMain", MainProc, COLOR_APPWORKSPACE);
  HWND main = CreateWindow("DlgTestMain", "Dialogs", WS_OVERLAPPEDWINDOW, 20, 20, 640, 420, 0, 0,
                           instance, nullptr);
  Seen().main = main;
  ShowWindow(main, SW_SHOWNORMAL);
  UpdateWindow(main);
  // If start opens a modal dialog, this call returns only once that dialog has ended; until then
  // the dialog's own loop handles the messages, not the one below.
  if (g_start) g_start(main);
  bool first = true;
  int code = testwin::MessageLoop([&](MSG& msg) {
    first = false;
    // With no modeless dialog set, IsDialogMessage is not called. A true result means the dialog
    // has used up the message, for instance a Tab key.
    return Seen().modeless && IsDialogMessage(Seen().modeless, &msg);
  });
  // Still true only if no message reached the callback, that is, the loop met the quit at once.
  // This shows that a WM_QUIT taken by a modal dialog's loop was posted again for this one.
  if (first) Seen().quitReposted = true;
  // Windows left at the end go with the main window, as a task's windows do.
  if (IsWindow(main)) DestroyWindow(main);
  return code;
}

}  // namespace

Record& Seen() {
  static Record record;
  return record;
}

void RunDialogs(std::function<void(HWND)> start, std::function<void()> script) {
  g_start = std::move(start);
  Seen() = Record{};
  // Undoes what an earlier test did to the list. A test that wants other ids must therefore change
  // them from start or script, since a change made before RunDialogs is lost.
  EndOn() = {IDOK, IDCANCEL};
  testwin::Run("dlgtest", TestWinMain, script);
}

std::vector<WORD>& EndOn() {
  static std::vector<WORD> ids{IDOK, IDCANCEL};
  return ids;
}

BOOL RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // TRUE lets the dialog manager give the focus to the first control that takes it.
      return TRUE;
    case WM_COMMAND: {
      // lParam packs the control in its low word and the notification code in its high word:
      // 0x00050024 means control 0x24 and code 5.
      HWND control = static_cast<HWND>(LOWORD(static_cast<uintptr_t>(lParam)));
      WORD code = HIWORD(static_cast<uintptr_t>(lParam));
      char cls[16] = "";
      if (control) GetClassName(control, cls, sizeof cls);
      DWORD type = control ? GetWindowLong(control, GWL_STYLE) & 0x0F : 0;
      // Push buttons are style types 0 and 1; check boxes and radio buttons start at 2 and don't
      // count. A command without a control, such as Enter or Esc can produce, counts as a push if
      // its code is BN_CLICKED.
      bool push = !control || (lstrcmpi(cls, "BUTTON") == 0 && type <= BS_DEFPUSHBUTTON);
      Seen().commands.push_back(Command{dialog, wParam, code, control, push && code == BN_CLICKED});
      // Only the id is compared, so any notification from a listed control ends the dialog, with
      // the id as its result. With an empty list the dialog stays open.
      for (WORD id : EndOn()) {
        if (id == wParam) EndDialog(dialog, wParam);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

std::vector<Command> Pressed() {
  std::vector<Command> out;
  for (const Command& c : Seen().commands) {
    if (c.push) out.push_back(c);
  }
  return out;
}

// Leaves out notifications that are not presses, just as Pressed does, and keeps the order in
// which they came.
std::vector<WORD> CommandIds() {
  std::vector<WORD> ids;
  for (const Command& c : Seen().commands) {
    if (c.push) ids.push_back(c.id);
  }
  return ids;
}

const DialogTemplate& SampleDialog(bool setFont) {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  // The order is the tab order, and WS_GROUP marks where each arrow-key group begins. Of the three
  // radio buttons only the first has WS_TABSTOP, so Tab goes from kName to kSmall to kBold. The
  // disabled and hidden buttons have WS_TABSTOP too, so that Tab has something to skip.
  static const DialogItemTemplate kItems[] = {
      {"STATIC", "&Имя:", kChild | WS_GROUP | SS_LEFT, 6, 8, 24, 8, kNameLabel},
      {"EDIT", "", kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 32, 6, 96, 12, kName},
      {"BUTTON", "Размер", kChild | WS_GROUP | BS_GROUPBOX, 6, 24, 70, 50, kSizeGroup},
      {"BUTTON", "&Малый", kChild | WS_TABSTOP | BS_AUTORADIOBUTTON, 12, 35, 60, 10, kSmall},
      {"BUTTON", "&Средний", kChild | BS_AUTORADIOBUTTON, 12, 47, 60, 10, kMedium},
      {"BUTTON", "&Большой", kChild | BS_AUTORADIOBUTTON, 12, 59, 60, 10, kLarge},
      {"BUTTON", "&Жирный", kChild | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 6, 80, 70, 10, kBold},
      {"STATIC", "Сп&исок:", kChild | WS_GROUP | SS_LEFT, 84, 24, 44, 8, kListLabel},
      {"LISTBOX", "", kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 84, 34, 64, 44,
       kList},
      {"STATIC", "&Тип:", kChild | WS_GROUP | SS_LEFT, 84, 82, 20, 8, kTypeLabel},
      {"COMBOBOX", "", kChild | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 106, 80, 82, 50, kType},
      {"BUTTON", "OK", kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 196, 6, 50, 14, IDOK},
      {"BUTTON", "Отмена", kChild | WS_TABSTOP | BS_PUSHBUTTON, 196, 24, 50, 14, IDCANCEL},
      {"BUTTON", "Сп&равка", kChild | WS_TABSTOP | BS_PUSHBUTTON, 196, 42, 50, 14, kHelp},
      {"BUTTON", "Недоступна", kChild | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 196, 60, 50, 14,
       kDisabled},
      {"BUTTON", "Скрытая", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 196, 78, 50, 14, kHidden},
  };
  constexpr DWORD kFrame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  static const DialogTemplate kWithFont{kFrame | DS_SETFONT,
                                        0,
                                        0,
                                        254,
                                        100,
                                        nullptr,
                                        nullptr,
                                        "Образец",
                                        8,
                                        "MS Sans Serif",
                                        static_cast<int>(std::size(kItems)),
                                        kItems};
  // Without DS_SETFONT the font fields go unused. Dialog units scale with the font, so the same
  // items come out at other pixel sizes than in kWithFont.
  static const DialogTemplate kSystem{kFrame,
                                      0,
                                      0,
                                      254,
                                      100,
                                      nullptr,
                                      nullptr,
                                      "Образец",
                                      0,
                                      nullptr,
                                      static_cast<int>(std::size(kItems)),
                                      kItems};
  return setFont ? kWithFont : kSystem;
}

HWND Item(HWND dialog, int id) {
  return GetDlgItem(dialog, id);
}

}  // namespace dlgtest
