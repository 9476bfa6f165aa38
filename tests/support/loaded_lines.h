// The lines the program makes of a file's bytes, worked out independently of its loader:
// the oracle of the load checks.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

constexpr const char* UTF8_BOM = "\xEF\xBB\xBF";

// The image without a UTF-8 byte-order mark at its start.
inline std::string WithoutBom(const std::string& image) {
  return image.rfind(UTF8_BOM, 0) == 0 ? image.substr(3) : image;
}

// The line end a file is read with and written back with: CR LF when it holds a CR LF
// anywhere or no line end at all, else LF when it holds one, else CR.
inline std::string LineEndAsLoaded(const std::string& image) {
  std::string text = WithoutBom(image);
  if (text.find("\r\n") != std::string::npos) return "\r\n";
  if (text.find('\n') != std::string::npos) return "\n";
  if (text.find('\r') != std::string::npos) return "\r";
  return "\r\n";
}

// A file with CR LF is cut as a splitter on LF cuts it: runs of LF give no lines, one CR
// before LF goes. Any other file has each LF (or, without LF, each CR) end one line, so that
// a run of them gives empty lines; text after the last one is a line too. A UTF-8 byte-order
// mark at the start is kept apart from the first line.
inline std::vector<std::string> SplitAsLoaded(const std::string& image) {
  std::string text = WithoutBom(image);
  std::string lineEnd = LineEndAsLoaded(image);
  std::vector<std::string> lines;
  if (lineEnd != "\r\n") {
    std::string line;
    for (char c : text) {
      if (c == lineEnd[0]) {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  }
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '\n') {
      ++pos;
      continue;
    }
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

}  // namespace testsupport
