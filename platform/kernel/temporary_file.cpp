// The temporary file of a save, and putting its bytes in the place of the file saved.
//
// A temporary name is only ever created afresh (O_EXCL, never through a link) and held with
// an flock while it is open, so that two instances saving in one directory never share a
// file, and a link or a directory standing at the name is left alone.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kernel/descriptors.h"
#include "kernel/fault.h"
#include "kernel/paths.h"
#include "win/kernel.h"

namespace {

constexpr int TEMPORARY_NAMES = 100;  // the name as given, then with 1 to 99 before its extension

std::string Candidate(std::string_view name, int number) {
  if (number == 0) return std::string(name);
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) dot = name.size();
  return std::string(name.substr(0, dot)) + std::to_string(number) + std::string(name.substr(dot));
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when the path still names the file open as fd.
bool StillNamed(int fd, const std::string& path) {
  struct stat held;
  struct stat named;
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && SameFile(held, named);
}

// A new file at path, locked; -1 with errno EEXIST when something stands there (or stood
// there a moment ago), another errno when the name cannot be used.
int CreateLocked(const std::string& path, mode_t mode, bool exactMode) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  // The umask may only have taken bits away; the original's bits are set from the start.
  bool ok = (!exactMode || fchmod(fd, mode) == 0) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            StillNamed(fd, path);
  if (!ok) {
    close(fd);
    errno = EEXIST;
    return -1;
  }
  return fd;
}

// Removes a leftover temporary file of this user: a plain file without other links that no
// other instance holds. False when something else stands at the name.
bool RemoveLeftover(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != geteuid()) return false;
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path)) {
    removed = unlink(path.c_str()) == 0;
  }
  close(fd);
  return removed;
}

// Copies the temporary file over the target's own bytes, which keeps its owner, group and
// links; the target is flushed to the disk before this is true.
bool RewriteInPlace(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = open(to.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (out < 0) {
    close(in);
    return false;
  }
  long stopAfter = TakeRewriteFault();
  struct stat source;
  off_t half = StopArmed(TEST_STOP_REWRITING) && fstat(in, &source) == 0 ? source.st_size / 2 : -1;
  off_t written = 0;
  bool ok = true;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (stopAfter >= 0 && written + n > stopAfter) {
      WriteAll(out, buffer, static_cast<size_t>(stopAfter - written));
      ok = false;
      break;
    }
    if (half >= 0 && written + n > half) {
      // The test stops the process between the two halves.
      size_t first = static_cast<size_t>(half - written);
      if (!WriteAll(out, buffer, first)) {
        ok = false;
        break;
      }
      StopIfArmed(TEST_STOP_REWRITING);
      half = -1;
      written += static_cast<off_t>(first);
      if (!WriteAll(out, buffer + first, static_cast<size_t>(n) - first)) {
        ok = false;
        break;
      }
      written += n - static_cast<off_t>(first);
      continue;
    }
    if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
    written += n;
  }
  close(in);
  ok = ok && ftruncate(out, written) == 0 && fsync(out) == 0;
  ok = close(out) == 0 && ok;
  return ok;
}

// Where the new bytes of an in-place rewrite of the file at path wait until it is complete:
// beside path, in the directory of the temporary file, so that a rename takes them there.
std::string PendingRewriteName(const std::string& path) {
  return path + ".wrenfold-rewrite";
}

void SyncDirectory(const std::string& path) {
  std::string dir = ParentOf(path);
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The rewrite keeps its new bytes under the pending name until the target holds them all,
// so that a crash on the way leaves them for FinishInterruptedRewrite. On failure they go
// back to the temporary name.
bool RewriteWithPendingName(const std::string& temporary, const std::string& target,
                            const std::string& destination) {
  std::string pending = PendingRewriteName(target);
  bool named = rename(temporary.c_str(), pending.c_str()) == 0;
  if (named) SyncDirectory(pending);
  const std::string& from = named ? pending : temporary;
  if (!RewriteInPlace(from, destination)) {
    if (named) rename(pending.c_str(), temporary.c_str());
    return false;
  }
  unlink(from.c_str());
  return true;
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
  for (int number = 0; number < TEMPORARY_NAMES; ++number) {
    std::string path = prefix + Candidate(name, number);
    std::string path1251 = AnsiFromUtf8(path);
    if (path1251.size() >= size || Utf8FromAnsi(path1251) != path) return HFILE_ERROR;
    for (int attempt = 0; attempt < 3; ++attempt) {
      int fd = CreateLocked(path, mode, exists);
      if (fd >= 0) {
        std::memcpy(chosen, path1251.c_str(), path1251.size() + 1);
        return fd;
      }
      if (errno != EEXIST || !RemoveLeftover(path)) break;
    }
  }
  return HFILE_ERROR;
}

BOOL FileWritable(LPCSTR path) {
  if (path == nullptr) return FALSE;
  std::string target = FollowLinks(ResolvePath(path));
  struct stat st;
  if (stat(target.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode)) return FALSE;
  // Without any write bit the file is read-only for everyone, as on Windows.
  if ((st.st_mode & 0222) == 0) return FALSE;
  return faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
}

int ReplaceFile(LPCSTR temporary, LPCSTR target) {
  if (temporary == nullptr || target == nullptr || !FileWritable(target)) return -1;
  std::string source = ResolvePath(temporary);
  std::string destination = FollowLinks(ResolvePath(target));
  struct stat old;
  struct stat fresh;
  if (stat(destination.c_str(), &old) == 0 && lstat(source.c_str(), &fresh) == 0 &&
      (old.st_uid != fresh.st_uid || old.st_gid != fresh.st_gid || old.st_nlink > 1)) {
    return RewriteWithPendingName(source, ResolvePath(target), destination) ? 0 : -1;
  }
  return RenameFile(temporary, target);
}

BOOL FinishInterruptedRewrite(LPCSTR target) {
  if (target == nullptr) return TRUE;
  std::string resolved = ResolvePath(target);
  std::string pending = PendingRewriteName(resolved);
  struct stat st;
  if (lstat(pending.c_str(), &st) != 0) return TRUE;
  // Only a file a save of this user left there; an instance saving now still holds it.
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != geteuid()) return FALSE;
  int fd = open(pending.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FALSE;
  bool done = flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, pending) &&
              RewriteInPlace(pending, FollowLinks(resolved)) && unlink(pending.c_str()) == 0;
  close(fd);
  return done;
}
