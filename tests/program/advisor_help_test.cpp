// Advisor looks the selected section or key up by partial keyword in the advisor help
// file, a key without a topic of its own in its section's topic; the Help menu and F1 open
// the program's help at the contexts of its table.
#include <algorithm>

#include "shell/shell.h"
#include "tests/program/shell_helpers.h"
#include "tests/support/enh386_keys.h"

namespace {

// [Own Program] is a section the advisor knows nothing of.
const std::string LINES =
    "[386Enh]\r\ndevice=vdd.386\r\n  32BitDiskAccess = on  \r\n just words \r\n"
    "[windows]\r\nload=\r\n[Own Program]\r\n just words \r\n";

struct AdvisorCase {
  const char* name;
  int section;
  int definition;  // -1: the section header itself
  const char* keyword;
  const char* topic;  // the advisor topic the viewer shows, "" for the search dialog, or
                      // null when the advisor's wording is not the point
};

HWND HelpViewer() { return FindWindow("WrenfoldHelpWindow", nullptr); }

std::string ShownTopic() {
  HWND viewer = HelpViewer();
  return viewer ? headless::WindowTextUtf8(headless::FindChildById(viewer, 20)) : "<no help>";
}

// The viewer's search dialog is up, over the viewer.
bool SearchShown() {
  HWND top = headless::ActiveModal();
  return top && top != HelpViewer() && headless::WindowTextUtf8(top) == "Поиск";
}

// Clicks the middle of the button bar's Справочник button, the third along the top.
void ClickAdvisorButton() {
  constexpr int ADVISOR_BUTTON = 2;
  int x = 1 + ADVISOR_BUTTON * (ButtonSize.cx + 1) + ButtonSize.cx / 2;
  headless::Click(ButtonBarWindow, x, 1 + ButtonSize.cy / 2);
}

void PrintTo(const AdvisorCase& c, std::ostream* os) { *os << c.name; }

class Advisor : public ProgramTest, public ::testing::WithParamInterface<AdvisorCase> {};

TEST_P(Advisor, LooksUpTheSelectedLine) {
  const AdvisorCase& c = GetParam();
  std::string path = WriteFile("system.ini", LINES);
  Run({path}, [&] {
    ClickItem(SectionsList(), c.section);
    if (c.definition >= 0) ClickItem(DefinitionsList(), c.definition);
    headless::Key('R', headless::ALT_HELD);
    headless::HelpRequest asked = headless::LastHelpRequest();
    EXPECT_EQ(headless::HelpRequestCount(), 1);
    EXPECT_EQ(asked.helpFile, "sagebook.hlp");
    EXPECT_EQ(asked.command, HELP_PARTIALKEY);
    EXPECT_EQ(asked.keyword, c.keyword);
    if (c.topic) {
      EXPECT_EQ(SearchShown(), !*c.topic);
      if (*c.topic) {
        EXPECT_EQ(ShownTopic(), c.topic);
      }
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Advisor,
    ::testing::Values(AdvisorCase{"Section", 0, -1, "[386Enh] Раздел",
                                  "Раздел [386Enh] файла SYSTEM.INI"},
                      AdvisorCase{"Definition", 0, 0, "device [386Enh]",
                                  "device= в разделе [386Enh]"},
                      AdvisorCase{"BlanksAroundTheKey", 0, 1, "32BitDiskAccess [386Enh]", nullptr},
                      AdvisorCase{"NoEquals", 2, 0, "just words [Own Program]", ""},
                      AdvisorCase{"SectionTheAdvisorLacks", 2, -1, "[Own Program] Раздел", ""}),
    [](const ::testing::TestParamInfo<AdvisorCase>& info) { return std::string(info.param.name); });

// Keys whose names are the user's own (a file extension, a port, a font, a printer) have no
// topic of their own: the Справочник button shows their section's topic, the one the
// section's own look-up shows, and no search dialog.
struct FreeNameCase {
  const char* name;
  const char* section;
  const char* keyword;  // the look-up of the section's key
};

void PrintTo(const FreeNameCase& c, std::ostream* os) { *os << c.name; }

const std::string FREE_NAMES =
    "[Extensions]\r\ndoc=winword.exe ^.doc\r\n"
    "[ports]\r\nCOM5:=9600,n,8,1\r\n"
    "[fonts]\r\nWren Serif (TrueType)=WRENSERF.FOT\r\n"
    "[devices]\r\nWren LaserJet=wrenjet,LPT1:\r\n";

class AdvisorFreeName : public ProgramTest, public ::testing::WithParamInterface<FreeNameCase> {};

TEST_P(AdvisorFreeName, LandsOnTheSectionsTopic) {
  const FreeNameCase& c = GetParam();
  std::string path = WriteFile("win.ini", FREE_NAMES);
  Run({path}, [&] {
    std::vector<std::string> sections = Items(SectionsList());
    auto at = std::find(sections.begin(), sections.end(), c.section);
    ASSERT_NE(at, sections.end());
    ClickItem(SectionsList(), static_cast<int>(at - sections.begin()));
    ClickAdvisorButton();
    ASSERT_EQ(headless::HelpRequestCount(), 1);
    ASSERT_FALSE(SearchShown()) << "the advisor has a topic for " << c.section;
    std::string sectionTopic = ShownTopic();

    ClickItem(DefinitionsList(), 0);
    ClickAdvisorButton();
    EXPECT_EQ(headless::HelpRequestCount(), 2);
    EXPECT_EQ(headless::LastHelpRequest().keyword, c.keyword);
    EXPECT_FALSE(SearchShown());
    EXPECT_EQ(ShownTopic(), sectionTopic);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AdvisorFreeName,
    ::testing::Values(FreeNameCase{"Extension", "[Extensions]", "[Extensions] Раздел"},
                      FreeNameCase{"Port", "[ports]", "[ports] Раздел"},
                      FreeNameCase{"Font", "[fonts]", "[fonts] Раздел"},
                      FreeNameCase{"Printer", "[devices]", "[devices] Раздел"}),
    [](const ::testing::TestParamInfo<FreeNameCase>& info) { return std::string(info.param.name); });

// Every key of [386Enh] that Microsoft documents has a topic of its own, or one it shares
// with its kin (COM1Irq to COM4Irq), that the Справочник button shows.
using AdvisorEnh386 = ProgramTest;

TEST_F(AdvisorEnh386, EveryDocumentedKeyShowsItsTopic) {
  std::string ini = "[386Enh]\r\n";
  for (const testsupport::Enh386Key& k : testsupport::ENH386_KEYS)
    ini += std::string(k.key) + "=1\r\n";
  std::string path = WriteFile("system.ini", ini);
  Run({path}, [&] {
    ClickItem(SectionsList(), 0);
    ClickAdvisorButton();
    ASSERT_FALSE(SearchShown());
    const std::string sectionTopic = ShownTopic();
    ASSERT_EQ(sectionTopic, "Раздел [386Enh] файла SYSTEM.INI");
    std::vector<std::string> lines = Items(DefinitionsList());
    ASSERT_EQ(lines.size(), std::size(testsupport::ENH386_KEYS));
    for (size_t i = 0; i < lines.size(); ++i) {
      const testsupport::Enh386Key& k = testsupport::ENH386_KEYS[i];
      SCOPED_TRACE(k.key);
      SendMessage(DefinitionsList(), LB_SETTOPINDEX, i, 0);  // scrolled to, as a user would
      ClickItem(DefinitionsList(), static_cast<int>(i));
      ClickAdvisorButton();
      EXPECT_EQ(headless::LastHelpRequest().keyword, std::string(k.key) + " [386Enh]");
      ASSERT_FALSE(SearchShown());
      std::string title = ShownTopic();
      std::string opening = std::string(k.titled ? k.titled : k.key) + "=";
      EXPECT_EQ(lstrcmpi(AnsiFromUtf8(title.substr(0, opening.size())).c_str(), opening.c_str()), 0)
          << title;
      EXPECT_NE(title, sectionTopic);
    }
    EXPECT_EQ(headless::HelpRequestCount(), static_cast<int>(lines.size()) + 1);
  });
}

using AdvisorNothing = ProgramTest;

TEST_F(AdvisorNothing, WithoutASelectionNothingIsLookedUp) {
  std::string path = WriteFile("system.ini", LINES);
  Run({path}, [&] {
    ClickItem(DefinitionsList(), 0);
    headless::Key(VK_ESCAPE);  // clears the selection
    ASSERT_EQ(Selection(DefinitionsList()), -1);
    headless::Key('R', headless::ALT_HELD);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(headless::HelpRequestCount(), 0);
  });
}

// An edit under way is accepted first; a text its list refuses is reported and nothing
// is looked up.
TEST_F(AdvisorNothing, AnInvalidEditIsReportedAndNothingLookedUp) {
  std::string path = WriteFile("system.ini", LINES);
  Run({path}, [&] {
    DoubleClickItem(SectionsList(), 0);
    ASSERT_NE(Editor(), 0);
    headless::Key(VK_HOME);
    headless::Key(VK_END, MK_SHIFT);
    headless::Type("no brackets");
    headless::Key('R', headless::ALT_HELD);
    EXPECT_EQ(ModalMessage(),
              "Заголовки разделов должны стоять в квадратных скобках, например, [Раздел].");
    Answer("OK");
    EXPECT_EQ(Modal(), 0);
    EXPECT_NE(Editor(), 0);
    EXPECT_EQ(headless::HelpRequestCount(), 0);
  });
}

TEST_F(AdvisorNothing, AValidEditIsAcceptedFirst) {
  std::string path = WriteFile("system.ini", LINES);
  Run({path}, [&] {
    ClickItem(DefinitionsList(), 0);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    headless::Key(VK_HOME);
    headless::Key(VK_END, MK_SHIFT);
    headless::Type("display=vga.386");
    headless::Key('R', headless::ALT_HELD);
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(Items(DefinitionsList())[0], "display=vga.386");
    EXPECT_EQ(headless::LastHelpRequest().keyword, "display [386Enh]");
  });
}

// The keyword is held in 511 characters; what does not fit is cut off. (In a section the
// advisor knows, the key, having no topic, would give way to the section.)
TEST_F(AdvisorNothing, ALongLineIsCutToTheKeywordsRoom) {
  std::string path = WriteFile("system.ini", "[Own Program]\r\n" + std::string(600, 'k') + "=1\r\n");
  Run({path}, [&] {
    ClickItem(DefinitionsList(), 0);
    headless::Key('R', headless::ALT_HELD);
    EXPECT_EQ(headless::LastHelpRequest().keyword, std::string(511, 'k'));
  });
}

// A line that continues a value (in a Linux file) is looked up as the definition whose
// value it is, though it holds a '=' of its own; in a Windows file it is a key of its own.
TEST_F(AdvisorNothing, ALineOfAValueIsLookedUpAsItsKey) {
  std::string path = WriteFile("setup.cfg", "[Own Program]\nconsole_scripts =\n    mycmd = x\n");
  Run({path}, [&] {
    ClickItem(DefinitionsList(), 1);
    headless::Key('R', headless::ALT_HELD);
    EXPECT_EQ(headless::LastHelpRequest().keyword, "console_scripts [Own Program]");
  });
}

TEST_F(AdvisorNothing, ALineOfAValueInAWindowsFileIsAKey) {
  std::string path =
      WriteFile("setup.cfg", "[Own Program]\r\nconsole_scripts =\r\n    mycmd = x\r\n");
  Run({path}, [&] {
    ClickItem(DefinitionsList(), 1);
    headless::Key('R', headless::ALT_HELD);
    EXPECT_EQ(headless::LastHelpRequest().keyword, "mycmd [Own Program]");
  });
}

struct HelpCase {
  const char* name;
  const char* item;  // the mnemonic in the Help popup, or "" for F1
  UINT command;
  DWORD context;
};

void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

class HelpMenu : public ProgramTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpMenu, OpensTheProgramsHelp) {
  const HelpCase& c = GetParam();
  std::string path = WriteFile("test.ini", "[a]\r\nx=1\r\n");
  Run({path}, [&] {
    if (*c.item) {
      headless::Key(VK_F10);
      headless::Type("с");  // &Справка
      headless::Type(c.item);
    } else {
      headless::Key(VK_F1);
    }
    headless::HelpRequest asked = headless::LastHelpRequest();
    EXPECT_EQ(headless::HelpRequestCount(), 1);
    EXPECT_EQ(asked.helpFile, "wrenfold.hlp");
    EXPECT_EQ(asked.command, c.command);
    EXPECT_EQ(asked.context, c.context);
    EXPECT_EQ(asked.keyword, "");
  });
}

INSTANTIATE_TEST_SUITE_P(
    Items, HelpMenu,
    ::testing::Values(HelpCase{"Express", "э", HELP_CONTEXT, 1135},
                      HelpCase{"Contents", "с", HELP_CONTEXT, 1140},
                      HelpCase{"Search", "п", HELP_PARTIALKEY, 0},
                      HelpCase{"HowToUseHelp", "к", HELP_HELPONHELP, 0},
                      HelpCase{"F1", "", HELP_CONTEXT, 1100}),
    [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

}  // namespace
