// The search over the line list: the lines from the first header on, once round from the
// line after the current one, in either direction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/find.h"

namespace {

struct FindLineCase {
  const char* name;
  std::vector<std::string> lines;
  const char* pattern;
  bool backwards;
  int current;
  int found;
};

void PrintTo(const FindLineCase& c, std::ostream* os) {
  *os << c.name;
}

class FindLineTest : public ::testing::TestWithParam<FindLineCase> {};

TEST_P(FindLineTest, FindsTheNextLineRoundOnce) {
  const FindLineCase& c = GetParam();
  LineList list;
  LineListInit(&list);
  std::vector<std::string> texts = c.lines;  // the list points into these
  for (std::string& text : texts) ASSERT_NE(LineListAppend(&list, text.data()), nullptr);
  EXPECT_EQ(FindLine(&list, CP_ANSI_1251, c.pattern, false, c.backwards, c.current), c.found);
  LineListFree(&list);
}

const std::vector<std::string> kLines = {"x=lead", "[a]", "x=1", "y=2", "[b]", "x=3"};

INSTANTIATE_TEST_SUITE_P(
    Cases, FindLineTest,
    ::testing::Values(
        FindLineCase{"NextAfterTheCurrentLine", kLines, "x=", false, 2, 5},
        FindLineCase{"RoundPastTheEnd", kLines, "x=", false, 5, 2},
        FindLineCase{"TheCurrentLineLast", kLines, "y=", false, 3, 3},
        FindLineCase{"BackwardsRoundPastTheFirstHeader", kLines, "x=", true, 2, 5},
        FindLineCase{"FromTheTopWithoutACurrentLine", kLines, "x=", false, NO_LINE, 2},
        FindLineCase{"FromTheEndWithoutACurrentLine", kLines, "x=", true, NO_LINE, 5},
        FindLineCase{"LinesAboveTheFirstHeaderAreNotSearched", kLines, "lead", false, 2, NO_LINE},
        FindLineCase{"HeadersAreSearched", kLines, "[B]", false, 1, 4},
        FindLineCase{"NoHeaderNothingSearched", {"x=1", "y=2"}, "x", false, NO_LINE, NO_LINE},
        FindLineCase{"EmptyPatternFindsNothing", kLines, "", false, 1, NO_LINE},
        FindLineCase{"EmptyDocument", {}, "x", false, NO_LINE, NO_LINE}),
    [](const ::testing::TestParamInfo<FindLineCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
