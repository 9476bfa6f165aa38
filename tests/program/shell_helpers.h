// Small helpers shared by the whole-program tests of the shell and the document.
#pragma once

#include <string>
#include <vector>

#include "tests/program/program_fixture.h"

// The bytes of a text with CR and LF made visible, so that a failed comparison reads well.
std::string Visible(const std::string& bytes);

// Opens a popup of the menu bar from the keyboard (Alt and the key of its mnemonic on a
// Russian keyboard), reads the grey state of each id, and closes the menu again.
// Returns the ids that are grey.
std::vector<int> GreyItems(WORD altKey, const std::vector<int>& ids);
constexpr WORD FILE_MENU_KEY = 'A';  // Ф
constexpr WORD EDIT_MENU_KEY = 'G';  // П

// The File popup of the main window's menu bar.
HMENU FilePopup();

// The window rectangle of a child in its parent's client coordinates.
RECT ChildRect(HWND child);

// Types a name (UTF-8) over the name field of the file dialog on top and presses Enter.
void ChooseFile(const std::string& utf8Name);

constexpr int FILE_NAME_FIELD = 1152;

// Selects the definition with this text by a click, opens it with Enter (its value is
// preselected), types over the selection and accepts with Enter.
void EditDefinition(const std::string& utf8Line, const std::string& utf8Typed);

// The options file once the profile cache has reached the disk (the program's process
// would flush it when it exits).
std::string StoredOptions();
// The options file as it is on the disk now, without flushing the profile cache first.
std::string OptionsOnDisk();

// The commands that reach the main window from now on, to tell a grey button from one that
// does nothing.
void WatchCommands();
const std::vector<WORD>& WatchedCommands();
void ForgetWatchedCommands();
