// UTF-8 beside code page 1251: validity, whole-character steps and case folding. The
// Unicode data comes from utf8proc.
#include <utf8proc.h>

#include "kernel/codepages.h"
#include "win/kernel.h"

namespace {

// Bytes available at p, at most a character's worth, stopping at the terminating zero.
size_t Available(LPCSTR p) {
  size_t n = 0;
  while (n < 4 && p[n] != '\0') ++n;
  return n;
}

bool IsContinuation(char c) {
  return (static_cast<BYTE>(c) & 0xC0) == 0x80;
}

}  // namespace

int Utf8CharAt(const char* text, size_t length, char32_t* code) {
  if (length == 0) {
    *code = kNoCharacter;
    return 0;
  }
  if (static_cast<BYTE>(text[0]) < 0x80) {
    *code = static_cast<BYTE>(text[0]);
    return 1;
  }
  utf8proc_int32_t c = 0;
  utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text),
                                        static_cast<utf8proc_ssize_t>(length < 4 ? length : 4), &c);
  if (n <= 0) {
    *code = kNoCharacter;
    return 1;
  }
  *code = static_cast<char32_t>(c);
  return static_cast<int>(n);
}

char32_t SimpleCaseFold(char32_t code) {
  if (code < 0x80) return code >= 'A' && code <= 'Z' ? code + 32 : code;
  utf8proc_int32_t folded[4];
  int boundclass = 0;
  utf8proc_ssize_t n = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(code), folded, 4,
                                               UTF8PROC_CASEFOLD, &boundclass);
  if (n == 1) return static_cast<char32_t>(folded[0]);
  // utf8proc folds fully; where the full folding is several characters the simple one is
  // the small letter, except for the dotted capital I, which simple folding leaves alone.
  if (code == 0x0130) return code;
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(code)));
}

BOOL IsValidUtf8(LPCSTR bytes, UINT length) {
  if (!bytes) return length == 0;
  size_t pos = 0;
  while (pos < length) {
    char32_t code;
    int n = Utf8CharAt(bytes + pos, length - pos, &code);
    if (code == kNoCharacter) return FALSE;
    pos += static_cast<size_t>(n);
  }
  return TRUE;
}

LPSTR CharNextCP(UINT codePage, LPCSTR p) {
  if (!p || *p == '\0') return const_cast<LPSTR>(p);
  if (codePage != CP_UTF8) return const_cast<LPSTR>(p + 1);
  char32_t code;
  return const_cast<LPSTR>(p + Utf8CharAt(p, Available(p), &code));
}

LPSTR CharPrevCP(UINT codePage, LPCSTR start, LPCSTR p) {
  if (!start || !p || p <= start) return const_cast<LPSTR>(start);
  if (codePage != CP_UTF8) return const_cast<LPSTR>(p - 1);
  // The lead byte of the character that holds p[-1]: at most three continuation bytes back.
  LPCSTR lead = p - 1;
  while (lead > start && p - lead < 4 && IsContinuation(*lead)) --lead;
  if (lead < p - 1) {
    char32_t code;
    int n = Utf8CharAt(lead, Available(lead), &code);
    if (code != kNoCharacter && lead + n >= p) return const_cast<LPSTR>(lead);
  }
  return const_cast<LPSTR>(p - 1);
}
