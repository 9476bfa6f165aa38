// The bytes a save writes for a document's lines, worked out apart from the program's
// writer: the oracle of the save checks.
#pragma once

#include <string>
#include <vector>

#include "document/line_kind.h"

namespace testsupport {

// lineEnd is the one the file was loaded with (LineEndAsLoaded). Each line is written with
// it, and an empty line goes before every header that neither starts the file nor follows a
// blank line. A line that ends in CR would meet an LF after it as CR LF, and the file would
// read back as a Windows file: with such a line, an LF document is written with CR LF.
inline std::string SavedBytes(const std::vector<std::string>& lines, std::string lineEnd,
                              bool bom = false) {
  if (lineEnd == "\n") {
    for (const std::string& line : lines) {
      if (!line.empty() && line.back() == '\r') lineEnd = "\r\n";
    }
  }
  std::string out = bom ? "\xEF\xBB\xBF" : "";
  bool previousBlank = true;
  for (const std::string& line : lines) {
    LineKind kind = ClassifyLine(line.c_str());
    if ((kind & LINE_SECTION) && !previousBlank) out += lineEnd;
    previousBlank = (kind & LINE_BLANK) != 0;
    out += line + lineEnd;
  }
  return out;
}

}  // namespace testsupport
