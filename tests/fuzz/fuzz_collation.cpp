// lstrcmpi and lstrcmp as orders over random triples: antisymmetric, transitive, and
// lstrcmpi 0 exactly when AnsiUpper makes the texts equal (lstrcmp 0 only for equal texts);
// finding without case where AnsiUpper would find it, and in UTF-8 where it finds again.
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_program.h"
#include "win/platform.h"

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

std::string Upper(std::string text) {
  AnsiUpper(text.data());
  return text;
}

void CheckOrder(int (*compare)(LPCSTR, LPCSTR), bool ignoreCase, const std::string (&t)[3]) {
  const char* name = ignoreCase ? "lstrcmpi" : "lstrcmp";
  int ab = Sign(compare(t[0].c_str(), t[1].c_str()));
  int ba = Sign(compare(t[1].c_str(), t[0].c_str()));
  int bc = Sign(compare(t[1].c_str(), t[2].c_str()));
  int ac = Sign(compare(t[0].c_str(), t[2].c_str()));
  FUZZ_CHECK(ab == -ba, std::string(name) + " is antisymmetric");
  FUZZ_CHECK(Sign(compare(t[0].c_str(), t[0].c_str())) == 0, std::string(name) + " is reflexive");
  if (ab <= 0 && bc <= 0) {
    FUZZ_CHECK(ac <= 0, std::string(name) + " is transitive");
    if (ab < 0 || bc < 0) FUZZ_CHECK(ac < 0, std::string(name) + " is strictly transitive");
  }
  if (ab >= 0 && bc >= 0) {
    FUZZ_CHECK(ac >= 0, std::string(name) + " is transitive");
    if (ab > 0 || bc > 0) FUZZ_CHECK(ac > 0, std::string(name) + " is strictly transitive");
  }
  bool equal = ignoreCase ? Upper(t[0]) == Upper(t[1]) : t[0] == t[1];
  FUZZ_CHECK((ab == 0) == equal, std::string(name) + " gives 0 exactly for equal texts");
}

// In 1251 a text stands where it stands once both are in capitals; in UTF-8 a place found
// holds the pattern, and every text holds itself at its start.
void CheckFind(const std::string& text, const std::string& pattern) {
  size_t inCapitals = Upper(text).find(Upper(pattern));
  int expected = inCapitals == std::string::npos ? -1 : static_cast<int>(inCapitals);
  FUZZ_CHECK(FindTextNoCase(CP_ANSI_1251, text.c_str(), pattern.c_str()) == expected,
             "FindTextNoCase in 1251 finds where the capitals do");
  int found = FindTextNoCase(CP_UTF8, text.c_str(), pattern.c_str());
  FUZZ_CHECK(found >= -1 && found <= static_cast<int>(text.size()), "a place inside the text");
  if (found >= 0) {
    FUZZ_CHECK(FindTextNoCase(CP_UTF8, text.c_str() + found, pattern.c_str()) == 0,
               "FindTextNoCase in UTF-8 finds the pattern again where it found it");
  }
  FUZZ_CHECK(FindTextNoCase(CP_UTF8, text.c_str(), text.c_str()) == 0,
             "a text holds itself at its start");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Three texts, separated by zero bytes.
  std::string t[3];
  int which = 0;
  for (size_t i = 0; i < size && which < 3; ++i) {
    if (data[i] == 0) {
      ++which;
    } else {
      t[which].push_back(static_cast<char>(data[i]));
    }
  }
  CheckOrder(lstrcmpi, true, t);
  CheckOrder(lstrcmp, false, t);
  CheckFind(t[0], t[1]);
  return 0;
}
