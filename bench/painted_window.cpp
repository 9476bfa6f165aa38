// Start to a painted window, measured the same way for every program: an X client on the
// bench's own X server watches, through the DAMAGE extension, every new top-level window,
// starts the program, and takes the last change to any of them after which nothing changes
// for a quiet while. The time counted ends at that last change. The program is then ended.
// The real program, the bare SDL2 program, and xedit and mousepad when they are installed.
// Peak memory is measured by the start-up benchmarks.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/ini_sample.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto QUIET = std::chrono::milliseconds(100);
constexpr auto GIVE_UP = std::chrono::seconds(10);

// Windows go between our requests; the errors that brings are no news.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// One connection for all the rounds of a benchmark: an X server with no client left
// resets, and a connection asked for meanwhile fails.
struct Watcher {
  Display* display = nullptr;
  int damageEvent = 0;
  std::set<Window> watched;
  std::vector<Damage> damages;

  bool Open() {
    // A server that has just lost its last client resets and refuses connections meanwhile.
    for (int i = 0; i < 100 && !display; ++i) {
      display = XOpenDisplay(nullptr);
      if (!display) usleep(10 * 1000);
    }
    if (!display) return false;
    int error = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &error)) return false;
    XSetErrorHandler(IgnoreXError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    return true;
  }

  ~Watcher() {
    Forget();
    if (display) XCloseDisplay(display);
  }

  void Watch(Window w) {
    if (!watched.insert(w).second) return;
    damages.push_back(XDamageCreate(display, w, XDamageReportRawRectangles));
  }

  // The windows of the last round and whatever they still reported.
  void Forget() {
    if (!display) return;
    for (Damage d : damages) XDamageDestroy(display, d);
    damages.clear();
    watched.clear();
    XSync(display, True);
  }
};

// Ends the child and collects it: asked first, then killed.
void EndChild(pid_t pid) {
  kill(pid, SIGTERM);
  const auto asked = Clock::now();
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (Clock::now() - asked > std::chrono::seconds(1)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return;
    }
    usleep(1000);
  }
}

// Seconds from the start of the program to the last change of its windows; negative when
// no window of it changed.
double PaintedWindowSeconds(Watcher& watcher, const std::vector<std::string>& argv,
                            const Environment& env) {
  watcher.Forget();
  const auto start = Clock::now();
  const pid_t pid = SpawnChild(argv, env);
  if (pid < 0) return -1;
  Clock::time_point last{};
  bool changed = false;
  for (;;) {
    while (XPending(watcher.display)) {
      XEvent event;
      XNextEvent(watcher.display, &event);
      if (event.type == CreateNotify) {
        watcher.Watch(event.xcreatewindow.window);
      } else if (event.type == MapNotify) {
        watcher.Watch(event.xmap.window);
      } else if (event.type == watcher.damageEvent + XDamageNotify) {
        last = Clock::now();
        changed = true;
      }
    }
    const auto now = Clock::now();
    if (changed && now - last >= QUIET) break;
    if (now - start >= GIVE_UP) break;
    const auto until = changed ? last + QUIET : start + GIVE_UP;
    const int waitMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1);
    pollfd fd{ConnectionNumber(watcher.display), POLLIN, 0};
    poll(&fd, 1, waitMs);
  }
  EndChild(pid);
  if (!changed) return -1;
  return std::chrono::duration<double>(last - start).count();
}

bool OpenWatcher(benchmark::State& state, Watcher& watcher) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no DISPLAY (run it under xvfb-run)");
    return false;
  }
  if (watcher.Open()) return true;
  state.SkipWithError("cannot watch the X server's windows (no connection or no DAMAGE)");
  return false;
}

void RunPainted(benchmark::State& state, const std::vector<std::string>& argv,
                const Environment& env) {
  Watcher watcher;
  if (!OpenWatcher(state, watcher)) return;
  PaintedWindowSeconds(watcher, argv, env);  // the font cache and the disk's caches are warm
  for (auto _ : state) {
    const double seconds = PaintedWindowSeconds(watcher, argv, env);
    if (seconds < 0) {
      state.SkipWithError(("no window of " + argv[0] + " was painted").c_str());
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_PaintedWindowSdl(benchmark::State& state) {
  RunPainted(state, {WRENFOLD_BINARY, Sample().path}, {{"WRENFOLD_BACKEND", "sdl"}});
}

void BM_PaintedWindowBareSdl(benchmark::State& state) {
  RunPainted(state, {BARE_SDL_BINARY}, {});
}

// The program's place along PATH, as command -v finds it; empty when it is not installed.
std::string Installed(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    std::string file = dir + "/" + name;
    if (access(file.c_str(), X_OK) == 0) return file;
  }
  return {};
}

}  // namespace

BENCHMARK(BM_PaintedWindowSdl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PaintedWindowBareSdl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

namespace {

// Start-up with a screen reader's accessibility bus on the display: the program loads its
// accessibility module and registers with the bus before its window is painted. The bus
// (at-spi-bus-launcher on a session bus of its own) runs as the programs do and names
// itself on the X root window; it is ended, and its name taken off, afterwards, so that the
// other starts still find no bus.
void BM_PaintedWindowSdlAccessible(benchmark::State& state) {
  Watcher watcher;
  if (!OpenWatcher(state, watcher)) return;
  const char* launcher = "/usr/libexec/at-spi-bus-launcher";
  if (access(launcher, X_OK) != 0) {
    state.SkipWithError("at-spi2-core is not installed");
    return;
  }
  // Its socket goes into the cache directory of the user it runs as. In a session of its own,
  // so that the buses it starts end with it.
  const pid_t bus = SpawnChild({"/usr/bin/setsid", "/usr/bin/dbus-run-session", "--", launcher,
                                "--launch-immediately", "--a11y=1"},
                               {{"XDG_RUNTIME_DIR", ""}});
  if (bus < 0) {
    state.SkipWithError("the accessibility bus did not start");
    return;
  }
  const Atom name = XInternAtom(watcher.display, "AT_SPI_BUS", False);
  auto named = [&] {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(watcher.display, DefaultRootWindow(watcher.display), name, 0, 0, False,
                       AnyPropertyType, &type, &format, &items, &after, &data);
    if (data) XFree(data);
    return type != None;
  };
  for (int i = 0; i < 500 && !named(); ++i) usleep(10 * 1000);
  if (named()) {
    RunPainted(state, {WRENFOLD_BINARY, Sample().path},
               {{"WRENFOLD_BACKEND", "sdl"}, {"WRENFOLD_ACCESSIBILITY", "1"}});
  } else {
    state.SkipWithError("the accessibility bus did not name itself on the display");
  }
  kill(-bus, SIGTERM);
  EndChild(bus);
  XDeleteProperty(watcher.display, DefaultRootWindow(watcher.display), name);
  XSync(watcher.display, False);
}

BENCHMARK(BM_PaintedWindowSdlAccessible)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// Other editors opening the same sample, when this machine has them.
[[maybe_unused]] const bool PEERS_REGISTERED = [] {
  for (const char* peer : {"xedit", "mousepad"}) {
    std::string program = Installed(peer);
    if (program.empty()) continue;
    benchmark::RegisterBenchmark(
        (std::string("BM_PaintedWindowPeer_") + peer).c_str(),
        [program](benchmark::State& state) { RunPainted(state, {program, Sample().path}, {}); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(5);
  }
  return true;
}();

}  // namespace
