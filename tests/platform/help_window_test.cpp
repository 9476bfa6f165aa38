// WinHelp shows the layer's own help window: it names the help file and the context or
// keyword asked for, one window at a time, and HELP_QUIT closes it.
#include <gtest/gtest.h>

#include <string>

#include "commdlg_fixture.h"
#include "test_window.h"

namespace {

using testwin::Ansi;

HWND HelpWindow() {
  return FindWindow("WrenfoldHelpWindow", nullptr);
}

// The text shown right of a label of the help window.
std::string ValueBeside(HWND help, const std::string& label) {
  HWND l = headless::FindChildByText(help, label);
  if (l == 0) return "<no label " + label + ">";
  HWND value = GetWindow(l, GW_HWNDNEXT);
  return headless::WindowTextUtf8(value);
}

TEST(WinHelp, NamesTheFileAndTheTopic) {
  cdtest::Run([] {
    HWND main = cdtest::Main();
    struct Case {
      UINT command;
      std::string keyword;  // UTF-8; for HELP_CONTEXT the context number
      DWORD context;
      std::string file;
      std::string label;
      std::string topic;
    };
    const Case cases[] = {
        {HELP_CONTEXT, "", 1140, "wrenfold.hlp", "Раздел:", "1140"},
        {HELP_PARTIALKEY, "[386Enh] Раздел", 0, "sagebook.hlp",
         "Ключевое слово:", "[386Enh] Раздел"},
        {HELP_KEY, "device [386Enh]", 0, "sagebook.hlp", "Ключевое слово:", "device [386Enh]"},
        {HELP_CONTENTS, "", 0, "wrenfold.hlp", "Раздел:", "Содержание"},
        {HELP_HELPONHELP, "", 0, "winhelp.hlp", "Раздел:", "Как использовать справку"},
    };
    HWND first = 0;
    for (const Case& c : cases) {
      std::string keyword = Ansi(c.keyword);
      LPARAM data = c.command == HELP_CONTEXT ? static_cast<LPARAM>(c.context)
                                              : reinterpret_cast<LPARAM>(keyword.c_str());
      std::string file = c.command == HELP_HELPONHELP ? "wrenfold.hlp" : c.file;
      EXPECT_TRUE(WinHelp(main, file.c_str(), c.command, data));
      headless::Idle();
      HWND help = HelpWindow();
      ASSERT_NE(help, 0);
      if (first == 0) first = help;
      EXPECT_EQ(help, first) << "one help window, reused";
      EXPECT_TRUE(IsWindowVisible(help));
      EXPECT_EQ(headless::WindowTextUtf8(help), "Справка - " + c.file);
      EXPECT_EQ(ValueBeside(help, "Файл справки:"), c.file);
      EXPECT_EQ(ValueBeside(help, c.label), c.topic);
    }
    EXPECT_TRUE(headless::SavePng(HelpWindow(), testwin::ScreenshotDir() + "/help_window.png"));

    EXPECT_TRUE(WinHelp(main, nullptr, HELP_QUIT, 0));
    headless::Idle();
    EXPECT_EQ(HelpWindow(), 0);
  });
}

TEST(WinHelp, TheCloseButtonClosesIt) {
  cdtest::Run([] {
    WinHelp(cdtest::Main(), "wrenfold.hlp", HELP_CONTEXT, 1135);
    headless::Idle();
    HWND help = HelpWindow();
    ASSERT_NE(help, 0);
    headless::ClickCentre(headless::FindChildByText(help, "Закрыть"));
    EXPECT_FALSE(IsWindow(help));
    // Asking again brings a new one.
    WinHelp(cdtest::Main(), "wrenfold.hlp", HELP_CONTEXT, 1100);
    headless::Idle();
    EXPECT_NE(HelpWindow(), 0);
    EXPECT_TRUE(IsWindow(cdtest::Main()));
    WinHelp(cdtest::Main(), nullptr, HELP_QUIT, 0);
  });
}

}  // namespace
