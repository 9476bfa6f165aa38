#include "kernel/cache_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>

#include "kernel/descriptors.h"
#include "kernel/paths.h"

namespace cachefile {

bool LineReader::Line(std::string_view* line) {
  if (pos_ >= text_.size()) return false;
  size_t end = text_.find('\n', pos_);
  if (end == std::string_view::npos) return false;
  *line = text_.substr(pos_, end - pos_);
  pos_ = end + 1;
  return true;
}

bool Number(std::string_view* line, long long low, long long high, long long* out) {
  size_t end = line->find(' ');
  std::string_view word = line->substr(0, end);
  if (word.empty()) return false;
  long long v = 0;
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || p != word.data() + word.size() || v < low || v > high) return false;
  *out = v;
  *line = end == std::string_view::npos ? std::string_view() : line->substr(end + 1);
  return true;
}

bool Word(std::string_view* line, std::string_view word) {
  if (line->substr(0, word.size()) != word) return false;
  if (line->size() == word.size()) {
    *line = {};
    return true;
  }
  if ((*line)[word.size()] != ' ') return false;
  *line = line->substr(word.size() + 1);
  return true;
}

std::string PathOf(const std::string& name) {
  return CacheDirectoryUtf8() + "/" + name;
}

std::string Read(const std::string& name, size_t maxSize) {
  std::string text;
  if (!IsPrivateDirectory(CacheDirectoryUtf8())) return text;
  // Without blocking: a FIFO at the name must not stop the start.
  int fd = open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return text;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= maxSize) {
    text.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = read(fd, text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    text.resize(done);
  }
  close(fd);
  return text;
}

std::string MakeDirectory() {
  const std::string dir = CacheDirectoryUtf8();
  mkdir(ParentOf(dir).c_str(), 0700);
  mkdir(dir.c_str(), 0700);
  // A link, or a directory someone else may write, could send our files anywhere.
  return IsPrivateDirectory(dir) ? dir : std::string();
}

void Replace(const std::string& name, const std::string& text) {
  const std::string dir = MakeDirectory();
  if (dir.empty()) return;
  std::string temp = dir + "/" + name + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return;
  const bool written = WriteAll(fd, text.data(), text.size());
  if (close(fd) != 0 || !written || rename(temp.c_str(), PathOf(name).c_str()) != 0)
    unlink(temp.c_str());
}

}  // namespace cachefile
