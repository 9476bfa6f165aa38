// The desktop back-end: one SDL window per top-level window, drawn from the layer's
// framebuffer through the window surface (no GPU needed, so it runs under Xvfb too).
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/backend.h"
#include "backend/sdl/keys.h"
#include "backend/sdl/scale.h"
#include "backend/sdl/x11.h"
#include "user/input.h"
#include "win/user.h"

namespace backend {
namespace {

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

// What the desktop shows where the framebuffer does not reach (while a resize catches up).
constexpr uint32_t kUncoveredPixel = 0xC0C0C0;

struct TopWindow {
  std::unique_ptr<SDL_Window, WindowDeleter> window;
  Uint32 id = 0;
  bool popup = false;  // no desktop frame, not managed by the desktop (menus, drop-downs)
  bool shown = false;
  bool hasSurface = false;  // the layer has presented into it at least once
  gdi::Framebuffer* fb = nullptr;  // what the layer draws the window on
  // The window surface whose pixels fb draws on in place, or null when fb keeps its own. SDL
  // replaces the surface when the window's size changes and frees the old one only when it
  // is asked for the new one: fb takes its pixels back before that.
  SDL_Surface* lent = nullptr;
  // The desktop frames it around its own pixels' position, until the program first moves
  // or resizes it after it was shown.
  bool placing = false;
  bool framed = false;  // shown at least once
  // The desktop's exposure of the window's mapping is still to come and the whole picture
  // has been pushed since the window was shown: that exposure asks for nothing new. (Showing
  // waits until the window is mapped, and the server carries out requests in order.)
  bool mapExposurePending = false;
  bool pushedSinceShown = false;
  // The geometry the layer and we both know, so that echoes of our own changes are
  // not reported back as desktop moves.
  int x = 0, y = 0, width = 0, height = 0;
};

// A popup without a caption is drawn entirely by the layer and placed by it.
bool IsFramelessPopup(HWND top) {
  const auto style = static_cast<DWORD>(GetWindowLong(top, GWL_STYLE));
  return (style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION;
}

// WRENFOLD_EXIT_AFTER_FIRST_PAINT=1 ends the process once the first frame is on screen, so
// that start-up can be timed from outside.
bool ExitAfterFirstPaintWanted() {
  const char* v = std::getenv("WRENFOLD_EXIT_AFTER_FIRST_PAINT");
  return v && std::string_view(v) == "1";
}

// WRENFOLD_CLOSE_AFTER_FIRST_PAINT=file closes the first framed window on screen as the
// desktop's close box would, and writes into file the moment (CLOCK_MONOTONIC, in
// nanoseconds) the last framed window went, so that the way from there to the end of the
// process can be timed from outside.
std::string CloseAfterFirstPaintFile() {
  const char* v = std::getenv("WRENFOLD_CLOSE_AFTER_FIRST_PAINT");
  return v ? v : "";
}

void WriteMoment(const std::string& path) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (FILE* f = std::fopen(path.c_str(), "w")) {
    std::fprintf(f, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fclose(f);
  }
}

// A framed window without minimise and maximise boxes is a dialog to the desktop.
bool IsDialog(HWND top) {
  const auto style = static_cast<DWORD>(GetWindowLong(top, GWL_STYLE));
  return (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0;
}

class SdlBackend final : public Backend {
 public:
  ~SdlBackend() override { Stop(); }

  bool Start() override {
    // Only desktop drivers: when the display cannot be reached SDL would otherwise fall
    // back to an off-screen driver and run the program where nobody sees it.
    if (!std::getenv("SDL_VIDEODRIVER")) {
      std::string drivers;
      if (const char* x = std::getenv("DISPLAY"); x && *x) drivers = "x11";
      if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w)
        drivers += drivers.empty() ? "wayland" : ",wayland";
      if (drivers.empty()) return false;
      SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "Wrenfold");
    if (std::getenv("DISPLAY")) sdl::x11::InstallErrorHandler();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
      startError_ = SDL_GetError();
      return false;
    }
    started_ = true;
    // X11 has a fast native window surface; a GL texture path would only add a GPU
    // driver (and its start-up cost) for copying pixels.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) == "x11")
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
    SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
    SDL_EventState(SDL_DROPBEGIN, SDL_DISABLE);
    SDL_EventState(SDL_DROPCOMPLETE, SDL_DISABLE);
    SDL_StartTextInput();
    exitAfterFirstPaint_ = ExitAfterFirstPaintWanted();
    closeAfterFirstPaint_ = CloseAfterFirstPaintFile();
    scale_ = sdl::ChooseDesktopScale();
    return true;
  }

  std::string StartError() const override { return startError_; }

  void Stop() override {
    if (!started_) return;
    started_ = false;
    for (auto& [top, w] : windows_) TakeBack(w);
    windows_.clear();
    byId_.clear();
    SDL_StopTextInput();
    SDL_Quit();
  }

  void WindowCreated(HWND top, const RECT& rect, const std::string& titleUtf8,
                     bool resizable) override {
    if (!started_) return;
    WindowDestroyed(top);
    TopWindow w;
    w.popup = IsFramelessPopup(top);
    w.x = rect.left;
    w.y = rect.top;
    w.width = std::max(1, rect.right - rect.left);
    w.height = std::max(1, rect.bottom - rect.top);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (w.popup)
      flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    else if (resizable)
      flags |= SDL_WINDOW_RESIZABLE;
    w.window.reset(SDL_CreateWindow(titleUtf8.c_str(), Desktop(w.x), Desktop(w.y),
                                    Desktop(w.width), Desktop(w.height), flags));
    if (!w.window) {
      SDL_Log("cannot create a window: %s", SDL_GetError());
      return;
    }
    w.id = SDL_GetWindowID(w.window.get());
    if (!w.popup) {
      // Stored and restored positions are those of the window's own pixels, with or without
      // a window manager's frame around them.
      sdl::x11::PlaceAtOwnPixels(w.window.get(), true);
      w.placing = true;
      // A dialog stays above its owner and out of the task bar.
      if (IsDialog(top)) sdl::x11::MarkAsDialog(w.window.get());
      if (SDL_Window* owner = Find(GetWindow(top, GW_OWNER)))
        SDL_SetWindowModalFor(w.window.get(), owner);
    }
    if (dropsOn_) sdl::x11::MarkAsDropTarget(w.window.get(), dropTargets_.count(top) != 0);
    byId_[w.id] = top;
    windows_[top] = std::move(w);
  }

  // A framed window opens where a display shows it whole, at its enlarged size: one that would
  // reach past every display is moved onto the display that holds its top-left corner (else
  // the first), as little as it takes.
  RECT PlaceWindow(HWND top, const RECT& rect) override {
    if (!started_ || IsFramelessPopup(top)) return rect;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const POINT corner{rect.left, rect.top};
    std::optional<RECT> first, holding;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect b;
      if (SDL_GetDisplayBounds(i, &b) != 0) continue;
      const RECT display{Layer(b.x), Layer(b.y), Layer(b.x + b.w), Layer(b.y + b.h)};
      if (rect.left >= display.left && rect.top >= display.top && rect.right <= display.right &&
          rect.bottom <= display.bottom)
        return rect;
      if (!first) first = display;
      if (!holding && PtInRect(&display, corner)) holding = display;
    }
    if (!first) return rect;
    const RECT area = holding ? *holding : *first;
    const int x = std::clamp<int>(rect.left, area.left, std::max(area.left, area.right - width));
    const int y = std::clamp<int>(rect.top, area.top, std::max(area.top, area.bottom - height));
    return RECT{x, y, x + width, y + height};
  }

  void WindowDestroyed(HWND top) override {
    auto it = windows_.find(top);
    if (it == windows_.end()) return;
    const bool hadKeyboard = SDL_GetKeyboardFocus() == it->second.window.get();
    const bool popup = it->second.popup;
    TakeBack(it->second);
    byId_.erase(it->second.id);
    windows_.erase(it);
    dropTargets_.erase(top);
    if (focused_ == top) focused_ = 0;
    if (reported_ == top) reported_ = 0;
    if (popup && hadKeyboard) ReturnKeyboard();
    if (closeAsked_ && !momentWritten_ && !popup && !FramedWindowLeft()) {
      momentWritten_ = true;
      WriteMoment(closeAfterFirstPaint_);
    }
  }

  void WindowShown(HWND top, int showCommand) override {
    TopWindow* w = Get(top);
    if (!w) return;
    SDL_Window* win = w->window.get();
    const Uint32 flags = SDL_GetWindowFlags(win);
    if (showCommand == SW_HIDE) {
      const bool hadKeyboard = SDL_GetKeyboardFocus() == win;
      if (w->shown) SDL_HideWindow(win);
      w->shown = false;
      if (w->popup && hadKeyboard) ReturnKeyboard();
      return;
    }
    if (!w->shown) {
      SDL_ShowWindow(win);
      w->shown = true;
      w->framed = true;
      w->mapExposurePending = true;
      w->pushedSinceShown = false;
      // The surface still holds the last frame the layer presented.
      if (w->hasSurface) Push(*w);
    }
    switch (showCommand) {
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
        if (!(flags & SDL_WINDOW_MINIMIZED)) SDL_MinimizeWindow(win);
        break;
      case SW_SHOWMAXIMIZED:
        if (!(flags & SDL_WINDOW_MAXIMIZED)) SDL_MaximizeWindow(win);
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
        if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) SDL_RestoreWindow(win);
        break;
      default:  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE keep the state
        break;
    }
  }

  void WindowMoved(HWND top, const RECT& rect) override {
    TopWindow* w = Get(top);
    if (!w) return;
    const int width = std::max(1, rect.right - rect.left);
    const int height = std::max(1, rect.bottom - rect.top);
    // A maximised window's geometry belongs to the window manager; the layer hears of
    // it through Resized and Moved.
    if (SDL_GetWindowFlags(w->window.get()) & SDL_WINDOW_MAXIMIZED) return;
    const bool sized = width != w->width || height != w->height;
    if (sized) TakeBack(*w);
    bool moved = rect.left != w->x || rect.top != w->y;
    if (w->placing && w->framed && (sized || moved)) {
      // SDL moves and resizes a window by its frame's corner. A window manager reads the
      // position it keeps anew under the changed gravity, so the position is asked again.
      w->placing = false;
      sdl::x11::PlaceAtOwnPixels(w->window.get(), false);
      moved = true;
    }
    if (sized) {
      w->width = width;
      w->height = height;
      SDL_SetWindowSize(w->window.get(), Desktop(width), Desktop(height));
    }
    if (moved) {
      w->x = rect.left;
      w->y = rect.top;
      SDL_SetWindowPosition(w->window.get(), Desktop(rect.left), Desktop(rect.top));
    }
  }

  void WindowTitle(HWND top, const std::string& titleUtf8) override {
    if (SDL_Window* win = Find(top)) SDL_SetWindowTitle(win, titleUtf8.c_str());
  }

  void WindowTrackSizes(HWND top, POINT minSize, POINT maxSize) override {
    SDL_Window* win = Find(top);
    if (!win) return;
    // No limit is spelt as a size the screen cannot hold.
    constexpr int kUnlimited = 16384;
    const int maxW = maxSize.x > 0 ? Desktop(maxSize.x) : kUnlimited;
    const int maxH = maxSize.y > 0 ? Desktop(maxSize.y) : kUnlimited;
    const int minW = std::clamp(Desktop(minSize.x), 1, maxW);
    const int minH = std::clamp(Desktop(minSize.y), 1, maxH);
    SDL_SetWindowMinimumSize(win, minW, minH);
    SDL_SetWindowMaximumSize(win, maxW, maxH);
  }

  void WindowActivate(HWND top) override {
    TopWindow* w = Get(top);
    if (!w || !w->shown) return;
    SDL_RaiseWindow(w->window.get());
    // Without a window manager (bare X servers) raising alone does not move the
    // keyboard; popups never take it, their owner keeps it.
    if (!w->popup) SDL_SetWindowInputFocus(w->window.get());
  }

  void WindowFramebuffer(HWND top, gdi::Framebuffer* fb) override {
    TopWindow* w = Get(top);
    if (!w) return;
    TakeBack(*w);
    w->fb = fb;
    // Drawn on the surface from the first pixel: no frame of the layer's own is ever made.
    SDL_Surface* surface = SDL_GetWindowSurface(w->window.get());
    if (fb && surface && CanLend(*surface, w->width, w->height)) {
      fb->Lend(static_cast<uint32_t*>(surface->pixels), surface->w, surface->h);
      w->lent = surface;
    }
  }

  void Present(HWND top, const gdi::Framebuffer& fb) override {
    TopWindow* w = Get(top);
    if (!w || fb.width <= 0 || fb.height <= 0) return;
    if (fb.pixels.size() < static_cast<size_t>(fb.width) * fb.height) return;
    SDL_Window* win = w->window.get();
    if (w->lent && w->fb == &fb && fb.pixels.data() == w->lent->pixels && SurfaceCurrent(*w)) {
      // The layer drew on the surface itself.
      w->hasSurface = true;
      if (!w->shown || Push(*w)) return;
    }
    TakeBack(*w);
    SDL_Surface* target = SDL_GetWindowSurface(win);
    if (!target) return;
    w->hasSurface = true;
    if (w->fb == &fb && CanLend(*target, fb.width, fb.height)) {
      // From now on the layer draws straight on the surface.
      w->fb->Lend(static_cast<uint32_t*>(target->pixels), target->w, target->h);
      w->lent = target;
      if (w->shown) Push(*w);
      return;
    }
    // The surface has the window's size in pixels; during a resize the framebuffer may
    // not match yet: copy what overlaps and fill the rest.
    const uint32_t* pixels = fb.pixels.data();
    if (scale_ > 1) {
      sdl::Enlarge(fb.pixels.data(), fb.width, fb.height, scale_, enlarged_);
      pixels = enlarged_.data();
    }
    const int width = Desktop(fb.width), height = Desktop(fb.height);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), width, height, 32,
        width * static_cast<int>(sizeof(uint32_t)), SDL_PIXELFORMAT_XRGB8888);
    if (!source) return;
    SDL_Rect area{0, 0, std::min(width, target->w), std::min(height, target->h)};
    SDL_BlitSurface(source, &area, target, &area);
    SDL_FreeSurface(source);
    const Uint32 fill = SDL_MapRGB(target->format, (kUncoveredPixel >> 16) & 0xFF,
                                   (kUncoveredPixel >> 8) & 0xFF, kUncoveredPixel & 0xFF);
    if (target->w > area.w) {
      SDL_Rect right{area.w, 0, target->w - area.w, target->h};
      SDL_FillRect(target, &right, fill);
    }
    if (target->h > area.h) {
      SDL_Rect bottom{0, area.h, area.w, target->h - area.h};
      SDL_FillRect(target, &bottom, fill);
    }
    if (w->shown) Push(*w);
  }

  // The whole surface to the screen; false when SDL could not.
  static bool Push(TopWindow& w) {
    if (SDL_UpdateWindowSurface(w.window.get()) != 0) return false;
    w.pushedSinceShown = true;
    return true;
  }

  void WaitForEvents(int timeoutMs) override {
    if (!started_) return;
    if (exitAfterFirstPaint_ && timeoutMs != 0 && FramedWindowOnScreen()) {
      std::fflush(nullptr);
      std::_Exit(0);
    }
    if (!closeAfterFirstPaint_.empty() && !closeAsked_ && timeoutMs != 0) {
      if (const HWND top = FramedWindowOnScreen()) {
        closeAsked_ = true;
        input::CloseRequested(top);
        return;
      }
    }
    SDL_Event event;
    const int got = timeoutMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMs);
    if (!got) return;
    Handle(event);
    // Input handlers may destroy windows or even wait again (nested loops), so nothing
    // is held across them.
    while (started_ && SDL_PollEvent(&event)) Handle(event);
  }

  void Wake() override {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
  }

  bool CanHostAccessibility() const override { return started_; }

  bool DesktopHasAccessibilityBus() override {
    if (!started_ || windows_.empty()) return false;
    return sdl::x11::RootHasProperty(windows_.begin()->second.window.get(), "AT_SPI_BUS");
  }

  SIZE ScreenSize() override {
    SDL_DisplayMode mode;
    if (started_ && SDL_GetDesktopDisplayMode(0, &mode) == 0)
      return {Layer(mode.w), Layer(mode.h)};
    SDL_Rect bounds;
    if (started_ && SDL_GetDisplayUsableBounds(0, &bounds) == 0)
      return {Layer(bounds.w), Layer(bounds.h)};
    return {640, 480};
  }

  uint64_t NowMilliseconds() override { return SDL_GetTicks64(); }

  void SetClipboardText(const std::string& utf8) override {
    if (started_) SDL_SetClipboardText(utf8.c_str());
  }

  std::string ClipboardText() override {
    if (!started_) return {};
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string result(text);
    SDL_free(text);
    return result;
  }

  void SetPrimarySelection(const std::string& utf8) override {
#if SDL_VERSION_ATLEAST(2, 26, 0)
    if (started_) SDL_SetPrimarySelectionText(utf8.c_str());
#else
    (void)utf8;
#endif
  }

  std::string PrimarySelection() override {
#if SDL_VERSION_ATLEAST(2, 26, 0)
    if (!started_) return {};
    char* text = SDL_GetPrimarySelectionText();
    if (!text) return {};
    std::string result(text);
    SDL_free(text);
    return result;
#else
    return {};
#endif
  }

  void AcceptDrops(HWND top, bool accept) override {
    if (!started_) return;
    if (accept)
      dropTargets_.insert(top);
    else
      dropTargets_.erase(top);
    if (accept && !dropsOn_) {
      // Off until a window wants them: SDL then marks every window as a drop target.
      dropsOn_ = true;
      SDL_EventState(SDL_DROPBEGIN, SDL_ENABLE);
      SDL_EventState(SDL_DROPCOMPLETE, SDL_ENABLE);
      SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
      for (auto& [window, w] : windows_) {
        sdl::x11::MarkAsDropTarget(w.window.get(), dropTargets_.count(window) != 0);
      }
      return;
    }
    if (SDL_Window* w = Find(top)) sdl::x11::MarkAsDropTarget(w, accept && dropsOn_);
  }

 private:
  // The layer's framebuffer of this size can draw on a surface laid out as it is: 0x00RRGGBB
  // pixels of that size, rows one after another, not enlarged, and reachable without locking.
  bool CanLend(const SDL_Surface& s, int width, int height) const {
    return scale_ == 1 && s.pixels && s.format && s.format->format == SDL_PIXELFORMAT_XRGB8888 &&
           !SDL_MUSTLOCK(&s) && s.w == width && s.h == height &&
           s.pitch == s.w * static_cast<int>(sizeof(uint32_t));
  }

  // The surface fb draws on is still the window's: the window kept its size.
  bool SurfaceCurrent(const TopWindow& w) const {
    int pw = 0, ph = 0;
    SDL_GetWindowSizeInPixels(w.window.get(), &pw, &ph);
    return pw == w.lent->w && ph == w.lent->h;
  }

  // The layer's framebuffer gets pixels of its own again, while the surface still exists.
  void TakeBack(TopWindow& w) {
    if (!w.lent) return;
    if (w.fb) w.fb->Keep();
    w.lent = nullptr;
  }

  TopWindow* Get(HWND top) {
    auto it = windows_.find(top);
    return it == windows_.end() ? nullptr : &it->second;
  }
  SDL_Window* Find(HWND top) {
    TopWindow* w = Get(top);
    return w ? w->window.get() : nullptr;
  }
  HWND FromId(Uint32 id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? 0 : it->second;
  }
  // Keyboard events name the window SDL thinks has the keyboard. Popups never own it
  // for the layer (their owner does), and before any window got it from the desktop the
  // events name none: the last focused framed window gets them.
  HWND KeyboardWindow(Uint32 id) {
    const HWND top = FromId(id);
    const TopWindow* w = Get(top);
    if (w && !w->popup) return top;
    if (Get(focused_)) return focused_;
    // Keys typed at once after the desktop focused a window may come before SDL names it:
    // they go where the X server sent them.
    for (auto& [candidate, window] : windows_)
      if (!window.popup && window.shown && sdl::x11::HasDesktopFocus(window.window.get()))
        return candidate;
    return 0;
  }

  // Without a window manager SDL gives a popup the keyboard when it is shown, and
  // nothing gives it back when the popup goes.
  void ReturnKeyboard() {
    TopWindow* w = Get(focused_);
    if (w && w->shown) SDL_SetWindowInputFocus(w->window.get());
  }

  // True when the next queued event hands the keyboard to one of our popups.
  bool KeyboardGoesToPopup() {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) != 1)
      return false;
    if (next.window.event != SDL_WINDOWEVENT_FOCUS_GAINED) return false;
    const TopWindow* w = Get(FromId(next.window.windowID));
    return w && w->popup;
  }

  // When the keyboard moves between two of our windows (a popup takes it as it is shown,
  // without a window manager), SDL releases every held key and then presses the held
  // modifiers again. True for such a release whose press follows in the queue: the layer
  // sees neither, since an Alt released and pressed again would close the menu just opened.
  bool ReleasedForHandOver(const SDL_KeyboardEvent& up) {
    SDL_Event queued[64];
    const int n = SDL_PeepEvents(queued, 64, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    bool handedOver = false;
    for (int i = 0; i < n; ++i) {
      const SDL_Event& e = queued[i];
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED &&
          FromId(e.window.windowID)) {
        handedOver = true;
      }
      if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) &&
          e.key.keysym.scancode == up.keysym.scancode) {
        if (!handedOver || e.type != SDL_KEYDOWN) return false;
        pressedAgain_ = up.keysym.scancode;
        return true;
      }
    }
    return false;
  }

  // The program waits for input with a framed window shown and presented: its first paint
  // is complete. The window, or 0.
  HWND FramedWindowOnScreen() const {
    for (const auto& [top, w] : windows_)
      if (!w.popup && w.shown && w.hasSurface) return top;
    return 0;
  }

  bool FramedWindowLeft() const {
    for (const auto& [top, w] : windows_)
      if (!w.popup) return true;
    return false;
  }

  int Desktop(int layer) const { return sdl::ToDesktop(layer, scale_); }
  int Layer(int desktop) const { return sdl::FromDesktop(desktop, scale_); }

  // The layer's pixels from SDL's window coordinates: first the window's own pixels (they
  // differ where the desktop scales windows itself), then our enlargement taken off.
  void ToLayer(HWND top, int& x, int& y) {
    ToPixels(top, x, y);
    x = Layer(x);
    y = Layer(y);
  }

  void ToPixels(HWND top, int& x, int& y) {
    SDL_Window* win = Find(top);
    if (!win) return;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(win, &w, &h);
    SDL_GetWindowSizeInPixels(win, &pw, &ph);
    if (w > 0 && h > 0 && (pw != w || ph != h)) {
      x = x * pw / w;
      y = y * ph / h;
    }
  }

  // Notches (fractions of one from fine-grained wheels and touchpads) become WHEEL_DELTA
  // units; what is left below one unit waits for the next turn. A flipped ("natural")
  // direction is the user's choice and stays as the desktop reports it.
  void Wheel(HWND top, const SDL_MouseWheelEvent& w) {
#if SDL_VERSION_ATLEAST(2, 0, 18)
    double turned = w.preciseY;
#else
    double turned = w.y;
#endif
    wheelRest_ += turned * WHEEL_DELTA;
    int delta = static_cast<int>(wheelRest_);
    wheelRest_ -= delta;
    if (delta == 0) return;
    int x = 0, y = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    x = w.mouseX;
    y = w.mouseY;
#else
    SDL_GetMouseState(&x, &y);
#endif
    ToLayer(top, x, y);
    input::MouseWheel(top, x, y, delta);
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.type == SDL_KEYUP && ReleasedForHandOver(e.key)) break;
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == pressedAgain_) {
          pressedAgain_ = SDL_SCANCODE_UNKNOWN;
          break;
        }
        const WORD vk = sdl::VirtualKeyFromSdl(e.key.keysym);
        const HWND top = KeyboardWindow(e.key.windowID);
        // A release always counts, also one for a window already gone (the Alt of an Alt+F4
        // that closed it): dropped, the key would stay down for the program.
        if (vk && (top || e.type == SDL_KEYUP)) input::Key(top, vk, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT: {
        const HWND top = KeyboardWindow(e.text.windowID);
        if (top) input::Text(top, e.text.text);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const Uint8 b = e.button.button;
        if (b != SDL_BUTTON_LEFT && b != SDL_BUTTON_RIGHT && b != SDL_BUTTON_MIDDLE) break;
        const HWND top = FromId(e.button.windowID);
        if (!top) break;
        int x = e.button.x, y = e.button.y;
        ToLayer(top, x, y);
        input::MouseButton(top, x, y,
                           b == SDL_BUTTON_LEFT    ? input::Button::Left
                           : b == SDL_BUTTON_RIGHT ? input::Button::Right
                                                   : input::Button::Middle,
                           e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_DROPBEGIN:
        dropped_.clear();
        break;
      case SDL_DROPFILE:
        if (e.drop.file) {
          dropped_.emplace_back(e.drop.file);
          SDL_free(e.drop.file);
        }
        break;
      case SDL_DROPCOMPLETE: {
        const HWND top = FromId(e.drop.windowID);
        std::vector<std::string> files;
        files.swap(dropped_);
        if (top && dropTargets_.count(top)) input::FilesDropped(top, files);
        break;
      }
      case SDL_MOUSEMOTION: {
        const HWND top = FromId(e.motion.windowID);
        if (!top) break;
        int x = e.motion.x, y = e.motion.y;
        ToLayer(top, x, y);
        input::MouseMove(top, x, y);
        break;
      }
      case SDL_MOUSEWHEEL: {
        const HWND top = FromId(e.wheel.windowID);
        if (!top) break;
        Wheel(top, e.wheel);
        break;
      }
      case SDL_WINDOWEVENT:
        HandleWindowEvent(e.window);
        break;
      default:  // SDL_QUIT included: the program decides through CloseRequested
        break;
    }
  }

  void HandleWindowEvent(const SDL_WindowEvent& e) {
    const HWND top = FromId(e.windowID);
    TopWindow* w = Get(top);
    if (!w) return;
    switch (e.event) {
      case SDL_WINDOWEVENT_CLOSE:
        input::CloseRequested(top);
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        TakeBack(*w);
        int pw = e.data1, ph = e.data2;
        SDL_GetWindowSizeInPixels(w->window.get(), &pw, &ph);
        pw = Layer(pw);
        ph = Layer(ph);
        if (pw == w->width && ph == w->height) break;
        w->width = pw;
        w->height = ph;
        input::Resized(top, pw, ph);
        break;
      }
      case SDL_WINDOWEVENT_MOVED: {
        const int x = Layer(e.data1), y = Layer(e.data2);
        if (x == w->x && y == w->y) break;
        w->x = x;
        w->y = y;
        input::Moved(top, x, y);
        break;
      }
      case SDL_WINDOWEVENT_MINIMIZED:
        input::Minimized(top);
        break;
      case SDL_WINDOWEVENT_MAXIMIZED:
        input::Maximized(top);
        break;
      case SDL_WINDOWEVENT_RESTORED:
        input::Restored(top);
        break;
      // The layer hears of focus changes between framed windows only: a menu's popup
      // taking the keyboard does not deactivate its owner.
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (w->popup) break;
        focused_ = top;
        if (reported_ == top) break;
        reported_ = top;
        input::FocusGained(top);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        if (w->popup || reported_ != top || KeyboardGoesToPopup()) break;
        reported_ = 0;
        input::FocusLost(top);
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        if (w->mapExposurePending) {
          w->mapExposurePending = false;
          if (w->pushedSinceShown) break;
        }
        if (w->hasSurface) Push(*w);
        input::Exposed(top);
        break;
      default:
        break;
    }
  }

  bool started_ = false;
  std::string startError_;  // what SDL said when it could not start
  bool exitAfterFirstPaint_ = false;
  std::string closeAfterFirstPaint_;  // where the moment the last window went is written
  bool closeAsked_ = false;           // the first framed window was asked to close
  bool momentWritten_ = false;
  int scale_ = 1;                   // the layer's pixel is scale_ x scale_ desktop pixels
  std::vector<uint32_t> enlarged_;  // the last frame at the desktop's size
  std::unordered_map<HWND, TopWindow> windows_;
  std::set<HWND> dropTargets_;        // windows that accept dropped files
  bool dropsOn_ = false;              // SDL reports drops
  std::vector<std::string> dropped_;  // the files of the drop under way
  std::unordered_map<Uint32, HWND> byId_;
  HWND focused_ = 0;   // the framed window that last had the keyboard
  HWND reported_ = 0;  // the window the layer was last told has the focus
  SDL_Scancode pressedAgain_ = SDL_SCANCODE_UNKNOWN;
  double wheelRest_ = 0;  // WHEEL_DELTA units turned and not yet sent  // a press of a hand-over, to drop
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() {
  // Before the font thread starts: it reads the environment.
  sdl::x11::KeepComposeTableParsed();
  return std::make_unique<SdlBackend>();
}

}  // namespace backend
