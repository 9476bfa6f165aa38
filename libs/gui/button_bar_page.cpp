// The library's own options page for a button bar: shown or hidden, the look of its buttons
// and the edge it lies along.
#include <cstring>

#include "libs/gui/options.h"
#include "support/util.h"

namespace gui {
namespace {

constexpr int IDC_SHOWN = 200;
constexpr int IDC_STYLE_FIRST = 201;  // text, picture, picture and text
constexpr int IDC_STYLE_LAST = 203;
constexpr int IDC_POSITION_FIRST = 204;  // top, left, right, bottom
constexpr int IDC_POSITION_LAST = 207;
constexpr int IDC_PAGE_HELP = 101;
constexpr WORD OPTIONS_HELP_ID = 79;  // the help of the command that opens the options

const DialogItemTemplate PageItems[] = {
    {"BUTTON", "&Показывать панель кнопок", 0x50030003, 10, 10, 150, 12, IDC_SHOWN},
    {"BUTTON", " Вид кнопок", 0x50020007, 10, 28, 82, 70, 0xFFFF},
    {"BUTTON", "&Текст", 0x50030009, 15, 40, 70, 12, IDC_STYLE_FIRST},
    {"BUTTON", "&Рисунок", 0x50000009, 15, 54, 70, 12, IDC_STYLE_FIRST + 1},
    {"BUTTON", "Рисунок и те&кст", 0x50000009, 15, 68, 74, 12, IDC_STYLE_LAST},
    {"BUTTON", " Положение", 0x50020007, 98, 28, 72, 70, 0xFFFF},
    {"BUTTON", "С&верху", 0x50030009, 103, 40, 60, 12, IDC_POSITION_FIRST},
    {"BUTTON", "С&лева", 0x50000009, 103, 54, 60, 12, IDC_POSITION_FIRST + 1},
    {"BUTTON", "Спр&ава", 0x50000009, 103, 68, 60, 12, IDC_POSITION_FIRST + 2},
    {"BUTTON", "С&низу", 0x50000009, 103, 82, 60, 12, IDC_POSITION_LAST},
    {"BUTTON", "OK", 0x50030001, 185, 10, 40, 14, IDOK},
    {"BUTTON", "Отмена", 0x50010000, 185, 30, 40, 14, IDCANCEL},
    {"BUTTON", "&Справка", 0x50010000, 185, 50, 40, 14, IDC_PAGE_HELP},
};

const DialogTemplate PageTemplate = {
    WS_CHILD | DS_SETFONT, 0, 0, 230, 150, nullptr, nullptr, "", 8, "MS Sans Serif",
    static_cast<int>(sizeof PageItems / sizeof PageItems[0]), PageItems,
};

// The radio button checked in a group, counted from 1; 0 when none is.
WORD CheckedOf(HWND page, int first, int last) {
  for (int id = first; id <= last; ++id) {
    if (IsDlgButtonChecked(page, id)) return static_cast<WORD>(id - first + 1);
  }
  return 0;
}

void CheckValue(HWND page, int first, int last, WORD value) {
  if (value >= 1 && value <= last - first + 1) CheckRadioButton(page, first, last, first + value - 1);
}

BOOL ButtonBarPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      GuiInitPage(page, 0);
      BarWords settings = ReadBarWords(reinterpret_cast<const void*>(lParam));
      CheckDlgButton(page, IDC_SHOWN, settings.word[BTNBAR_SHOWN] ? BST_CHECKED : BST_UNCHECKED);
      // A value outside its range checks no button and stays as it is unless one is picked.
      CheckValue(page, IDC_STYLE_FIRST, IDC_STYLE_LAST, settings.word[BTNBAR_STYLE]);
      CheckValue(page, IDC_POSITION_FIRST, IDC_POSITION_LAST, settings.word[BTNBAR_POSITION]);
      return TRUE;
    }
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          GuiEndPage(page, 1);
          return TRUE;
        case IDCANCEL:
          GuiEndPage(page, 2);
          return TRUE;
        case IDC_PAGE_HELP:
          UtilHelpContext(page, OPTIONS_HELP_ID);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

BarWords ReadBarWords(const void* data) {
  BarWords words = {};
  std::memcpy(&words, data, sizeof words);
  return words;
}

void WriteBarWords(void* data, const BarWords& words) { std::memcpy(data, &words, sizeof words); }

HWND CreateButtonBarPage(HWND frame, void* data) {
  return CreateDialogIndirectParam(GUI_INSTANCE, &PageTemplate, frame, ButtonBarPageProc,
                                   reinterpret_cast<LPARAM>(data));
}

void StoreButtonBarPage(HWND page, void* data) {
  if (!page || !IsWindow(page) || !data) return;
  BarWords words = ReadBarWords(data);
  WORD* settings = words.word;
  bool changed = false;
  bool shown = IsDlgButtonChecked(page, IDC_SHOWN) != 0;
  if (shown != (settings[BTNBAR_SHOWN] != 0)) {
    settings[BTNBAR_SHOWN] = shown ? 1 : 0;
    changed = true;
  }
  WORD style = CheckedOf(page, IDC_STYLE_FIRST, IDC_STYLE_LAST);
  if (style && style != settings[BTNBAR_STYLE]) {
    settings[BTNBAR_STYLE] = style;
    changed = true;
  }
  WORD position = CheckedOf(page, IDC_POSITION_FIRST, IDC_POSITION_LAST);
  if (position && position != settings[BTNBAR_POSITION]) {
    settings[BTNBAR_POSITION] = position;
    changed = true;
  }
  if (!changed) return;
  settings[BTNBAR_CHANGED] = 1;
  WriteBarWords(data, words);
}

}  // namespace gui
