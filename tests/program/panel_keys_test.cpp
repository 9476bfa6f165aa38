// The panel's keys for its buttons: a letter that two buttons share («Пр&авка» and
// «Доб&авить», or «П&ринять» and «&Разделы:» while an edit is open) moves the focus from one
// to the other without pressing, and Insert in either list adds a line as «Добавить» does.
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"

namespace {

// On a Russian keyboard А is on the key F and Р on the key H.
constexpr WORD KEY_A = 'F';
constexpr WORD KEY_R = 'H';

HWND PanelButton(int id) {
  return GetDlgItem(Panel(), id);
}

struct FocusCase {
  const char* name;
  bool definitions;  // the focus starts in the definitions list, else in the sections list
  int added;         // the line «Добавить» puts before the selected one
  const char* text;  // and its text
};

void PrintTo(const FocusCase& c, std::ostream* os) {
  *os << c.name;
}

const FocusCase FOCUS_CASES[] = {{"FromSections", false, 2, "[]"},
                                 {"FromDefinitions", true, 3, ""}};

// Selects the first section, or its first definition, by a click: the focus is in that list.
HWND StartIn(const FocusCase& c) {
  ClickItem(SectionsList(), 0);
  if (c.definitions) ClickItem(DefinitionsList(), 0);
  HWND list = c.definitions ? DefinitionsList() : SectionsList();
  EXPECT_EQ(GetFocus(), list);
  return list;
}

class SharedMnemonic : public PanelTest, public ::testing::WithParamInterface<FocusCase> {};

// Alt+А goes to «Правка», then to «Добавить», then back, pressing neither; Enter then
// presses the one that has the focus.
TEST_P(SharedMnemonic, MovesTheFocusBetweenEditAndAdd) {
  RunOn(kEveryKindLines, [&] {
    StartIn(GetParam());
    const int lines = DocumentLineCount();
    for (int id : {IDC_EDIT, IDC_ADD, IDC_EDIT, IDC_ADD}) {
      headless::Key(KEY_A, headless::ALT_HELD);
      EXPECT_EQ(GetFocus(), PanelButton(id));
      EXPECT_EQ(Editor(), 0) << "nothing pressed";
      EXPECT_EQ(Modal(), 0) << ModalMessage();
    }
    EXPECT_EQ(DocumentLineCount(), lines);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0) << "Add pressed";
    EXPECT_EQ(DocumentLineCount(), lines + 1);
  });
}

// Space on «Правка» reached by the letter opens the selected line, as a click would.
TEST_P(SharedMnemonic, SpacePressesTheButtonReached) {
  RunOn(kEveryKindLines, [&] {
    HWND list = StartIn(GetParam());
    const std::string selected = Items(list)[0];
    headless::Key(KEY_A, headless::ALT_HELD);
    ASSERT_EQ(GetFocus(), PanelButton(IDC_EDIT));
    headless::Key(VK_SPACE);
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(DocumentLineCount(), static_cast<int>(kEveryKindLines.size())) << "nothing added";
    EXPECT_EQ(EditedItem, 0);
    EXPECT_EQ(EditorText(), selected);
  });
}

// While an edit is open Alt+Р goes to «Принять», leaving the edit open, and then to the
// sections list, which accepts it as any move to the other list does.
TEST_P(SharedMnemonic, WhileEditingGoesToAcceptAndToTheSections) {
  RunOn(kEveryKindLines, [&] {
    const FocusCase& c = GetParam();
    StartIn(c);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    const std::string typed = c.definitions ? "shell=new.exe" : "[new]";
    ReplaceEditorText(typed);
    headless::Key(KEY_R, headless::ALT_HELD);
    EXPECT_EQ(GetFocus(), PanelButton(IDC_EDIT));
    EXPECT_EQ(Button(IDC_EDIT).text, "П&ринять");
    ASSERT_NE(Editor(), 0) << "the edit stays open";
    EXPECT_EQ(EditorText(), typed);
    headless::Key(KEY_R, headless::ALT_HELD);
    // A header renamed asks first, as any accepted rename does.
    if (!c.definitions) {
      EXPECT_EQ(ModalMessage(), "Вы уверены, что нужно изменить имя раздела?");
      Answer("OK");
    }
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(GetFocus(), SectionsList());
    EXPECT_EQ(Editor(), 0) << "the edit is accepted";
    EXPECT_EQ(DocumentLine(c.definitions ? 3 : 2), typed);
    EXPECT_EQ(DocumentModified, 1);
  });
}

// Enter on «Принять» reached by the letter accepts the edit.
TEST_F(PanelTest, EnterOnAcceptReachedByItsLetterAccepts) {
  RunOn(kEveryKindLines, [&] {
    ClickItem(SectionsList(), 0);
    ClickItem(DefinitionsList(), 0);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    ReplaceEditorText("shell=other.exe");
    headless::Key(KEY_R, headless::ALT_HELD);
    ASSERT_EQ(GetFocus(), PanelButton(IDC_EDIT));
    headless::Key(VK_RETURN);
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(DocumentLine(3), "shell=other.exe");
  });
}

INSTANTIATE_TEST_SUITE_P(Panel, SharedMnemonic, ::testing::ValuesIn(FOCUS_CASES),
                         [](const ::testing::TestParamInfo<FocusCase>& info) {
                           return std::string(info.param.name);
                         });

class InsertKey : public PanelTest, public ::testing::WithParamInterface<FocusCase> {};

// Insert alone adds a line where «Добавить» would, and opens it for editing.
TEST_P(InsertKey, AddsAsTheButtonDoes) {
  const FocusCase& c = GetParam();
  RunOn(kEveryKindLines, [&] {
    StartIn(c);
    headless::Key(VK_INSERT);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    ASSERT_NE(Editor(), 0);
    std::vector<std::string> lines = kEveryKindLines;
    lines.insert(lines.begin() + c.added, c.text);
    EXPECT_EQ(DocumentLines(), lines);
    EXPECT_EQ(EditorText(), c.text);
    ExpectListsInStep();
  });
}

// Shift+Insert and Ctrl+Insert stay the clipboard's: no line is added.
TEST_P(InsertKey, WithShiftOrCtrlAddsNothing) {
  RunOn(kEveryKindLines, [&] {
    StartIn(GetParam());
    for (unsigned modifiers : {unsigned{MK_SHIFT}, unsigned{MK_CONTROL}}) {
      headless::Key(VK_INSERT, modifiers);
      EXPECT_EQ(Editor(), 0) << modifiers;
      EXPECT_EQ(DocumentLineCount(), static_cast<int>(kEveryKindLines.size())) << modifiers;
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Panel, InsertKey, ::testing::ValuesIn(FOCUS_CASES),
                         [](const ::testing::TestParamInfo<FocusCase>& info) {
                           return std::string(info.param.name);
                         });

// With an edit open Insert belongs to the editor: no second line is added.
TEST_F(PanelTest, InsertWhileEditingAddsNothing) {
  RunOn(kEveryKindLines, [&] {
    ClickItem(SectionsList(), 0);
    PressButton(IDC_ADD);
    ASSERT_NE(Editor(), 0);
    const int lines = DocumentLineCount();
    headless::Key(VK_INSERT);
    EXPECT_NE(Editor(), 0);
    EXPECT_EQ(DocumentLineCount(), lines);
  });
}

}  // namespace
