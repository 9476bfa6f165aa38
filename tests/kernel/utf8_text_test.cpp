// UTF-8 beside code page 1251: comparing without case, validity, whole-character steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "win/platform.h"

namespace {

int Sign(int v) {
  return (v > 0) - (v < 0);
}

// Names a section list may hold: Latin and Cyrillic, both cases, Ё, digits, punctuation.
const char* const kNames[] = {
    "windows", "Windows", "WINDOWS", "Шрифты",  "шрифты", "Звуки",   "звук",   "ёлка",
    "Ёж",      "Еда",     "ель",     "Жук",     "386Enh", "[ports]", "intl",   "Intl2",
    "Ґанок",   "Іва",     "їжак",    "a",       "",       "Я",       "яблоко", "z",
    "Z-key",   "№1",      "colors",  "Colors ", "абв",    "АБВГ",
};

TEST(CompareTextNoCase, UnicodeTextOfCodePage1251OrdersAsIts1251Form) {
  for (const char* a : kNames) {
    for (const char* b : kNames) {
      int ansi = Sign(lstrcmpi(AnsiFromUtf8(a).c_str(), AnsiFromUtf8(b).c_str()));
      EXPECT_EQ(Sign(CompareTextNoCase(CP_UTF8, a, b)), ansi) << a << " / " << b;
      EXPECT_EQ(
          Sign(CompareTextNoCase(CP_ANSI_1251, AnsiFromUtf8(a).c_str(), AnsiFromUtf8(b).c_str())),
          ansi);
    }
  }
  // And so a sorted list comes out in the same order either way.
  std::vector<std::string> utf8(std::begin(kNames), std::end(kNames));
  std::vector<std::string> ansi;
  for (const char* n : kNames) ansi.push_back(AnsiFromUtf8(n));
  std::stable_sort(utf8.begin(), utf8.end(), [](const std::string& a, const std::string& b) {
    return CompareTextNoCase(CP_UTF8, a.c_str(), b.c_str()) < 0;
  });
  std::stable_sort(ansi.begin(), ansi.end(), [](const std::string& a, const std::string& b) {
    return lstrcmpi(a.c_str(), b.c_str()) < 0;
  });
  for (size_t i = 0; i < utf8.size(); ++i) EXPECT_EQ(utf8[i], Utf8FromAnsi(ansi[i])) << i;
}

TEST(CompareTextNoCase, LettersBeyond1251FoldByUnicodeSimpleFolding) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"ΣΊΣΥΦΟΣ", "σίσυφος", 0},  // final and other small sigma are one letter
      {"Ärger", "ärger", 0},      // Latin letters 1251 lacks
      {"STRAẞE", "straße", 0},    // the capital sharp s folds to ß
      {"STRASSE", "straße", -1},  // simple folding keeps ß a letter of its own
      {"\u212A", "k", 0},         // the Kelvin sign folds to a letter 1251 has
      {"Ωmega", "ωMEGA", 0},      // folding applies inside a text with other letters
      {"яма", "äpfel", -1},       // letters beyond 1251 come after all of 1251's
      {"zz", "é", -1},           {"α", "β", -1},     // and among themselves by the folded character
      {"中", "😀", -1},           {"ä", "\xFF", -1},  // bytes that are no UTF-8 come last, by value
      {"\xC0", "\xFF", -1},      {"abc\xFF", "ABC\xFF", 0},
      {"ab", "abc", -1},  // a text before its longer continuations
      {"Ж", "жук", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(CompareTextNoCase(CP_UTF8, c.a, c.b)), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(Sign(CompareTextNoCase(CP_UTF8, c.b, c.a)), -c.sign) << c.b << " / " << c.a;
  }
}

TEST(Utf8Text, ValidityFollowsTheStandard) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"win.ini", true},
      {"Жук 中 😀", true},
      {std::string("a\0b", 3), true},  // a zero byte inside the length is a character
      {"\xC0\xAF", false},             // overlong
      {"\xE0\x80\xAF", false},         // overlong
      {"\xED\xA0\x80", false},         // a surrogate
      {"\xF4\x90\x80\x80", false},     // beyond U+10FFFF
      {"\xE4\xB8", false},             // cut short
      {"\x80", false},                 // a stray continuation byte
      {"\xC6\xF3\xEA", false},         // 1251 text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.bytes.data(), static_cast<UINT>(c.bytes.size())),
              c.valid ? TRUE : FALSE)
        << c.bytes;
  }
}

TEST(Utf8Text, StepsGoByWholeCharacters) {
  // a, Ж (2 bytes), 中 (3), 😀 (4), a stray byte, b.
  const std::string text =
      "aЖ中😀\xFF"
      "b";
  const std::vector<int> bounds = {0, 1, 3, 6, 10, 11, 12};
  const char* p = text.c_str();
  std::vector<int> forward = {0};
  for (const char* q = p; *q; q = CharNextCP(CP_UTF8, q))
    forward.push_back(static_cast<int>(CharNextCP(CP_UTF8, q) - p));
  EXPECT_EQ(forward, bounds);
  std::vector<int> backward = {static_cast<int>(text.size())};
  for (const char* q = p + text.size(); q > p; q = CharPrevCP(CP_UTF8, p, q))
    backward.insert(backward.begin(), static_cast<int>(CharPrevCP(CP_UTF8, p, q) - p));
  EXPECT_EQ(backward, bounds);
  // From inside a character, back to its start; at the ends, no further.
  EXPECT_EQ(CharPrevCP(CP_UTF8, p, p + 5), p + 3);
  EXPECT_EQ(CharPrevCP(CP_UTF8, p, p), p);
  EXPECT_EQ(CharNextCP(CP_UTF8, p + text.size()), p + text.size());
  // A character cut short by the end of the text is a byte at a time.
  const char* cut = "\xF0\x9F\x98";
  EXPECT_EQ(CharNextCP(CP_UTF8, cut), cut + 1);
  // In 1251 every byte is a character.
  EXPECT_EQ(CharNextCP(CP_ANSI_1251, p + 1), p + 2);
  EXPECT_EQ(CharPrevCP(CP_ANSI_1251, p, p + 10), p + 9);
}

}  // namespace

// Finding a text without regard to case folds as the comparison does, in both code pages,
// and only at character boundaries.
TEST(FindTextNoCase, FindsWhereTheComparisonWouldSeeEqualText) {
  const struct {
    const char* text;
    const char* pattern;
    int utf8;  // offset in the UTF-8 text, -1 for none
    int ansi;  // offset in its 1251 form, -1 for none (or not in 1251)
  } cases[] = {
      {"path=C:\\Windows", "WINDOWS", 8, 8},
      {"Ключ=Значение", "значение", 9, 5},
      {"key=Ёлка", "ЁЛКА", 4, 4},
      {"key=Ёлка", "елка", -1, -1},  // Ё is a letter of its own, as in sorting
      {"abc", "", 0, 0},
      {"", "a", -1, -1},
      {"aab", "ab", 1, 1},
      {"ab", "abc", -1, -1},
      {"Їжак", "ЇЖ", 0, 0},
      {"x=ΣΊΣΥΦΟΣ", "σίσ", 2, -2},
      {"x=STRAẞE", "straße", 2, -2},
      {"x=\u212A", "k", 2, -2},
      {"x=日本語", "本", 5, -2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindTextNoCase(CP_UTF8, c.text, c.pattern), c.utf8) << c.text << " / " << c.pattern;
    if (c.ansi == -2) continue;
    EXPECT_EQ(
        FindTextNoCase(CP_ANSI_1251, AnsiFromUtf8(c.text).c_str(), AnsiFromUtf8(c.pattern).c_str()),
        c.ansi)
        << c.text << " / " << c.pattern;
  }
  // The second byte of a character is no place to start: the tail byte of "я" (D1 8F) is not
  // found alone.
  EXPECT_EQ(FindTextNoCase(CP_UTF8, "я", "\x8F"), -1);
  EXPECT_EQ(FindTextNoCase(CP_UTF8, nullptr, "a"), -1);
}
