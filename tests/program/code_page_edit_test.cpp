// Working on a UTF-8 document as on a 1251 one: typing, the editor's keys over characters of
// several bytes, sorting, type-ahead, the command line's section and key, and the advisor.
#include <filesystem>

#include "document/document.h"
#include "shell/shell.h"
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"
#include "tests/support/saved_bytes.h"

namespace {

// The same lines as a 1251 file with CR LF and as a UTF-8 file with LF.
std::string As1251(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += Ansi(line) + "\r\n";
  return bytes;
}

std::string AsUtf8(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\n";
  return bytes;
}

struct TypingCase {
  const char* name;
  bool utf8;
  std::string typed;
  std::string line;    // the edited line afterwards, UTF-8
  int beeps;
};

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class CodePageTyping : public ProgramTest, public ::testing::WithParamInterface<TypingCase> {};

// A UTF-8 document takes every character; a 1251 one what 1251 holds, and beeps at the rest.
// The file gets the document's own bytes.
TEST_P(CodePageTyping, WritesTheDocumentsOwnBytes) {
  const TypingCase& c = GetParam();
  const std::vector<std::string> lines = {"[Раздел]", "x=1", "Имя=ы"};
  std::string path = WriteFile("app.ini", c.utf8 ? AsUtf8(lines) : As1251(lines));
  Run({path}, [&] {
    int beeps = headless::BeepCount();
    EditDefinition("x=1", c.typed);
    EXPECT_EQ(headless::BeepCount() - beeps, c.beeps);
    EXPECT_EQ(Items(DefinitionsList())[0], c.line);
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  std::vector<std::string> saved = {"[Раздел]", c.line, "Имя=ы"};
  EXPECT_EQ(Visible(ReadFile(path)), Visible(c.utf8 ? AsUtf8(saved) : As1251(saved)));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CodePageTyping,
    ::testing::Values(TypingCase{"CyrillicIntoUtf8", true, "Тест", "x=Тест", 0},
                      TypingCase{"JapaneseIntoUtf8", true, "日本ё😀", "x=日本ё😀", 0},
                      TypingCase{"CyrillicInto1251", false, "Тест", "x=Тест", 0},
                      TypingCase{"JapaneseInto1251IsRefused", false, "Ж日本", "x=Ж", 2}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

using CodePageEditor = ProgramTest;

// Backspace, the arrows and Del step over whole characters, however many bytes they take.
TEST_F(CodePageEditor, KeysStepOverWholeCharacters) {
  std::string path = WriteFile("app.ini", AsUtf8({"[a]", "k=Жук日本"}));
  Run({path}, [&] {
    ClickItem(DefinitionsList(), 0);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    headless::Key(VK_END);
    headless::Key(VK_BACK);
    EXPECT_EQ(EditorText(), "k=Жук日");
    headless::Key(VK_LEFT);
    headless::Key(VK_LEFT);
    headless::Type("x");
    EXPECT_EQ(EditorText(), "k=Жуxк日");
    headless::Key(VK_HOME);
    headless::Key(VK_RIGHT);
    headless::Key(VK_RIGHT);
    headless::Key(VK_DELETE);
    EXPECT_EQ(EditorText(), "k=уxк日");
    headless::Key(VK_END);
    headless::Key(VK_LEFT, MK_SHIFT);
    headless::Key(VK_LEFT, MK_SHIFT);
    headless::Type("ё");
    EXPECT_EQ(EditorText(), "k=уxё");
    headless::Key(VK_RETURN);
    ASSERT_EQ(Editor(), 0);
    EXPECT_EQ(DocumentLine(1), "k=уxё");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), "[a]\nk=уxё\n");
}

// Headers and keys in Cyrillic and Latin that fold differently: lstrcmpi's order in 1251.
const std::vector<std::string> kSortLines = {
    "[яблоко]", "Ключ=1",  "ключ=2", "Ёмкость=3", "емкость=4", "b=5", "A=6", "ягода=7",
    "[Банан]",  "[ёлка]",  "[Ель]",  "[apple]",   "[Zebra]",   "[Ёж]", "[вишня]", "[ягода]"};
// Latin before Cyrillic, Ё its own letter after Е, case ignored in both alphabets.
const std::vector<std::string> kSortedLines = {
    "[apple]", "[Zebra]",   "[Банан]",   "[вишня]", "[Ель]",   "[Ёж]",    "[ёлка]",
    "[яблоко]", "A=6",      "b=5",       "емкость=4", "Ёмкость=3", "Ключ=1", "ключ=2",
    "ягода=7",  "[ягода]"};

// Run on the same lines as a 1251 file and as a UTF-8 one, the same results are expected.
class BothCodePages : public PanelTest, public ::testing::WithParamInterface<bool> {
 protected:
  std::string WriteLines(const std::vector<std::string>& lines) {
    path = WriteFile("test.ini", GetParam() ? AsUtf8(lines) : As1251(lines));
    return path;
  }
  void ExpectCodePage() { EXPECT_EQ(DocumentCodePage, GetParam() ? CP_UTF8 : CP_ANSI_1251); }
};

std::string CodePageName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Utf8" : "Windows1251";
}

TEST_P(BothCodePages, SortGivesTheOrderOf1251) {
  Run({WriteLines(kSortLines)}, [&] {
    ExpectCodePage();
    PressButton(IDC_SORT);
    // The UTF-8 file has LF line ends: the sort itself lays it out, as a save lays out the
    // Windows file.
    EXPECT_EQ(DocumentLines(), GetParam() ? testsupport::LaidOut(kSortedLines) : kSortedLines);
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  std::vector<std::string> laidOut = testsupport::LaidOut(kSortedLines);
  EXPECT_EQ(ReadFile(path), GetParam() ? AsUtf8(laidOut) : As1251(laidOut));
}

// Type-ahead: A to Z fold, Cyrillic letters keep their case, and Backspace takes back a whole
// character. Each step: what is typed ("\b" Backspace), then the selection and the beeps.
TEST_P(BothCodePages, TypeAheadMatchesAsIn1251) {
  struct Step {
    const char* typed;
    int selection;
    int beeps;
  };
  const std::vector<Step> steps = {
      {"я", 0, 0},  {"б", 0, 0},  {"\b", 0, 0}, {"г", 8, 0},  {"\b", 8, 0}, {"\b", 8, 0},
      {"Я", 8, 1},  {"ё", 2, 1},  {"\b", 2, 1}, {"Ё", 6, 1},  {"ж", 6, 1},  {"\b", 6, 1},
      {"\b", 6, 1}, {"A", 4, 1},  {"p", 4, 1},  {"x", 4, 2},  {"\b", 4, 2}, {"\b", 4, 2},
      {"z", 5, 2}};
  Run({WriteLines(kSortLines)}, [&] {
    ExpectCodePage();
    ASSERT_EQ(GetFocus(), SectionsList());
    int beeps = headless::BeepCount();
    for (size_t i = 0; i < steps.size(); ++i) {
      if (std::string(steps[i].typed) == "\b") {
        headless::Key(VK_BACK);
      } else {
        headless::Type(steps[i].typed);
      }
      EXPECT_EQ(Selection(SectionsList()), steps[i].selection) << "step " << i;
      EXPECT_EQ(headless::BeepCount() - beeps, steps[i].beeps) << "step " << i;
    }
    ExpectListsInStep();
  });
}

// The advisor's keyword is in 1251, the help files' code page: a UTF-8 key and section are
// looked up as the same text in a 1251 file is.
TEST_P(BothCodePages, AdvisorLooksUpThe1251Form) {
  Run({WriteLines({"[Шрифты]", "Ключ=1"})}, [&] {
    ExpectCodePage();
    ClickItem(DefinitionsList(), 0);
    headless::Key('R', headless::ALT_HELD);
    EXPECT_EQ(headless::HelpRequestCount(), 1);
    EXPECT_EQ(headless::LastHelpRequest().keyword, "Ключ [Шрифты]");
  });
}

INSTANTIATE_TEST_SUITE_P(Files, BothCodePages, ::testing::Bool(), CodePageName);

using CodePageAdvisor = ProgramTest;

// A key that 1251 cannot hold finds no topic of another name: its section's topic is shown.
TEST_F(CodePageAdvisor, AKeyWithout1251FormLandsOnItsSection) {
  std::string path = WriteFile("win.ini", AsUtf8({"[fonts]", "Wren 日本 (TrueType)=x.fot"}));
  Run({path}, [&] {
    ClickItem(DefinitionsList(), 0);
    headless::Key('R', headless::ALT_HELD);
    EXPECT_EQ(headless::LastHelpRequest().keyword, "[fonts] Раздел");
  });
}

using CodePageCommandLine = ProgramTest;

// The command line's section and key, given in the terminal's UTF-8, are found in a UTF-8
// document regardless of case as in a 1251 one, and added in UTF-8 when missing.
TEST_F(CodePageCommandLine, FindsAndAddsNamesInUtf8) {
  std::string path = WriteFile("app.ini", AsUtf8({"[Раздел]", "Ключ=1", "[日本]", "キー=2"}));
  Run({path + ",раздел,КЛЮЧ"}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Selection(SectionsList()), 0);
    EXPECT_EQ(CurrentList, DefinitionsList());
    EXPECT_EQ(Selection(DefinitionsList()), 0);
    EXPECT_EQ(Editor(), 0);
  });
}

TEST_F(CodePageCommandLine, AddsAMissingKeyInUtf8) {
  std::string path = WriteFile("app.ini", AsUtf8({"[Раздел]", "Ключ=1", "[日本]", "キー=2"}));
  Run({path + ",日本,新しい"}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Selection(SectionsList()), 1);
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(EditorText(), "新しい=");
    headless::Type("3");
    headless::Key(VK_RETURN);
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), "[Раздел]\nКлюч=1\n[日本]\nキー=2\n新しい=3\n");
}

// Bytes that are no UTF-8 name nothing in a UTF-8 document: refused, and nothing is added.
TEST_F(CodePageCommandLine, RefusesANameThatIsNoUtf8) {
  std::string path = WriteFile("app.ini", AsUtf8({"[Раздел]", "Ключ=1"}));
  Run({path + ",a\xFF"}, [&] {
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage().rfind("Невозможно выбрать a", 0), 0u) << ModalMessage();
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[Раздел]"});
    EXPECT_EQ(DocumentModified, 0);
  });
}

using CodePageScreen = ProgramTest;

// What a user sees of a desktop entry in UTF-8: its Cyrillic as letters, the code page in the
// title.
TEST_F(CodePageScreen, ShowsAUtf8FileAsText) {
  std::string path = WriteFile("app.ini", AsUtf8({"[Desktop Entry]", "Name=Текстовый редактор",
                                                  "Name[ja]=テキストエディタ", "Comment=Ёлка ёж",
                                                  "[Раздел Ж]", "Ключ=Значение"}));
  Run({path}, [&] {
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -app.ini (UTF-8)");
    EXPECT_EQ(Items(SectionsList()), (std::vector<std::string>{"[Desktop Entry]", "[Раздел Ж]"}));
    ClickItem(DefinitionsList(), 0);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    std::filesystem::create_directories(std::string(WRENFOLD_BINARY_DIR) + "/screenshots");
    EXPECT_TRUE(headless::SavePng(MainWin(), std::string(WRENFOLD_BINARY_DIR) +
                                                 "/screenshots/utf8_document.png"));
  });
}

}  // namespace
