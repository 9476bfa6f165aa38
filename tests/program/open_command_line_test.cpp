// The command line file,section,key: what is opened, selected, added and edited.
#include "panel/panel.h"
#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

// A commented header before the active one of the same name, and a header in capitals.
const std::string FIXTURE =
    "; before any section\r\n"
    ";[Desktop]\r\n"
    "Wallpaper=old.bmp\r\n"
    "[desktop]\r\n"
    "Wallpaper=(None)\r\n"
    "[Boot]\r\n"
    "shell=progman.exe\r\n"
    "system.drv=system.drv\r\n";

struct CommandLineCase {
  const char* name;
  const char* fields;   // what follows the path
  const char* section;  // the selected item of the sections list
  const char* line;     // the selected item of the definitions list, "" for none
  bool definitionsFocused;
  const char* editing;  // the in-place editor's text, or null when none is open
  bool modified;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenCommandLine : public ProgramTest,
                        public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(OpenCommandLine, SelectsAddsAndEdits) {
  const CommandLineCase c = GetParam();
  std::string path = WriteFile("test.ini", FIXTURE);
  Run({path + c.fields}, [&] {
    EXPECT_EQ(Modal(), 0) << "no dialog or message expected: " << ModalMessage();
    HWND sections = SectionsList();
    HWND definitions = DefinitionsList();
    ASSERT_GE(Selection(sections), 0);
    EXPECT_EQ(Items(sections)[static_cast<size_t>(Selection(sections))], c.section);
    int line = Selection(definitions);
    EXPECT_EQ(line >= 0 ? Items(definitions)[static_cast<size_t>(line)] : "", c.line);
    HWND focus = GetFocus();
    if (c.editing) {
      ASSERT_NE(Editor(), 0);
      EXPECT_EQ(GetParent(Editor()), definitions);
      EXPECT_EQ(focus, Editor());
      EXPECT_EQ(headless::WindowTextUtf8(Editor()), c.editing);
    } else {
      EXPECT_EQ(Editor(), 0);
      EXPECT_EQ(focus, c.definitionsFocused ? definitions : sections);
    }
    EXPECT_EQ(CurrentList, c.definitionsFocused ? definitions : sections);
    // The modified state shows in the File menu's Save item.
    if (!c.editing) {
      std::vector<int> grey = GreyItems(FILE_MENU_KEY, {IDM_SAVE});
      EXPECT_EQ(grey.empty(), c.modified);
    }
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -test.ini");
  });
}

INSTANTIATE_TEST_SUITE_P(
    Fields, OpenCommandLine,
    ::testing::Values(
        CommandLineCase{"PathOnly", "", ";[Desktop]", "", false, nullptr, false},
        CommandLineCase{"Section", ",Boot", "[Boot]", "", false, nullptr, false},
        CommandLineCase{"SectionInOtherCase", ",bOOT", "[Boot]", "", false, nullptr, false},
        CommandLineCase{"SectionWithBrackets", ",[BOOT]", "[Boot]", "", false, nullptr, false},
        CommandLineCase{"ActiveHeaderBeforeCommented", ",Desktop", "[desktop]", "", false, nullptr,
                        false},
        CommandLineCase{"MissingSectionIsAdded", ",Network", "[Network]", "", false, nullptr, true},
        CommandLineCase{"KeyPresent", ",boot,SHELL", "[Boot]", "shell=progman.exe", true, nullptr,
                        false},
        CommandLineCase{"KeyMissingIsAddedAndEdited", ",boot,mouse.drv", "[Boot]",
                        "mouse.drv=", true, "mouse.drv=", true},
        CommandLineCase{"KeyInAddedSection", ",Network,Name", "[Network]", "Name=", true,
                        "Name=", true},
        CommandLineCase{"KeyWithoutSectionIsIgnored", ",,shell", ";[Desktop]", "", false, nullptr,
                        false}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) {
      return std::string(info.param.name);
    });

// The key that was added is typed into, accepted with Enter and saved with Ctrl+S.
TEST_F(OpenCommandLine, AddedKeyIsTypedIntoAndSaved) {
  std::string path = WriteFile("test.ini", FIXTURE);
  Run({path + ",Boot,mouse.drv"}, [&] {
    ASSERT_NE(Editor(), 0);
    headless::Type("mouse.drv");
    headless::Key(VK_RETURN);
    EXPECT_EQ(Editor(), 0);
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(Visible(ReadFile(path)), Visible("; before any section\r\n"
                                             "\r\n"
                                             ";[Desktop]\r\n"
                                             "Wallpaper=old.bmp\r\n"
                                             "\r\n"
                                             "[desktop]\r\n"
                                             "Wallpaper=(None)\r\n"
                                             "\r\n"
                                             "[Boot]\r\n"
                                             "shell=progman.exe\r\n"
                                             "system.drv=system.drv\r\n"
                                             "mouse.drv=mouse.drv\r\n"));
}

// Fields that cannot become a line of their list are refused with a message and add nothing:
// the lists keep exactly the file's headers and lines.
struct RefusedFieldCase {
  const char* name;
  const char* fields;
  const char* message;
  const char* section;  // the selected item of the sections list afterwards
};

void PrintTo(const RefusedFieldCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenRefusedField : public ProgramTest,
                         public ::testing::WithParamInterface<RefusedFieldCase> {};

TEST_P(OpenRefusedField, ShowsTheRuleAndAddsNothing) {
  const RefusedFieldCase c = GetParam();
  std::string path = WriteFile("test.ini", FIXTURE);
  Run({path + c.fields}, [&] {
    EXPECT_EQ(ModalMessage(), c.message);
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(Items(SectionsList()),
              (std::vector<std::string>{";[Desktop]", "[desktop]", "[Boot]"}));
    ASSERT_GE(Selection(SectionsList()), 0);
    EXPECT_EQ(Items(SectionsList())[static_cast<size_t>(Selection(SectionsList()))], c.section);
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE}), std::vector<int>{IDM_SAVE});
  });
  EXPECT_EQ(ReadFile(path), FIXTURE);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, OpenRefusedField,
    ::testing::Values(
        RefusedFieldCase{"BracketInsideSection", ",a]b",
                         "Заголовки разделов должны стоять в квадратных скобках, например, "
                         "[Раздел].",
                         ";[Desktop]"},
        RefusedFieldCase{"KeyThatIsAHeader", ",Boot,[x] ;", "Определения должны иметь форму: "
                         "Ключ=Значение.", "[Boot]"}),
    [](const ::testing::TestParamInfo<RefusedFieldCase>& info) {
      return std::string(info.param.name);
    });

// Without a path, the Open dialog asks for one; cancelling it ends the program.
struct NoPathCase {
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const NoPathCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenWithoutPath : public ProgramTest, public ::testing::WithParamInterface<NoPathCase> {};

TEST_P(OpenWithoutPath, AsksWithTheOpenDialogAndCancelEnds) {
  const NoPathCase c = GetParam();
  bool asked = false;
  int code = Run(c.args, [&] {
    HWND dialog = Modal();
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(headless::WindowTextUtf8(dialog), "Открыть файл .ini");
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold");
    asked = true;
    headless::Key(VK_ESCAPE);
    EXPECT_FALSE(headless::ProgramRunning());
  });
  EXPECT_TRUE(asked);
  EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, OpenWithoutPath,
                         ::testing::Values(NoPathCase{"None", {}}, NoPathCase{"Empty", {""}},
                                           NoPathCase{"BeginsWithAComma", {",boot,shell"}},
                                           NoPathCase{"DoubleDashAlone", {"--"}}),
                         [](const ::testing::TestParamInfo<NoPathCase>& info) {
                           return std::string(info.param.name);
                         });

// A path longer than the program holds is refused whole, never cut to a shorter name.
TEST_F(OpenCommandLine, OverlongPathIsRefused) {
  std::string name(250, 'a');
  std::string path = WriteFile(name + ".ini", "[cut]\r\n");
  ASSERT_GT(path.size(), 255u);
  // The same path cut to 255 bytes names a file too: it must not be opened.
  std::string cut = path.substr(0, 255);
  WriteFile(cut.substr(dir.string().size() + 1), "[wrong]\r\n");
  std::vector<std::string> seen;
  Run({path}, [&] {
    ASSERT_NE(Modal(), 0);
    seen.push_back(ModalMessage());
    headless::Key(VK_RETURN);
    ASSERT_NE(Modal(), 0);
    seen.push_back(headless::WindowTextUtf8(Modal()));
    EXPECT_TRUE(Items(SectionsList()).empty());
    headless::Key(VK_ESCAPE);
    EXPECT_FALSE(headless::ProgramRunning());
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"Невозможно открыть файл: путь к нему слишком "
                                            "длинный. Путь должен быть не длиннее 255 знаков.",
                                            "Открыть файл .ini"}));
}

}  // namespace
