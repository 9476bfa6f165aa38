// A small program for the file dialog tests: a main window that opens the Open or Save As
// dialog when the script asks, driven through the headless back-end, over a scratch
// directory of files.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../kernel/temp_dir.h"
#include "win/headless.h"
#include "win/platform.h"

namespace cdtest {

// A scratch directory (UTF-8 path) with the files the tests look at; removed afterwards.
using Scratch = TempDir;

// The dialog request: an OPENFILENAME with its buffers.
struct Request {
  OPENFILENAME ofn{};
  char file[256] = {};
  char fileTitle[64] = {};
  std::string filter;  // pairs, zero-separated
  std::string initialDir;
  std::string title;
  // Fills ofn: the program's filter "Файл .INI(*.INI)" / "*.ini", "Все файлы (*.*)" / "*.*",
  // owner the main window, the buffers above; flags as given.
  void Prepare(DWORD flags, const std::string& dir1251);
};

// Runs the test program; script drives it.
void Run(std::function<void()> script);
HWND Main();

// Starts the dialog (posted to the main window) and waits until it is on screen; returns it.
HWND Open(Request& request);
HWND Save(Request& request);
// After the dialog has ended: whether it has, and what it returned.
bool Ended();
BOOL Result();

// Messages the main window received, by number.
int ReceivedCount(UINT message);
WPARAM LastWParam(UINT message);

// Control ids of the dialog, as the layer numbers them.
constexpr int kNameEdit = 1152;
constexpr int kFileList = 1120;
constexpr int kDirList = 1121;
constexpr int kDirText = 1088;
constexpr int kTypeCombo = 1136;
constexpr int kHelpButton = 1038;

std::vector<std::string> Items(HWND dialog, int listId);  // UTF-8
std::string Text(HWND dialog, int id);                    // UTF-8
// The dropped list of the dialog's file type box (a window of its own), or 0.
HWND DroppedList(HWND dialog);
// Types into the name field (replacing its text) and presses Enter.
void EnterName(HWND dialog, const std::string& utf8);
void DoubleClickItem(HWND dialog, int listId, const std::string& utf8Item);
// Answers the message box on top with the button of that text; returns the box's text.
std::string AnswerMessageBox(const std::string& buttonUtf8);

}  // namespace cdtest
