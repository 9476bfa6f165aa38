// A small program for the dialog tests: a main window whose start-up code opens dialogs and
// message boxes, driven through the headless back-end.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_window.h"
#include "win/headless.h"
#include "win/platform.h"

namespace dlgtest {

struct Command {
  HWND dialog;
  WORD id;
  WORD code;
  HWND control;
  bool push;  // from a push button, or from the keyboard without a control
};

struct Record {
  HWND main = 0;
  HWND modeless = 0;  // the main loop gives this dialog IsDialogMessage
  std::vector<Command> commands;
  std::vector<int> results;  // what the start-up code's dialogs returned
  int enterIdle = 0;         // WM_ENTERIDLE seen by the main window
  HWND enterIdleFrom = 0;
  bool quitReposted = false;  // GetMessage saw WM_QUIT after a modal loop ended by it
};
Record& Seen();

// Runs the program: start(main) runs inside WinMain once the main window is shown (it may
// block in a modal dialog); then the main loop runs. script drives it all.
void RunDialogs(std::function<void(HWND main)> start, std::function<void()> script);

// A dialog procedure that records WM_COMMAND and ends the dialog on ids listed in EndOn.
BOOL RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
std::vector<WORD>& EndOn();
// Ids of the commands that pressed push buttons (or came from Enter and Esc).
std::vector<WORD> CommandIds();
std::vector<Command> Pressed();

// A dialog holding every kind of control; ids below. With setFont the template names the
// 8-point "MS Sans Serif" dialog font, otherwise the system font lays it out.
const DialogTemplate& SampleDialog(bool setFont);
enum SampleId : WORD {
  kNameLabel = 100,
  kName = 101,
  kSizeGroup = 102,
  kSmall = 103,
  kMedium = 104,
  kLarge = 105,
  kBold = 106,
  kListLabel = 107,
  kList = 108,
  kTypeLabel = 109,
  kType = 110,
  kHelp = 111,
  kDisabled = 112,
  kHidden = 113,
};

// Texts are UTF-8 in tests; the layer holds 1251.
using testwin::Ansi;
HWND Item(HWND dialog, int id);

}  // namespace dlgtest
