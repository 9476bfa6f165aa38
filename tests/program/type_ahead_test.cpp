// Type-ahead in the panel's lists by real key events: the typed name of a section selects
// its header and shows its lines; in the definitions list the typed start of a line.
#include "tests/program/panel_fixture.h"

namespace {

// Sections list: 0 [windows], 1 [Windows Help], 2 [boot], 3 ; [old], 4 [ports],
// 5 [Шрифты], 6 [шрифты малые], 7 "  [lead]".
const std::vector<std::string> kSectionLines = {
    "[windows]", "load=",   "[Windows Help]", "x=1",     "[boot]",         "shell=progman.exe",
    "Шаблон=1",  "; [old]", "old=1",          "[ports]", "com1:=9600,n,8", "lpt1:=",
    "[Шрифты]",  "a=1",     "[шрифты малые]", "b=2",     "  [lead]",       "c=3",
};

// One step: typed text (UTF-8), or a key, or a pause; then where the selection is and how
// many times the program has beeped since the start.
enum class Act { Type, Key, Pause, Click };
struct Step {
  Act act;
  std::string text;  // Type: the characters
  int value;         // Key: the virtual key; Pause: milliseconds; Click: the item
  int selection;
  int beeps;
};
Step Typed(const std::string& text, int selection, int beeps = 0) {
  return {Act::Type, text, 0, selection, beeps};
}
Step Pressed(int key, int selection, int beeps = 0) {
  return {Act::Key, "", key, selection, beeps};
}
Step Paused(int milliseconds, int selection, int beeps = 0) {
  return {Act::Pause, "", milliseconds, selection, beeps};
}
Step Clicked(int item, int beeps = 0) {
  return {Act::Click, "", item, item, beeps};
}

struct SearchCase {
  const char* name;
  std::vector<Step> steps;
};
void PrintTo(const SearchCase& c, std::ostream* os) {
  *os << c.name;
}

void Do(HWND list, const Step& step) {
  switch (step.act) {
    case Act::Type:
      headless::Type(step.text);
      break;
    case Act::Key:
      headless::Key(static_cast<WORD>(step.value));
      break;
    case Act::Pause:
      headless::AdvanceTime(static_cast<unsigned>(step.value));
      break;
    case Act::Click:
      ClickItem(list, step.value);
      break;
  }
}

class SectionsTypeAhead : public PanelTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SectionsTypeAhead, SelectsTheSectionAndShowsItsLines) {
  RunOn(kSectionLines, [&] {
    ASSERT_EQ(GetFocus(), SectionsList());
    ASSERT_EQ(Selection(SectionsList()), 0);
    int beeps = headless::BeepCount();
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
      const Step& step = GetParam().steps[i];
      Do(SectionsList(), step);
      EXPECT_EQ(Selection(SectionsList()), step.selection) << "step " << i;
      EXPECT_EQ(headless::BeepCount() - beeps, step.beeps) << "step " << i;
      ExpectListsInStep();
    }
    EXPECT_EQ(CurrentList, SectionsList());
    EXPECT_EQ(DocumentModified, 0);
    if (GetParam().name == std::string("Match")) {
      headless::SavePng(MainWin(),
                        std::string(WRENFOLD_BINARY_DIR) + "/screenshots/type_ahead.png");
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Panel, SectionsTypeAhead,
    ::testing::Values(
        SearchCase{"Match", {Typed("ports", 4)}},
        SearchCase{"SelectedItemTestedFirst", {Typed("win", 0), Typed("dows", 0)}},
        SearchCase{"LongerPrefixNarrows", {Typed("windows", 0), Typed(" ", 1), Typed("h", 1)}},
        SearchCase{"LatinLettersIgnoreCase", {Typed("WINDOWS H", 1), Typed("elp]", 1)}},
        SearchCase{"BracketTypedToo", {Typed("[po", 4)}},
        SearchCase{"WrapsToTheTop", {Typed("p", 4), Paused(1000, 4), Typed("b", 2)}},
        SearchCase{"PauseStartsOver",
                   {Typed("p", 4), Paused(999, 4), Typed("o", 4), Paused(1000, 4), Typed("b", 2)}},
        SearchCase{"TypingWithoutPauseContinues", {Typed("p", 4), Typed("b", 4, 1)}},
        SearchCase{"BackspaceTakesTheLastCharacterBack",
                   {Typed("po", 4), Pressed(VK_BACK, 4), Pressed(VK_BACK, 4), Typed("b", 2)}},
        SearchCase{"NoMatchBeepsAndDropsTheCharacter",
                   {Typed("q", 0, 1), Typed("wz", 0, 2), Typed("indows h", 1, 2)}},
        SearchCase{
            "CyrillicComparedWithCase",
            {Typed("шр", 6), Paused(1000, 6), Typed("Шр", 5), Paused(1000, 5), Typed("ШРИ", 5, 2)}},
        SearchCase{"CommentedHeaderNeverMatches", {Typed("old", 0, 3)}},
        SearchCase{"HeaderWithLeadingBlanksNeverMatches", {Typed("lead", 0, 4)}},
        SearchCase{"ArrowKeyStartsOver", {Typed("p", 4), Pressed(VK_UP, 3), Typed("b", 2)}},
        SearchCase{"ClickStartsOver", {Typed("p", 4), Clicked(0), Typed("b", 2)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The definitions list has no callback: item texts compared from their start, without
// regard to case, Cyrillic letters included.
TEST_F(PanelTest, DefinitionsListTypeAhead) {
  RunOn(kSectionLines, [] {
    ClickItem(SectionsList(), 2);
    ClickItem(DefinitionsList(), 0);
    ASSERT_EQ(CurrentList, DefinitionsList());
    int beeps = headless::BeepCount();
    headless::Type("ша");
    EXPECT_EQ(Selection(DefinitionsList()), 1);
    EXPECT_EQ(Button(IDC_TOGGLE), (ButtonState{true, "&Отключить"}));
    headless::Type("x");
    EXPECT_EQ(headless::BeepCount(), beeps + 1);
    EXPECT_EQ(Selection(DefinitionsList()), 1);
    headless::AdvanceTime(1000);
    headless::Type("SH");
    EXPECT_EQ(Selection(DefinitionsList()), 0);
    headless::Type("=");
    EXPECT_EQ(headless::BeepCount(), beeps + 2);
    // The sections list stays as it was.
    EXPECT_EQ(Selection(SectionsList()), 2);
    ExpectListsInStep();
  });
}

// An edit that can be taken is taken when the focus goes to the sections list; then the
// typed name moves there.
TEST_F(PanelTest, TypeAheadAfterAnAcceptedEdit) {
  RunOn(kSectionLines, [] {
    DoubleClickItem(DefinitionsList(), 0);
    ASSERT_NE(Editor(), 0);
    headless::Type("1");
    headless::Key(VK_TAB, MK_SHIFT);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(GetFocus(), SectionsList());
    EXPECT_EQ(DocumentLine(1), "load=1");
    headless::Type("boot");
    EXPECT_EQ(Selection(SectionsList()), 2);
    EXPECT_EQ(Items(DefinitionsList()),
              (std::vector<std::string>{"shell=progman.exe", "Шаблон=1"}));
    ExpectListsInStep();
  });
}

// An edit that is refused keeps the focus, and what is typed next is the editor's.
TEST_F(PanelTest, TypeAheadAfterARefusedEdit) {
  RunOn(kSectionLines, [] {
    DoubleClickItem(DefinitionsList(), 0);
    ASSERT_NE(Editor(), 0);
    ReplaceEditorText("novalue");
    headless::Key(VK_TAB, MK_SHIFT);
    ASSERT_NE(Modal(), 0);
    Answer("OK");
    EXPECT_EQ(GetFocus(), Editor());
    headless::Type("b");
    EXPECT_EQ(EditorText(), "novalueb");
    EXPECT_EQ(Selection(SectionsList()), 0);
    EXPECT_EQ(Items(DefinitionsList()), (std::vector<std::string>{"load="}));
    EXPECT_EQ(DocumentLine(1), "load=");
  });
}

// Characters that reach a list while its own edit field is open go to that field, not to
// the search.
TEST_F(PanelTest, CharactersForAListWithItsEditorOpenAreTheEditors) {
  RunOn(kSectionLines, [] {
    DoubleClickItem(SectionsList(), 0);
    ASSERT_NE(Editor(), 0);
    ReplaceEditorText("[ab");
    int beeps = headless::BeepCount();
    SendMessage(SectionsList(), WM_CHAR, 'p', 0);
    EXPECT_EQ(EditorText(), "[abp");
    EXPECT_EQ(Selection(SectionsList()), 0);
    EXPECT_EQ(headless::BeepCount(), beeps);
  });
}

}  // namespace
