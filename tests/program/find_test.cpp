// Find (Ctrl+F), Find next (F3) and Find the other way (Shift+F3) through the real keys, on
// 1251, UTF-8 and UTF-16 files: what is searched, in which order, and how the line found is
// shown.
#include "panel/panel.h"
#include "shell/shell.h"
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"
#include "tests/support/saved_bytes.h"

namespace {

// Line 0 stands above the first header: in neither list, and never found.
const std::vector<std::string> kLines = {
    "; до заголовков: Ключ",  // 0
    "[Общие]",                // 1
    "Ключ=Значение",          // 2
    "; заметка о ключе",      // 3
    "other=1",                // 4
    "[Второй]",               // 5
    "имя=КЛЮЧ",               // 6
    "path=C:\\Windows",       // 7
    ";[старый]",              // 8
    "key=Ёлка",               // 9
};

bool IsHeader(int line) { return line == 1 || line == 5 || line == 8; }

enum class Form { Windows1251, Utf8, Utf16 };

std::string FileBytes(Form form) {
  std::string text;
  for (const std::string& line : kLines) {
    text += form == Form::Windows1251 ? Ansi(line) + "\r\n" : line + (form == Form::Utf8 ? "\n" : "\r\n");
  }
  return form == Form::Utf16 ? testsupport::Utf16Bytes(text, false) : text;
}

HWND FindDialog() {
  HWND dialog = Modal();
  return dialog && GetDlgItem(dialog, IDC_FIND_PATTERN) ? dialog : 0;
}

// Sets the dialog's controls by clicks, types the pattern over the selected field and
// presses Enter.
void FillFindDialog(const std::string& pattern, bool matchCase, bool up) {
  HWND dialog = FindDialog();
  ASSERT_NE(dialog, 0) << "no Find dialog";
  HWND field = GetDlgItem(dialog, IDC_FIND_PATTERN);
  ASSERT_EQ(GetFocus(), field);
  headless::Type(pattern);
  if ((IsDlgButtonChecked(dialog, IDC_FIND_CASE) == BST_CHECKED) != matchCase) {
    headless::ClickCentre(GetDlgItem(dialog, IDC_FIND_CASE));
  }
  headless::ClickCentre(GetDlgItem(dialog, up ? IDC_FIND_UP : IDC_FIND_DOWN));
  headless::Key(VK_RETURN);
}

// The icon of the message box now waiting is the information sign.
bool ModalHasInformationIcon() {
  for (HWND c = GetWindow(Modal(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if ((GetWindowLong(c, GWL_STYLE) & 0x0F) == SS_ICON && headless::WindowTextUtf8(c) == "#32516")
      return true;
  }
  return false;
}

enum class Do { Dialog, Next, Previous };

struct Step {
  Do what;
  const char* pattern;  // for Dialog
  bool matchCase;
  bool up;
  int line;  // the line found, or -1 for the message that nothing was
};

struct FindCase {
  const char* name;
  int section;     // selected with a click at the start
  int definition;  // then this item of the definitions list, or -1
  std::vector<Step> steps;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

Step Dialog(const char* pattern, int line, bool matchCase = false, bool up = false) {
  return {Do::Dialog, pattern, matchCase, up, line};
}
Step Next(int line) { return {Do::Next, nullptr, false, false, line}; }
Step Previous(int line) { return {Do::Previous, nullptr, false, false, line}; }

const FindCase kCases[] = {
    {"ValueInALaterSection", 0, -1, {Dialog("windows", 7)}},
    {"NextMatchesThenOnceRound", 0, -1,
     {Dialog("ключ", 2), Next(3), Next(6), Next(2), Next(3)}},
    {"FromTheCurrentLineOn", 1, 1, {Dialog("ключ", 2), Previous(6), Previous(3)}},
    {"UpwardsAndTheOtherWay", 1, 0, {Dialog("ключ", 3, false, true), Next(2), Previous(3)}},
    {"CaseOn", 0, -1,
     {Dialog("Ключ", 2, true), Next(2), Dialog("КЛЮЧ", 6, true), Dialog("ключ", 3, true),
      Dialog("windows", -1, true)}},
    {"CaseOffFoldsLatinAndCyrillic", 0, -1, {Dialog("ЁЛКА", 9), Dialog("WINDOWS", 7)}},
    {"Headers", 1, 0, {Dialog("второй", 5), Dialog("старый", 8), Next(8), Dialog("[", 1)}},
    {"Comments", 0, -1, {Dialog("заметка", 3), Dialog(";", 8)}},
    {"NotFound", 1, 0, {Dialog("нет такого", -1), Dialog("до заголовков", -1), Next(-1)}},
};

using Param = std::tuple<FindCase, Form>;

class FindKeys : public ProgramTest, public ::testing::WithParamInterface<Param> {};

TEST_P(FindKeys, ShowTheLineFound) {
  const FindCase& c = std::get<0>(GetParam());
  std::string path = WriteFile("test.ini", FileBytes(std::get<1>(GetParam())));
  Run({path}, [&] {
    ASSERT_EQ(Items(SectionsList()).size(), 3u);
    ClickItem(SectionsList(), c.section);
    if (c.definition >= 0) ClickItem(DefinitionsList(), c.definition);
    std::string pattern;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1));
      HWND focusBefore = GetFocus();
      int selectedBefore = Selection(focusBefore);
      switch (step.what) {
        case Do::Dialog:
          headless::Key('F', MK_CONTROL);
          pattern = step.pattern;
          FillFindDialog(pattern, step.matchCase, step.up);
          break;
        case Do::Next:
          headless::Key(VK_F3);
          break;
        case Do::Previous:
          headless::Key(VK_F3, MK_SHIFT);
          break;
      }
      if (step.line < 0) {
        EXPECT_EQ(ModalMessage(), "Не удаётся найти \"" + pattern + "\".");
        EXPECT_TRUE(ModalHasInformationIcon());
        Answer("OK");
        ASSERT_EQ(Modal(), 0);
        EXPECT_EQ(GetFocus(), focusBefore);
        EXPECT_EQ(Selection(focusBefore), selectedBefore) << "the selection stays";
        continue;
      }
      ASSERT_EQ(Modal(), 0) << ModalMessage();
      HWND list = IsHeader(step.line) ? SectionsList() : DefinitionsList();
      EXPECT_EQ(GetFocus(), list);
      EXPECT_EQ(CurrentList, list);
      ASSERT_GE(Selection(list), 0);
      EXPECT_EQ(ItemData(list)[static_cast<size_t>(Selection(list))], step.line);
      ExpectListsInStep();
      EXPECT_EQ(Button(IDC_EDIT).enabled, true);
    }
  });
}

std::string ParamName(const ::testing::TestParamInfo<Param>& info) {
  static const char* const forms[] = {"Windows1251", "Utf8", "Utf16"};
  return std::string(std::get<0>(info.param).name) + "_" +
         forms[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Cases, FindKeys,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Form::Windows1251, Form::Utf8,
                                                              Form::Utf16)),
                         ParamName);

}  // namespace
