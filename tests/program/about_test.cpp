// The About box: opened from the Help menu, it shows the program's icon, name, version,
// copyright, two lines about the machine and the tag, and OK closes it.
#include <filesystem>

#include "shell/shell.h"
#include "support/gui.h"
#include "tests/program/shell_helpers.h"

namespace {

const std::string LOADED = "[a]\r\nx=1\r\n";

std::string Line(HWND box, int id) { return headless::WindowTextUtf8(GetDlgItem(box, id)); }
bool Shown(HWND box, int id) { return IsWindowVisible(GetDlgItem(box, id)) != 0; }

// F10 and the mnemonics: Alt+С would press the panel's Help button.
void OpenAbout() {
  headless::Key(VK_F10);
  headless::Type("с");  // &Справка
  headless::Type("о");  // &О программе...
}

using AboutBox = ProgramTest;

TEST_F(AboutBox, ShowsTheProgramAndTheMachine) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    OpenAbout();
    HWND box = Modal();
    ASSERT_NE(box, 0);
    EXPECT_EQ(headless::WindowTextUtf8(box), "О программе Wrenfold");
    EXPECT_EQ(Line(box, ABOUT_TITLE), "Wrenfold");
    EXPECT_EQ(Line(box, ABOUT_VERSION), "Версия 8.0");
    EXPECT_EQ(Line(box, ABOUT_COPYRIGHT), "© Авторы программы Wrenfold, 2025");
    EXPECT_EQ(Line(box, ABOUT_TAG), "WRENFOLD.INI.EDITOR");
    EXPECT_EQ(SendDlgItemMessage(box, ABOUT_ICON, STM_GETICON, 0, 0),
              static_cast<LRESULT>(ClassIcon));
    EXPECT_NE(ClassIcon, 0);
    // Real figures of this machine, in Russian.
    EXPECT_TRUE(Shown(box, ABOUT_SYSTEM1) && Shown(box, ABOUT_SYSTEM2));
    EXPECT_EQ(Line(box, ABOUT_SYSTEM1).rfind("Свободная память: ", 0), 0u) << Line(box, ABOUT_SYSTEM1);
    EXPECT_NE(Line(box, ABOUT_SYSTEM1).find(" МБ из "), std::string::npos);
    EXPECT_EQ(Line(box, ABOUT_SYSTEM2).rfind("Система: Linux ", 0), 0u) << Line(box, ABOUT_SYSTEM2);
    EXPECT_NE(Line(box, ABOUT_SYSTEM2).find("экран: без дисплея (headless)"), std::string::npos);
    // Everything shown fits inside the box.
    RECT client;
    GetClientRect(box, &client);
    for (int id : {ABOUT_ICON, ABOUT_TITLE, ABOUT_VERSION, ABOUT_COPYRIGHT, ABOUT_SYSTEM1,
                   ABOUT_SYSTEM2, ABOUT_TAG, IDOK}) {
      RECT r = ChildRect(GetDlgItem(box, id));
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
          << id;
    }
    std::filesystem::create_directories(std::string(WRENFOLD_BINARY_DIR) + "/screenshots");
    headless::SavePng(box, std::string(WRENFOLD_BINARY_DIR) + "/screenshots/about_box.png");
    headless::ClickCentre(GetDlgItem(box, IDOK));
    EXPECT_EQ(Modal(), 0);
    EXPECT_TRUE(headless::ProgramRunning());
    OpenAbout();
    ASSERT_NE(Modal(), 0);
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Modal(), 0);
  });
}

// Without memory for the system block the box leaves the machine's lines out.
TEST_F(AboutBox, WithoutTheSystemBlockShowsNoSystemLines) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    TestFaultAllocFails(true);
    OpenAbout();
    TestFaultAllocFails(false);
    HWND box = Modal();
    ASSERT_NE(box, 0);
    EXPECT_FALSE(Shown(box, ABOUT_SYSTEM1));
    EXPECT_FALSE(Shown(box, ABOUT_SYSTEM2));
    EXPECT_EQ(Line(box, ABOUT_VERSION), "Версия 8.0");
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0);
  });
}

}  // namespace
