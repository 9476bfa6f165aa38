// Values over several lines in a Linux file: which lines continue a definition above them.
#include "document/continuation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/sort.h"

namespace {

// The lines as a list whose texts live as long as the list (they are never freed by it).
class Lines {
 public:
  explicit Lines(const std::vector<std::string>& lines) : texts_(lines) {
    LineListInit(&list_);
    for (std::string& text : texts_) LineListAppend(&list_, text.data());
  }
  ~Lines() {
    list_.arena = 0;  // the texts are the strings here
    LineListFree(&list_);
  }
  LineList* list() { return &list_; }

 private:
  std::vector<std::string> texts_;
  LineList list_;
};

// "+" marks a line that continues a value, "." one that does not.
struct ContinuationCase {
  const char* name;
  std::vector<std::string> lines;
  const char* marks;
};

std::string Marks(const std::vector<bool>& continues) {
  std::string marks;
  for (bool c : continues) marks += c ? '+' : '.';
  return marks;
}

TEST(FindContinuations, ReadsValuesAsConfigparserDoes) {
  const ContinuationCase cases[] = {
      {"ToxEnvlist", {"[tox]", "envlist =", "    py311", "    py312", "skip = true"}, ".++."},
      {"KeyInsideAValue",
       {"[options.entry_points]", "console_scripts =", "    mycmd = pkg.module:main", "x = 1"},
       ".+."},
      {"EmptyAndCommentLinesBetween",
       {"[a]", "k =", "    one", "", "    # note", "    two", "", "# after", "m = 1"},
       ".++++..."},
      {"ValueEndsAtItsOwnDepth", {"[a]", "  k = 1", "    more", "  j = 2", "  ", "    x"}, ".+.++"},
      {"GitConfigKeysIndentedAlike", {"[core]", "\tbare = false", "\tfilemode = true"}, ".."},
      {"TabsCountAsOneBlank", {"[a]", "\tk = 1", " \tmore", " no"}, ".+."},
      {"NothingToContinueAtTheTop", {"[a]", "    lonely", "k=1"}, ".."},
      {"UnderAComment", {"[a]", "# note", "    indented"}, ".."},
      {"UnderAHeaderWithoutKey", {"    lead", "[a]", "    x"}, ".."},
      {"CommentedOutValue",
       {"[a]", "#envlist =", "#    py311", "#", "#    py312", "#skip = 1"},
       ".+++."},
      {"RemarkUnderACommentedDefinition",
       {"[a]", "#Compress=yes", "# about it", ";    other"},
       "..."},
      {"TabAfterTheMark", {"[a]", "#k =", "#\tv"}, ".+"},
      {"ActiveLineEndsACommentedValue", {"[a]", "#k =", "    v"}, ".."},
      {"HeaderEndsAValue", {"[a]", "k =", "    v", "[b]", "    w"}, ".+.."},
      // configparser passes over a comment, however deep: the value goes on behind it.
      {"DisabledCommentInsideACommentedValue",
       {"[a]", "#k =", "#    v", "## note", "#    x", "## end"},
       ".+++."},
      {"CommentAtTheLeftInsideAValue",
       {"[a]", "k =", "    v", "#    w", "    x", "# end"},
       ".+++."},
  };
  for (const ContinuationCase& c : cases) {
    Lines lines(c.lines);
    EXPECT_EQ(Marks(FindContinuations(lines.list()->head, true, HABITS_LINUX)),
              std::string(".") + c.marks)
        << c.name;
    // A Windows file has no values over several lines.
    EXPECT_EQ(Marks(FindContinuations(lines.list()->head, true, HABITS_WINDOWS)),
              std::string(c.lines.size(), '.'))
        << c.name;
  }
}

TEST(FindContinuations, StopsAtTheNextHeaderUnlessAskedForAll) {
  Lines lines({"k =", "    v", "[b]", "w =", "    x"});
  EXPECT_EQ(Marks(FindContinuations(lines.list()->head, false, HABITS_LINUX)), ".+");
  EXPECT_EQ(Marks(FindContinuations(lines.list()->head, true, HABITS_LINUX)), ".+..+");
}

TEST(FindContinuations, AThousandLinesOfOneValue) {
  std::vector<std::string> text = {"[a]", "k ="};
  for (int i = 0; i < 1000; ++i) text.push_back("    v" + std::to_string(i));
  text.push_back("j = 1");
  Lines lines(text);
  std::vector<bool> continues = FindContinuations(lines.list()->head, true, HABITS_LINUX);
  EXPECT_EQ(Marks(continues), ".." + std::string(1000, '+') + ".");
}

}  // namespace
