/*
 * Matches file names against patterns, lists directories and turns typed text into absolute paths
 * for the file dialogs. Callers pass and receive code page 1251 text; ResolvePath turns a path
 * into the form the disk uses just before stat or opendir, and ReadDirectory converts the other
 * way, dropping names that do not survive the round trip. Failures show up as an empty listing or
 * false, with no error code. The code here keeps no state between calls, so its functions may be
 * called in any order.
 */
#include "commdlg/file_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "kernel/paths.h"
#include "win/kernel.h"

namespace filedlg {
namespace {

// The result is an unsigned BYTE, so LessFolded puts 1251 letters above 0x7F after the ASCII ones;
// a signed char would sort them first.
BYTE Fold(char c) {
  return AnsiUpperChar(static_cast<BYTE>(c));
}

// "*b" against "abb": the star first takes nothing, then "a"; "b" matches, but a "b" of the name
// is left over, so the star takes "ab" and the last "b" ends both strings.
bool Glob(std::string_view name, std::string_view pattern) {
  // Iterative matching with one remembered '*', enough for file name patterns.
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last star takes one more character and matching resumes right after it.
      // An earlier star need not be retried, since the later one can absorb whatever it would have
      // taken.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern text left over other than stars means the name was too short: "a" does not match "a?".
  return p == pattern.size();
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Names that differ only in case compare equal, so std::sort may leave them in either order.
bool LessFolded(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Fold(x) < Fold(y); });
}

// stat follows symbolic links, so a link counts as what it points to and a dangling one fails.
// Devices and sockets are neither a file nor a directory here.
bool StatIs(const std::string& path1251, bool directory) {
  struct stat st;
  if (stat(ResolvePath(path1251).c_str(), &st) != 0) return false;
  return directory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

}  // namespace

bool HasWildcards(std::string_view text) {
  return text.find_first_of("*?") != text.npos;
}

bool MatchesPatterns(std::string_view name1251, std::string_view patterns) {
  const bool hidden = !name1251.empty() && name1251[0] == '.';
  size_t pos = 0;
  // pos may equal the size when the list is empty or ends in ';'; substr then gives an empty
  // piece, which is skipped.
  while (pos <= patterns.size()) {
    size_t semi = patterns.find(';', pos);
    // For the last pattern semi is npos and the huge count is cut at the end of the text. "*.ini;
    // *.txt" gives "*.ini", then " *.txt" from position 6 with its blank trimmed.
    std::string_view one = TrimBlanks(patterns.substr(pos, semi - pos));
    // A hidden (dot) name only for a pattern that begins with a dot, as in the shell.
    if (!one.empty() && (!hidden || one[0] == '.')) {
      // Glob insists on the dot, so "*.*" fails on "Makefile"; the retry below drops the last two
      // characters and tests "*".
      if (Glob(name1251, one)) return true;
      // DOS: "*.*" takes every name, "name.*" also the name without an extension.
      if (one.size() >= 2 && one.substr(one.size() - 2) == ".*" &&
          name1251.find('.') == std::string_view::npos &&
          Glob(name1251, one.substr(0, one.size() - 2)))
        return true;
    }
    if (semi == std::string_view::npos) break;
    pos = semi + 1;
  }
  return false;
}

Listing ReadDirectory(const std::string& dir1251) {
  Listing listing;
  std::string dir = ResolvePath(dir1251);
  DIR* d = opendir(dir.c_str());
  // An unreadable or absent directory looks the same to the caller as an empty one.
  if (d == nullptr) return listing;
  std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  while (dirent* entry = readdir(d)) {
    std::string utf8 = entry->d_name;
    if (utf8.empty() || utf8 == "." || utf8 == "..") continue;
    std::string ansi = AnsiFromUtf8(utf8);
    if (Utf8FromAnsi(ansi) != utf8) continue;  // no 1251 form: the program could not open it
    struct stat st;
    // The UTF-8 name from readdir is used as it stands. Entries that vanished meanwhile and
    // dangling links are left out.
    if (stat((base + utf8).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      listing.directories.push_back(ansi);
    else if (S_ISREG(st.st_mode))
      listing.files.push_back(ansi);
  }
  closedir(d);
  std::sort(listing.files.begin(), listing.files.end(), LessFolded);
  std::sort(listing.directories.begin(), listing.directories.end(), LessFolded);
  return listing;
}

// Works on a stack of names: "/games/saves" with "..\maps" pushes games and saves, pops saves and
// pushes maps, giving "/games/maps". A ".." at the root has nothing to pop and is ignored.
std::string CombinePath(const std::string& base1251, std::string_view typed1251) {
  std::vector<std::string> parts;
  auto add = [&parts](std::string_view text) {
    size_t start = 0;
    // The loop runs one step past the end so that the last name is added without a separator after
    // it.
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != '/' && text[i] != '\\') continue;
      std::string_view part = text.substr(start, i - start);
      start = i + 1;
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else {
        parts.emplace_back(part);
      }
    }
  };
  bool absolute = !typed1251.empty() && (typed1251[0] == '/' || typed1251[0] == '\\');
  if (!absolute) add(base1251);
  add(typed1251);
  std::string joined;
  for (const std::string& part : parts) joined += "/" + part;
  if (joined.empty()) return "/";
  // Letter case as on the disk, for the parts that exist.
  std::string resolved = AnsiFromUtf8(ResolvePath(joined));
  return resolved.empty() ? joined : resolved;
}

std::string ExpandHome(const std::string& typed1251) {
  if (typed1251.empty() || typed1251[0] != '~') return typed1251;
  // "~name" is left alone; it is an ordinary file name here, not another user's home.
  if (typed1251.size() > 1 && typed1251[1] != '/' && typed1251[1] != '\\') return typed1251;
  std::string home = HomeDirectoryUtf8();
  std::string home1251 = AnsiFromUtf8(home);
  // A home that 1251 cannot hold would be another directory.
  if (Utf8FromAnsi(home1251) != home) return typed1251;
  return home1251 + typed1251.substr(1);
}

bool IsDirectory(const std::string& path1251) {
  return StatIs(path1251, true);
}
bool IsFile(const std::string& path1251) {
  return StatIs(path1251, false);
}

// Works on the text alone: "/a/b" gives "/a" and "/a" gives "/", but "/a/b/" gives "/a/b", so pass
// paths without a trailing separator.
std::string ParentDirectory(const std::string& path1251) {
  size_t slash = path1251.find_last_of("/\\");
  if (slash == std::string::npos || slash == 0) return "/";
  return path1251.substr(0, slash);
}

size_t FileNameOffset(const std::string& path1251) {
  size_t slash = path1251.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace filedlg
