// A control that is disabled while it has the focus hands the focus on to the next control
// that takes it, so that the keyboard goes on working in the dialog.
#include "dlg_fixture.h"

using namespace dlgtest;

namespace {

HWND g_dialog = 0;

BOOL SampleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) g_dialog = dialog;
  return RecordingProc(dialog, message, wParam, lParam);
}

void OpenSample(HWND main) {
  EndOn().clear();
  Seen().results.push_back(DialogBoxIndirectParam(0, &SampleDialog(true), main, SampleProc, 0));
}

int FocusId() {
  return GetDlgCtrlID(GetFocus());
}

TEST(DisabledFocus, MovesToTheNextTabStop) {
  RunDialogs(OpenSample, [] {
    ASSERT_TRUE(g_dialog);
    headless::Key(VK_TAB);
    headless::Key(VK_TAB);
    ASSERT_EQ(FocusId(), kBold);
    EnableWindow(Item(g_dialog, kBold), FALSE);
    EXPECT_EQ(FocusId(), kList);
    headless::Key(VK_TAB);
    EXPECT_EQ(FocusId(), kType);
    // The default button follows the focus as for Tab: OK, disabled under the focus,
    // leaves Cancel focused and default.
    headless::Key(VK_TAB);
    ASSERT_EQ(FocusId(), IDOK);
    EnableWindow(Item(g_dialog, IDOK), FALSE);
    EXPECT_EQ(FocusId(), IDCANCEL);
    EXPECT_EQ(GetWindowLong(Item(g_dialog, IDCANCEL), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    headless::Key(VK_TAB, MK_SHIFT);
    EXPECT_EQ(FocusId(), kType);
  });
}

}  // namespace
