// Closing the help viewer while Alt is held (Alt+F4, which a window manager takes for
// itself) leaves no Alt pending for the main window: its menu bar is not entered when the
// key comes up there, and the keys go on to the panel.
#include "tests/program/shell_helpers.h"

namespace {

using HelpViewerClose = ProgramTest;

HWND Viewer() {
  return FindWindow("WrenfoldHelpWindow", nullptr);
}

bool BarHighlighted() {
  HMENU bar = GetMenu(MainWin());
  for (int i = 0; i < GetMenuItemCount(bar); ++i)
    if (GetMenuState(bar, i, MF_BYPOSITION) & MF_HILITE) return true;
  return false;
}

struct CloseCase {
  const char* name;
  bool byTheDesktop;  // the window manager closes it; otherwise the viewer's own Alt+F4
};

void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << c.name;
}

class AltAfterViewer : public ProgramTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(AltAfterViewer, IsNotPending) {
  std::string path = WriteFile("test.ini", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n");
  Run({path}, [&] {
    ClickItem(SectionsList(), 0);
    headless::Key(VK_F1);
    HWND viewer = Viewer();
    ASSERT_NE(viewer, 0);
    ASSERT_EQ(GetActiveWindow(), viewer);
    headless::KeyDown(VK_MENU);
    if (GetParam().byTheDesktop) {
      headless::CloseWindowFromDesktop(viewer);
    } else {
      headless::KeyDown(VK_F4);
      headless::KeyUp(VK_F4);
    }
    ASSERT_FALSE(IsWindow(viewer));
    EXPECT_EQ(GetActiveWindow(), MainWin());
    headless::KeyUp(VK_MENU);
    EXPECT_FALSE(BarHighlighted());
    EXPECT_NE(GetCapture(), MainWin()) << "the menu runs";
    EXPECT_EQ(GetFocus(), SectionsList());
    headless::Key(VK_DOWN);
    EXPECT_EQ(Selection(SectionsList()), 1);
    // Alt alone still enters the bar.
    headless::Key(VK_MENU);
    EXPECT_TRUE(BarHighlighted());
    headless::Key(VK_ESCAPE);
    EXPECT_FALSE(BarHighlighted());
  });
}

INSTANTIATE_TEST_SUITE_P(Closes, AltAfterViewer,
                         ::testing::Values(CloseCase{"ByTheWindowManager", true},
                                           CloseCase{"ByItsOwnAltF4", false}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
