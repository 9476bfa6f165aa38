// WinHelp: the layer's own help window. It names the help file and the topic the program
// asked for (a context number or a keyword); help files themselves are not read.
#include <string>

#include "user/help_record.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

constexpr char kHelpClass[] = "WrenfoldHelpWindow";
// Show fills these three controls through SetDlgItemText, so the ids must stay the same as those
// CreateHelpWindow gives them.
constexpr int kFileValue = 101;
constexpr int kTopicLabel = 102;
constexpr int kTopicValue = 103;
constexpr int kCloseButton = IDOK;

// The single help window, reused by later requests; 0 while there is none. WM_DESTROY clears it,
// so closing by button, Escape or HELP_QUIT all end in the same state.
HWND helpWindow = 0;

std::string Ansi(const char* utf8) {
  return AnsiFromUtf8(utf8);
}

LRESULT HelpWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (wParam == kCloseButton) DestroyWindow(hwnd);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      // The comparison keeps the handle of the current window when some other window of this class
      // is destroyed.
      if (helpWindow == hwnd) helpWindow = 0;
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

bool RegisterHelpClass() {
  // Set only by a successful registration, so a failed attempt is repeated at the next request.
  static bool registered = false;
  if (registered) return true;
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = HelpWindowProc;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  // A class brush given as a system colour needs the index plus one, because 0 means no background
  // brush.
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);  // the topic area of a help window
  wc.lpszClassName = kHelpClass;
  registered = RegisterClass(&wc) != 0;
  return registered;
}

// For a child window the menu argument of CreateWindow carries the control id. Texts that are
// never changed later share the id 0xFFFF.
HWND Child(HWND parent, LPCSTR cls, const std::string& text, DWORD style, int x, int y, int w,
           int h, int id) {
  return CreateWindow(cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                      static_cast<HMENU>(id), 0, nullptr);
}

HWND CreateHelpWindow() {
  if (!RegisterHelpClass()) return 0;
  constexpr int width = 460, height = 150;
  // Centred across, with a third of the spare height above: on a 1024x768 screen x is 282 and y is
  // 206.
  int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 3;
  // Created without WS_VISIBLE, so that Show can fill in the texts before the window appears.
  HWND hwnd = CreateWindow(kHelpClass, Ansi("Справка").c_str(),
                           WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, width,
                           height, 0, 0, 0, nullptr);
  if (hwnd == 0) return 0;
  Child(hwnd, "STATIC", Ansi("Файл справки:"), SS_LEFT, 12, 14, 150, 20, 0xFFFF);
  // SS_NOPREFIX keeps an ampersand in a file name or keyword as a plain character instead of an
  // underline mark.
  Child(hwnd, "STATIC", "", SS_LEFT | SS_NOPREFIX, 168, 14, 280, 20, kFileValue);
  Child(hwnd, "STATIC", "", SS_LEFT, 12, 42, 150, 20, kTopicLabel);
  Child(hwnd, "STATIC", "", SS_LEFT | SS_NOPREFIX, 168, 42, 280, 20, kTopicValue);
  Child(hwnd, "STATIC", Ansi("Содержимое справочных файлов не показывается."), SS_LEFT, 12, 72, 436,
        20, 0xFFFF);
  // The button's right edge is 460 - 104 + 92 = 448, in line with the note (12 + 436) and the
  // value fields (168 + 280).
  Child(hwnd, "BUTTON", Ansi("Закрыть"), BS_DEFPUSHBUTTON | WS_TABSTOP, width - 104, height - 42,
        92, 28, kCloseButton);
  return hwnd;
}

void Show(LPCSTR helpFile, const std::string& label, const std::string& topic) {
  // IsWindow also catches a handle that no longer names a window; a new one is then made.
  if (helpWindow == 0 || !IsWindow(helpWindow)) helpWindow = CreateHelpWindow();
  if (helpWindow == 0) return;
  std::string file = helpFile ? helpFile : "";
  std::string caption = Ansi("Справка");
  // The title shows the bare file name: "C:\DOCS\GAME.HLP" adds " - GAME.HLP". The colon covers
  // "C:GAME.HLP"; a null path or one ending in a separator leaves the plain title.
  size_t slash = file.find_last_of("/\\:");
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  if (!name.empty()) caption += " - " + name;
  SetWindowText(helpWindow, caption.c_str());
  SetDlgItemText(helpWindow, kFileValue, file.c_str());
  SetDlgItemText(helpWindow, kTopicLabel, label.c_str());
  SetDlgItemText(helpWindow, kTopicValue, topic.c_str());
  ShowWindow(helpWindow, SW_SHOWNORMAL);
  SetActiveWindow(helpWindow);
}

// For keyword and command requests data is a pointer to text, not a number; null becomes an empty
// string.
std::string Keyword(LPARAM data) {
  const char* text = reinterpret_cast<const char*>(data);
  return text ? text : "";
}

}  // namespace

BOOL WinHelp(HWND /*hwnd*/, LPCSTR helpFile, UINT command, LPARAM data) {
  // Recorded before the switch, so HELP_QUIT and commands that end in FALSE count too.
  platform::RecordHelpRequest(helpFile, command, data);
  switch (command) {
    case HELP_QUIT:
      if (helpWindow != 0 && IsWindow(helpWindow)) DestroyWindow(helpWindow);
      // Covers a stale handle, for which DestroyWindow is not called and no WM_DESTROY arrives.
      helpWindow = 0;
      return TRUE;
    case HELP_CONTEXT:
      Show(helpFile, Ansi("Раздел:"), std::to_string(static_cast<DWORD>(data)));
      return TRUE;
    case HELP_CONTENTS:
      Show(helpFile, Ansi("Раздел:"), Ansi("Содержание"));
      return TRUE;
    case HELP_HELPONHELP:
      // The caller's file is ignored here, since help on help has a file of its own.
      Show("winhelp.hlp", Ansi("Раздел:"), Ansi("Как использовать справку"));
      return TRUE;
    case HELP_KEY:
    case HELP_PARTIALKEY:
      Show(helpFile, Ansi("Ключевое слово:"), Keyword(data));
      return TRUE;
    case HELP_COMMAND:
      Show(helpFile, Ansi("Команда:"), Keyword(data));
      return TRUE;
    case HELP_SETINDEX:
      return TRUE;  // the contents topic is always the same here
  }
  return FALSE;
}
