// wsprintf: the conversions %s %c %d %i %u %x %X, each with an optional l, a '-' flag, a
// '0' flag, a width and a precision. As in Windows, the output is limited to 1024 bytes
// with its terminating zero; the caller's buffer must hold what it formats (the program's
// ScratchText holds 512).
#include <algorithm>
#include <cstring>
#include <string>

#include "win/kernel.h"

namespace {

constexpr size_t kLimit = 1024;

struct Output {
  LPSTR out;
  size_t length = 0;
  void Put(char c) {
    if (length + 1 < kLimit) out[length++] = c;
  }
  void Pad(char c, int count) {
    for (int i = 0; i < count; ++i) Put(c);
  }
};

std::string Digits(unsigned long long value, unsigned base, bool capital) {
  const char* set = capital ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string s;
  do {
    s.insert(s.begin(), set[value % base]);
    value /= base;
  } while (value != 0);
  return s;
}

}  // namespace

int wvsprintf(LPSTR out, LPCSTR format, va_list args) {
  Output o{out};
  if (out == nullptr) return 0;
  if (format == nullptr) format = "";
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      o.Put(*f);
      continue;
    }
    const char* start = f++;
    bool left = false;
    bool zero = false;
    for (;; ++f) {
      if (*f == '-') {
        left = true;
      } else if (*f == '0') {
        zero = true;
      } else {
        break;
      }
    }
    int width = 0;
    while (*f >= '0' && *f <= '9') width = std::min(width * 10 + (*f++ - '0'), 1024);
    int precision = -1;
    if (*f == '.') {
      precision = 0;
      ++f;
      while (*f >= '0' && *f <= '9') precision = std::min(precision * 10 + (*f++ - '0'), 1024);
    }
    if (*f == 'l') ++f;  // long and int are both 32 bits here, as LONG is
    std::string body;
    bool numeric = true;
    bool negative = false;
    switch (*f) {
      case 's': {
        numeric = false;
        LPCSTR s = va_arg(args, LPCSTR);
        if (s == nullptr) s = "(null)";
        size_t n = std::strlen(s);
        if (precision >= 0) n = std::min(n, static_cast<size_t>(precision));
        body.assign(s, n);
        break;
      }
      case 'c':
        numeric = false;
        body.assign(1, static_cast<char>(va_arg(args, int)));
        break;
      case 'd':
      case 'i': {
        long long v = va_arg(args, int);
        negative = v < 0;
        body = Digits(negative ? -v : v, 10, false);
        break;
      }
      case 'u':
        body = Digits(va_arg(args, unsigned), 10, false);
        break;
      case 'x':
      case 'X':
        body = Digits(va_arg(args, unsigned), 16, *f == 'X');
        break;
      case '%':
        o.Put('%');
        continue;
      default:
        // Not a conversion: copied as it stands.
        for (const char* p = start; p <= f && *p; ++p) o.Put(*p);
        if (*f == 0) --f;
        continue;
    }
    if (numeric && precision >= 0 && static_cast<int>(body.size()) < precision) {
      body.insert(0, precision - body.size(), '0');
    }
    int total = static_cast<int>(body.size()) + (negative ? 1 : 0);
    int pad = width > total ? width - total : 0;
    if (left) {
      if (negative) o.Put('-');
      for (char c : body) o.Put(c);
      o.Pad(' ', pad);
    } else if (zero && numeric) {
      if (negative) o.Put('-');
      o.Pad('0', pad);
      for (char c : body) o.Put(c);
    } else {
      o.Pad(' ', pad);
      if (negative) o.Put('-');
      for (char c : body) o.Put(c);
    }
  }
  out[o.length] = 0;
  return static_cast<int>(o.length);
}

int wsprintf(LPSTR out, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintf(out, format, args);
  va_end(args);
  return n;
}
