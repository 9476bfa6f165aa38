// The type-ahead callback's three requests, asked of the real sections list.
#include <cstring>

#include "support/gui.h"
#include "tests/program/panel_fixture.h"

namespace {

// In brackets this makes a header of 302 characters, longer than the part the match cases compare:
// 254 typed letters plus the bracket already match it, and even its full text in mode 1 does not
// count as equal.
const std::string kLongName(300, 'a');

// Sections list: 0 [windows], 1 [Windows Help], 2 [Boot] ; remark, 3 ; [old], 4 "  [lead]",
// 5 [Шрифты], 6 a header of 302 characters.
const std::vector<std::string> kHeaders = {
    "[windows]", "w=1", "[Windows Help]", "h=1", "[Boot] ; remark",     "b=1",    "; [old]", "o=1",
    "  [lead]",  "l=1", "[Шрифты]",       "s=1", "[" + kLongName + "]", "long=1",
};

// Calls the callback directly with the panel's own list and control id, so no key events or typing
// pauses play a part. The selection request passes null details.
DWORD Ask(WORD request, SpeedSearchRequest* details) {
  return SPEEDSEARCHCALLBACKPROC(request, SectionsList(), IDC_SECTIONS, details);
}

// Mode 0 accepts typed text that begins the item, mode 1 only the whole item. The item is an index
// in the sections list, not in kHeaders: item 2 is [Boot], which stands at kHeaders[4].
struct MatchCase {
  const char* name;
  std::string typed;  // UTF-8
  short mode;
  short item;
  DWORD result;
};
void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << c.name;
}

class CallbackMatch : public PanelTest, public ::testing::WithParamInterface<MatchCase> {};

// A bracket is put before typed text that lacks one, so "win" and "[win" both find "[windows]".
TEST_P(CallbackMatch, ComparesWithTheBracketInFront) {
  const MatchCase& c = GetParam();
  RunOn(kHeaders, [&] {
    std::string typed = Ansi(c.typed);
    // The third field is the mode here; for SPEEDSEARCH_GETTEXT the same field holds the buffer's
    // capacity.
    SpeedSearchRequest request = {c.item, typed.data(), c.mode};
    EXPECT_EQ(Ask(SPEEDSEARCH_MATCH, &request), c.result);
    EXPECT_EQ(Ansi(c.typed), typed);  // only read
  });
}

// Empty text still compares as "[", which is why it matches [Boot] but not "; [old]". In mode 1
// "windows" becomes "[windows", one character short of "[windows]", so the closing bracket must be
// typed.
INSTANTIATE_TEST_SUITE_P(
    Panel, CallbackMatch,
    ::testing::Values(MatchCase{"WinMatchesWindows", "win", 0, 0, 1},
                      MatchCase{"WinMatchesWindowsHelp", "win", 0, 1, 1},
                      MatchCase{"BracketWinMatchesWindows", "[win", 0, 0, 1},
                      MatchCase{"BracketWinMatchesWindowsHelp", "[win", 0, 1, 1},
                      MatchCase{"UpperWinMatchesWindows", "WIN", 0, 0, 1},
                      MatchCase{"WinDoesNotMatchBoot", "win", 0, 2, 0},
                      MatchCase{"CyrillicOtherCaseDoesNotMatch", "шр", 0, 5, 0},
                      MatchCase{"CyrillicSameCaseMatches", "Шр", 0, 5, 1},
                      MatchCase{"EmptyMatchesAHeader", "", 0, 2, 1},
                      MatchCase{"EmptyDoesNotMatchACommentedHeader", "", 0, 3, 0},
                      MatchCase{"CommentedHeaderNeverMatches", "old", 0, 3, 0},
                      MatchCase{"CommentedHeaderNotEvenWithItsMark", "; [old", 0, 3, 0},
                      MatchCase{"LeadingBlanksNeverMatch", "lead", 0, 4, 0},
                      MatchCase{"WholeTextNeedsTheClosingBracket", "windows", 1, 0, 0},
                      MatchCase{"WholeTextWithTheClosingBracket", "windows]", 1, 0, 1},
                      MatchCase{"WholeTextIgnoresLatinCase", "WINDOWS]", 1, 0, 1},
                      MatchCase{"WholeTextIsNotAPrefix", "windows", 1, 1, 0},
                      MatchCase{"IndexTheListHasNot", "", 0, 99, 0},
                      MatchCase{"NegativeIndex", "win", 0, -1, 0},
                      MatchCase{"LongItemMatchesOnItsFirstCharacters", std::string(254, 'a'), 0, 6,
                                1},
                      MatchCase{"LongTypedTextIsCut", kLongName, 0, 6, 1},
                      MatchCase{"LongItemIsNeverWholeEqual", kLongName + "]", 1, 6, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The capacity leaves out the terminating zero and is held against the item with its brackets:
// "[windows]" has 9 characters, so 9 is enough and 8 is refused, though the name itself takes only
// 7.
struct TextCase {
  const char* name;
  short item;
  short capacity;
  DWORD result;
  std::string text;  // UTF-8
};
void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

class CallbackText : public PanelTest, public ::testing::WithParamInterface<TextCase> {};

// Each end is stripped on its own: "[Boot] ; remark" loses only its first bracket, "; [old]" only
// its last.
TEST_P(CallbackText, GivesTheNameWithoutItsBrackets) {
  const TextCase& c = GetParam();
  RunOn(kHeaders, [&] {
    // The filler holds no zero, so the terminator must come from the callback, also when it
    // refuses and the expected text is empty.
    std::vector<char> buffer(400, 'x');
    SpeedSearchRequest request = {c.item, buffer.data(), c.capacity};
    EXPECT_EQ(Ask(SPEEDSEARCH_GETTEXT, &request), c.result);
    EXPECT_EQ(Utf8(buffer.data()), c.text);
    // Nothing is written past the item's length and its terminating zero.
    LRESULT length = SendMessage(SectionsList(), LB_GETTEXTLEN, static_cast<WPARAM>(c.item), 0);
    // For "[windows]" the length is 9, so bytes 0 to 9 may change and the check starts at 10. An
    // LB_ERR length allows only the terminating zero.
    size_t written = length < 0 ? 1 : static_cast<size_t>(length) + 1;
    for (size_t i = written; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 'x') << i;
  });
}

INSTANTIATE_TEST_SUITE_P(
    Panel, CallbackText,
    ::testing::Values(TextCase{"Header", 0, 255, 1, "windows"},
                      TextCase{"HeaderWithRemark", 2, 255, 1, "Boot] ; remark"},
                      TextCase{"CommentedHeaderKeepsItsMarks", 3, 255, 1, "; [old"},
                      TextCase{"Cyrillic", 5, 255, 1, "Шрифты"},
                      TextCase{"CapacityBelowTheItemLength", 0, 8, 0, ""},
                      TextCase{"CapacityOfTheItemLength", 0, 9, 1, "windows"},
                      TextCase{"LongHeader", 6, 302, 1, kLongName},
                      TextCase{"LongHeaderTooLong", 6, 301, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Both requests that use the text must return 0 for a null pointer, although item 0 exists and 255
// would be capacity enough.
TEST_F(PanelTest, CallbackTextRefusesANullBuffer) {
  RunOn(kHeaders, [] {
    SpeedSearchRequest request = {0, nullptr, 255};
    EXPECT_EQ(Ask(SPEEDSEARCH_GETTEXT, &request), 0u);
    EXPECT_EQ(Ask(SPEEDSEARCH_MATCH, &request), 0u);
  });
}

// Request 3 makes the panel follow a selection the library made, as after a click.
TEST_F(PanelTest, CallbackSelectionChangeRefillsTheDefinitions) {
  RunOn(kHeaders, [] {
    // LB_SETCURSEL sends the parent no notification, so the definitions still belong to section 0
    // until the callback is asked.
    SendMessage(SectionsList(), LB_SETCURSEL, 2, 0);
    EXPECT_EQ(Items(DefinitionsList()), std::vector<std::string>{"w=1"});
    EXPECT_EQ(Ask(SPEEDSEARCH_SELCHANGED, nullptr), 1u);
    EXPECT_EQ(Items(DefinitionsList()), std::vector<std::string>{"b=1"});
    ExpectListsInStep();
  });
}

// Without LBS_NOTIFY the list tells its parent nothing, and the request still succeeds.
TEST_F(PanelTest, CallbackSelectionChangeWithoutNotifyStyleSendsNothing) {
  RunOn(kHeaders, [] {
    HWND list = SectionsList();
    // The style is cleared on the live list, so the callback has to look at it at the time of the
    // request.
    SetWindowLong(list, GWL_STYLE, GetWindowLong(list, GWL_STYLE) & ~LBS_NOTIFY);
    SendMessage(list, LB_SETCURSEL, 2, 0);
    EXPECT_EQ(Ask(SPEEDSEARCH_SELCHANGED, nullptr), 1u);
    EXPECT_EQ(Items(DefinitionsList()), std::vector<std::string>{"w=1"});
  });
}

// Codes 0 and 4 lie just outside the three requests.
TEST_F(PanelTest, CallbackOtherRequestCodesDoNothing) {
  RunOn(kHeaders, [] {
    char buffer[64] = "unchanged";
    SpeedSearchRequest request = {0, buffer, 63};
    for (WORD code : {0, 4}) {
      // Moves the selection silently: if a code were taken for a selection change, the definitions
      // would turn from "w=1" to "h=1".
      SendMessage(SectionsList(), LB_SETCURSEL, 1, 0);
      EXPECT_EQ(Ask(code, &request), 0u) << code;
      EXPECT_STREQ(buffer, "unchanged");
      EXPECT_EQ(Items(DefinitionsList()), std::vector<std::string>{"w=1"});
    }
  });
}

}  // namespace
