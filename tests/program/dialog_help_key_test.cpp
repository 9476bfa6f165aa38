// F1 in the Open and Save As dialogs, on both pages of the options dialog and in Find shows
// the same topic as the dialog's Help button; the dialog stays up.
#include "tests/program/shell_helpers.h"

namespace {

struct DialogCase {
  const char* name;
  WORD key;       // opens the dialog with Ctrl
  bool barPage;   // the options dialog's second page (Ctrl+Tab)
  DWORD context;  // of the topic
};

void PrintTo(const DialogCase& c, std::ostream* os) {
  *os << c.name;
}

// The button with this text that is on show (the options dialog hides the other page).
HWND ShownButton(HWND parent, const std::string& text) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    if (headless::WindowTextUtf8(child) == text) return child;
    if (HWND inner = ShownButton(child, text)) return inner;
  }
  return 0;
}

class HelpKey : public ProgramTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(HelpKey, ShowsTheTopicOfTheHelpButton) {
  const DialogCase& c = GetParam();
  std::string path = WriteFile("windows/test.ini", "[a]\r\nx=1\r\n");
  Run({path}, [&] {
    headless::Key(c.key, MK_CONTROL);
    HWND dialog = Modal();
    ASSERT_NE(dialog, 0);
    if (c.barPage) headless::Key(VK_TAB, MK_CONTROL);
    HWND focus = GetFocus();
    ASSERT_TRUE(IsChild(dialog, focus));

    headless::Key(VK_F1);
    EXPECT_EQ(headless::HelpRequestCount(), 1);
    headless::HelpRequest byKey = headless::LastHelpRequest();
    EXPECT_EQ(byKey.helpFile, "wrenfold.hlp");
    EXPECT_EQ(byKey.command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(byKey.context, c.context);
    EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays up";

    // The Help button on show says the same.
    HWND button = ShownButton(dialog, "&Справка");
    ASSERT_NE(button, 0);
    headless::ClickCentre(button);
    EXPECT_EQ(headless::HelpRequestCount(), 2);
    headless::HelpRequest byButton = headless::LastHelpRequest();
    EXPECT_EQ(byButton.helpFile, byKey.helpFile);
    EXPECT_EQ(byButton.context, byKey.context);
    headless::ClickCentre(ShownButton(dialog, "Отмена"));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(Modal(), 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, HelpKey,
                         ::testing::Values(DialogCase{"Open", 'O', false, 1085},
                                           DialogCase{"SaveAs", 'A', false, 1090},
                                           DialogCase{"OptionsFontPage", 'C', false, 1130},
                                           DialogCase{"OptionsButtonBarPage", 'C', true, 1080},
                                           DialogCase{"Find", 'F', false, 1150}),
                         [](const ::testing::TestParamInfo<DialogCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
