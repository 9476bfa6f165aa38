// The lines the program makes of a file's bytes, worked out independently of its loader:
// the oracle of the load checks.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

constexpr const char* UTF8_BOM = "\xEF\xBB\xBF";

// A file is UTF-16 when it has that byte-order mark and an even length; 0 when it is not,
// else 1 little-endian, 2 big-endian.
inline int Utf16Form(const std::string& image) {
  if (image.size() < 2 || image.size() % 2 != 0) return 0;
  if (image[0] == '\xFF' && image[1] == '\xFE') return 1;
  if (image[0] == '\xFE' && image[1] == '\xFF') return 2;
  return 0;
}

// The UTF-8 form of a UTF-16 image behind its mark; none when it holds a surrogate without
// its partner or a zero character.
inline std::optional<std::string> Utf16Text(const std::string& image) {
  const bool big = Utf16Form(image) == 2;
  std::vector<unsigned> units;
  for (size_t i = 2; i + 1 < image.size(); i += 2) {
    unsigned a = static_cast<unsigned char>(image[i]);
    unsigned b = static_cast<unsigned char>(image[i + 1]);
    units.push_back(big ? (a << 8 | b) : (b << 8 | a));
  }
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    unsigned c = units[i];
    if (c >= 0xDC00 && c < 0xE000) return std::nullopt;
    if (c >= 0xD800 && c < 0xDC00) {
      if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] >= 0xE000) {
        return std::nullopt;
      }
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    if (c == 0) return std::nullopt;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The text the lines are cut from: a UTF-16 image's UTF-8 form (empty when it has none), or
// the image without a UTF-8 byte-order mark at its start.
inline std::string WithoutBom(const std::string& image) {
  if (Utf16Form(image)) return Utf16Text(image).value_or(std::string());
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
