// What the file dialogs read from the file system: directory contents with names in code
// page 1251, file name patterns, and paths typed by the user.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace filedlg {

// True when name matches one of the patterns ("*.ini;*.txt"): '*' and '?' as in DOS, letter
// case ignored, and "name.*" also matches "name" without an extension. A hidden name (one
// that begins with a dot) matches only a pattern that begins with a dot.
bool MatchesPatterns(std::string_view name1251, std::string_view patterns);
bool HasWildcards(std::string_view text);

struct Listing {
  std::vector<std::string> files;        // 1251, sorted without regard to case
  std::vector<std::string> directories;  // 1251, sorted; ".." not included
};
// The entries of a directory (1251 path) whose names have a 1251 form, hidden (dot) names
// included; "." and ".." are left out.
Listing ReadDirectory(const std::string& dir1251);

// base (an absolute 1251 directory) joined with typed text (relative or absolute; '/' or
// '\' between names; "." and ".." understood), letter case resolved against the disk.
// The result is absolute, 1251, with no trailing separator (except the root).
std::string CombinePath(const std::string& base1251, std::string_view typed1251);

// Typed text with a leading "~" or "~/" standing for the home directory; other text as it is.
std::string ExpandHome(const std::string& typed1251);

bool IsDirectory(const std::string& path1251);
bool IsFile(const std::string& path1251);
std::string ParentDirectory(const std::string& path1251);  // the root stays the root
size_t FileNameOffset(const std::string& path1251);        // after the last separator

}  // namespace filedlg
