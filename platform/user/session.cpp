// ExitWindows ends the program's own Windows session: every top-level window is asked,
// then told, and the process ends. The machine is never restarted or logged out, whatever
// the caller asks for: a restart of Windows or of the computer starts the program again.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "user/restart.h"
#include "user/wm.h"
#include "win/kernel.h"
#include "win/user.h"

BOOL ExitWindows(DWORD code, UINT /*reserved*/) {
  std::vector<HWND> asked;
  for (HWND top : std::vector<HWND>(wm::TopLevels())) {
    if (!IsWindow(top)) continue;
    asked.push_back(top);
    if (SendMessage(top, WM_QUERYENDSESSION, 0, 0) == 0) {
      for (HWND window : asked)
        if (IsWindow(window)) SendMessage(window, WM_ENDSESSION, FALSE, 0);
      return FALSE;
    }
  }
  for (HWND window : asked)
    if (IsWindow(window)) SendMessage(window, WM_ENDSESSION, TRUE, 0);

  // A restart request ends the session with 0; otherwise the low byte is the exit code.
  WORD request = LOWORD(code);
  int exitCode = request == EW_RESTARTWINDOWS || request == EW_REBOOTSYSTEM ? 0 : LOBYTE(request);
  WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
  std::fflush(nullptr);
  // Everything of this run is on disk before the next one starts.
  if (request == EW_RESTARTWINDOWS || request == EW_REBOOTSYSTEM) platform::StartAgain();
  // Everything the session must keep is on disk now. Ending without running destructors
  // keeps other threads (a test's script) from holding the exit up.
  std::_Exit(exitCode);
}
