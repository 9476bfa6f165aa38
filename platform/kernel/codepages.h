// Code page helpers shared inside the kernel.
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

// Decodes one UTF-8 character at pos and moves pos behind it; false for a malformed one
// (pos still moves, so a loop always ends).
bool DecodeUtf8(std::string_view text, size_t& pos, char32_t& code);
char32_t UnicodeOfAnsi(BYTE c);
int AnsiOfUnicode(char32_t code);  // -1 when 1251 has no such character
// UTF-8 to 866; a character of 1251 that 866 lacks becomes the byte that OemToAnsi turns
// back into it, anything else '?'.
std::string OemFromUtf8(std::string_view utf8);
