// Rewriting a file in place, and the pending copy of the new bytes that a rewrite cut short
// is completed from at the next start.
//
// A rewrite empties the file and writes the new bytes from its start, so that a crash leaves
// the file as it was or holding the first part of the new bytes; a pending copy completes only
// those. The copy is the new bytes followed by a trailer that records the file they are for
// (device, inode) and the file as it was before (size, time, content hash), with a hash of the
// bytes and a check of the trailer itself. Saving and completing both hold the file's lock, so
// that no two instances rewrite one file, or use its pending copy, at once.
#include "kernel/rewrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/descriptors.h"
#include "kernel/fault.h"
#include "kernel/own_files.h"
#include "kernel/paths.h"

namespace {

constexpr int64_t LOCK_PATIENCE_NS = 1000000000;
constexpr long LOCK_RETRY_NS = 20000000;

constexpr char MAGIC[16] = {'w', 'r', 'e', 'n', 'f', 'o', 'l', 'd',
                            '-', 'r', 'e', 'w', 'r', 'i', 't', 'e'};

struct Trailer {
  uint64_t device;
  uint64_t inode;
  uint64_t beforeSize;
  int64_t beforeModified;  // nanoseconds
  uint64_t beforeHash;
  uint64_t beforeHashed;  // 0 when the file was too large to be read for its hash
  uint64_t size;          // of the new bytes in front of the trailer
  uint64_t hash;          // of them
  char magic[16];
  uint64_t check;  // of everything above
};
static_assert(sizeof(Trailer) == 88 && offsetof(Trailer, check) == 80);

uint64_t TrailerCheck(const Trailer& t) {
  return ContentHash(&t, offsetof(Trailer, check));
}

int64_t Modified(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool ReadAt(int fd, char* data, size_t size, off_t offset) {
  while (size > 0) {
    ssize_t n = pread(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

bool WriteAt(int fd, const char* data, size_t size, off_t offset) {
  while (size > 0) {
    ssize_t n = pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

// All bytes of the file open as fd, which has size of them; false when they cannot be read.
bool ReadWhole(int fd, size_t size, std::vector<char>* bytes) {
  bytes->resize(size);
  return ReadAt(fd, bytes->data(), size, 0);
}

// An empty vector may have no storage at all, which memcmp must never be handed.
bool SameBytes(const char* a, const char* b, size_t n) {
  return n == 0 || std::memcmp(a, b, n) == 0;
}

// The file as it is before the rewrite, as the trailer records it.
bool Before(int fd, Trailer* t) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  t->device = st.st_dev;
  t->inode = st.st_ino;
  t->beforeSize = static_cast<uint64_t>(st.st_size);
  t->beforeModified = Modified(st);
  t->beforeHash = 0;
  t->beforeHashed = 0;
  if (static_cast<uint64_t>(st.st_size) <= LARGEST_WRITTEN_FILE) {
    std::vector<char> bytes;
    if (!ReadWhole(fd, static_cast<size_t>(st.st_size), &bytes)) return false;
    t->beforeHash = ContentHash(bytes.data(), bytes.size());
    t->beforeHashed = 1;
  }
  return true;
}

std::string PendingBeside(const std::string& target) {
  return target + ".wrenfold-rewrite";
}

std::string PendingInStateDirectory(uint64_t device, uint64_t inode) {
  char name[64];
  std::snprintf(name, sizeof name, "/rewrite-%llx-%llu", static_cast<unsigned long long>(device),
                static_cast<unsigned long long>(inode));
  return StateDirectoryUtf8() + name;
}

// Nothing stands at path, or a file of ours that nothing else shares: a pending copy may be
// put there.
bool OursToReplace(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
}

void MakePrivateDirectories(const std::string& dir) {
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0700);
  }
}

// Ends the file open as fd, which holds the new bytes, with the trailer, and flushes it.
bool Seal(int fd, const Trailer& t) {
  struct stat st;
  return fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) == t.size &&
         WriteAt(fd, reinterpret_cast<const char*>(&t), sizeof t, static_cast<off_t>(t.size)) &&
         fsync(fd) == 0;
}

// Empties the file and writes bytes from its start, then flushes it. The faults that tests
// arm stop it on the way. *touched (when given) tells whether the file was emptied, so that
// it may hold anything from none to all of the bytes.
bool Rewrite(int fd, const char* bytes, size_t size, bool* touched = nullptr) {
  if (touched != nullptr) *touched = false;
  long stopAfter = TakeRewriteFault();
  // Stopped before its first byte, the file has not been touched.
  if (stopAfter == 0) return false;
  size_t end = stopAfter > 0 ? std::min(size, static_cast<size_t>(stopAfter)) : size;
  size_t half = StopArmed(TEST_STOP_REWRITING) ? size / 2 : size + 1;
  if (ftruncate(fd, 0) != 0) return false;
  if (touched != nullptr) *touched = true;
  if (half <= end) {
    if (!WriteAt(fd, bytes, half, 0)) return false;
    // The test stops the process between the two halves.
    StopIfArmed(TEST_STOP_REWRITING);
    if (!WriteAt(fd, bytes + half, end - half, static_cast<off_t>(half))) return false;
  } else if (!WriteAt(fd, bytes, end, 0)) {
    return false;
  }
  if (end < size) return false;
  return fsync(fd) == 0;
}

// The pending copy of the new bytes: the temporary file beside the target, sealed and renamed,
// or a copy in the state directory. Its path and descriptor, or "" when none could be made.
struct Pending {
  std::string path;
  int fd = -1;
  bool fromTemporary = false;
  bool stateRefused = false;  // it had to go to the state directory, which is not private
};

Pending MakePending(const std::string& temporary, int temporaryFd, const std::string& target,
                    const Trailer& t, const char* bytes) {
  Pending pending;
  if (temporaryFd >= 0) {
    std::string beside = PendingBeside(target);
    if (OursToReplace(beside) && Seal(temporaryFd, t) &&
        rename(temporary.c_str(), beside.c_str()) == 0) {
      SyncDirectory(beside);
      pending.path = beside;
      pending.fd = temporaryFd;
      pending.fromTemporary = true;
      return pending;
    }
    // Not sealed after all: the temporary file holds the bytes alone again.
    if (ftruncate(temporaryFd, static_cast<off_t>(t.size)) != 0) return pending;
  }
  std::string dir = StateDirectoryUtf8();
  MakePrivateDirectories(dir);
  // A link or a directory others may write could hand the new content to anyone.
  if (!IsPrivateDirectory(dir)) {
    pending.stateRefused = true;
    return pending;
  }
  std::string path = PendingInStateDirectory(t.device, t.inode);
  std::string staging = path + ".new";
  if (!OursToReplace(path) || !OursToReplace(staging)) return pending;
  int fd = open(staging.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return pending;
  ownfiles::Record(fd, staging);
  bool ok = flock(fd, LOCK_EX | LOCK_NB) == 0 && fchmod(fd, 0600) == 0 && ftruncate(fd, 0) == 0 &&
            WriteAll(fd, bytes, static_cast<size_t>(t.size)) && Seal(fd, t);
  // Sealed, it is a pending rewrite, which a signal must leave for the next start.
  ownfiles::Forget(staging);
  ok = ok && rename(staging.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(staging.c_str());
    close(fd);
    return pending;
  }
  SyncDirectory(path);
  pending.path = path;
  pending.fd = fd;
  return pending;
}

// True when the file open as fd holds exactly bytes.
bool Holds(int fd, const char* bytes, size_t size) {
  struct stat st;
  std::vector<char> held;
  return fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) == size &&
         ReadWhole(fd, size, &held) && SameBytes(held.data(), bytes, size);
}

// The new bytes as the pending copy at path holds them, when they are whole.
bool ReadPending(const std::string& path, const Trailer& t, std::vector<char>* bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool whole = ReadWhole(fd, static_cast<size_t>(t.size), bytes) &&
               ContentHash(bytes->data(), bytes->size()) == t.hash;
  close(fd);
  return whole;
}

// Removes the pending copy at path, open as fd, unless something else stands there now.
void RemovePending(int fd, const std::string& path) {
  if (StillNamed(fd, path)) unlink(path.c_str());
}

// Completes the rewrite of the file held as locked from the pending copy at path when the
// copy is provably ours and still current; false when it is left as it is.
bool CompleteFrom(const std::string& path, int locked) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  struct stat st;
  bool ours = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
              st.st_nlink == 1 && static_cast<uint64_t>(st.st_size) >= sizeof(Trailer) &&
              static_cast<uint64_t>(st.st_size) - sizeof(Trailer) <= LARGEST_WRITTEN_FILE;
  // An instance that makes or uses it holds it.
  if (!ours || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  if (!StillNamed(fd, path)) {
    struct stat now;
    bool gone = lstat(path.c_str(), &now) != 0 && errno == ENOENT;
    close(fd);
    return gone;
  }
  size_t size = static_cast<size_t>(st.st_size) - sizeof(Trailer);
  Trailer t;
  std::vector<char> bytes;
  bool intact = ReadAt(fd, reinterpret_cast<char*>(&t), sizeof t, static_cast<off_t>(size)) &&
                std::memcmp(t.magic, MAGIC, sizeof MAGIC) == 0 && t.check == TrailerCheck(t) &&
                t.size == size && ReadWhole(fd, size, &bytes) &&
                ContentHash(bytes.data(), size) == t.hash;
  struct stat target;
  bool current = intact && fstat(locked, &target) == 0 && target.st_dev == t.device &&
                 target.st_ino == t.inode &&
                 static_cast<uint64_t>(target.st_size) <= LARGEST_WRITTEN_FILE;
  std::vector<char> held;
  current = current && ReadWhole(locked, static_cast<size_t>(target.st_size), &held);
  bool complete = current && held.size() == size && SameBytes(held.data(), bytes.data(), size);
  // As it was before the rewrite began, or emptied and holding the first part of the bytes.
  bool before = current && t.beforeHashed && held.size() == t.beforeSize &&
                Modified(target) == t.beforeModified &&
                ContentHash(held.data(), held.size()) == t.beforeHash;
  bool part = current && held.size() < size && SameBytes(held.data(), bytes.data(), held.size());
  bool done = complete || ((before || part) && Rewrite(locked, bytes.data(), size));
  if (done) RemovePending(fd, path);
  close(fd);
  return done;
}

}  // namespace

bool StillNamed(int fd, const std::string& path) {
  struct stat held;
  struct stat named;
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

void SyncDirectory(const std::string& path) {
  std::string dir = ParentOf(path);
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

namespace {

int64_t MonotonicNanoseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Takes the lock without ever waiting in the kernel: another holder (an instance saving,
// any program's flock) is given LOCK_PATIENCE to let go. -1 with errno EWOULDBLOCK when it
// did not.
int LockWithin(int fd) {
  const int64_t deadline = MonotonicNanoseconds() + LOCK_PATIENCE_NS;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || MonotonicNanoseconds() >= deadline) return -1;
    struct timespec pause = {0, LOCK_RETRY_NS};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

int LockAt(const std::string& path) {
  // Each round the path named another file than the one locked: someone renamed over it.
  for (int round = 0; round < 1000; ++round) {
    int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat held;
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      close(fd);
      errno = EACCES;
      return -1;
    }
    // Without O_NONBLOCK from here on. Reading the file for its hash does not write its
    // access time, which would be a metadata change for the next flush to carry; only the
    // owner may ask so.
    if (fcntl(fd, F_SETFL, O_NOATIME) != 0) fcntl(fd, F_SETFL, 0);
    int locked = LockWithin(fd);
    // The descriptor's file is the one it was opened on; only the path may have moved on.
    struct stat named;
    if (locked == 0 && stat(path.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      return fd;
    }
    int error = errno;
    close(fd);
    if (locked != 0) {
      errno = error;
      return -1;
    }
  }
  // Not EWOULDBLOCK: the file is not busy, its name keeps moving.
  errno = ELOOP;
  return -1;
}

ReplaceResult RewriteInPlace(const std::string& temporary, int temporaryFd,
                             const std::string& target, int locked, const char* bytes,
                             size_t size) {
  if (bytes == nullptr || size > LARGEST_WRITTEN_FILE) return REPLACE_WRITE_FAILED;
  Trailer t{};
  if (!Before(locked, &t)) return REPLACE_WRITE_FAILED;
  t.size = size;
  t.hash = ContentHash(bytes, size);
  std::memcpy(t.magic, MAGIC, sizeof MAGIC);
  t.check = TrailerCheck(t);

  Pending pending = MakePending(temporary, temporaryFd, target, t, bytes);
  if (pending.path.empty())
    return pending.stateRefused ? REPLACE_NO_STATE_DIRECTORY : REPLACE_NO_SAFE_COPY;
  bool touched = false;
  bool done = Rewrite(locked, bytes, size, &touched);
  // Cut short half way (a full disk, a fault of the device), the file is tried once more
  // from the pending copy; while the file lacks part of the bytes the copy stays, for the
  // next start to complete it from.
  if (!done && touched && !Holds(locked, bytes, size)) {
    std::vector<char> kept;
    done = ReadPending(pending.path, t, &kept) && Rewrite(locked, kept.data(), size);
    if (!done && !Holds(locked, bytes, size)) {
      SyncDirectory(pending.path);
      if (!pending.fromTemporary) {
        close(pending.fd);
        // The copy holds the bytes; the temporary file would only be a second one.
        if (!temporary.empty()) unlink(temporary.c_str());
      }
      return REPLACE_INCOMPLETE;
    }
  }
  if (pending.fromTemporary) {
    if (done) {
      RemovePending(pending.fd, pending.path);
    } else if (rename(pending.path.c_str(), temporary.c_str()) == 0) {
      // Nothing waits to be completed behind the program's back: the bytes are the
      // temporary file's again.
      if (ftruncate(pending.fd, static_cast<off_t>(size)) != 0) {
        unlink(temporary.c_str());
      } else {
        ownfiles::Record(pending.fd, temporary);
      }
    }
  } else {
    RemovePending(pending.fd, pending.path);
    close(pending.fd);
    if (done && !temporary.empty()) unlink(temporary.c_str());
  }
  return done ? REPLACE_DONE : REPLACE_WRITE_FAILED;
}

BOOL FinishInterruptedRewrite(LPCSTR target, BOOL* busy) {
  if (busy != nullptr) *busy = FALSE;
  if (target == nullptr) return TRUE;
  std::string resolved = ResolvePath(target);
  std::string beside = PendingBeside(resolved);
  struct stat st;
  bool pendingBeside = lstat(beside.c_str(), &st) == 0;
  // stat follows the links itself; they are followed by name only when a copy waits.
  // A copy is taken from the state directory only while nobody else could have put it there.
  const bool stateUsable = IsPrivateDirectory(StateDirectoryUtf8());
  bool pendingInState = stateUsable &&
                        (HeldFileAt(resolved, &st) || stat(resolved.c_str(), &st) == 0) &&
                        lstat(PendingInStateDirectory(st.st_dev, st.st_ino).c_str(), &st) == 0;
  if (!pendingBeside && !pendingInState) return TRUE;

  int locked = LockAt(FollowLinks(resolved));
  if (locked < 0) {
    if (busy != nullptr && errno == EWOULDBLOCK) *busy = TRUE;
    return FALSE;
  }
  bool done = CompleteFrom(beside, locked);
  // Under the lock the file named may be another than the one looked at first.
  if (stateUsable && fstat(locked, &st) == 0) {
    done = CompleteFrom(PendingInStateDirectory(st.st_dev, st.st_ino), locked) && done;
  }
  close(locked);
  return done ? TRUE : FALSE;
}

BOOL PendingRewritePath(LPCSTR target, LPSTR path, UINT size) {
  if (target == nullptr || path == nullptr || size == 0) return FALSE;
  path[0] = '\0';
  std::string resolved = ResolvePath(target);
  std::string found = PendingBeside(resolved);
  struct stat st;
  // Only a file of ours beside it can be its pending rewrite.
  if (lstat(found.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    if (!IsPrivateDirectory(StateDirectoryUtf8()) || stat(resolved.c_str(), &st) != 0)
      return FALSE;
    found = PendingInStateDirectory(st.st_dev, st.st_ino);
    if (lstat(found.c_str(), &st) != 0) return FALSE;
  }
  std::string shown = AnsiNameFromUtf8(found);
  if (shown.size() >= size) return FALSE;
  std::memcpy(path, shown.c_str(), shown.size() + 1);
  return TRUE;
}

BOOL StateDirectoryPath(LPSTR path, UINT size) {
  if (path == nullptr || size == 0) return FALSE;
  const std::string shown = AnsiNameFromUtf8(StateDirectoryUtf8());
  if (shown.size() >= size) return FALSE;
  std::memcpy(path, shown.c_str(), shown.size() + 1);
  return TRUE;
}
