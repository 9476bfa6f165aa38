// The options file: the window placement and button bar read at start, the placement and
// list font written at a close that goes on.
#include <cstdio>

#include "shell/shell.h"
#include "support/gui.h"
#include "tests/program/shell_helpers.h"

namespace {

const std::string FILE_TEXT = "[a]\r\nx=1\r\n";

struct Screen {
  int cx;
  int cy;
};

Screen ScreenSize() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// The recent files the close stores after the options: the file opened.
std::string RecentFilesLines(const std::string& opened) {
  return "\r\n[Recent Files]\r\nFile1=\"" + opened + "\"\r\n";
}

std::string Line(const char* key, const std::string& value) {
  return std::string(key) + "=" + value + "\r\n";
}

struct PlacementCase {
  const char* name;
  // The WindowState value written before the start; %X and %Y stand for the screen size.
  const char* stored;
  bool centred;  // the stored placement is dropped
  int left, top, width, height;
  bool zoomed;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.name;
}

std::string WithScreen(std::string text, Screen s) {
  for (auto [mark, value] : {std::pair{"%X", s.cx}, std::pair{"%Y", s.cy}, {"%x", s.cx + 1}}) {
    size_t at;
    while ((at = text.find(mark)) != std::string::npos) text.replace(at, 2, std::to_string(value));
  }
  return text;
}

class OptionsPlacement : public ProgramTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(OptionsPlacement, IsReadAtStart) {
  const PlacementCase& c = GetParam();
  std::string path = WriteFile("test.ini", FILE_TEXT);
  // The screen of the headless back-end is known before the program starts.
  Screen screen{1024, 768};
  WriteOptions("[Wrenfold Options]\r\n" + Line("WindowState", WithScreen(c.stored, screen)));
  Run({path}, [&] {
    Screen s = ScreenSize();
    ASSERT_EQ(s.cx, screen.cx);
    ASSERT_EQ(s.cy, screen.cy);
    RECT r;
    GetWindowRect(MainWin(), &r);
    if (c.zoomed) {
      EXPECT_TRUE(IsZoomed(MainWin()));
      WINDOWPLACEMENT placement{};
      placement.length = 22;
      GetWindowPlacement(MainWin(), &placement);
      r = placement.rcNormalPosition;
    }
    RECT expected =
        c.centred ? RECT{(s.cx - 560) / 2, (s.cy - 320) / 2, 0, 0} : RECT{c.left, c.top, 0, 0};
    int width = c.centred ? 560 : c.width;
    // The centred placement asks for 320 pixels; the minimum tracking height of 330 wins.
    int height = c.centred ? 330 : c.height;
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.top, expected.top);
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, height);
    EXPECT_TRUE(IsWindowVisible(MainWin()));
  });
}

INSTANTIATE_TEST_SUITE_P(
    Values, OptionsPlacement,
    ::testing::Values(
        PlacementCase{"Valid", "100 50 600 400 1", false, 100, 50, 600, 400, false},
        PlacementCase{"LeftAtTheScreenEdge", "%X 0 400 340 1", false, 1024, 0, 400, 340, false},
        PlacementCase{"LeftBeyondTheScreen", "%x 0 400 340 1", true, 0, 0, 0, 0, false},
        PlacementCase{"StateTen", "100 50 600 400 10", true, 0, 0, 0, 0, false},
        PlacementCase{"Negative", "-5 50 600 400 1", true, 0, 0, 0, 0, false},
        PlacementCase{"HeightBeyondTheScreen", "0 0 600 %x 1", true, 0, 0, 0, 0, false},
        PlacementCase{"Maximised", "20 30 600 400 3", false, 20, 30, 600, 400, true},
        // A stored hidden state starts the window normal; the placement stands.
        PlacementCase{"Hidden", "10 10 560 340 0", false, 10, 10, 560, 340, false},
        PlacementCase{"HiddenSpeltMinusZero", "10 10 560 340 -0", false, 10, 10, 560, 340, false},
        // A field that is not a number keeps its default: for left that is 10000, which
        // fails the test; for width it is 560.
        PlacementCase{"GarbageLeft", "abc 50 600 400 1", true, 0, 0, 0, 0, false},
        PlacementCase{"GarbageWidth", "100 50 wide 400 1", false, 100, 50, 560, 400, false},
        PlacementCase{"MissingState", "100 50 600 400", false, 100, 50, 600, 400, false},
        PlacementCase{"Empty", "", true, 0, 0, 0, 0, false}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) {
      return std::string(info.param.name);
    });

using OptionsFirstStart = ProgramTest;

// A window stored as hidden opens normal, active, and Alt+F4 reaches it and ends the program;
// the state it then stores shows it.
TEST_F(OptionsFirstStart, StoredHiddenStateOpensAWindowThatAltF4Closes) {
  std::string path = WriteFile("test.ini", FILE_TEXT);
  WriteOptions("[Wrenfold Options]\r\nWindowState=10 10 560 340 0\r\n");
  Run({path}, [&] {
    ASSERT_TRUE(IsWindowVisible(MainWin()));
    EXPECT_FALSE(IsIconic(MainWin()));
    EXPECT_EQ(GetActiveWindow(), MainWin());
    headless::Key(VK_F4, headless::ALT_HELD);
    EXPECT_FALSE(headless::ProgramRunning());
  });
  EXPECT_NE(StoredOptions().find("WindowState=10 10 560 340 1\r\n"), std::string::npos)
      << Visible(StoredOptions());
}

// No options file: a centred window of 560 x 320 (raised to the minimum tracking height),
// the bar on top with pictures and texts.
TEST_F(OptionsFirstStart, CentresAndWritesAtClose) {
  std::string path = WriteFile("test.ini", FILE_TEXT);
  Screen s{};
  Run({path}, [&] {
    s = ScreenSize();
    EXPECT_EQ(SendMessage(ButtonBarWindow, BBM_GETSTYLE, 0, 0) & 0xFFFF, 0x0304);
    EXPECT_TRUE(IsWindowVisible(ButtonBarWindow));
    EXPECT_EQ(ChildRect(ButtonBarWindow).top, 0);
    headless::CloseWindowFromDesktop(MainWin());
    EXPECT_FALSE(headless::ProgramRunning());
  });
  char state[64];
  std::snprintf(state, sizeof state, "%d %d 560 330 1", (s.cx - 560) / 2, (s.cy - 320) / 2);
  EXPECT_EQ(Visible(StoredOptions()),
            Visible("[Wrenfold Options]\r\n" + Line("WindowState", state) + Line("Font", "1 ") +
                    RecentFilesLines(path)));
}

struct ClosingCase {
  const char* name;
  void (*change)();
  int width, height, state;
};

void PrintTo(const ClosingCase& c, std::ostream* os) {
  *os << c.name;
}

class OptionsAtClose : public ProgramTest, public ::testing::WithParamInterface<ClosingCase> {};

// The placement written is the window's normal rectangle with its show state; the font
// choice and the button-bar settings that were read stay as they were.
TEST_P(OptionsAtClose, WritesThePlacementAndTheFont) {
  const ClosingCase& c = GetParam();
  std::string path = WriteFile("test.ini", FILE_TEXT);
  WriteOptions("[Wrenfold Options]\r\nWindowState=40 30 600 400 1\r\nBtnBar=1 2 4\r\nFont=4\r\n");
  Run({path}, [&] {
    c.change();
    headless::CloseWindowFromDesktop(MainWin());
    EXPECT_FALSE(headless::ProgramRunning());
  });
  char state[64];
  std::snprintf(state, sizeof state, "40 30 %d %d %d", c.width, c.height, c.state);
  EXPECT_EQ(Visible(StoredOptions()),
            Visible("[Wrenfold Options]\r\n" + Line("WindowState", state) +
                    Line("BtnBar", "1 2 4") + Line("Font", "4 ") + RecentFilesLines(path)));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, OptionsAtClose,
    ::testing::Values(
        ClosingCase{"Unchanged", [] {}, 600, 400, 1},
        ClosingCase{"Resized", [] { headless::ResizeFromDesktop(MainWin(), 700, 450); }, 700, 450,
                    1},
        ClosingCase{"Minimised", [] { headless::MinimizeFromDesktop(MainWin()); }, 600, 400, 2},
        ClosingCase{"Maximised", [] { headless::MaximizeFromDesktop(MainWin()); }, 600, 400, 3},
        // Hidden at the close: stored as a window that shows.
        ClosingCase{"Hidden", [] { ShowWindow(MainWin(), SW_HIDE); }, 600, 400, 1}),
    [](const ::testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.name); });

}  // namespace
