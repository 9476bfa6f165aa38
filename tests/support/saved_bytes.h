// The bytes a save writes for a document's lines, worked out apart from the program's
// writer: the oracle of the save checks.
#pragma once

#include <string>
#include <vector>

#include "document/line_kind.h"

namespace testsupport {

// The lines as a save lays them out: in a Windows file an empty line goes before every
// header that neither starts the file nor follows a blank line; a Linux file (loaded with LF
// line ends) gets none. Nothing else is added or dropped.
inline std::vector<std::string> LaidOut(const std::vector<std::string>& lines,
                                        bool linuxFile = false) {
  if (linuxFile) return lines;
  std::vector<std::string> out;
  bool previousBlank = true;
  for (const std::string& line : lines) {
    LineKind kind = ClassifyLine(line.c_str(), HABITS_WINDOWS);
    if ((kind & LINE_SECTION) && !previousBlank) out.push_back("");
    previousBlank = (kind & LINE_BLANK) != 0;
    out.push_back(line);
  }
  return out;
}

// The laid-out lines, each with lineEnd, the one the file was loaded with (LineEndAsLoaded).
// A line that ends in CR would meet an LF after it as CR LF, and the file would read back as
// a Windows file: with such a line, an LF document is written with CR LF.
inline std::string SavedBytes(const std::vector<std::string>& lines, std::string lineEnd,
                              bool bom = false) {
  const bool linuxFile = lineEnd == "\n";
  if (lineEnd == "\n") {
    for (const std::string& line : lines) {
      if (!line.empty() && line.back() == '\r') lineEnd = "\r\n";
    }
  }
  std::string out = bom ? "\xEF\xBB\xBF" : "";
  for (const std::string& line : LaidOut(lines, linuxFile)) out += line + lineEnd;
  return out;
}

// UTF-8 text as UTF-16 behind its byte-order mark.
inline std::string Utf16Bytes(const std::string& utf8, bool bigEndian) {
  std::string out;
  auto unit = [&](unsigned u) {
    char high = static_cast<char>(u >> 8);
    char low = static_cast<char>(u & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  };
  unit(0xFEFF);
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    unsigned code = more == 0 ? c : more == 1 ? c & 0x1F : more == 2 ? c & 0x0F : c & 0x07;
    for (int k = 1; k <= more; ++k) code = code << 6 | (utf8[i + k] & 0x3F);
    i += 1 + more;
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  return out;
}

}  // namespace testsupport
