// Line classification.
#include "document/line_kind.h"

#include <gtest/gtest.h>

namespace {

constexpr LineKind LAYOUT = LINE_SECTION | LINE_BLANK | LINE_COMMENT;

struct Case {
  const char* text;
  LineKind kind;
};

TEST(ClassifyLine, Examples) {
  const Case cases[] = {
      {"", 1},
      {"    ", 1},
      {" \t ", 1},
      {";", 3},
      {"  ;  ", 3},
      {"; a remark without an equals sign", 2},
      {";; shell=progman.exe", 2},
      {";;", 2},
      {"[boot]", 4},
      {"  [boot]  ; remark", 4},
      {"[a;b]", 4},
      {"[]", 4},
      {"[boot] x", 0},
      {"[boot", 0},
      {"[a]b]", 0},
      {"shell=progman.exe", 8},
      {"key = value ; remark", 8},
      {"a=b=c", 8},
      {"key ; a=b", 0},
      {"=value", 0},
      {";shell=progman.exe", 10},
      {"; [boot]", 6},
      {";=x", 2},
      {"a word without equals or brackets", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyLine(c.text), c.kind) << '"' << c.text << '"';
    EXPECT_EQ(ClassifyLayout(c.text), c.kind & LAYOUT) << '"' << c.text << '"';
    EXPECT_EQ(IsSectionLine(c.text), (c.kind & LINE_SECTION) != 0) << '"' << c.text << '"';
  }
}

TEST(ClassifyLine, EdgeCases) {
  const Case cases[] = {
      {"\t[boot]\t", 4},      // tabs are blanks too
      {"[boot];x", 4},        // a comment right behind the bracket
      {"; [boot] ; old", 6},  // a commented header with its own remark
      {";  [boot] x", 2},     // commented text that is no header
      {"[x=y]", 4},           // a '[' line is never a definition
      {"[x]=y", 0},
      {" = value", 0},   // '=' first after blanks
      {";  =value", 2},  // '=' first after the comment mark
      {"key=", 8},       // an empty value
      {"key=;", 8},
      {"k;=v", 0},
      {";\t", 3},
      {"; ;", 2},                                // only one ';' is consumed
      {"\xCA\xEB\xFE\xF7=\xC7\xED\xE0\xF7", 8},  // 1251 text
      {"\xA0key=v", 8},                          // a no-break space is not a blank
      {"\xA0", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyLine(c.text), c.kind) << '"' << c.text << '"';
    EXPECT_EQ(ClassifyLayout(c.text), c.kind & LAYOUT) << '"' << c.text << '"';
    EXPECT_EQ(IsSectionLine(c.text), (c.kind & LINE_SECTION) != 0) << '"' << c.text << '"';
  }
}

TEST(ClassifyLine, LeavesTheTextAlone) {
  char text[] = "  ; [boot] ; remark";
  const std::string before = text;
  ClassifyLine(text);
  EXPECT_EQ(text, before);
}

}  // namespace
