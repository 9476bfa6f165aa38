// The line classifier on any text: only the four kinds, in combinations that make sense,
// and blanks at either end never change what a line is.
#include <cstdint>
#include <string>

#include "document/line_kind.h"
#include "tests/fuzz/fuzz_program.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  LineKind kind = ClassifyLine(text.c_str());
  FUZZ_CHECK((kind & ~(LINE_BLANK | LINE_COMMENT | LINE_SECTION | LINE_DEFINITION)) == 0,
             "only the four kinds");
  FUZZ_CHECK(!((kind & LINE_SECTION) && (kind & LINE_DEFINITION)), "a header is no definition");
  if ((kind & LINE_BLANK) && !(kind & LINE_COMMENT)) FUZZ_CHECK(kind == LINE_BLANK, "blank is all");

  size_t first = 0;
  while (first < text.size() && Blank(text[first])) ++first;
  FUZZ_CHECK(((kind & LINE_COMMENT) != 0) == (first < text.size() && text[first] == ';'),
             "a comment starts with ';'");
  FUZZ_CHECK(((kind & LINE_BLANK) != 0) == (text.find_first_not_of(" \t;", first) == std::string::npos &&
                                            text.find(';', first + 1) == std::string::npos),
             "blank means nothing but blanks, or one mark and blanks");
  if (kind & LINE_DEFINITION) {
    size_t equals = text.find('=');
    FUZZ_CHECK(equals != std::string::npos && equals > first, "a definition has '=' after its key");
    FUZZ_CHECK(text.find(';') == std::string::npos || text.find(';') > equals ||
                   (kind & LINE_COMMENT),
               "the '=' comes before any remark");
  }
  FUZZ_CHECK(ClassifyLayout(text.c_str()) == (kind & (LINE_SECTION | LINE_BLANK | LINE_COMMENT)),
             "the layout bits are the kind's");
  FUZZ_CHECK(ClassifyLine(("  \t" + text).c_str()) == kind, "leading blanks change nothing");
  FUZZ_CHECK(ClassifyLine((text + " \t ").c_str()) == kind, "trailing blanks change nothing");

  // The same text in a Linux file, where '#' is a comment mark too.
  LineKind linux = ClassifyLine(text.c_str(), HABITS_LINUX);
  FUZZ_CHECK((linux & ~(LINE_BLANK | LINE_COMMENT | LINE_SECTION | LINE_DEFINITION)) == 0,
             "only the four kinds (Linux)");
  FUZZ_CHECK(!((linux & LINE_SECTION) && (linux & LINE_DEFINITION)),
             "a header is no definition (Linux)");
  FUZZ_CHECK(((linux & LINE_COMMENT) != 0) ==
                 (first < text.size() && (text[first] == ';' || text[first] == '#')),
             "a comment starts with ';' or '#'");
  if (first >= text.size() || text[first] != '#') {
    FUZZ_CHECK((linux & LINE_COMMENT) == (kind & LINE_COMMENT),
               "only '#' lines differ in being comments");
  }
  FUZZ_CHECK(ClassifyLayout(text.c_str(), HABITS_LINUX) ==
                 (linux & (LINE_SECTION | LINE_BLANK | LINE_COMMENT)),
             "the layout bits are the kind's (Linux)");
  FUZZ_CHECK(IsSectionLine(text.c_str(), HABITS_LINUX) == ((linux & LINE_SECTION) != 0),
             "the header test is the kind's (Linux)");
  FUZZ_CHECK(ClassifyLine(("  \t" + text).c_str(), HABITS_LINUX) == linux,
             "leading blanks change nothing (Linux)");
  FUZZ_CHECK(ClassifyLine((text + " \t ").c_str(), HABITS_LINUX) == linux,
             "trailing blanks change nothing (Linux)");
  return 0;
}
