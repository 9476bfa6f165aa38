// The hook procedure of the file dialogs sees the dialog's messages first and what it
// answers counts; the Help button sends the registered "commdlg_help" message.
#include <vector>

#include "commdlg_fixture.h"
#include "test_window.h"

namespace {

using testwin::Ansi;

// What the hook saw, and how it is to answer. The test changes the brush and swallowCancel to
// steer the hook; with their initial values it handles nothing but WM_INITDIALOG.
struct HookRecord {
  std::vector<UINT> messages;
  LPARAM initParam = 0;
  HWND dialog = 0;
  HBRUSH brush = 0;
  bool swallowCancel = false;
};
HookRecord g_hook;

// Records each message before deciding on it, so Count includes those it leaves to the dialog. A
// nonzero answer means the hook has dealt with the message.
UINT TestHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  g_hook.messages.push_back(message);
  switch (message) {
    case WM_INITDIALOG:
      g_hook.initParam = lParam;
      g_hook.dialog = dialog;
      return 1;
    case WM_CTLCOLOR:
      // The high word of lParam tells the kind of control and the low word its window. Here the
      // answer is the brush itself, not a plain yes, and other controls keep their usual colours.
      if (HIWORD(static_cast<uintptr_t>(lParam)) == CTLCOLOR_LISTBOX) return g_hook.brush;
      return 0;
    case WM_COMMAND:
      return g_hook.swallowCancel && wParam == IDCANCEL ? 1 : 0;
    default:
      return 0;
  }
}

int Count(UINT message) {
  int n = 0;
  for (UINT m : g_hook.messages) n += m == message;
  return n;
}

TEST(FileDialogHook, ReceivesTheDialogsMessages) {
  cdtest::Scratch dir;
  dir.Write("win.ini");
  cdtest::Request request;
  cdtest::Run([&] {
    // Made before the dialog opens, because the lists ask for their colour as soon as they are
    // painted.
    g_hook.brush = CreateSolidBrush(RGB(255, 0, 0));
    request.Prepare(OFN_ENABLEHOOK | OFN_HIDEREADONLY, Ansi(dir.path()));
    // Set after Prepare, which resets the whole structure. The hook is called only because
    // OFN_ENABLEHOOK is among the flags.
    request.ofn.lpfnHook = TestHook;
    HWND dialog = cdtest::Open(request);
    EXPECT_EQ(g_hook.dialog, dialog);
    EXPECT_EQ(g_hook.initParam, reinterpret_cast<LPARAM>(&request.ofn));
    ASSERT_FALSE(g_hook.messages.empty());
    EXPECT_EQ(g_hook.messages.front(), WM_INITDIALOG);
    for (UINT message : {WM_ACTIVATE, WM_CTLCOLOR, WM_NCPAINT, WM_NCACTIVATE})
      EXPECT_GT(Count(message), 0) << "message " << message;

    // The brush the hook gave the lists is what they are painted with.
    HWND list = GetDlgItem(dialog, cdtest::kFileList);
    headless::SavePng(dialog, testwin::ScreenshotDir() + "/commdlg_hook_brush.png");
    RECT r;
    GetClientRect(list, &r);
    POINT p{r.right / 2, r.bottom - 4};  // below the one item
    // The window DC starts at the dialog's outer corner, so the point goes from list to screen
    // coordinates and then has that corner subtracted. With the dialog at (100, 80), a screen
    // point of (160, 200) is read at (60, 120).
    MapWindowPoints(list, 0, &p, 1);
    RECT w;
    GetWindowRect(dialog, &w);
    HDC dc = GetWindowDC(dialog);
    EXPECT_EQ(GetPixel(dc, p.x - w.left, p.y - w.top), RGB(255, 0, 0));
    ReleaseDC(dialog, dc);

    // A message the hook handles is not handled again: Cancel is swallowed.
    g_hook.swallowCancel = true;
    headless::ClickCentre(headless::FindChildByText(dialog, "Отмена"));
    EXPECT_FALSE(cdtest::Ended());
    // The same click now closes the dialog, which shows that the hook's answer alone had stopped
    // it before.
    g_hook.swallowCancel = false;
    headless::ClickCentre(headless::FindChildByText(dialog, "Отмена"));
    EXPECT_TRUE(cdtest::Ended());
  });
}

TEST(FileDialogHelp, TheHelpButtonTellsTheOwner) {
  cdtest::Scratch dir;
  cdtest::Request request;
  cdtest::Run([&] {
    // Registering the same string again yields the same number, so this is the message the dialog
    // sends, and its range makes the main window record it.
    UINT help = RegisterWindowMessage(HELPMSGSTRING);
    request.Prepare(OFN_SHOWHELP | OFN_HIDEREADONLY, Ansi(dir.path()));
    HWND dialog = cdtest::Save(request);
    HWND button = headless::FindChildByText(dialog, "Справка");
    ASSERT_NE(button, 0);
    EXPECT_EQ(GetDlgCtrlID(button), cdtest::kHelpButton);
    headless::ClickCentre(button);
    EXPECT_EQ(cdtest::ReceivedCount(help), 1);
    EXPECT_EQ(cdtest::LastWParam(help), dialog);
    EXPECT_FALSE(cdtest::Ended());
    // Help leaves the dialog open, so it is closed here to let the main window's handler return.
    headless::Key(VK_ESCAPE);
  });
}

}  // namespace
