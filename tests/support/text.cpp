/*
 * Reads files whole and cuts them at LF, so that a log check compares complete lines and never a
 * part of one.
 */
#include "tests/support/text.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

namespace testsupport {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text, Blank blank) {
  std::vector<std::string> lines;
  size_t start = 0;
  // For "a\n\nb\n", Drop gives a and b, Keep gives a, an empty line and b; the last LF adds no
  // line.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start || blank == Blank::Keep) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

bool Logged(const std::filesystem::path& log, const std::string& line) {
  return Contains(Lines(ReadFile(log)), line);
}

bool WaitForLog(const std::filesystem::path& log, const std::string& line) {
  // 200 tries 50 ms apart allow about 10 s; each rereads the file, so a log created late is still
  // found.
  for (int i = 0; i < 200; ++i) {
    if (Logged(log, line)) return true;
    usleep(50 * 1000);
  }
  return false;
}

}  // namespace testsupport
