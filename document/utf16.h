// UTF-16 files: held as UTF-8 while open, written back in their own byte order.
#pragma once

#include <string>

#include "win/platform.h"

// The UTF-8 form of size bytes of UTF-16 (without the byte-order mark) into utf8. 0, or 210
// when they hold a surrogate without its partner or a zero character, which no line can hold.
UINT Utf8FromUtf16(const char* bytes, size_t size, bool bigEndian, std::string* utf8);
// UTF-16 with its byte-order mark for valid UTF-8 text.
std::string Utf16FromUtf8(const std::string& utf8, bool bigEndian);
