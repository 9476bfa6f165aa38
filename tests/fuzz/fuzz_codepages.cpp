// The code pages: every byte survives 1251 -> UTF-8 -> 1251 and 1251 -> 866 -> 1251, and
// any bytes taken as UTF-8 convert without harm.
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_program.h"
#include "win/platform.h"

namespace {

// Well-formed UTF-8 without surrogates or overlong forms.
bool WellFormed(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size() + (extra == 0)) return false;
    char32_t code = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string utf8 = Utf8FromAnsi(bytes);
  FUZZ_CHECK(WellFormed(utf8), "1251 gives well-formed UTF-8");
  FUZZ_CHECK(AnsiFromUtf8(utf8) == bytes, "every 1251 byte comes back from UTF-8");

  std::string text = bytes.substr(0, bytes.find('\0'));
  std::string oem(text.size() + 1, '\0');
  AnsiToOem(text.c_str(), oem.data());
  std::string back(text.size() + 1, '\0');
  OemToAnsi(oem.c_str(), back.data());
  FUZZ_CHECK(back.c_str() == text, "every 1251 byte comes back from 866");
  FUZZ_CHECK(WellFormed(Utf8FromOem(oem.c_str())), "866 gives well-formed UTF-8");

  // The same bytes taken as UTF-8, well-formed or not.
  std::string ansi = AnsiFromUtf8(bytes);
  FUZZ_CHECK(ansi.size() <= bytes.size(), "no character grows from UTF-8 to 1251");
  if (WellFormed(bytes)) FUZZ_CHECK(WellFormed(Utf8FromAnsi(ansi)), "the result converts back");
  return 0;
}
