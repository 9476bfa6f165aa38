// Runs the real program on the headless back-end, in a scratch directory that stands for
// the Windows directory and the configuration home, and gives scripts short ways to look
// at and answer what it shows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "win/headless.h"

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file in the scratch directory with exactly these bytes; returns its path.
  std::string WriteFile(const std::string& name, const std::string& bytes);
  static std::string ReadFile(const std::string& path);
  // The options file as the program writes it.
  std::string OptionsFile() const;
  void WriteOptions(const std::string& text);

  // Runs the program with these arguments (without argv[0]) and drives it with script.
  int Run(const std::vector<std::string>& args, headless::Script script);

  std::filesystem::path dir;
  std::filesystem::path dataHome;  // $XDG_DATA_HOME
};

// For use inside scripts.
HWND MainWin();
HWND Panel();
HWND SectionsList();
HWND DefinitionsList();
HWND Editor();  // the in-place editor, or 0
std::vector<std::string> Items(HWND list);
std::vector<int> ItemData(HWND list);
int Selection(HWND list);

// The message box or dialog now waiting for an answer (0 when none is up).
HWND Modal();
// All static texts of a box, joined by newlines (the message of a message box).
std::string BoxText(HWND box);
// The message of the box now waiting ("" when none is up).
std::string ModalMessage();
// Clicks the button of the modal box whose text (without '&') is label.
void Answer(const std::string& label);

// Selects an item of a list with a real click on it.
void ClickItem(HWND list, int index);
void DoubleClickItem(HWND list, int index);

// Texts in the program's code page as UTF-8, for comparing.
std::string Utf8(const std::string& text1251);
std::string Ansi(const std::string& utf8);
// A text of the document (in its code page) as UTF-8.
std::string DocumentText(const std::string& text);
