// The lines the program makes of a file's bytes, worked out independently of its loader:
// the oracle of the load checks.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// As a splitter on LF cuts them: runs of LF give no lines, one CR before LF goes; a UTF-8
// byte-order mark at the start is kept apart from the first line.
inline std::vector<std::string> SplitAsLoaded(const std::string& image) {
  std::vector<std::string> lines;
  size_t pos = image.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (pos < image.size()) {
    if (image[pos] == '\n') {
      ++pos;
      continue;
    }
    size_t end = image.find('\n', pos);
    if (end == std::string::npos) end = image.size();
    std::string line = image.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

}  // namespace testsupport
