// From the program's 1251 paths to the file system's UTF-8 ones. Windows file names ignore
// letter case, so a component that does not exist under its exact name is looked up in its
// directory without regard to case. Both
// '/' and '\' separate components; a path that exists exactly as written is taken as it is.
#include "kernel/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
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
  std::vector<std::string> matches;
  VisitDirectory(dir, [&](const char* name) {
    if (EntryMatchesIgnoringCase(name, name1251)) matches.emplace_back(name);
    return false;
  });
  if (matches.empty()) return {};
  return *std::min_element(matches.begin(), matches.end());
}

// Listings kept while a DirectoryListingScope lives, each as its names one after another,
// every one ended by a zero byte; null when no scope lives.
thread_local std::map<std::string, std::string>* keptListings = nullptr;

bool ReadDirectory(const std::string& dir, const std::function<bool(const char*)>& visit) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  while (dirent* e = readdir(d)) {
    if (visit(e->d_name)) break;
  }
  closedir(d);
  return true;
}

// A listing kept for later searches (the PATH is searched for each program the program
// looks for), by the directory itself, so that one reached by two names (/bin and /usr/bin)
// is read once; used again only while the directory is unchanged since: the change time
// moves with every entry added, removed or renamed, and with any time set.
struct Listing {
  timespec modified;
  timespec changed;
  std::string names;
};

std::mutex listingsLock;
std::map<std::pair<dev_t, ino_t>, Listing> listings;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The names of dir, from the kept listing when the directory has not changed since; false
// when it cannot be read.
bool ListDirectory(const std::string& dir, std::string* names) {
  // Opened first, so that the times and the names are of one and the same directory.
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return false;
  }
  const std::pair<dev_t, ino_t> key{st.st_dev, st.st_ino};
  {
    std::lock_guard<std::mutex> hold(listingsLock);
    auto kept = listings.find(key);
    if (kept != listings.end() && SameTime(kept->second.modified, st.st_mtim) &&
        SameTime(kept->second.changed, st.st_ctim)) {
      close(fd);
      *names = kept->second.names;
      return true;
    }
  }
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    close(fd);
    return false;
  }
  names->clear();
  while (dirent* e = readdir(d)) names->append(e->d_name).push_back('\0');
  closedir(d);
  // A change within the same tick of a coarse clock would leave the times as they were: a
  // directory changed in the last seconds is read again next time.
  std::lock_guard<std::mutex> hold(listingsLock);
  if (now.tv_sec - st.st_ctim.tv_sec > 2)
    listings[key] = Listing{st.st_mtim, st.st_ctim, *names};
  else
    listings.erase(key);
  return true;
}

std::atomic<int> directoryVisits{0};

}  // namespace

DirectoryListingScope::DirectoryListingScope() : outermost_(keptListings == nullptr) {
  if (outermost_) keptListings = new std::map<std::string, std::string>;
}

DirectoryListingScope::~DirectoryListingScope() {
  if (!outermost_) return;
  delete keptListings;
  keptListings = nullptr;
}

int DirectoryVisits() {
  return directoryVisits.load();
}

bool VisitDirectory(const std::string& dir, const std::function<bool(const char*)>& visit) {
  ++directoryVisits;
  if (!keptListings) return ReadDirectory(dir, visit);
  auto kept = keptListings->find(dir);
  if (kept == keptListings->end()) {
    std::string names;
    // An unreadable directory is read again next time: it may have become readable.
    if (!ListDirectory(dir, &names)) return false;
    kept = keptListings->emplace(dir, std::move(names)).first;
  }
  const std::string& names = kept->second;
  for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    if (visit(names.c_str() + at)) break;
  }
  return true;
}

bool MayNameLength(std::string_view utf8, size_t length1251) {
  if (utf8.size() < length1251) return false;
  size_t codePoints = 0;
  for (char c : utf8) codePoints += (static_cast<BYTE>(c) & 0xC0) != 0x80;
  return codePoints == length1251;
}

bool EntryMatchesIgnoringCase(std::string_view utf8, std::string_view name1251) {
  // Directories along PATH hold thousands of names: the first letter turns most away.
  if (!utf8.empty() && !name1251.empty()) {
    const BYTE a = static_cast<BYTE>(utf8[0]), b = static_cast<BYTE>(name1251[0]);
    if (a < 0x80 && b < 0x80 && AnsiLowerChar(a) != AnsiLowerChar(b)) return false;
  }
  if (!MayNameLength(utf8, name1251.size())) return false;
  // Most names are ASCII, which is its own 1251: no conversion for them.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; }))
    return SameIgnoringCase(utf8, name1251);
  std::string entry1251 = AnsiFromUtf8(std::string(utf8));
  // A name with characters that 1251 lacks cannot be what the program asked for.
  if (Utf8FromAnsi(entry1251) != utf8) return false;
  return SameIgnoringCase(entry1251, name1251);
}

namespace {

// While paths are held on this thread: each 1251 path as resolved, and each UTF-8 path as
// its links were followed; null when none are held.
struct HeldPaths {
  int depth = 0;
  std::map<std::string, std::string, std::less<>> resolved;
  std::map<std::string, std::string, std::less<>> followed;
  // The file found at a path that is no link, as the look-up saw it.
  std::map<std::string, struct stat, std::less<>> found;
};
thread_local HeldPaths* heldPaths = nullptr;

std::string ResolveNow(std::string_view path1251);

}  // namespace

void HoldResolvedPaths() {
  if (heldPaths == nullptr) heldPaths = new HeldPaths;
  ++heldPaths->depth;
}

void ReleaseResolvedPaths() {
  if (heldPaths == nullptr || --heldPaths->depth > 0) return;
  delete heldPaths;
  heldPaths = nullptr;
}

std::string ResolvePath(std::string_view path1251) {
  if (heldPaths == nullptr) return ResolveNow(path1251);
  auto held = heldPaths->resolved.find(path1251);
  if (held == heldPaths->resolved.end())
    held = heldPaths->resolved.emplace(std::string(path1251), ResolveNow(path1251)).first;
  return held->second;
}

void HoldResolvedPath(std::string_view path1251, const std::string& utf8) {
  if (heldPaths != nullptr) heldPaths->resolved.emplace(std::string(path1251), utf8);
}

const std::string* HeldFollowedLinks(const std::string& utf8) {
  if (heldPaths == nullptr) return nullptr;
  auto held = heldPaths->followed.find(utf8);
  return held == heldPaths->followed.end() ? nullptr : &held->second;
}

bool HeldFileAt(const std::string& utf8, struct stat* st) {
  if (heldPaths == nullptr) return false;
  auto held = heldPaths->found.find(utf8);
  if (held == heldPaths->found.end()) return false;
  *st = held->second;
  return true;
}

void HoldFollowedLinks(const std::string& utf8, const std::string& followed) {
  if (heldPaths != nullptr) heldPaths->followed.emplace(utf8, followed);
}

namespace {

std::string ResolveNow(std::string_view path1251) {
  std::string exact = Utf8FromAnsi(path1251);
  if (exact.empty()) return exact;
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0) {
    // Held, a path that is no link needs no second look for links to follow, nor for the
    // file it names.
    if (heldPaths != nullptr && !S_ISLNK(st.st_mode)) {
      heldPaths->followed.emplace(exact, exact);
      heldPaths->found.emplace(exact, st);
    }
    return exact;
  }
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

}  // namespace

bool HasDirectory(std::string_view path1251) {
  return path1251.find_first_of("/\\") != std::string_view::npos;
}

std::string ParentOf(const std::string& utf8) {
  size_t slash = utf8.rfind('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return utf8.substr(0, slash);
}
