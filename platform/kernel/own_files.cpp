// The program's own temporary files: recorded while they are ours, so that a signal that
// ends the program removes them (the handler does nothing but unlink names written down
// before), and, when a kill left one, found again by a later run by its lock being free.
#include "kernel/own_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "kernel/rewrite.h"

namespace ownfiles {

namespace {

// A save holds one temporary file, and a rewrite a staging copy beside it; Compare holds its
// copy until the watcher takes it over.
constexpr int SLOTS = 8;
enum SlotState { SLOT_FREE, SLOT_WRITING, SLOT_READY };

struct Slot {
  std::atomic<int> state{SLOT_FREE};
  int fd = -1;
  char path[PATH_MAX];
};

Slot slots[SLOTS];

static_assert(std::atomic<int>::is_always_lock_free);

constexpr int CLEANED_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

void RemoveAndEnd(int signal) {
  const int saved = errno;
  for (Slot& slot : slots) {
    if (slot.state.load() == SLOT_READY) unlink(slot.path);
  }
  errno = saved;
  // The handler was reset on entry: the signal, blocked until the handler returns, then ends
  // the program as it would have without us.
  raise(signal);
}

}  // namespace

void Record(int fd, const std::string& path) {
  if (path.size() >= PATH_MAX) return;
  for (Slot& slot : slots) {
    int expected = SLOT_FREE;
    if (!slot.state.compare_exchange_strong(expected, SLOT_WRITING)) continue;
    slot.fd = fd;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.state.store(SLOT_READY);
    return;
  }
}

void Forget(const std::string& path) {
  for (Slot& slot : slots) {
    if (slot.state.load() == SLOT_READY && path == slot.path) slot.state.store(SLOT_FREE);
  }
}

void ForgetDescriptor(int fd) {
  if (fd < 0) return;
  for (Slot& slot : slots) {
    if (slot.state.load() == SLOT_READY && slot.fd == fd) slot.state.store(SLOT_FREE);
  }
}

void InstallSignalCleanup() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  for (int signal : CLEANED_SIGNALS) {
    struct sigaction now = {};
    if (sigaction(signal, nullptr, &now) != 0) continue;
    // An ignored signal (nohup) stays ignored; a handler of someone else's stays.
    if (now.sa_handler != SIG_DFL) continue;
    struct sigaction ours = {};
    ours.sa_handler = RemoveAndEnd;
    ours.sa_flags = SA_RESETHAND;
    sigemptyset(&ours.sa_mask);
    for (int other : CLEANED_SIGNALS) sigaddset(&ours.sa_mask, other);
    sigaction(signal, &ours, nullptr);
  }
}

void LeaveCleanupSignalsToTheProgram() {
  sigset_t cleaned;
  sigemptyset(&cleaned);
  for (int signal : CLEANED_SIGNALS) sigaddset(&cleaned, signal);
  pthread_sigmask(SIG_BLOCK, &cleaned, nullptr);
}

bool RemoveUnheld(const std::string& path) {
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

void RemoveUnheldIn(const std::string& dir,
                    const std::function<bool(const std::string& name)>& matches) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return;
  const std::string prefix = dir.empty() ? "" : dir == "/" ? "/" : dir + "/";
  while (dirent* entry = readdir(d)) {
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    std::string name = entry->d_name;
    if (matches(name)) RemoveUnheld(prefix + name);
  }
  closedir(d);
}

}  // namespace ownfiles
