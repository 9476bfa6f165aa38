// Blanks and numbers in texts. Blanks are the space and the tab.
#include <cstring>

#include "support/krnl.h"

namespace {

// Skips and trims blanks and reads signed 16-bit decimal numbers, working in the caller's text
// without allocating. The LPSTR overloads run the LPCSTR code and cast the result back. The public
// functions accept a null text.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

LPCSTR KrnlSkipBlanks(LPCSTR text) {
  if (text == nullptr) return nullptr;
  while (IsBlank(*text)) ++text;
  return text;
}

LPSTR KrnlSkipBlanks(LPSTR text) {
  return const_cast<LPSTR>(KrnlSkipBlanks(static_cast<LPCSTR>(text)));
}

void KrnlTrim(LPSTR text) {
  if (text == nullptr) return;
  LPSTR start = KrnlSkipBlanks(text);
  size_t length = std::strlen(start);
  while (length > 0 && IsBlank(start[length - 1])) --length;
  // The two ranges overlap once leading blanks were skipped, hence memmove.
  std::memmove(text, start, length);
  text[length] = 0;
}

LPCSTR KrnlScanInt(short* value, LPCSTR text) {
  if (text == nullptr) return nullptr;
  LPCSTR p = KrnlSkipBlanks(text);
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return nullptr;
  long number = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    number = number * 10 + (*p - '0');
    // 32768 must pass here because -32768 is valid; the test after the sign turns +32768 away.
    // Checking at each digit also keeps a long run from overflowing.
    if (number > 32768) return nullptr;
  }
  if (negative) number = -number;
  if (number > 32767) return nullptr;
  if (value != nullptr) *value = static_cast<short>(number);
  return p;
}

LPSTR KrnlScanInt(short* value, LPSTR text) {
  return const_cast<LPSTR>(KrnlScanInt(value, static_cast<LPCSTR>(text)));
}
