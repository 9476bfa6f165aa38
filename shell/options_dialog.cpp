// The options dialog: its records for the GUI library, the font page and what follows the
// dialog.
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/gui.h"
#include "support/util.h"

namespace {

constexpr WORD IDD_FONT_PAGE = 15;
constexpr WORD ICON_FONT_PAGE = 12;
constexpr int IDC_FONT_SYSTEM = 120;
constexpr int IDC_FONT_OEMFIXED = 123;
constexpr int IDC_SAMPLE = 113;

// The button-bar page edits the settings as five words in a row.
static_assert(sizeof(ButtonBarSettings) == 5 * sizeof(WORD));

OptionsDialogRecord OptionsDialogData;
OptionsPageRecord OptionsPages[2];

// The radio button of a Font value; any value but 2, 3 and 4 shows as the system font.
int RadioOf(WORD font) {
  return font >= 2 && font <= 4 ? IDC_FONT_SYSTEM + font - 1 : IDC_FONT_SYSTEM;
}

void ShowSample(HWND page) {
  SetDlgItemText(page, IDC_SAMPLE, SampleText);
  SendDlgItemMessage(page, IDC_SAMPLE, WM_SETFONT, StockFontOf(Font), TRUE);
}

}  // namespace

void FillOptionsRecords() {
  OptionsDialogData = {};
  OptionsDialogData.owner = MainWindow;
  OptionsDialogData.instance = AppInstance;
  OptionsDialogData.pageCount = 2;
  OptionsDialogData.pages = OptionsPages;

  OptionsPageRecord& font = OptionsPages[0];
  font = {};
  font.procedure = FontPageProc;
  font.icon = LoadIcon(AppInstance, MAKEINTRESOURCE(ICON_FONT_PAGE));
  font.templateId = IDD_FONT_PAGE;
  font.captionId = 303;
  font.titleId = 304;

  OptionsPageRecord& bar = OptionsPages[1];
  bar = {};
  bar.data = &BtnBarSettings;
  bar.builtInPage = GUI_PAGE_BUTTONBAR;
}

void OptionsDialog(WORD first, WORD second) {
  OptionsDialogData.firstPage = first;
  OptionsDialogData.secondArgument = second;
  WORD fontBefore = Font;
  GuiOptionsDialog(&OptionsDialogData, 0, 0);
  if (Font != fontBefore) ApplyListFont();
  if (BtnBarSettings.changed) RestyleButtonBar();
}

BOOL FontPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_ACTIVATE:
      if (wParam) UtilHelpSetContext(IDD_FONT_PAGE, 1130);
      return FALSE;
    case WM_INITDIALOG:
      GuiInitPage(page, 0);
      CheckRadioButton(page, IDC_FONT_SYSTEM, IDC_FONT_OEMFIXED, RadioOf(Font));
      ShowSample(page);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          GuiEndPage(page, 1);
          return TRUE;
        case IDCANCEL:
          GuiEndPage(page, 2);
          return TRUE;
        case IDC_HELP:
          UtilHelpContext(page, IDD_FONT_PAGE);
          return TRUE;
        default:
          if (wParam < IDC_FONT_SYSTEM || wParam > IDC_FONT_OEMFIXED) return FALSE;
          // The choice holds at once, even if the dialog is then cancelled.
          CheckRadioButton(page, IDC_FONT_SYSTEM, IDC_FONT_OEMFIXED, wParam);
          Font = static_cast<WORD>(wParam - IDC_FONT_SYSTEM + 1);
          ShowSample(page);
          return TRUE;
      }
    default:
      return FALSE;
  }
}
