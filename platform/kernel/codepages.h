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

// ---- UTF-8, through utf8proc ----------------------------------------------------------
// The character at text (length bytes available): its length (1 to 4), with code set to
// it; 1 with code set to kNoCharacter for a byte that begins no valid UTF-8 sequence.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;
int Utf8CharAt(const char* text, size_t length, char32_t* code);
// Unicode simple case folding of one character.
char32_t SimpleCaseFold(char32_t code);

// The key by which texts compare without regard to case in a code page: the character at
// text[pos] and pos moved behind it. Two texts compare as CompareTextNoCase by their keys,
// the end of a text before any key.
uint32_t NoCaseKeyAt(UINT codePage, std::string_view text, size_t& pos);
// Whether text begins with prefix when case is ignored as CompareTextNoCase ignores it.
bool StartsWithNoCase(UINT codePage, std::string_view text, std::string_view prefix);
