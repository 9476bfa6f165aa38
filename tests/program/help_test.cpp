// The program's help end to end: F1 and the panel's Help button, and the Help buttons of
// the Open and Save As dialogs, open the viewer on the topic of the program's help file.
#include <algorithm>

#include "tests/program/shell_helpers.h"

namespace {

using ProgramHelp = ProgramTest;

const std::string LOADED = "[windows]\r\nload=\r\n[386Enh]\r\ndevice=vdd.386\r\n";

HWND Viewer() { return FindWindow("WrenfoldHelpWindow", nullptr); }

std::string ShownTitle() {
  HWND v = Viewer();
  return v ? headless::WindowTextUtf8(headless::FindChildById(v, 20)) : "<no help>";
}

TEST_F(ProgramHelp, F1AndTheHelpButtonShowTheFilePanelTopic) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    ClickItem(DefinitionsList(), 0);
    headless::Key(VK_F1);
    EXPECT_EQ(ShownTitle(), "Файловая панель");
    EXPECT_EQ(headless::WindowTextUtf8(Viewer()), "Справка Wrenfold");
    // Back in the program, the Help button shows the same topic in the same window.
    HWND viewer = Viewer();
    headless::ClickCentre(headless::FindChildByText(Panel(), "Справка"));
    EXPECT_EQ(Viewer(), viewer);
    EXPECT_EQ(ShownTitle(), "Файловая панель");
    EXPECT_TRUE(IsWindowEnabled(MainWin())) << "the viewer does not hold the program";
  });
}

TEST_F(ProgramHelp, TheFileDialogsHelpButtonsShowTheirTopics) {
  std::string path = WriteFile("windows/test.ini", LOADED);
  Run({path}, [&] {
    headless::Key('O', MK_CONTROL);
    HWND open = Modal();
    ASSERT_NE(open, 0);
    // Each topic is named for the window as the user sees it.
    EXPECT_EQ(headless::WindowTextUtf8(open), "Открыть файл .ini");
    headless::ClickCentre(headless::FindChildByText(open, "Справка"));
    EXPECT_EQ(ShownTitle(), "Окно «Открыть файл .ini»");
    EXPECT_TRUE(IsWindow(open)) << "the dialog stays up";
    headless::ClickCentre(headless::FindChildByText(open, "Отмена"));
    EXPECT_FALSE(IsWindow(open));

    headless::Key('A', MK_CONTROL);
    HWND save = Modal();
    ASSERT_NE(save, 0);
    EXPECT_EQ(headless::WindowTextUtf8(save), "Сохранение файла");
    headless::ClickCentre(headless::FindChildByText(save, "Справка"));
    EXPECT_EQ(ShownTitle(), "Окно «Сохранение файла»");
    headless::ClickCentre(headless::FindChildByText(save, "Отмена"));
    EXPECT_FALSE(IsWindow(save));
  });
}

// The Help menu's item and the topic it shows go by one name.
TEST_F(ProgramHelp, HowToUseHelpShowsTheTopicOfTheItemsName) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    char item[80] = {};
    GetMenuString(GetMenu(MainWin()), 15365, item, sizeof item, MF_BYCOMMAND);
    std::string name = Utf8FromAnsi(item);
    name.erase(std::remove(name.begin(), name.end(), '&'), name.end());
    headless::Key(VK_F10);
    headless::Type("с");  // &Справка
    headless::Type("к");  // &Как пользоваться справкой
    EXPECT_EQ(ShownTitle(), name);
    EXPECT_EQ(name, "Как пользоваться справкой");
  });
}

}  // namespace
