// The file type drop-down of the file dialogs: its list is a window of its own, drops below
// the field with its frame (over nothing of the dialog), and opens upwards only where the
// screen has no room below.
#include <string>

#include "commdlg_fixture.h"
#include "test_window.h"

namespace {

RECT ScreenRect(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return r;
}

struct Placement {
  const char* name;
  bool nearScreenBottom;  // the dialog is moved so that the field is close to the bottom edge
};

class FileTypeList : public testing::TestWithParam<Placement> {};

TEST_P(FileTypeList, DropsWithItsFrameWhereTheScreenHasRoom) {
  cdtest::Scratch dir;
  dir.Write("a.ini");
  cdtest::Request request;
  cdtest::Run([&] {
    request.Prepare(0x5034, testwin::Ansi(dir.path()));
    HWND dialog = cdtest::Open(request);
    HWND combo = GetDlgItem(dialog, cdtest::kTypeCombo);
    if (GetParam().nearScreenBottom) {
      RECT d = ScreenRect(dialog);
      RECT c = ScreenRect(combo);
      SetWindowPos(dialog, 0, d.left, GetSystemMetrics(SM_CYSCREEN) - (c.bottom - d.top) - 4, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER);
    }
    headless::ClickCentre(combo);
    ASSERT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    HWND list = cdtest::DroppedList(dialog);
    ASSERT_NE(list, 0) << "no drop-down window";
    const RECT field = ScreenRect(combo);
    const RECT dropped = ScreenRect(list);
    EXPECT_EQ(dropped.left, field.left);
    EXPECT_EQ(dropped.right, field.right);
    if (GetParam().nearScreenBottom) {
      EXPECT_EQ(dropped.bottom, field.top);
    } else {
      EXPECT_EQ(dropped.top, field.bottom);
      // Below the field the list reaches past the dialog and covers none of its file list.
      RECT files = ScreenRect(GetDlgItem(dialog, cdtest::kFileList));
      RECT overlap;
      EXPECT_FALSE(IntersectRect(&overlap, &dropped, &files));
      EXPECT_GT(dropped.bottom, ScreenRect(dialog).bottom);
    }
    // Its own frame on all four sides.
    const int w = dropped.right - dropped.left, h = dropped.bottom - dropped.top;
    HDC dc = GetWindowDC(list);
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    EXPECT_EQ(GetPixel(dc, w / 2, 0), frame);
    EXPECT_EQ(GetPixel(dc, w / 2, h - 1), frame);
    EXPECT_EQ(GetPixel(dc, 0, h / 2), frame);
    EXPECT_EQ(GetPixel(dc, w - 1, h / 2), frame);
    ReleaseDC(list, dc);
    // The keyboard stays with the dialog, which stays active, and picks from the list.
    EXPECT_EQ(GetFocus(), combo);
    EXPECT_EQ(GetActiveWindow(), dialog);
    headless::Key(VK_DOWN);
    headless::Key(VK_RETURN);
    EXPECT_EQ(cdtest::DroppedList(dialog), 0);
    EXPECT_EQ(headless::WindowTextUtf8(combo), "Все файлы (*.*)");
    headless::Key(VK_ESCAPE);
  });
}

INSTANTIATE_TEST_SUITE_P(Places, FileTypeList,
                         testing::Values(Placement{"RoomBelow", false},
                                         Placement{"AtTheScreenBottom", true}),
                         [](const testing::TestParamInfo<Placement>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
