// Code pages 1251 and 866: conversions, letter case and collation.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "win/platform.h"

namespace {

std::string AllHighBytes() {
  std::string s;
  for (int c = 1; c < 256; ++c) s += static_cast<char>(c);
  return s;
}

TEST(CodePages, EveryAnsiByteSurvivesUtf8) {
  std::string all = AllHighBytes();
  EXPECT_EQ(AnsiFromUtf8(Utf8FromAnsi(all)), all);
}

TEST(CodePages, KnownCharacters) {
  struct Case {
    const char* ansi;
    const char* oem;
    const char* utf8;
  };
  const Case cases[] = {
      {"\xC0\xDF\xE0\xFF", "\x80\x9F\xA0\xEF", "АЯая"},
      {"\xA8\xB8", "\xF0\xF1", "Ёё"},
      {"\xE8\xED\xE8", "\xA8\xAD\xA8", "ини"},
      {"\xB9", "\xFC", "№"},
      {"win.ini", "win.ini", "win.ini"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8FromAnsi(c.ansi), c.utf8);
    EXPECT_EQ(Utf8FromOem(c.oem), c.utf8);
    EXPECT_EQ(AnsiFromUtf8(c.utf8), c.ansi);
    char buffer[16];
    AnsiToOem(c.ansi, buffer);
    EXPECT_STREQ(buffer, c.oem) << c.utf8;
    OemToAnsi(c.oem, buffer);
    EXPECT_STREQ(buffer, c.ansi) << c.utf8;
  }
  // Characters 1251 lacks are dropped.
  EXPECT_EQ(AnsiFromUtf8("a\xE2\x95\x94z"), "az");  // a box corner
  EXPECT_EQ(AnsiFromUtf8("a\xFF\x80z"), "az");      // not UTF-8 at all
}

// Names never lose characters: what 1251 lacks is marked, one mark per character or per
// byte that is no UTF-8, and every 1251 character comes through as itself.
TEST(CodePages, NamesMarkWhatAnsiLacks) {
  const std::string all = AllHighBytes();
  EXPECT_EQ(AnsiNameFromUtf8(Utf8FromAnsi("win.ini" + all)), "win.ini" + all);
  struct Case {
    const char* utf8;
    const char* ansi;
  };
  const Case cases[] = {
      {"\xffwin.ini", "\x1Awin.ini"},
      {"a\xF0\x9F\x98\x80.ini", "a\x1A.ini"},            // an emoji: one character
      {"\xE6\x97\xA5\xE6\x9C\xAC.ini", "\x1A\x1A.ini"},  // two ideographs
      {"\xC1\x81.ini", "\x1A.ini"},                      // an overlong "A"
      {"a\xE2\x95", "a\x1A"},                            // cut short at the end
  };
  for (const Case& c : cases) EXPECT_EQ(AnsiNameFromUtf8(c.utf8), c.ansi) << c.utf8;
}

TEST(CodePages, AnsiThroughOemAndBackIsUnchanged) {
  std::string all = AllHighBytes();
  std::string oem(all.size() + 1, '\0');
  AnsiToOem(all.c_str(), oem.data());
  std::string back(all.size() + 1, '\0');
  OemToAnsi(oem.c_str(), back.data());
  EXPECT_STREQ(back.c_str(), all.c_str());
  // In place, too.
  std::string same = all;
  AnsiToOem(same.c_str(), same.data());
  OemToAnsi(same.c_str(), same.data());
  EXPECT_EQ(same, all);
}

TEST(CodePages, CyrillicCaseFolding) {
  std::string upper = "ABCZ АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ЎІЇЄҐЈЅЂЃЉЊЌЋЏ 1.;[]";
  std::string lower = "abcz абвгдеёжзийклмнопрстуфхцчшщъыьэюя ўіїєґјѕђѓљњќћџ 1.;[]";
  std::string text = AnsiFromUtf8(upper);
  AnsiLower(text.data());
  EXPECT_EQ(Utf8FromAnsi(text), lower);
  AnsiUpper(text.data());
  EXPECT_EQ(Utf8FromAnsi(text), upper);
  EXPECT_EQ(AnsiLowerChar(0xA8), 0xB8);  // Ё
  EXPECT_EQ(AnsiUpperChar(0xFF), 0xDF);  // я
  EXPECT_TRUE(IsCharAlpha1251(0xB8));
  EXPECT_FALSE(IsCharAlpha1251(0xB9));  // №
  EXPECT_FALSE(IsCharAlpha1251('5'));
}

TEST(Collation, RussianOrderIgnoringCase) {
  // The order a Russian reader expects: symbols, digits, Latin, then Cyrillic with Ё
  // between Е and Ж.
  const char* const order[] = {
      "",      " x",    "[boot]", "~x",   "0",   "9a",  "abc",    "ABD",
      "zebra", "а",     "Абв",    "бор",  "Ежи", "ель", "Ёж",     "ёжик",
      "ёлка",  "Жёлоб", "жук",    "ишак", "Йод", "Юла", "яблоко", "Ящик",
  };
  const int n = static_cast<int>(std::size(order));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      std::string a = AnsiFromUtf8(order[i]);
      std::string b = AnsiFromUtf8(order[j]);
      int r = lstrcmpi(a.c_str(), b.c_str());
      int expected = (i > j) - (i < j);
      EXPECT_EQ((r > 0) - (r < 0), expected) << order[i] << " / " << order[j];
    }
  }
}

TEST(Collation, CaseAndEquality) {
  auto a = [](const char* s) { return AnsiFromUtf8(s); };
  struct Case {
    const char* left;
    const char* right;
    int cmpi;  // sign of lstrcmpi
    int cmp;   // sign of lstrcmp
  };
  const Case cases[] = {
      {"win.ini", "WIN.INI", 0, -1},  // small letters first when only case differs
      {"Раздел", "раздел", 0, 1},
      {"ёж", "ЁЖ", 0, -1},
      {"е", "ё", -1, -1},
      {"ё", "ж", -1, -1},
      {"Ё", "е", 1, 1},
      {"z", "а", -1, -1},
      {"[]", "[]", 0, 0},
      {"[]", "[ ]", 1, 1},  // ']' sorts after ' '
      {"a", "ab", -1, -1},
      {"9", "a", -1, -1},
      {"Ab", "aC", -1, -1},  // letters decide before case does
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Case& c : cases) {
    std::string l = a(c.left);
    std::string r = a(c.right);
    EXPECT_EQ(sign(lstrcmpi(l.c_str(), r.c_str())), c.cmpi) << c.left << " / " << c.right;
    EXPECT_EQ(sign(lstrcmp(l.c_str(), r.c_str())), c.cmp) << c.left << " / " << c.right;
    EXPECT_EQ(sign(lstrcmpi(r.c_str(), l.c_str())), -c.cmpi);
    EXPECT_EQ(sign(lstrcmp(r.c_str(), l.c_str())), -c.cmp);
  }
}

}  // namespace
