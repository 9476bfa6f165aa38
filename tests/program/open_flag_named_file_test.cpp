// A file named like a terminal flag is the program's to open when it is written as a path:
// the entry answers only a sole "--help" or "--version" itself.
#include <unistd.h>

#include "tests/program/program_fixture.h"

TEST_F(ProgramTest, FileNamedLikeAFlagOpensGivenAsAPath) {
  WriteFile("--help", "[boot]\r\nshell=progman.exe\r\n");
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const int code = Run({"./--help"}, [] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[boot]"});
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold ---help");
    headless::CloseWindowFromDesktop(MainWin());
  });
  EXPECT_EQ(chdir(previous), 0);
  EXPECT_EQ(code, 0);
}
