// From the program's 1251 paths to the file system's UTF-8 ones. Windows file names ignore
// letter case, so a component that does not exist under its exact name is looked up in its
// directory without regard to case. Both
// '/' and '\' separate components; a path that exists exactly as written is taken as it is.
#include "kernel/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "win/kernel.h"

namespace {

bool Exists(const std::string& utf8) {
  struct stat st;
  return lstat(utf8.c_str(), &st) == 0;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AnsiLowerChar(static_cast<BYTE>(a[i])) != AnsiLowerChar(static_cast<BYTE>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The entry of directory dir (UTF-8, "" for the current one) whose name matches name1251
// without regard to case; of several, the first in byte order. Empty when none does.
std::string FindIgnoringCase(const std::string& dir, std::string_view name1251) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::vector<std::string> matches;
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    std::string entry1251 = AnsiFromUtf8(entry);
    // A name with characters that 1251 lacks cannot be what the program asked for.
    if (Utf8FromAnsi(entry1251) != entry) continue;
    if (SameIgnoringCase(entry1251, name1251)) matches.push_back(entry);
  }
  closedir(d);
  if (matches.empty()) return {};
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string ResolvePath(std::string_view path1251) {
  std::string exact = Utf8FromAnsi(path1251);
  if (exact.empty() || Exists(exact)) return exact;
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path1251.size(); ++i) {
    if (i == path1251.size() || path1251[i] == '/' || path1251[i] == '\\') {
      if (i > start) parts.push_back(path1251.substr(start, i - start));
      start = i + 1;
    }
  }
  bool absolute = path1251[0] == '/' || path1251[0] == '\\';
  std::string resolved = absolute ? "/" : "";
  bool found = true;
  for (std::string_view part : parts) {
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    std::string asGiven = Utf8FromAnsi(part);
    if (!found || part == "." || part == ".." || Exists(resolved + asGiven)) {
      resolved += asGiven;
      continue;
    }
    std::string dir = resolved;
    std::string match = FindIgnoringCase(dir, part);
    if (match.empty()) {
      // Nothing matches: the rest stays as given (a file about to be created, or a path
      // that does not exist and fails to open).
      found = false;
      resolved += asGiven;
    } else {
      resolved += match;
    }
  }
  return resolved;
}

bool HasDirectory(std::string_view path1251) {
  return path1251.find_first_of("/\\") != std::string_view::npos;
}

std::string ParentOf(const std::string& utf8) {
  size_t slash = utf8.rfind('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return utf8.substr(0, slash);
}
