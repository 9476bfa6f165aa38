// The temporary file of a save, and putting its bytes in the place of the file saved.
//
// A temporary name is only ever created afresh (O_EXCL, never through a link) and held with
// an flock while it is open, so that two instances saving in one directory never share a
// file, and a link or a directory standing at the name is left alone.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "kernel/descriptors.h"
#include "kernel/fault.h"
#include "kernel/own_files.h"
#include "kernel/paths.h"
#include "kernel/rewrite.h"
#include "win/kernel.h"

namespace {

constexpr int TEMPORARY_NAMES = 100;  // the name as given, then with 1 to 99 before its extension
constexpr int UNFORESEEABLE_TRIES = 100;

std::string Candidate(std::string_view name, int number) {
  if (number == 0) return std::string(name);
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) dot = name.size();
  return std::string(name.substr(0, dot)) + std::to_string(number) + std::string(name.substr(dot));
}

// A new file at path, locked; -1 with errno EEXIST when something stands there (or stood
// there a moment ago), another errno when the name cannot be used.
int CreateLocked(const std::string& path, mode_t mode, bool exactMode) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  // The umask may only have taken bits away; the original's bits are set from the start,
  // before a byte is written.
  struct stat held;
  struct stat named;
  bool ok = flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 &&
            (!exactMode || (held.st_mode & 07777) == mode || fchmod(fd, mode) == 0) &&
            lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino;
  if (!ok) {
    close(fd);
    errno = EEXIST;
    return -1;
  }
  return fd;
}

// True when name is one that CreateTemporaryFile gives for base: base itself, or with a
// number from 1 to 99 or six letters and digits before its extension.
bool TemporaryNameOf(std::string_view base, const std::string& name) {
  size_t dot = base.rfind('.');
  if (dot == std::string_view::npos) dot = base.size();
  std::string_view stem = base.substr(0, dot);
  std::string_view extension = base.substr(dot);
  if (name.size() < base.size() || name.compare(0, stem.size(), stem) != 0 ||
      name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
    return false;
  }
  std::string_view middle = std::string_view(name).substr(stem.size(), name.size() - base.size());
  if (middle.empty()) return true;
  auto all = [&](int (*is)(int)) {
    for (char c : middle) {
      if (!is(static_cast<unsigned char>(c))) return false;
    }
    return true;
  };
  if (middle.size() <= 2 && middle[0] != '0' && all(isdigit)) return true;
  return middle.size() == 6 && all(isalnum);
}

// name with a part of six random letters and digits before its extension, which nobody can
// foresee and so take before us.
std::string Unforeseeable(std::string_view name) {
  static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[6];
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return "";
  std::string part;
  for (unsigned char r : random) part.push_back(LETTERS[r % (sizeof LETTERS - 1)]);
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) dot = name.size();
  return std::string(name.substr(0, dot)) + part + std::string(name.substr(dot));
}

}  // namespace

HFILE CreateTemporaryFile(LPCSTR target, LPCSTR name, LPSTR chosen, UINT size) {
  if (target == nullptr || name == nullptr || chosen == nullptr || size == 0) return HFILE_ERROR;
  chosen[0] = '\0';
  std::string resolved = ResolvePath(target);
  std::string dir = ParentOf(resolved);
  std::string prefix = dir.empty() ? "" : dir == "/" ? "/" : dir + "/";
  struct stat st;
  bool exists = stat(resolved.c_str(), &st) == 0;
  mode_t mode = exists ? (st.st_mode & 07777) : 0666;
  // What a kill left of earlier saves goes first.
  RemoveStaleTemporaryFiles(target, name);
  // Past the numbered names, which anyone who may write the directory can take, come
  // names nobody can foresee.
  for (int number = 0; number < TEMPORARY_NAMES + UNFORESEEABLE_TRIES; ++number) {
    std::string candidate =
        number < TEMPORARY_NAMES ? Candidate(name, number) : Unforeseeable(name);
    if (candidate.empty()) break;
    std::string path = prefix + candidate;
    std::string path1251 = AnsiFromUtf8(path);
    if (path1251.size() >= size || Utf8FromAnsi(path1251) != path) return HFILE_ERROR;
    int error = EEXIST;
    for (int attempt = 0; attempt < 3; ++attempt) {
      int fd = CreateLocked(path, mode, exists);
      if (fd >= 0) {
        std::memcpy(chosen, path1251.c_str(), path1251.size() + 1);
        HoldResolvedPath(path1251, path);
        ownfiles::Record(fd, path);
        return fd;
      }
      error = errno;
      if (error != EEXIST || number >= TEMPORARY_NAMES || !ownfiles::RemoveUnheld(path)) break;
    }
    // A directory that may not be written gives no name at all.
    if (error != EEXIST) break;
  }
  return HFILE_ERROR;
}

void RemoveStaleTemporaryFiles(LPCSTR target, LPCSTR name) {
  if (target == nullptr || name == nullptr) return;
  std::string base = name;
  ownfiles::RemoveUnheldIn(ParentOf(ResolvePath(target)),
                           [&](const std::string& found) { return TemporaryNameOf(base, found); });
}

WriteRefusal FileWriteRefusal(LPCSTR path) {
  if (path == nullptr) return WRITE_NOT_A_FILE;
  std::string target = FollowLinks(ResolvePath(path));
  struct stat st;
  if (stat(target.c_str(), &st) != 0) return errno == ENOENT ? WRITE_ALLOWED : WRITE_NO_PERMISSION;
  if (!S_ISREG(st.st_mode)) return WRITE_NOT_A_FILE;
  // Without any write bit the file is read-only for everyone, as on Windows.
  if ((st.st_mode & 0222) == 0) return WRITE_READ_ONLY_FILE;
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) return WRITE_ALLOWED;
  return errno == EROFS ? WRITE_READ_ONLY_VOLUME : WRITE_NO_PERMISSION;
}

BOOL FileWritable(LPCSTR path) {
  return FileWriteRefusal(path) == WRITE_ALLOWED;
}

HFILE LockFileAt(LPCSTR path, BOOL* busy) {
  if (busy != nullptr) *busy = FALSE;
  if (path == nullptr) return HFILE_ERROR;
  int fd = LockAt(FollowLinks(ResolvePath(path)));
  if (fd < 0 && busy != nullptr && errno == EWOULDBLOCK) *busy = TRUE;
  return fd < 0 ? HFILE_ERROR : fd;
}

ReplaceResult ReplaceFile(LPCSTR temporary, HFILE temporaryFile, LPCSTR target, HFILE locked,
                          const void* bytes, DWORD size) {
  if (target == nullptr || !FileWritable(target)) return REPLACE_REFUSED;
  StopIfArmed(TEST_STOP_BEFORE_REPLACE);
  bool haveTemporary = temporary != nullptr && *temporary != '\0';
  std::string source = haveTemporary ? ResolvePath(temporary) : std::string();
  // From here on the temporary file may take the file's name, or the pending rewrite's.
  if (haveTemporary) ownfiles::Forget(source);
  std::string named = ResolvePath(target);
  std::string destination = FollowLinks(named);
  struct stat old;
  bool exists =
      locked != HFILE_ERROR ? fstat(locked, &old) == 0 : stat(destination.c_str(), &old) == 0;
  // A file whose owner, group or other links must stay is rewritten in place, and so is one
  // beside which no temporary file could be made.
  struct stat fresh;
  bool inPlace =
      exists && (!haveTemporary || lstat(source.c_str(), &fresh) != 0 ||
                 old.st_uid != fresh.st_uid || old.st_gid != fresh.st_gid || old.st_nlink > 1);
  if (!inPlace) {
    if (!haveTemporary || (!exists && lstat(source.c_str(), &fresh) != 0))
      return REPLACE_RENAME_FAILED;
    // The stats just taken are the rename's: the locked file is the one the path names.
    return RenameOver(source, fresh, destination, exists ? &old : nullptr) == 0
               ? REPLACE_DONE
               : REPLACE_RENAME_FAILED;
  }
  int fd = locked != HFILE_ERROR ? locked : LockAt(destination);
  if (fd < 0) return REPLACE_WRITE_FAILED;
  ReplaceResult result = RewriteInPlace(source, haveTemporary ? temporaryFile : -1, named, fd,
                                        static_cast<const char*>(bytes), size);
  if (fd != locked) close(fd);
  return result;
}
