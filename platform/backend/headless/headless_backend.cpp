// The headless back-end: no display, framebuffers stay in memory, time is virtual and
// input comes from the driver's script (headless.h).
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

#include "backend/backend.h"
#include "backend/headless/headless_state.h"
#include "user/wm.h"
#include "win/user.h"

namespace headless_impl {

State& Shared() {
  // Never destroyed: a process may end (ExitWindows) while the script thread waits on it.
  static State* state = new State;
  return *state;
}

namespace {

SIZE ScreenFromSetting() {
  SIZE s{1024, 768};
  if (const char* v = std::getenv("WRENFOLD_SCREEN")) {
    int w = 0, h = 0;
    if (std::sscanf(v, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) s = SIZE{w, h};
  }
  return s;
}

// WRENFOLD_EXIT_AFTER_FIRST_PAINT=1 ends an undriven run once the first frame is presented,
// so that start-up can be timed from outside.
bool ExitAfterFirstPaintWanted() {
  const char* v = std::getenv("WRENFOLD_EXIT_AFTER_FIRST_PAINT");
  return v && std::string_view(v) == "1";
}

class HeadlessBackend : public backend::Backend {
 public:
  bool Start() override {
    screen_ = ScreenFromSetting();
    exitAfterFirstPaint_ = ExitAfterFirstPaintWanted();
    return true;
  }
  void Stop() override {}

  void WindowCreated(HWND top, const RECT& rect, const std::string& title, bool) override {
    windows_[top] = Desktop{rect, title, false};
  }
  void WindowDestroyed(HWND top) override { windows_.erase(top); }
  void WindowShown(HWND top, int showCommand) override {
    windows_[top].shown = showCommand != SW_HIDE;
  }
  void WindowMoved(HWND top, const RECT& rect) override { windows_[top].rect = rect; }
  void WindowTitle(HWND top, const std::string& title) override { windows_[top].title = title; }
  void WindowTrackSizes(HWND, POINT, POINT) override {}
  void WindowActivate(HWND) override {}
  void Present(HWND top, const gdi::Framebuffer&) override {
    auto it = windows_.find(top);
    if (it != windows_.end() && it->second.shown) presented_ = true;
  }

  void WaitForEvents(int timeoutMs) override {
    State& s = Shared();
    if (timeoutMs == 0) return;
    if (!s.driven) {
      if (exitAfterFirstPaint_ && presented_) {
        std::fflush(nullptr);
        std::_Exit(0);
      }
      // Nobody will ever type: let time run to the next timer, or end the program.
      if (timeoutMs > 0)
        s.now += static_cast<uint64_t>(timeoutMs);
      else
        PostQuitMessage(0);
      return;
    }
    if (std::this_thread::get_id() != s.guiThread) return;  // a script must not wait
    std::unique_lock lock(s.mutex);
    if (s.scriptDone) {
      lock.unlock();
      PostQuitMessage(0);  // again at every idle, so that nested loops end as well
      return;
    }
    s.scriptTurn = true;
    s.cv.notify_all();
    s.cv.wait(lock, [&] { return !s.scriptTurn; });
  }

  SIZE ScreenSize() override { return screen_; }
  uint64_t NowMilliseconds() override { return Shared().now; }
  void SetClipboardText(const std::string& utf8) override { Shared().clipboard = utf8; }
  std::string ClipboardText() override { return Shared().clipboard; }
  void SetPrimarySelection(const std::string& utf8) override { Shared().primarySelection = utf8; }
  std::string PrimarySelection() override { return Shared().primarySelection; }
  void AcceptDrops(HWND top, bool accept) override {
    if (accept)
      Shared().dropTargets.insert(top);
    else
      Shared().dropTargets.erase(top);
  }

 private:
  struct Desktop {
    RECT rect;
    std::string title;
    bool shown;
  };
  SIZE screen_{1024, 768};
  std::map<HWND, Desktop> windows_;
  bool exitAfterFirstPaint_ = false;
  bool presented_ = false;  // a shown window has had a frame
};

}  // namespace
}  // namespace headless_impl

namespace backend {
std::unique_ptr<Backend> CreateHeadlessBackend() {
  return std::make_unique<headless_impl::HeadlessBackend>();
}
}  // namespace backend
