// The module's start: ATK told who the application is, the bridge started on GLib's main
// context, and that context served from the program's own message loop. While the program
// waits for input a thread of ours polls the context's descriptors and wakes the wait when
// one of them has something; the context itself is only ever run on the program's thread.
#include <atk-bridge.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "access/module/events.h"
#include "access/module/module.h"

namespace a11y::module {
namespace {

AtkObject* GetRoot() {
  return Root();
}
const gchar* ToolkitName() {
  return "Wrenfold";
}
const gchar* ToolkitVersion() {
  return "8.0";
}

// The watcher: polls what the main context waits on, and wakes the program's wait.
class Watcher {
 public:
  Watcher() {
    if (pipe2(stop_, O_CLOEXEC | O_NONBLOCK) != 0) stop_[0] = stop_[1] = -1;
    thread_ = std::thread([this] {
      // The program's signals that end it (and clean up after it) go to its own thread.
      sigset_t ending;
      sigemptyset(&ending);
      for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, signal);
      pthread_sigmask(SIG_BLOCK, &ending, nullptr);
      Run();
    });
  }
  ~Watcher() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    Interrupt();
    cv_.notify_all();
    thread_.join();
    if (stop_[0] >= 0) close(stop_[0]);
    if (stop_[1] >= 0) close(stop_[1]);
  }

  // The descriptors to watch from now until Collect.
  void Watch(const GPollFD* fds, int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    fds_.assign(fds, fds + n);
    armed_ = true;
    cv_.notify_all();
  }
  // The wait is over: the watcher stops polling (it is idle when this returns).
  void Collect() {
    std::unique_lock<std::mutex> lock(mutex_);
    armed_ = false;
    if (polling_) Interrupt();
    cv_.wait(lock, [this] { return !polling_; });
    char drain[64];
    while (stop_[0] >= 0 && read(stop_[0], drain, sizeof drain) > 0) {
    }
  }

 private:
  void Interrupt() {
    if (stop_[1] >= 0) {
      const char c = 0;
      (void)!write(stop_[1], &c, 1);
    }
  }
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      cv_.wait(lock, [this] { return quit_ || armed_; });
      if (quit_) return;
      std::vector<pollfd> fds;
      for (const GPollFD& f : fds_) fds.push_back({f.fd, static_cast<short>(f.events), 0});
      fds.push_back({stop_[0], POLLIN, 0});
      const int timeout = -1;  // the program's wait ends on its own time; Collect ends this
      polling_ = true;
      armed_ = false;  // one wake per wait
      lock.unlock();
      const int ready = poll(fds.data(), fds.size(), timeout);
      const bool stopped = fds.back().revents != 0;
      if (ready != 0 && !stopped) host->wake();
      lock.lock();
      polling_ = false;
      cv_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<GPollFD> fds_;
  bool armed_ = false;
  bool polling_ = false;
  bool quit_ = false;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

GMainContext* g_context = nullptr;
Watcher* g_watcher = nullptr;
std::vector<GPollFD> g_fds;
gint g_priority = 0;
bool g_prepared = false;
bool g_dispatching = false;

void BeforeWait(int* timeoutMs) {
  if (g_prepared || g_dispatching) return;
  if (!g_main_context_acquire(g_context)) return;
  g_prepared = true;
  const bool ready = g_main_context_prepare(g_context, &g_priority);
  gint timeout = -1;
  if (g_fds.size() < 8) g_fds.resize(8);
  for (;;) {
    const gint n = g_main_context_query(g_context, g_priority, &timeout, g_fds.data(),
                                        static_cast<gint>(g_fds.size()));
    if (n <= static_cast<gint>(g_fds.size())) {
      g_fds.resize(static_cast<size_t>(n));
      break;
    }
    g_fds.resize(static_cast<size_t>(n));
  }
  if (ready) timeout = 0;
  if (timeout >= 0 && (*timeoutMs < 0 || timeout < *timeoutMs)) *timeoutMs = timeout;
  if (*timeoutMs != 0) g_watcher->Watch(g_fds.data(), static_cast<int>(g_fds.size()));
}

void AfterWait() {
  if (!g_prepared) return;
  g_watcher->Collect();
  std::vector<pollfd> fds;
  for (const GPollFD& f : g_fds) fds.push_back({f.fd, static_cast<short>(f.events), 0});
  if (!fds.empty()) poll(fds.data(), fds.size(), 0);
  for (size_t i = 0; i < g_fds.size(); ++i) g_fds[i].revents = static_cast<gushort>(fds[i].revents);
  g_prepared = false;
  const bool dispatch =
      g_main_context_check(g_context, g_priority, g_fds.data(), static_cast<gint>(g_fds.size()));
  if (dispatch) {
    // What the bridge answers never runs the program's message loop (actions are queued),
    // so nothing here waits again; the guard keeps it so.
    g_dispatching = true;
    g_main_context_dispatch(g_context);
    g_dispatching = false;
  }
  g_main_context_release(g_context);
}

void Stop() {
  ForgetAll();
  atk_bridge_adaptor_cleanup();
  delete g_watcher;
  g_watcher = nullptr;
}

const AccessModule kModule{kInterfaceVersion, Notify, BeforeWait, AfterWait, Stop};

}  // namespace
}  // namespace a11y::module

extern "C" __attribute__((visibility("default"))) const a11y::AccessModule* wrenfold_access_start(
    const a11y::AccessHost* host) {
  using namespace a11y::module;
  if (!host || host->version != a11y::kInterfaceVersion) return nullptr;
  a11y::module::host = host;
  AtkUtilClass* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = GetRoot;
  util->get_toolkit_name = ToolkitName;
  util->get_toolkit_version = ToolkitVersion;
  g_context = g_main_context_default();
  if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
    std::fprintf(stderr, "wrenfold: the accessibility bus was not reached\n");
    return nullptr;
  }
  atk_bridge_set_event_context(g_context);
  g_watcher = new Watcher();
  // The bridge registers with the bus in the background; once it has, the start's window
  // and focus are told again.
  g_timeout_add(
      700,
      [](gpointer) -> gboolean {
        Reannounce();
        return G_SOURCE_REMOVE;
      },
      nullptr);
  return &kModule;
}
