// Alt and a mnemonic of the menu bar opens its popup wherever the focus is in the panel;
// a mnemonic that a control of the panel has stays with the panel.
#include "panel/panel.h"
#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

std::vector<HMENU> popupsOpened;
WindowProcPtr mainProc;

LRESULT RecordPopups(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITMENUPOPUP) popupsOpened.push_back(reinterpret_cast<HMENU>(wParam));
  return CallWindowProc(mainProc, window, message, wParam, lParam);
}

// Menu popups on the screen.
size_t OpenPopups() {
  size_t count = 0;
  for (HWND w : headless::TopLevelWindows()) {
    char name[32] = {};
    GetClassName(w, name, sizeof name);
    if (std::string(name) == "#32768") ++count;
  }
  return count;
}

enum class Focus { Sections, Definitions, Button };

struct MnemonicCase {
  const char* name;
  Focus focus;
  WORD key;      // the Latin key; its Russian letter is the mnemonic
  int position;  // of the popup on the menu bar
};

void PrintTo(const MnemonicCase& c, std::ostream* os) {
  *os << c.name;
}

class MenuMnemonic : public ProgramTest, public ::testing::WithParamInterface<MnemonicCase> {};

TEST_P(MenuMnemonic, OpensThePopupFromThePanel) {
  const MnemonicCase& c = GetParam();
  std::string path = WriteFile("test.ini", "[a]\r\nkey=value\r\n");
  Run({path}, [&] {
    switch (c.focus) {
      case Focus::Sections:
        ClickItem(SectionsList(), 0);
        break;
      case Focus::Definitions:
        ClickItem(DefinitionsList(), 0);
        break;
      case Focus::Button:
        SetFocus(GetDlgItem(Panel(), IDC_SORT));
        break;
    }
    mainProc = reinterpret_cast<WindowProcPtr>(
        SetWindowLong(MainWin(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(RecordPopups)));
    popupsOpened.clear();
    headless::Key(c.key, headless::ALT_HELD);
    EXPECT_EQ(popupsOpened, std::vector<HMENU>{GetSubMenu(GetMenu(MainWin()), c.position)});
    EXPECT_EQ(OpenPopups(), 1u) << "the popup stays open when the keys are let go";
    headless::Key(VK_ESCAPE);
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuMnemonic,
    ::testing::Values(MnemonicCase{"FileFromSections", Focus::Sections, 'A', 0},
                      MnemonicCase{"EditFromSections", Focus::Sections, 'G', 1},
                      MnemonicCase{"OptionsFromSections", Focus::Sections, 'V', 2},
                      MnemonicCase{"FileFromDefinitions", Focus::Definitions, 'A', 0},
                      MnemonicCase{"OptionsFromDefinitions", Focus::Definitions, 'V', 2},
                      MnemonicCase{"EditFromAButton", Focus::Button, 'G', 1}),
    [](const ::testing::TestParamInfo<MnemonicCase>& info) {
      return std::string(info.param.name);
    });

// A mnemonic of the panel stays with the panel: «&Разделы:» (Р, on the key H) moves the
// focus to the sections list and opens no menu.
TEST_F(ProgramTest, PanelMnemonicStaysWithThePanel) {
  std::string path = WriteFile("test.ini", "[a]\r\nkey=value\r\n");
  Run({path}, [&] {
    ClickItem(DefinitionsList(), 0);
    mainProc = reinterpret_cast<WindowProcPtr>(
        SetWindowLong(MainWin(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(RecordPopups)));
    popupsOpened.clear();
    headless::Key('H', headless::ALT_HELD);
    EXPECT_TRUE(popupsOpened.empty());
    EXPECT_EQ(OpenPopups(), 0u);
    EXPECT_EQ(GetFocus(), SectionsList());
  });
}

}  // namespace
