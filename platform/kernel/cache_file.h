// The files the platform keeps in $XDG_CACHE_HOME/wrenfold: read whole and strictly, line by
// line, and replaced in one step. Anything odd in one makes its reader start afresh.
#pragma once

#include <string>
#include <string_view>

namespace cachefile {

// Reads a file's lines one by one; every line ends with a line feed.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool Line(std::string_view* line);
  bool AtEnd() const { return pos_ == text_.size(); }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// The next blank-separated word of line as a number within [low, high], taken off line.
bool Number(std::string_view* line, long long low, long long high, long long* out);
// Whether line starts with word as a whole word, which is then taken off line.
bool Word(std::string_view* line, std::string_view word);

// The file named name in the cache directory, when the directory is private and the file is
// a regular file (never through a link, never blocking on a FIFO) of at most maxSize bytes;
// "" otherwise.
std::string Read(const std::string& name, size_t maxSize);
// Puts text in place of the file named name in the cache directory (made 0700 when it is not
// there; nothing when it is not private), written beside it and renamed over it, so that a
// reader sees one file or the other.
void Replace(const std::string& name, const std::string& text);
// The path of the file named name in the cache directory.
std::string PathOf(const std::string& name);
// The cache directory, made 0700 (with its parent) when it is not there; "" when it is not
// a private directory, and then nothing is kept.
std::string MakeDirectory();

}  // namespace cachefile
