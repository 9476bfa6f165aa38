// State the options dialog shares between the library's files: the frame, its page list
// and the library's own pages.
#pragma once

#include <string>
#include <vector>

#include "support/gui.h"

namespace gui {

// The library's own resources (its texts, its page template, its icons) live under this
// instance, apart from the program's.
constexpr HINSTANCE GUI_INSTANCE = 0x7E03;
void InstallResources();
void RemoveResources();

// Ids in the library's string table and icons.
constexpr UINT STR_OPTIONS_CAPTION = 1;     // the caption before a page's own caption text
constexpr UINT STR_BUTTONBAR_CAPTION = 2;
constexpr UINT STR_BUTTONBAR_TITLE = 3;
constexpr WORD ICON_BUTTONBAR_PAGE = 1;

struct OptionsPage {
  const OptionsPageRecord* record = nullptr;
  HWND window = 0;
  HICON icon = 0;
  std::string caption;  // 1251
  std::string title;    // 1251
};

struct OptionsDialogState {
  OptionsDialogRecord* record = nullptr;
  HWND frame = 0;
  HWND pageList = 0;
  std::vector<OptionsPage> pages;
  int current = -1;
  int listTop = 0;    // the first page the page list shows
  int wheelRest = 0;  // the wheel turned over the page list by less than a notch
  bool ended = false;
  int result = 2;
};

// The dialog now running, or null.
OptionsDialogState* ActiveOptions();
// Shows page index and hides the one shown before.
void ShowOptionsPage(OptionsDialogState* state, int index);

constexpr char PAGE_LIST_CLASS[] = "QVOptionsPages:3";
void RegisterPageListClass();
// Height of one entry of the page list in pixels.
int PageListItemHeight(HWND list);
// Scrolls the page list so that the entry of the page shown is in view.
void ScrollToCurrentPage(OptionsDialogState* state);

// The five words of button-bar settings that a page record points at, copied byte by byte
// since the program keeps them in a record of its own.
struct BarWords {
  WORD word[5];
};
BarWords ReadBarWords(const void* data);
void WriteBarWords(void* data, const BarWords& words);

// The library's button-bar page over the settings at data.
HWND CreateButtonBarPage(HWND frame, void* data);
// OK: stores what the page's controls changed and sets the changed word.
void StoreButtonBarPage(HWND page, void* data);

}  // namespace gui
