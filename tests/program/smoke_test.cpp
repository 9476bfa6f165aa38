// The example file as a user first sees it; the screenshot is the README's.
#include "tests/program/program_fixture.h"

// Checks the whole start-up path on the shipped example: the lists, the selection, the title and
// the exit code. The file name in the title follows the dash directly, "-win.ini".
TEST_F(ProgramTest, ShowsTheExampleFileWithItsFirstSectionSelected) {
  std::string path = std::string(WRENFOLD_SOURCE_DIR) + "/examples/win.ini";
  int code = Run({path}, [] {
    // Taken before the checks, so a failed one still leaves a picture.
    headless::SavePng(MainWin(), std::string(WRENFOLD_BINARY_DIR) + "/screenshots/main_window.png");
    std::vector<std::string> sections = Items(SectionsList());
    // Guards the sections[0] and back() reads below.
    ASSERT_GE(sections.size(), 3u);
    EXPECT_EQ(sections[0], "[windows]");
    EXPECT_EQ(sections.back(), ";[old printer]");
    EXPECT_EQ(Selection(SectionsList()), 0);
    std::vector<std::string> lines = Items(DefinitionsList());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "; Программы, запускаемые при старте Windows");
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -win.ini");
    headless::CloseWindowFromDesktop(MainWin());
  });
  EXPECT_EQ(code, 0);
}
