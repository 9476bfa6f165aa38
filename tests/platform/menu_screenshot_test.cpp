// A picture of the main window with the File popup open, as the desktop shows it.
#include "menu_fixture.h"
#include "test_window.h"

namespace {

using menutest::OpenPopups;
using menutest::St;

// Copies the window and its open popup into one picture (a hidden window of their
// combined size) and writes it as a PNG.
bool SaveComposite(HWND main, HWND popup, const std::string& path) {
  RECT m{}, p{};
  GetWindowRect(main, &m);
  GetWindowRect(popup, &p);
  RECT all{};
  UnionRect(&all, &m, &p);
  HWND canvas = CreateWindow("MenuTestSink", "", WS_POPUP, all.left, all.top, all.right - all.left,
                             all.bottom - all.top, 0, 0, 0, nullptr);
  if (canvas == 0) return false;
  ShowWindow(canvas, SW_SHOWNA);  // hidden windows draw nothing
  HDC dest = GetWindowDC(canvas);
  RECT everything{0, 0, all.right - all.left, all.bottom - all.top};
  FillRect(dest, &everything, GetSysColorBrush(COLOR_APPWORKSPACE));
  for (HWND w : {main, popup}) {
    RECT r{};
    GetWindowRect(w, &r);
    HDC src = GetWindowDC(w);
    BitBlt(dest, r.left - all.left, r.top - all.top, r.right - r.left, r.bottom - r.top, src, 0, 0,
           SRCCOPY);
    ReleaseDC(w, src);
  }
  ReleaseDC(canvas, dest);
  bool saved = headless::SavePng(canvas, path);
  DestroyWindow(canvas);
  return saved;
}

TEST(MenuScreenshot, FilePopupOpen) {
  menutest::Run([] {
    St().modified = true;
    headless::Key('A', headless::ALT_HELD);
    headless::Key(VK_DOWN);
    headless::Key(VK_DOWN);
    ASSERT_EQ(OpenPopups().size(), 1u);
    HWND popup = OpenPopups()[0];
    const std::string dir = testwin::ScreenshotDir();
    EXPECT_TRUE(SaveComposite(St().main, popup, dir + "/menu_file_popup.png"));

    // The highlighted item is drawn in the highlight colour, the others on the menu colour.
    RECT r{};
    GetClientRect(popup, &r);
    HDC dc = GetDC(popup);
    int highlighted = 0;
    for (int y = 0; y < r.bottom; ++y) {
      if (GetPixel(dc, r.right - 4, y) == GetSysColor(COLOR_HIGHLIGHT)) ++highlighted;
    }
    EXPECT_EQ(GetPixel(dc, r.right - 3, r.bottom - 3), GetSysColor(COLOR_MENU));
    ReleaseDC(popup, dc);
    EXPECT_GT(highlighted, 10);  // one item's height
    EXPECT_LT(highlighted, 30);
  });
}

TEST(MenuScreenshot, EditPopupAllGrey) {
  menutest::Run([] {
    headless::Key('G', headless::ALT_HELD);
    ASSERT_EQ(OpenPopups().size(), 1u);
    EXPECT_TRUE(SaveComposite(St().main, OpenPopups()[0],
                              testwin::ScreenshotDir() + "/menu_edit_popup_grey.png"));
  });
}

}  // namespace
