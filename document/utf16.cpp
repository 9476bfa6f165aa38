// UTF-16 files: decoded to UTF-8 at load, encoded back at save.
#include "document/utf16.h"

namespace {

constexpr UINT MSG_READ_ERROR = 210;
constexpr UINT MSG_NUL_BYTES = 318;

unsigned Unit(const unsigned char* p, bool bigEndian) {
  return bigEndian ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8);
}

void PutUnit(std::string* out, unsigned unit, bool bigEndian) {
  char high = static_cast<char>(unit >> 8);
  char low = static_cast<char>(unit & 0xFF);
  out->push_back(bigEndian ? high : low);
  out->push_back(bigEndian ? low : high);
}

void PutUtf8(std::string* out, unsigned c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

UINT Utf8FromUtf16(const char* bytes, size_t size, bool bigEndian, std::string* utf8) {
  utf8->clear();
  utf8->reserve(size + size / 2);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* end = p + (size & ~size_t{1});
  while (p < end) {
    unsigned c = Unit(p, bigEndian);
    p += 2;
    if (c >= 0xDC00 && c <= 0xDFFF) return MSG_READ_ERROR;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (p == end) return MSG_READ_ERROR;
      unsigned low = Unit(p, bigEndian);
      if (low < 0xDC00 || low > 0xDFFF) return MSG_READ_ERROR;
      p += 2;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
    // A zero would end the line's text early, and a save would drop what follows it.
    if (c == 0) return MSG_NUL_BYTES;
    PutUtf8(utf8, c);
  }
  return 0;
}

std::string Utf16FromUtf8(const std::string& utf8, bool bigEndian) {
  std::string out;
  out.reserve(utf8.size() * 2 + 2);
  PutUnit(&out, 0xFEFF, bigEndian);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* end = p + utf8.size();
  while (p < end) {
    unsigned c = *p;
    int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    if (more > end - p - 1) more = 0;
    if (more == 1) c &= 0x1F;
    if (more == 2) c &= 0x0F;
    if (more == 3) c &= 0x07;
    for (int i = 1; i <= more; ++i) c = (c << 6) | (p[i] & 0x3F);
    p += 1 + more;
    if (c >= 0x10000) {
      c -= 0x10000;
      PutUnit(&out, 0xD800 + (c >> 10), bigEndian);
      PutUnit(&out, 0xDC00 + (c & 0x3FF), bigEndian);
    } else {
      PutUnit(&out, c, bigEndian);
    }
  }
  return out;
}
