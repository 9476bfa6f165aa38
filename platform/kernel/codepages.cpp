// Code pages 1251 (ANSI) and 866 (OEM): conversions to and from Unicode, letter case.
#include "kernel/codepages.h"

#include <array>
#include <cstring>

#include "win/kernel.h"

namespace {

// Unicode of bytes 0x80..0xFF in code page 1251. 0x98 has no character; it maps to the C1
// control U+0098 so that every byte survives a trip through UTF-8.
constexpr char16_t kAnsiHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0 А..
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // ..Я
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0 а..
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // ..я
};

// Unicode of bytes 0x80..0xFF in code page 866.
constexpr char16_t kOemHigh[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80 А..
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // ..Я
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0 а..
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // ..п
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0 box drawing
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0 р..
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // ..я
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  //
};

struct Tables {
  // Byte translations between the two code pages. Characters both have map onto each
  // other; the characters that only one of them has are paired in rising byte order, so
  // that a path survives 1251 -> 866 -> 1251 unchanged.
  std::array<BYTE, 256> ansiToOem{};
  std::array<BYTE, 256> oemToAnsi{};
  std::array<BYTE, 256> lower{};
  std::array<BYTE, 256> upper{};
};

int FindByte(const char16_t* high, char32_t code) {
  if (code < 0x80) return static_cast<int>(code);
  // 1251 is looked up by table: most of the program's texts pass through it.
  if (high == kAnsiHigh) return AnsiOfUnicode(code);
  for (int i = 0; i < 128; ++i) {
    if (high[i] == code) return 0x80 + i;
  }
  return -1;
}

Tables BuildTables() {
  Tables t;
  for (int i = 0; i < 0x80; ++i) {
    t.ansiToOem[i] = static_cast<BYTE>(i);
    t.oemToAnsi[i] = static_cast<BYTE>(i);
  }
  bool ansiDone[128] = {};
  bool oemDone[128] = {};
  for (int a = 0; a < 128; ++a) {
    int o = FindByte(kOemHigh, kAnsiHigh[a]);
    if (o >= 0) {
      t.ansiToOem[0x80 + a] = static_cast<BYTE>(o);
      t.oemToAnsi[o] = static_cast<BYTE>(0x80 + a);
      ansiDone[a] = true;
      oemDone[o - 0x80] = true;
    }
  }
  int o = 0;
  for (int a = 0; a < 128; ++a) {
    if (ansiDone[a]) continue;
    while (oemDone[o]) ++o;
    t.ansiToOem[0x80 + a] = static_cast<BYTE>(0x80 + o);
    t.oemToAnsi[0x80 + o] = static_cast<BYTE>(0x80 + a);
    oemDone[o] = true;
  }
  for (int c = 0; c < 256; ++c) {
    t.lower[c] = static_cast<BYTE>(c);
    t.upper[c] = static_cast<BYTE>(c);
  }
  for (int c = 'A'; c <= 'Z'; ++c) {
    t.lower[c] = static_cast<BYTE>(c + 32);
    t.upper[c + 32] = static_cast<BYTE>(c);
  }
  // Cyrillic pairs: the basic alphabet and the letters of the other Cyrillic languages.
  for (int a = 0; a < 128; ++a) {
    char16_t u = kAnsiHigh[a];
    char16_t lowerForm = 0;
    if (u >= 0x0410 && u <= 0x042F) lowerForm = u + 0x20;
    if (u >= 0x0400 && u <= 0x040F) lowerForm = u + 0x50;
    if (u == 0x0490) lowerForm = 0x0491;
    if (lowerForm == 0) continue;
    int l = FindByte(kAnsiHigh, lowerForm);
    t.lower[0x80 + a] = static_cast<BYTE>(l);
    t.upper[l] = static_cast<BYTE>(0x80 + a);
  }
  return t;
}

const Tables& GetTables() {
  static const Tables tables = BuildTables();
  return tables;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string ToUtf8(std::string_view text, const char16_t* high) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char ch : text) {
    BYTE b = static_cast<BYTE>(ch);
    AppendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{high[b - 0x80]});
  }
  return out;
}

std::string FromUtf8(std::string_view utf8, const char16_t* high) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t code;
    if (!DecodeUtf8(utf8, i, code)) continue;
    int b = FindByte(high, code);
    if (b >= 0) out += static_cast<char>(b);
  }
  return out;
}

}  // namespace

bool DecodeUtf8(std::string_view text, size_t& pos, char32_t& code) {
  BYTE lead = static_cast<BYTE>(text[pos]);
  int extra;
  if (lead < 0x80) {
    code = lead;
    ++pos;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    code = lead & 0x07;
  } else {
    ++pos;  // a stray continuation byte or an invalid lead byte
    return false;
  }
  ++pos;
  for (int k = 0; k < extra; ++k) {
    if (pos >= text.size() || (static_cast<BYTE>(text[pos]) & 0xC0) != 0x80) return false;
    code = (code << 6) | (static_cast<BYTE>(text[pos]) & 0x3F);
    ++pos;
  }
  return true;
}

char32_t UnicodeOfAnsi(BYTE c) {
  return c < 0x80 ? c : kAnsiHigh[c - 0x80];
}

int AnsiOfUnicode(char32_t code) {
  if (code < 0x80) return static_cast<int>(code);
  // Every character of 1251 lies below U+2200: one look-up, for text drawn and compared.
  static const std::array<short, 0x2200> bytes = [] {
    std::array<short, 0x2200> t;
    t.fill(-1);
    for (int b = 0x80; b < 0x100; ++b) t[kAnsiHigh[b - 0x80]] = static_cast<short>(b);
    return t;
  }();
  return code < bytes.size() ? bytes[code] : -1;
}

BYTE AnsiLowerChar(BYTE c) {
  return GetTables().lower[c];
}
BYTE AnsiUpperChar(BYTE c) {
  return GetTables().upper[c];
}

LPSTR AnsiLower(LPSTR text) {
  if (text == nullptr) return text;
  for (char* p = text; *p; ++p) *p = static_cast<char>(AnsiLowerChar(static_cast<BYTE>(*p)));
  return text;
}

LPSTR AnsiUpper(LPSTR text) {
  if (text == nullptr) return text;
  for (char* p = text; *p; ++p) *p = static_cast<char>(AnsiUpperChar(static_cast<BYTE>(*p)));
  return text;
}

bool IsCharAlpha1251(BYTE c) {
  return AnsiLowerChar(c) != AnsiUpperChar(c);
}

BOOL OemToAnsi(LPCSTR oem, LPSTR ansi) {
  if (oem == nullptr || ansi == nullptr) return FALSE;
  const auto& t = GetTables();
  // The two may be the same buffer.
  while (*oem) *ansi++ = static_cast<char>(t.oemToAnsi[static_cast<BYTE>(*oem++)]);
  *ansi = 0;
  return TRUE;
}

BOOL AnsiToOem(LPCSTR ansi, LPSTR oem) {
  if (oem == nullptr || ansi == nullptr) return FALSE;
  const auto& t = GetTables();
  while (*ansi) *oem++ = static_cast<char>(t.ansiToOem[static_cast<BYTE>(*ansi++)]);
  *oem = 0;
  return TRUE;
}

std::string Utf8FromAnsi(std::string_view text1251) {
  return ToUtf8(text1251, kAnsiHigh);
}
std::string AnsiFromUtf8(std::string_view utf8) {
  return FromUtf8(utf8, kAnsiHigh);
}
std::string AnsiNameFromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    size_t start = i;
    char32_t code;
    int b = DecodeUtf8(utf8, i, code) ? FindByte(kAnsiHigh, code) : -1;
    // Only a character written the one way UTF-8 writes it (no overlong form) is that
    // character: its byte must give the same bytes back.
    std::string back = b > 0 ? ToUtf8(std::string(1, static_cast<char>(b)), kAnsiHigh) : "";
    out += !back.empty() && back == utf8.substr(start, i - start) ? static_cast<char>(b)
                                                                  : ANSI_NO_FORM;
  }
  return out;
}
std::string Utf8FromOem(std::string_view text866) {
  return ToUtf8(text866, kOemHigh);
}

std::string OemFromUtf8(std::string_view utf8) {
  // Characters of 1251 that 866 lacks take their paired 866 byte, so that OemToAnsi
  // gives the 1251 text back.
  std::string out;
  size_t i = 0;
  const auto& t = GetTables();
  while (i < utf8.size()) {
    char32_t code;
    if (!DecodeUtf8(utf8, i, code)) {
      out += '?';
      continue;
    }
    int b = FindByte(kOemHigh, code);
    if (b < 0) {
      int a = FindByte(kAnsiHigh, code);
      b = a >= 0 ? t.ansiToOem[a] : '?';
    }
    out += static_cast<char>(b);
  }
  return out;
}

int lstrlen(LPCSTR text) {
  return text ? static_cast<int>(std::strlen(text)) : 0;
}

LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
  std::memmove(dest, src, std::strlen(src) + 1);
  return dest;
}

LPSTR lstrcat(LPSTR dest, LPCSTR src) {
  std::memmove(dest + std::strlen(dest), src, std::strlen(src) + 1);
  return dest;
}
