// Path helpers shared inside the kernel.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

bool HasDirectory(std::string_view path1251);
std::string ParentOf(const std::string& utf8);  // "" when the path has no directory
// The Windows and product directories in UTF-8, without a trailing separator.
std::string WindowsDirectoryUtf8();
std::string ProductDirectoryUtf8();
std::string HomeDirectoryUtf8();  // $HOME, else the user's entry; "/" when neither is known
std::string StateDirectoryUtf8();
std::string CacheDirectoryUtf8();
// Whether dir is a directory itself (not a link) of this user's that nobody else may write:
// only there may the program keep its files.
bool IsPrivateDirectory(const std::string& dir);

// Whether a directory entry's UTF-8 name can be the 1251 name of length1251 at all: each
// 1251 character is one code point. Lets a search skip most entries before converting them.
bool MayNameLength(std::string_view utf8, size_t length1251);
// Whether a directory entry (UTF-8) is the name (1251) but for case.
bool EntryMatchesIgnoringCase(std::string_view utf8, std::string_view name1251);

// The names in directory dir (UTF-8, "" for the current one) in the order the file system
// gives them, each passed to visit until it returns true; false when dir cannot be read.
bool VisitDirectory(const std::string& dir, const std::function<bool(const char*)>& visit);
// How often VisitDirectory was called in this process: how a test sees that a search
// answered without the names of any directory.
int DirectoryVisits();

// While one lives on this thread, VisitDirectory reads each directory once and gives the
// same names again: a search along PATH tries several names in every directory. A directory
// not changed since an earlier search (the same one, with the same modification and change
// times) is not read again either, under whichever name it is reached.
class DirectoryListingScope {
 public:
  DirectoryListingScope();
  ~DirectoryListingScope();
  DirectoryListingScope(const DirectoryListingScope&) = delete;
  DirectoryListingScope& operator=(const DirectoryListingScope&) = delete;

 private:
  bool outermost_;
};

// While resolved paths are held (HoldResolvedPaths), the links followed from a UTF-8 path
// the first time; null when none are held or the path was not followed yet.
const std::string* HeldFollowedLinks(const std::string& utf8);
void HoldFollowedLinks(const std::string& utf8, const std::string& followed);
// While resolved paths are held, what stat gave for a path that is no link when it was
// resolved; false when none is held for it.
bool HeldFileAt(const std::string& utf8, struct stat* st);
// While resolved paths are held, path1251 resolves to utf8, a name just made from it.
void HoldResolvedPath(std::string_view path1251, const std::string& utf8);
