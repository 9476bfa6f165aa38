// Start-up, the message loop and the creation of the main window.
#include "document/document.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/gui.h"
#include "support/krnl.h"
#include "support/util.h"

HINSTANCE AppInstance;
HWND MainWindow;
UINT HelpMessageId;
WORD CommonDialogHelpContext;
char SampleText[144];
char OptionsPath[256];
char AppTitle[80];
HBITMAP ButtonPictures[6];
HBITMAP ButtonMasks[6];
HICON ClassIcon;
WORD Font;
ButtonBarSettings BtnBarSettings;
SIZE ButtonSize;
char ScratchText[512];
char EditorCommand[144];

namespace {

const RequiredLibrary RequiredLibraries[3] = {
    {"QRVGUI3", 3, 1, 0, 36, 0, 0},
    {"QRVKRNL3", 3, 1, 0, 36, 0, 0},
    {"QRVUTIL3", 3, 1, 0, 36, 0, 0},
};

constexpr WORD ICON_APP = 11;
constexpr WORD MENU_MAIN = 10;

}  // namespace

void ShowError(HWND owner, UINT id) {
  UtilMessageBox(AppInstance, owner, id, APP_CAPTION, MB_ICONHAND, 0, nullptr);
}

BOOL RegisterMainClass(HINSTANCE instance) {
  if (KrnlCheckLibraries(0, 3, RequiredLibraries) == -1) return FALSE;
  ClassIcon = LoadIcon(instance, MAKEINTRESOURCE(ICON_APP));
  WNDCLASS wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WNDPROC;
  wc.hInstance = instance;
  wc.hIcon = ClassIcon;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszMenuName = MAKEINTRESOURCE(MENU_MAIN);
  wc.lpszClassName = "Wrenfold";
  if (!RegisterClass(&wc)) {
    AppInstance = instance;
    ShowError(0, 202);
    return FALSE;
  }
  return TRUE;
}

BOOL CreateMainWindow(HINSTANCE instance, int showCommand) {
  AppInstance = instance;
  HelpMessageId = RegisterWindowMessage(HELPMSGSTRING);
  CommonDialogHelpContext = 1085;
  LoadString(instance, 307, SampleText, sizeof SampleText);

  lstrcpy(OptionsPath, "qrvcfg.ini");
  char name[sizeof OptionsPath];
  lstrcpy(name, OptionsPath);
  KrnlProductDir(OptionsPath);
  KrnlAppendPath(OptionsPath, name);

  GuiStartup();
  GuiRegisterInstance(instance);
  LoadString(instance, APP_CAPTION, AppTitle, sizeof AppTitle);
  for (int i = 0; i < 6; ++i) {
    ButtonPictures[i] = LoadBitmap(instance, MAKEINTRESOURCE(22 + i));
    ButtonMasks[i] = LoadBitmap(instance, MAKEINTRESOURCE(31 + i));
  }

  short left, top, width, height;
  short show = static_cast<short>(showCommand);
  ReadSettings(&left, &top, &width, &height, &show);

  MainWindow = CreateWindow("Wrenfold", AppTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, left,
                            top, width, height, 0, 0, instance, nullptr);
  if (!MainWindow) {
    ShowError(0, 203);
    return FALSE;
  }
  ShowWindow(MainWindow, show);
  UpdateWindow(MainWindow);
  if (CreateButtonBar(MainWindow) != 0) {
    ShowError(MainWindow, 202);
    return FALSE;
  }
  RegisterHelp();
  FillOptionsRecords();
  ReadRecentFiles();
  // Files dragged from a file manager are opened.
  DragAcceptFiles(MainWindow, TRUE);
  return TRUE;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
  if (!previous && !RegisterMainClass(instance)) return -1;
  if (!CreateMainWindow(instance, showCommand)) return -1;
  OpenDocument(MainWindow, commandLine, FALSE);
  HACCEL accelerators = LoadAccelerators(instance, "ACCEL");

  MSG msg;
  for (;;) {
    // The first moment with nothing to do has the start-up painted and on screen.
    if ((!CompanionsSearched || RecentFilesPending()) && !PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) {
      if (!CompanionsSearched) FindCompanions();
      ShareRecentFilesSoon();
    }
    if (!GetMessage(&msg, 0, 0, 0)) break;
    if (TranslateAccelerator(MainWindow, accelerators, &msg)) continue;
    if (PanelWindow && IsDialogMessage(PanelWindow, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // What the desktop's list has not yet been told is told now.
  ShareRecentFiles();
  GuiReleaseInstance(instance);
  GuiShutdown();
  return msg.wParam;
}
