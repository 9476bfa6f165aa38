// lstrcmp and lstrcmpi with the Russian collation of code page 1251.
//
// Order: control characters, blank, punctuation and symbols (in byte order), digits, Latin
// letters, Cyrillic letters. The Cyrillic alphabet is the Russian one with Ё right after Е;
// the letters of the other Cyrillic languages stand next to their nearest Russian letter
// (Ґ after Г, Є after Ё, І and Ї after И, Ў after У, ...). lstrcmp breaks a tie between
// letters that differ only in case by putting the small letter first.
//
// CompareTextNoCase orders UTF-8 text by the same keys: a character that 1251 has takes the
// key of its 1251 byte, so a text that 1251 can hold sorts as its 1251 form does. Any other
// character is folded by Unicode simple case folding; when the folded one is in 1251 it
// takes that key (the Kelvin sign is k), otherwise it sorts after every 1251 character, by
// the folded code point. Bytes that are no UTF-8 sort last, by their value.
#include <array>

#include "kernel/codepages.h"
#include "win/kernel.h"

namespace {

// Small letters in collating order; each stands for itself and its capital.
constexpr BYTE kCyrillicOrder[] = {
    0xE0, 0xE1, 0xE2, 0xE3, 0xB4, 0xE4, 0x90, 0x83, 0xE5, 0xB8, 0xBA, 0xE6, 0xE7, 0xBE, 0xE8, 0xB3,
    0xBF, 0xE9, 0xBC, 0xEA, 0x9D, 0xEB, 0x9A, 0xEC, 0xED, 0x9C, 0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0x9E,
    0xF3, 0xA2, 0xF4, 0xF5, 0xF6, 0xF7, 0x9F, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

struct Weights {
  std::array<int, 256> primary{};   // equal for the two cases of a letter
  std::array<int, 256> caseRank{};  // 0 small, 1 capital
};

Weights BuildWeights() {
  Weights w;
  int next = 0;
  auto letter = [&](BYTE small) {
    BYTE capital = AnsiUpperChar(small);
    w.primary[small] = next;
    w.primary[capital] = next;
    w.caseRank[capital] = 1;
    ++next;
  };
  auto isDigit = [](int c) { return c >= '0' && c <= '9'; };
  for (int c = 0; c < 256; ++c) {
    if (!IsCharAlpha1251(static_cast<BYTE>(c)) && !isDigit(c)) w.primary[c] = next++;
  }
  for (int c = '0'; c <= '9'; ++c) w.primary[c] = next++;
  for (int c = 'a'; c <= 'z'; ++c) letter(static_cast<BYTE>(c));
  for (BYTE c : kCyrillicOrder) letter(c);
  return w;
}

const Weights& GetWeights() {
  static const Weights weights = BuildWeights();
  return weights;
}

constexpr uint32_t kBeyond1251 = 256;                    // + the folded code point
constexpr uint32_t kStrayByte = kBeyond1251 + 0x110000;  // + the byte

int Sign(int v) {
  return (v > 0) - (v < 0);
}

int Compare(LPCSTR a, LPCSTR b, bool ignoreCase) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  const Weights& w = GetWeights();
  auto pa = reinterpret_cast<const BYTE*>(a);
  auto pb = reinterpret_cast<const BYTE*>(b);
  int caseTie = 0;
  for (;; ++pa, ++pb) {
    if (*pa == 0 || *pb == 0) {
      if (*pa != *pb) return *pa == 0 ? -1 : 1;
      return ignoreCase ? 0 : caseTie;
    }
    int d = w.primary[*pa] - w.primary[*pb];
    if (d != 0) return Sign(d);
    if (caseTie == 0) caseTie = Sign(w.caseRank[*pa] - w.caseRank[*pb]);
  }
}

}  // namespace

int lstrcmp(LPCSTR a, LPCSTR b) {
  return Compare(a, b, false);
}
int lstrcmpi(LPCSTR a, LPCSTR b) {
  return Compare(a, b, true);
}

uint32_t NoCaseKeyAt(UINT codePage, std::string_view text, size_t& pos) {
  const Weights& w = GetWeights();
  BYTE b = static_cast<BYTE>(text[pos]);
  if (codePage != CP_UTF8 || b < 0x80) {
    ++pos;
    return static_cast<uint32_t>(w.primary[b]);
  }
  char32_t code;
  pos += static_cast<size_t>(Utf8CharAt(text.data() + pos, text.size() - pos, &code));
  if (code == kNoCharacter) return kStrayByte + b;
  int ansi = AnsiOfUnicode(code);
  if (ansi < 0) {
    code = SimpleCaseFold(code);
    ansi = AnsiOfUnicode(code);
  }
  return ansi >= 0 ? static_cast<uint32_t>(w.primary[ansi]) : kBeyond1251 + code;
}

bool StartsWithNoCase(UINT codePage, std::string_view text, std::string_view prefix) {
  size_t t = 0;
  size_t p = 0;
  while (p < prefix.size()) {
    if (t >= text.size()) return false;
    if (NoCaseKeyAt(codePage, text, t) != NoCaseKeyAt(codePage, prefix, p)) return false;
  }
  return true;
}

int CompareTextNoCase(UINT codePage, LPCSTR a, LPCSTR b) {
  if (codePage != CP_UTF8) return lstrcmpi(a, b);
  std::string_view x = a ? a : "";
  std::string_view y = b ? b : "";
  size_t i = 0;
  size_t j = 0;
  for (;;) {
    if (i >= x.size() || j >= y.size()) return (i < x.size()) - (j < y.size());
    uint32_t kx = NoCaseKeyAt(codePage, x, i);
    uint32_t ky = NoCaseKeyAt(codePage, y, j);
    if (kx != ky) return kx < ky ? -1 : 1;
  }
}

int FindTextNoCase(UINT codePage, LPCSTR text, LPCSTR pattern) {
  std::string_view t = text ? text : "";
  std::string_view p = pattern ? pattern : "";
  if (p.empty()) return 0;
  // The pattern's first key is taken once; the rest is compared only where it matches.
  size_t afterFirst = 0;
  const uint32_t first = NoCaseKeyAt(codePage, p, afterFirst);
  const std::string_view rest = p.substr(afterFirst);
  for (size_t pos = 0; pos < t.size();) {
    const size_t start = pos;
    if (NoCaseKeyAt(codePage, t, pos) == first && StartsWithNoCase(codePage, t.substr(pos), rest))
      return static_cast<int>(start);
  }
  return -1;
}
