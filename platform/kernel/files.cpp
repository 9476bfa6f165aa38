// File services over POSIX descriptors: an HFILE is the descriptor itself.
//
// The Windows sharing modes (OF_SHARE_*) are not enforced: Linux has no mandatory locks.
// Saving guards against changes by others through the file's stamp instead.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "kernel/codepages.h"
#include "kernel/descriptors.h"
#include "kernel/fault.h"
#include "kernel/own_files.h"
#include "kernel/paths.h"
#include "kernel/programs.h"
#include "win/kernel.h"

namespace {

WORD DosError(int error) {
  switch (error) {
    case ENOENT:
      return 2;  // file not found
    case ENOTDIR:
    case ENAMETOOLONG:
      return 3;  // path not found
    case EMFILE:
    case ENFILE:
      return 4;  // too many open files
    default:
      return 5;  // access denied
  }
}

// The product directory is created when something is first written into it.
void MakeProductDirectoryFor(const std::string& utf8) {
  std::string product = ProductDirectoryUtf8();
  if (product.empty() || ParentOf(utf8) != product) return;
  for (size_t i = 1; i <= product.size(); ++i) {
    if (i == product.size() || product[i] == '/') mkdir(product.substr(0, i).c_str(), 0700);
  }
}

int OpenFlags(UINT style) {
  switch (style & 3) {
    case OF_WRITE:
      return O_WRONLY;
    case OF_READWRITE:
      return O_RDWR;
    default:
      return O_RDONLY;
  }
}

// Opens a regular file; -1 with errno set otherwise. The open never blocks, so that a FIFO
// or a device cannot hold the program up before it is refused.
int OpenDescriptor(const std::string& utf8, int flags, mode_t mode, struct stat* opened = nullptr) {
  int fd = open(utf8.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0 && errno == ENOENT && (flags & O_CREAT)) {
    MakeProductDirectoryFor(utf8);
    fd = open(utf8.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  }
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool directory = S_ISDIR(st.st_mode);
    close(fd);
    errno = directory ? EISDIR : EACCES;
    return -1;
  }
  // The flags of the open again, without O_NONBLOCK (F_SETFL takes only the status flags).
  fcntl(fd, F_SETFL, flags);
  if (opened != nullptr) *opened = st;
  return fd;
}

// Paths that realpath gave back as they were. Opened again while paths are held, and named
// by their look-up as the very file opened, they are taken as full paths without another
// walk over every component; the few a session opens are kept.
struct CanonicalPaths {
  std::mutex lock;
  std::set<std::string, std::less<>> paths;
};

CanonicalPaths& KnownCanonical() {
  static CanonicalPaths known;
  return known;
}

bool LexicallyPlain(const std::string& path) {
  if (path.empty() || path[0] != '/' || (path.size() > 1 && path.back() == '/')) return false;
  return path.find("//") == std::string::npos && path.find("/./") == std::string::npos &&
         path.find("/../") == std::string::npos && !path.ends_with("/.") &&
         !path.ends_with("/..");
}

// The full path of the file opened at resolved (opened: its fstat).
std::string FullPathOf(const std::string& resolved, const struct stat& opened) {
  struct stat found;
  const bool same = LexicallyPlain(resolved) && HeldFileAt(resolved, &found) &&
                    found.st_dev == opened.st_dev && found.st_ino == opened.st_ino;
  CanonicalPaths& known = KnownCanonical();
  if (same) {
    std::lock_guard<std::mutex> guard(known.lock);
    if (known.paths.contains(resolved)) return resolved;
  }
  char* full = realpath(resolved.c_str(), nullptr);
  std::string fullPath = full ? full : resolved;
  std::free(full);
  if (same && fullPath == resolved) {
    std::lock_guard<std::mutex> guard(known.lock);
    if (known.paths.size() >= 64) known.paths.clear();
    known.paths.insert(resolved);
  }
  return fullPath;
}

// The file a bare name names in the current directory, the Windows directory or along
// PATH; "" when there is none.
std::string LocateFile(LPCSTR path, const std::string& resolved) {
  struct stat st;
  if (stat(resolved.c_str(), &st) == 0) return resolved;
  std::vector<std::string> dirs{WindowsDirectoryUtf8()};
  if (const char* env = std::getenv("PATH")) {
    std::string_view list = env;
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string_view::npos) end = list.size();
      if (end > start) dirs.emplace_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  for (const std::string& dir : dirs) {
    // A directory without a 1251 form would turn into another one.
    std::string dir1251 = AnsiFromUtf8(dir);
    if (Utf8FromAnsi(dir1251) != dir) continue;
    std::string candidate = ResolvePath(dir1251 + "/" + path);
    if (stat(candidate.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return candidate;
  }
  return {};
}

// A bare name is looked for as Windows does: current directory, Windows directory, PATH.
// A program's name ("x.exe", trailing blanks ignored as DOS ignored them) that is only
// tested for (OF_EXIST) is found where WinExec would find the program, and nowhere else,
// so that a test for it and a start of it agree; a file opened under such a name is a
// document, found as any other.
std::string Locate(LPCSTR path, UINT style) {
  DirectoryListingScope listings;  // each directory is searched for several names
  if (HasDirectory(path)) return ResolvePath(path);
  std::string name = path;
  name.erase(name.find_last_not_of(' ') + 1);
  bool program = IsProgramName(name);
  if (program && (style & OF_EXIST)) return FindProgram(name);  // "" opens nothing
  std::string resolved = ResolvePath(path);
  std::string found = LocateFile(path, resolved);
  if (!found.empty()) return found;
  if (program) found = FindProgram(name);
  return found.empty() ? resolved : found;
}

// Across file systems rename(2) cannot work; the content is copied to a temporary file
// beside the target, made as a save makes its own (a new file, never through a link, locked),
// flushed and renamed over it, which keeps the replacement atomic.
int MoveAcross(const std::string& from, const std::string& to, mode_t mode) {
  std::string to1251 = AnsiFromUtf8(to);
  if (Utf8FromAnsi(to1251) != to) return -1;
  char chosen[4096];
  int out = CreateTemporaryFile(to1251.c_str(), "~wrenfld.tmp", chosen, sizeof chosen);
  if (out < 0) return -1;
  std::string temp = Utf8FromAnsi(chosen);
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = in >= 0;
  char buffer[65536];
  while (ok) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = WriteAll(out, buffer, static_cast<size_t>(n));
  }
  if (in >= 0) close(in);
  ok = ok && fchmod(out, mode) == 0 && fsync(out) == 0;
  ok = ok && rename(temp.c_str(), to.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  close(out);
  if (!ok) return -1;
  unlink(from.c_str());
  return 0;
}

std::string FollowLinksNow(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> target(static_cast<size_t>(st.st_size) + 256);
    ssize_t n = readlink(path.c_str(), target.data(), target.size() - 1);
    if (n < 0) return path;
    std::string link(target.data(), static_cast<size_t>(n));
    if (link.empty() || link[0] != '/') {
      std::string parent = ParentOf(path);
      link = parent.empty() ? link : (parent == "/" ? "/" : parent + "/") + link;
    }
    path = link;
  }
  return path;
}

}  // namespace

HFILE OpenFile(LPCSTR path, OFSTRUCT* of, UINT style) {
  OFSTRUCT scratch;
  if (of == nullptr) of = &scratch;
  std::memset(of, 0, sizeof *of);
  of->cBytes = static_cast<BYTE>(std::min<size_t>(sizeof *of, 255));
  of->fFixedDisk = 1;
  if (path == nullptr || *path == 0) {
    of->nErrCode = 2;
    return HFILE_ERROR;
  }
  if (std::strchr(path, ANSI_NO_FORM) != nullptr) {
    of->nErrCode = ERROR_INVALID_NAME;
    return HFILE_ERROR;
  }
  std::string resolved = (style & OF_CREATE) ? ResolvePath(path) : Locate(path, style);
  int flags = OpenFlags(style);
  if (style & OF_CREATE) flags |= O_CREAT | O_TRUNC;
  struct stat opened {};
  int fd = OpenDescriptor(resolved, flags, 0666, &opened);
  if (fd < 0) {
    of->nErrCode = DosError(errno);
    return HFILE_ERROR;
  }
  std::string fullPath = FullPathOf(resolved, opened);
  // A file whose full path 1251 cannot hold would be saved under another name; only a test
  // for its existence is answered.
  if (!(style & OF_EXIST) && Utf8FromAnsi(AnsiFromUtf8(fullPath)) != fullPath) {
    close(fd);
    of->nErrCode = ERROR_INVALID_NAME;
    return HFILE_ERROR;
  }
  std::string oem = OemFromUtf8(fullPath);
  // A cut path would name another file; a path too long for the record is not opened.
  if (oem.size() >= sizeof of->szPathName) {
    close(fd);
    of->nErrCode = ERROR_FILENAME_EXCED_RANGE;
    return HFILE_ERROR;
  }
  std::memcpy(of->szPathName, oem.c_str(), oem.size() + 1);
  if (style & OF_EXIST) close(fd);  // only tested; the number it had is the result
  return fd;
}

HFILE _lopen(LPCSTR path, int mode) {
  if (path == nullptr) return HFILE_ERROR;
  int fd = OpenDescriptor(ResolvePath(path), OpenFlags(static_cast<UINT>(mode)), 0);
  return fd < 0 ? HFILE_ERROR : fd;
}

HFILE _lcreat(LPCSTR path, int attribute) {
  if (path == nullptr) return HFILE_ERROR;
  mode_t mode = (attribute & 1) ? 0444 : 0666;  // attribute 1: read-only
  int fd = OpenDescriptor(ResolvePath(path), O_RDWR | O_CREAT | O_TRUNC, mode);
  return fd < 0 ? HFILE_ERROR : fd;
}

UINT _lread(HFILE file, void* buffer, UINT count) {
  auto* p = static_cast<char*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t n = read(file, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return static_cast<UINT>(HFILE_ERROR);
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

UINT _lwrite(HFILE file, const void* buffer, UINT count) {
  int fault = TakeShortWriteFault();
  if (fault >= 0 && static_cast<UINT>(fault) < count) count = static_cast<UINT>(fault);
  if (count == 0) {
    // As in Windows, writing nothing ends the file at the current position.
    off_t at = lseek(file, 0, SEEK_CUR);
    if (at < 0 || ftruncate(file, at) != 0) return static_cast<UINT>(HFILE_ERROR);
    return 0;
  }
  const char* bytes = static_cast<const char*>(buffer);
  UINT first = StopArmed(TEST_STOP_WRITING) ? count / 2 : 0;
  if (first > 0) {
    if (!WriteAll(file, bytes, first)) return static_cast<UINT>(HFILE_ERROR);
    StopIfArmed(TEST_STOP_WRITING);
  }
  if (!WriteAll(file, bytes + first, count - first)) return static_cast<UINT>(HFILE_ERROR);
  return count;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  off_t at = lseek(file, offset, whence);
  return at < 0 ? HFILE_ERROR : static_cast<LONG>(at);
}

HFILE _lclose(HFILE file) {
  ownfiles::ForgetDescriptor(file);
  return close(file) == 0 ? 0 : HFILE_ERROR;
}

int RenameOver(const std::string& source, const struct stat& src, const std::string& target,
               const struct stat* old) {
  if (TakeRenameFault()) return -1;
  mode_t mode = src.st_mode & 07777;
  if (old != nullptr) {
    mode = old->st_mode & 07777;
    // A temporary file made for the target mostly has its mode already; a needless change
    // would only add a metadata write before the rename.
    if ((src.st_mode & 07777) != mode && chmod(source.c_str(), mode) != 0) return -1;
  }
  StopIfArmed(TEST_STOP_BEFORE_RENAME);
  if (rename(source.c_str(), target.c_str()) == 0) return 0;
  if (errno == EXDEV) return MoveAcross(source, target, mode);
  return -1;
}

int RenameFile(LPCSTR from, LPCSTR to) {
  if (from == nullptr || to == nullptr) return -1;
  if (TakeRenameFault()) return -1;
  std::string source = ResolvePath(from);
  std::string target = FollowLinks(ResolvePath(to));
  struct stat src;
  if (lstat(source.c_str(), &src) != 0) return -1;
  struct stat old;
  return RenameOver(source, src, target, stat(target.c_str(), &old) == 0 ? &old : nullptr);
}

int DeleteFile(LPCSTR path) {
  if (path == nullptr) return -1;
  std::string resolved = ResolvePath(path);
  ownfiles::Forget(resolved);
  return unlink(resolved.c_str()) == 0 ? 0 : -1;
}

BOOL FlushFile(HFILE file) {
  StopIfArmed(TEST_STOP_BEFORE_FLUSH);
  return fsync(file) == 0;
}

DWORD FileSizeOf(HFILE file) {
  struct stat st;
  if (fstat(file, &st) != 0) return 0;
  if (st.st_size > 0xFFFFFFFFLL) return 0xFFFFFFFFu;
  return static_cast<DWORD>(st.st_size);
}

int64_t FileModifiedNanoseconds(HFILE file) {
  struct stat st;
  if (fstat(file, &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

BOOL FileSizeAndModified(HFILE file, DWORD* size, int64_t* modified) {
  struct stat st;
  if (fstat(file, &st) != 0) {
    *size = 0;
    *modified = 0;
    return FALSE;
  }
  *size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<DWORD>(st.st_size);
  *modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return TRUE;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string FollowLinks(std::string path) {
  if (const std::string* held = HeldFollowedLinks(path)) return *held;
  const std::string given = path;
  path = FollowLinksNow(std::move(path));
  HoldFollowedLinks(given, path);
  return path;
}
