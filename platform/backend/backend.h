// The interface between the window manager and a back-end (sdl or headless). Top-level
// windows are the back-end's windows; everything inside them is drawn by the layer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gdi/surface.h"
#include "win/types.h"

namespace backend {

class Backend {
 public:
  virtual ~Backend() = default;

  // Called once before WinMain; false when the back-end cannot run (no display).
  virtual bool Start() = 0;
  // Why Start failed, as the system said it; empty when it did not say.
  virtual std::string StartError() const { return {}; }
  virtual void Stop() = 0;

  // Top-level windows. Geometry is in screen pixels and covers what the layer draws
  // (menu bar and client area); the desktop's frame and caption are outside it.
  virtual void WindowCreated(HWND top, const RECT& rect, const std::string& titleUtf8,
                             bool resizable) = 0;
  virtual void WindowDestroyed(HWND top) = 0;
  // Where a new top-level window goes when rect is asked for: the desktop may keep it on
  // its screen.
  virtual RECT PlaceWindow(HWND /*top*/, const RECT& rect) { return rect; }
  virtual void WindowShown(HWND top, int showCommand) = 0;  // SW_ values
  virtual void WindowMoved(HWND top, const RECT& rect) = 0;
  virtual void WindowTitle(HWND top, const std::string& titleUtf8) = 0;
  virtual void WindowTrackSizes(HWND top, POINT minSize, POINT maxSize) = 0;
  virtual void WindowActivate(HWND top) = 0;

  // The framebuffer the layer draws a top-level window on, from just after WindowCreated until
  // the window is destroyed; it is empty until the layer sizes it. A back-end may lend it the
  // window's own pixels (Lend) so that nothing is copied and no second frame is kept; it takes
  // them back (Keep) before they go.
  virtual void WindowFramebuffer(HWND /*top*/, gdi::Framebuffer* /*fb*/) {}

  // The framebuffer of a top-level window has new pixels.
  virtual void Present(HWND top, const gdi::Framebuffer& fb) = 0;

  // Blocks until input arrives or timeoutMs passes (negative: no timeout), handing each
  // event to the window manager's input functions (user/input.h). Returns at once when
  // events are pending.
  virtual void WaitForEvents(int timeoutMs) = 0;

  // Makes WaitForEvents return; callable from any thread.
  virtual void Wake() {}
  // Whether assistive technologies can reach windows of this back-end (a desktop's), and
  // whether the desktop names an accessibility bus (AT_SPI_BUS on the X root window).
  virtual bool CanHostAccessibility() const { return false; }
  virtual bool DesktopHasAccessibilityBus() { return false; }

  virtual SIZE ScreenSize() = 0;
  virtual uint64_t NowMilliseconds() = 0;

  virtual void SetClipboardText(const std::string& utf8) = 0;
  virtual std::string ClipboardText() = 0;

  // The X primary selection: the text last selected, pasted with the middle button. Empty
  // where the desktop has none.
  virtual void SetPrimarySelection(const std::string& /*utf8*/) {}
  virtual std::string PrimarySelection() { return {}; }

  // A top-level window becomes a target for files dragged from the desktop, or no longer
  // one; the back-end hands drops to input::FilesDropped.
  virtual void AcceptDrops(HWND /*top*/, bool /*accept*/) {}
};

// The running back-end; set by PlatformMain or headless::Run.
Backend* Current();
void SetCurrent(std::unique_ptr<Backend> backend);

std::unique_ptr<Backend> CreateSdlBackend();
std::unique_ptr<Backend> CreateHeadlessBackend();

}  // namespace backend
