// Help through the platform's help viewer, driven by the program's table of contexts.
#include "support/util.h"

namespace {

constexpr UINT MSGF_MENU = 2;

struct HelpState {
  const HelpRecord* record = nullptr;
  HWND window = 0;        // the window that help was last asked for or activated by
  WORD currentId = 0;     // set by a dialog's activation
  DWORD currentContext = 0;
  WORD menuItem = 0;      // the menu item last selected, for F1 inside a menu
};
HelpState Help;

LPCSTR HelpFile() { return Help.record ? Help.record->helpFile : ""; }

// The context the table gives for an id; an id without an entry is its own context.
DWORD ContextOf(WORD id) {
  if (Help.record && Help.record->table) {
    for (const HelpContextEntry* e = Help.record->table; e->id || e->context; ++e) {
      if (e->id == id) return e->context;
    }
  }
  return id;
}

}  // namespace

void UtilHelpRegister(const HelpRecord* record) { Help.record = record; }

void UtilHelpActivate(HWND window, LPCSTR helpFile) {
  (void)helpFile;
  Help.window = window;
}

void UtilHelpContext(HWND window, WORD id) {
  Help.window = window;
  WinHelp(window, HelpFile(), HELP_CONTEXT, ContextOf(id));
}

void UtilHelpSetContext(WORD id, DWORD context) {
  Help.currentId = id;
  Help.currentContext = context;
}

void UtilHelpCommand(HWND window, WORD command) {
  Help.window = window;
  constexpr WORD HOW_TO_USE_HELP = 15365;
  constexpr WORD SEARCH_HELP = 15368;
  if (command == HOW_TO_USE_HELP) {
    WinHelp(window, HelpFile(), HELP_HELPONHELP, 0);
  } else if (command == SEARCH_HELP) {
    static const char empty[] = "";
    WinHelp(window, HelpFile(), HELP_PARTIALKEY, reinterpret_cast<LPARAM>(empty));
  }
}

void UtilHelpTopic(LPCSTR helpFile, DWORD context) {
  WinHelp(Help.window, helpFile, HELP_CONTEXT, context);
}

void UtilMenuHelp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MENUSELECT) {
    WORD flags = LOWORD(lParam);
    Help.menuItem = (flags != 0xFFFF && !(flags & MF_POPUP)) ? wParam : 0;
  } else if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
    // F1 while a menu waits shows the help of the item under the highlight.
    if ((GetKeyState(VK_F1) & 0x8000) && Help.menuItem) {
      WORD item = Help.menuItem;
      Help.menuItem = 0;
      UtilHelpContext(window, item);
    }
  }
}

void UtilHelpRelease(HWND window) {
  if (Help.window == window) Help.window = 0;
  Help.record = nullptr;
}
