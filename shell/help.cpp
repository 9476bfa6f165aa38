// The program's help: its help record and table of contexts, and the hook that gives the
// file dialogs the program's look and help.
#include "shell/shell.h"
#include "support/gui.h"
#include "support/util.h"

namespace {

constexpr HelpContextEntry HelpContextTable[] = {
    {IDM_OPENWIN, 1005},  {IDM_OPENSYSTEM, 1010}, {IDM_OPEN, 1015},        {IDM_SAVE, 1020},
    {IDM_SAVEAS, 1025},   {IDM_REVERT, 1030},     {IDM_EDITTEXT, 1035},    {IDM_COMPARE, 1040},
    {IDM_RESTART, 1045},  {IDM_EXIT, 1050},       {IDM_UNDO, 1055},        {IDM_CUT, 1060},
    {IDM_COPY, 1065},     {IDM_PASTE, 1070},      {IDM_DELETE, 1075},      {IDM_OPTIONS, 1080},
    {IDM_HELPEXPRESS, 1135}, {IDM_HELPCONTENTS, 1140}, {IDM_HELPSEARCH, 1135},
    {IDM_HELPHOWTO, 1135}, {IDM_ABOUT, 1135},     {14, 1100},              {15, 1130},
    {IDM_FIND, 1150},     {IDM_FINDNEXT, 1150},   {16, 1150},
    {1085, 1085},         {1090, 1090},
    {IDM_REDO, 1056},
    // The recent files are opened as Open opens a file.
    {IDM_RECENT_FIRST, 1015}, {IDM_RECENT_FIRST + 1, 1015}, {IDM_RECENT_FIRST + 2, 1015},
    {IDM_RECENT_FIRST + 3, 1015}, {0, 0},
};

HelpRecord TheHelpRecord;

}  // namespace

void RegisterHelp() {
  lstrcpy(TheHelpRecord.helpFile, "wrenfold.hlp");
  TheHelpRecord.instance = AppInstance;
  TheHelpRecord.reserved = 0;
  TheHelpRecord.table = HelpContextTable;
  UtilHelpRegister(&TheHelpRecord);
}

UINT CommonDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      GuiInitDialog(dialog, -1);
      return 1;
    case WM_ACTIVATE:
      UtilHelpSetContext(CommonDialogHelpContext, CommonDialogHelpContext);
      return 0;
    case WM_CTLCOLOR:
      return GuiCtlColor(message, static_cast<HDC>(wParam), lParam);
    case WM_NCPAINT:
    case WM_NCACTIVATE:
      SetWindowLong(dialog, DWL_MSGRESULT, GuiNcPaint(dialog, message, wParam, lParam));
      return 1;
    default:
      return 0;
  }
}
