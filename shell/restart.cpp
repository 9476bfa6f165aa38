// Restart Windows: the question with its three buttons, and the restart it asks for.
#include "document/document.h"
#include "shell/shell.h"
#include "support/util.h"

namespace {

constexpr UINT RESTART_QUESTION = 228;
constexpr WORD RESTART_BUTTONS[] = {229, 230, 231, 0};  // reboot, restart, continue

}  // namespace

void RestartWindows(HWND mainWindow) {
  SaveWindowSettings(mainWindow);
  for (;;) {
    int button = UtilMessageBox(AppInstance, mainWindow, RESTART_QUESTION, APP_CAPTION,
                                MB_ICONQUESTION, 0, RESTART_BUTTONS);
    DWORD request;
    if (button == 1) {
      request = EW_REBOOTSYSTEM;
    } else if (button == 2) {
      request = EW_RESTARTWINDOWS;
    } else {
      return;
    }
    // On Linux only this program restarts: on the file it has open, handed over in the
    // form that takes the whole name as the file, commas and all.
    char commandLine[sizeof CurrentPath + 3];
    lstrcpy(commandLine, "-- ");
    lstrcat(commandLine, CurrentPath);
    SetRestartCommandLine(DocumentLoaded ? commandLine : nullptr);
    // Returns only when some window refused to end the session.
    ExitWindows(request, 0);
  }
}
