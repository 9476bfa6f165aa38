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

// The same lines read in both habits: what a Linux file (LF) means by them, and what a
// Windows file (CR LF) goes on meaning.
struct HabitsCase {
  const char* text;
  LineKind windows;
  LineKind linux;
};

TEST(ClassifyLine, InBothHabits) {
  const HabitsCase cases[] = {
      {"#Compress=yes", 8, 10},  // a commented-out definition
      {"  # Compress = yes", 8, 10},
      {"# Desktop entry for X", 0, 2},  // a remark
      {"#[Desktop Entry]", 0, 6},       // a commented-out header
      {"# [old] ; note", 0, 6},
      {"#", 0, 3},  // a lone '#' is a blank comment
      {"  #  ", 0, 3},
      {";", 3, 3},
      {"; a remark", 2, 2},
      {";shell=progman.exe", 10, 10},
      {"MimeType=text/plain;text/x-ini;", 8, 8},  // ';' inside a value
      {"Categories=Utility;TextEditor;", 8, 8},
      {"version=6              ; IPv6", 8, 8},
      {"Name=C# editor # not a remark", 8, 8},  // '#' inside a value
      {"key;a=b", 0, 8},                        // ';' not behind a blank: part of the key
      {"key ;a=b", 0, 0},                       // behind a blank: a remark before the '='
      {"key\t;a=b", 0, 0},
      {"[C#]", 4, 4},  // marks inside a header's name
      {"[a;b]", 4, 4},
      {"[a#b] ; note", 4, 4},
      {"[boot];x", 4, 0},  // a remark right behind ']' is none
      {"[boot]\t;x", 4, 4},
      {"[boot] # x", 0, 0},  // '#' never starts a remark in a line
      {"#;x=1", 0, 2},       // both marks: a remark
      {";#x=1", 10, 2},
      {"##", 0, 2},
      {"# ;", 0, 2},
      {";;", 2, 2},
      {"#=x", 8, 2},
      {"key=va\rlue ; c", 8, 8},  // a CR inside a line is text
      {"\r#x=1", 8, 8},           // a CR is no blank
      {"", 1, 1},
      {"=value", 0, 0},
  };
  for (const HabitsCase& c : cases) {
    for (LineHabits habits : {HABITS_WINDOWS, HABITS_LINUX}) {
      const LineKind kind = habits == HABITS_WINDOWS ? c.windows : c.linux;
      const char* name = habits == HABITS_WINDOWS ? " (Windows)" : " (Linux)";
      EXPECT_EQ(ClassifyLine(c.text, habits), kind) << '"' << c.text << '"' << name;
      EXPECT_EQ(ClassifyLayout(c.text, habits), kind & LAYOUT) << '"' << c.text << '"' << name;
      EXPECT_EQ(IsSectionLine(c.text, habits), (kind & LINE_SECTION) != 0)
          << '"' << c.text << '"' << name;
    }
  }
}

// The document's habits are what the classification reads by default.
TEST(ClassifyLine, FollowsTheDocumentsHabits) {
  EXPECT_EQ(ClassifyLine("#x=1"), LINE_DEFINITION);
  DocumentHabits = HABITS_LINUX;
  EXPECT_EQ(ClassifyLine("#x=1"), LINE_COMMENT | LINE_DEFINITION);
  EXPECT_TRUE(IsSectionLine("#[x]"));
  DocumentHabits = HABITS_WINDOWS;
  EXPECT_FALSE(IsSectionLine("#[x]"));
}

TEST(FindInlineComment, EndsTheTextOfALine) {
  const char* text = "a=b;c ; d";
  EXPECT_EQ(FindInlineComment(text, HABITS_WINDOWS), text + 3);
  EXPECT_EQ(FindInlineComment(text, HABITS_LINUX), text + 6);
  EXPECT_EQ(FindInlineComment("a=b;c#d", HABITS_LINUX), nullptr);
  EXPECT_EQ(FindInlineComment(";x", HABITS_LINUX), nullptr);
}

TEST(ClassifyLine, LeavesTheTextAlone) {
  char text[] = "  ; [boot] ; remark";
  const std::string before = text;
  ClassifyLine(text);
  EXPECT_EQ(text, before);
}

}  // namespace
