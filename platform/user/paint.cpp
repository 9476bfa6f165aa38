// Invalid regions, WM_PAINT, device contexts on the top-level framebuffers, and handing
// changed framebuffers to the back-end.
#include <algorithm>
#include <map>
#include <utility>

#include "backend/backend.h"
#include "user/hooks.h"
#include "user/paint_region.h"
#include "user/wm.h"
#include "win/gdi.h"
#include "win/user.h"

namespace wm {
namespace {

// The value is 0 for DCs on the scratch surface. The map also lets ForgetPaintState find DCs that
// a window never released.
std::map<HDC, HWND> g_dcs;  // DCs handed out by GetDC, GetWindowDC and BeginPaint

RECT ClientBounds(const Window& w) {
  return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

// Redrawing switched off in any ancestor holds back the whole subtree. An unknown handle yields
// true, so callers check the window separately.
bool RedrawOn(HWND hwnd) {
  for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
    if (!w->redraw) return false;
    if (!w->parent) break;
  }
  return true;
}

RECT InFramebuffer(const RECT& r, POINT origin) {
  return RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
}

// Framebuffer rectangle of a window (whole or client area).
RECT FramebufferRect(HWND hwnd, bool client) {
  Window* w = Find(hwnd);
  if (!w) return RECT{0, 0, 0, 0};
  POINT o = client ? ClientOriginInFramebuffer(hwnd) : WindowOriginInFramebuffer(hwnd);
  RECT r = client ? ClientBounds(*w)
                  : RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return InFramebuffer(r, o);
}

}  // namespace

// What of a window may be drawn on: its area within every ancestor's client area, minus
// the children when it clips them, minus the siblings above it that clip.
std::vector<RECT> VisibleRegion(HWND hwnd, bool client) {
  Window* w = Find(hwnd);
  if (!w || !IsShowing(hwnd) || !RedrawOn(hwnd)) return {};
  std::vector<RECT> region{FramebufferRect(hwnd, client)};
  if (w->style & WS_CLIPCHILDREN) {
    for (HWND c : w->children) {
      Window* cw = Find(c);
      if (cw && (cw->style & WS_VISIBLE)) region::Subtract(region, FramebufferRect(c, false));
    }
  }
  // Climbs to the top level. Each step cuts the region to the parent's client area, then takes
  // away what covers x within that parent, so a sibling of an ancestor hides this window too.
  for (Window* x = w; x && x->parent; x = Find(x->parent)) {
    Window* p = Find(x->parent);
    if (!p) break;
    region::Intersect(region, FramebufferRect(x->parent, true));
    if (x->style & WS_CLIPSIBLINGS) {
      for (HWND s : p->children) {
        // The children are listed from front to back, so those before x lie above it and the rest
        // cannot cover it.
        if (s == x->handle) break;
        Window* sw = Find(s);
        if (sw && (sw->style & WS_VISIBLE)) region::Subtract(region, FramebufferRect(s, false));
      }
    }
  }
  return region;
}

namespace {

// Child windows draw into the framebuffer of their top-level window.
gdi::Framebuffer* FramebufferOf(HWND hwnd) {
  Window* top = Find(TopLevelOf(hwnd));
  return top ? top->fb.get() : nullptr;
}

HDC MakeDC(HWND hwnd, bool client, const std::vector<RECT>& clip) {
  gdi::Framebuffer* fb = FramebufferOf(hwnd);
  if (!fb) return 0;
  POINT origin = client ? ClientOriginInFramebuffer(hwnd) : WindowOriginInFramebuffer(hwnd);
  HDC dc = gdi::CreateSurfaceDC(fb, origin, clip, hwnd);
  if (dc) g_dcs[dc] = hwnd;
  if (Window* w = Find(hwnd); dc && w) gdi::SetSurfaceCodePage(dc, w->codePage);
  // Drawing through the DC is not tracked, so the window counts as changed from the moment it is
  // handed out. ReleaseDC marks it again, because a present in between clears the flag.
  MarkDirty(hwnd);
  return dc;
}

// An update region (client coordinates) cut to what shows of the client area, in
// framebuffer pixels: the clip of the DC that paints or erases it.
std::vector<RECT> VisibleUpdate(HWND hwnd, std::vector<RECT> update) {
  std::vector<RECT> clip = VisibleRegion(hwnd, true);
  POINT o = ClientOriginInFramebuffer(hwnd);
  region::Offset(update, o.x, o.y);
  std::vector<RECT> cut;
  // Both lists are in framebuffer pixels by now. Each pair is intersected and the empty results
  // are dropped.
  for (const RECT& u : update)
    for (const RECT& c : clip) {
      RECT i = region::Intersection(u, c);
      if (!region::Empty(i)) cut.push_back(i);
    }
  return cut;
}

// Invalidates the part of area (the parent's client coordinates) that a child covers, frame
// included.
void InvalidateChildPart(HWND child, Window& cw, const RECT& area, bool erase, bool children) {
  RECT i = region::Intersection(area, cw.rect);
  if (region::Empty(i)) return;
  // Any overlap repaints the whole frame, even if area touches just the client part.
  cw.ncPending = true;
  // From the parent's client coordinates to the child's: with the child at 20 and its client area
  // 2 further in, x = 30 becomes 30 - 20 - 2 = 8. Parts over the frame turn negative and are cut
  // off by InvalidateWindowArea.
  OffsetRect(&i, -cw.rect.left - cw.client.left, -cw.rect.top - cw.client.top);
  InvalidateWindowArea(child, &i, erase, children);
}

// Children of a window painted without WS_CLIPCHILDREN are painted again afterwards, so
// that they stay above it.
void InvalidateChildrenUnder(HWND hwnd, const RECT& clientArea) {
  Window* w = Find(hwnd);
  if (!w || (w->style & WS_CLIPCHILDREN)) return;
  for (HWND c : w->children) {
    Window* cw = Find(c);
    if (!cw || !(cw->style & WS_VISIBLE)) continue;
    // Grandchildren are left out here; a child without WS_CLIPCHILDREN passes the damage on when
    // its own BeginPaint runs.
    InvalidateChildPart(c, *cw, clientArea, true, false);
  }
}

gdi::Framebuffer& ScratchSurface() {
  static gdi::Framebuffer fb;
  if (fb.width == 0) fb.Resize(16, 16);
  return fb;
}

}  // namespace

// Recurses with ClientOriginInFramebuffer up to the top-level window, whose corner is 0, 0. With
// the top's client area at 4, 24, a child at 10, 10 starts at 14, 34.
POINT WindowOriginInFramebuffer(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || !w->parent) return POINT{0, 0};
  POINT p = ClientOriginInFramebuffer(w->parent);
  return POINT{p.x + w->rect.left, p.y + w->rect.top};
}

POINT ClientOriginInFramebuffer(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return POINT{0, 0};
  POINT p = WindowOriginInFramebuffer(hwnd);
  return POINT{p.x + w->client.left, p.y + w->client.top};
}

bool IsShowing(HWND hwnd) {
  for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return false;
    // Being minimized is tested on the top-level window, where the climb ends; a chain that breaks
    // before it counts as not showing.
    if (!w->parent) return !w->minimized;
  }
  return false;
}

// A null clientRect means the whole client area. Without erase, an erase already pending stays
// pending. Hidden children collect damage too, but are not painted until they show.
void InvalidateWindowArea(HWND hwnd, const RECT* clientRect, bool erase, bool children) {
  Window* w = Find(hwnd);
  if (!w) return;
  RECT bounds = ClientBounds(*w);
  RECT r = clientRect ? region::Intersection(*clientRect, bounds) : bounds;
  if (!region::Empty(r)) {
    region::Add(w->update, r);
    if (erase) w->erasePending = true;
  }
  if (!children) return;
  RECT area = clientRect ? *clientRect : bounds;
  for (HWND c : w->children) {
    if (Window* cw = Find(c)) InvalidateChildPart(c, *cw, area, erase, true);
  }
}

void InvalidateNonClient(HWND hwnd) {
  if (Window* w = Find(hwnd)) w->ncPending = true;
}

// area is in the parent's client coordinates. The parent and its visible children under it are
// invalidated with erasing, apart from except.
void ExposeParentArea(HWND parent, const RECT& area, HWND except) {
  Window* p = Find(parent);
  if (!p) return;
  RECT r = area;
  region::Add(p->update, region::Intersection(r, ClientBounds(*p)));
  if (!region::Empty(region::Intersection(r, ClientBounds(*p)))) p->erasePending = true;
  for (HWND c : p->children) {
    if (c == except) continue;
    Window* cw = Find(c);
    if (!cw || !(cw->style & WS_VISIBLE)) continue;
    InvalidateChildPart(c, *cw, r, true, true);
  }
}

bool NeedsPaint(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && (!w->update.empty() || w->ncPending) && IsShowing(hwnd) && RedrawOn(hwnd);
}

namespace {
// Looks at a window before its children, so parents are painted first. Once filter is met,
// inFilter stays true for everything below it; a hidden, minimized or redraw-off window ends the
// search of its branch.
HWND SearchPaint(HWND hwnd, HWND filter, bool inFilter) {
  Window* w = Find(hwnd);
  if (!w || !(w->style & WS_VISIBLE) || !w->redraw || w->minimized) return 0;
  inFilter = inFilter || hwnd == filter;
  if (inFilter && (!w->update.empty() || w->ncPending)) return hwnd;
  for (HWND c : w->children)
    if (HWND h = SearchPaint(c, filter, inFilter)) return h;
  return 0;
}
}  // namespace

HWND FindWindowToPaint(HWND filter) {
  for (HWND top : TopLevels())
    if (HWND h = SearchPaint(top, filter, filter == 0)) return h;
  return 0;
}

void PaintNonClientNow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  // Cleared before the message goes out, so that a frame invalidated by the handler itself stays
  // pending.
  w->ncPending = false;
  if (!IsShowing(hwnd) || !RedrawOn(hwnd)) return;
  SendMessage(hwnd, WM_NCPAINT, 1, 0);
}

void MarkDirty(HWND hwnd) {
  if (Window* top = Find(TopLevelOf(hwnd))) top->dirty = true;
}

void PresentDirty() {
  backend::Backend* b = backend::Current();
  if (!b) return;
  for (HWND t : TopLevels()) {
    Window* w = Find(t);
    if (!w || !w->dirty || !w->fb) continue;
    // A hidden window keeps its dirty flag and is presented once it is visible.
    if (!(w->style & WS_VISIBLE)) continue;
    w->dirty = false;
    // The caret is an inversion: drawn for the present and taken off again in place, since
    // the framebuffer may be the window's own pixels.
    const bool caret = CaretShownIn(t) && ComposeCaret(t, *w->fb);
    b->Present(t, *w->fb);
    if (caret) ComposeCaret(t, *w->fb);
  }
}

// Destroys the DCs still held for this window, so that none keeps referring to its surface. DCs of
// its children are separate entries and are not touched.
void ForgetPaintState(HWND hwnd) {
  for (auto it = g_dcs.begin(); it != g_dcs.end();) {
    if (it->second == hwnd) {
      gdi::DestroySurfaceDC(it->first);
      it = g_dcs.erase(it);
    } else {
      ++it;
    }
  }
}

// The framebuffer of a top-level window, for the headless driver and the back-ends.
const gdi::Framebuffer* TopFramebuffer(HWND top) {
  Window* w = Find(top);
  return w && w->fb ? w->fb.get() : nullptr;
}

}  // namespace wm

HDC GetDC(HWND hwnd) {
  // There is no desktop framebuffer: the caller gets a small scratch surface, good for measuring
  // text, and what is drawn there is not presented.
  if (!hwnd || hwnd == kDesktopWindow) {
    gdi::Framebuffer& fb = wm::ScratchSurface();
    HDC dc = gdi::CreateSurfaceDC(&fb, POINT{0, 0}, {RECT{0, 0, fb.width, fb.height}}, 0);
    if (dc) wm::g_dcs[dc] = 0;
    return dc;
  }
  if (!wm::Find(hwnd)) return 0;
  return wm::MakeDC(hwnd, true, wm::VisibleRegion(hwnd, true));
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd || hwnd == kDesktopWindow) return GetDC(0);
  if (!wm::Find(hwnd)) return 0;
  return wm::MakeDC(hwnd, false, wm::VisibleRegion(hwnd, false));
}

int ReleaseDC(HWND hwnd, HDC dc) {
  (void)hwnd;
  // The window comes from the map, not from the argument. A second release of the same DC finds no
  // entry and returns 0.
  auto it = wm::g_dcs.find(dc);
  if (it == wm::g_dcs.end()) return 0;
  wm::MarkDirty(it->second);
  gdi::DestroySurfaceDC(dc);
  wm::g_dcs.erase(it);
  return 1;
}

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd || hwnd == kDesktopWindow) {
    for (HWND t : wm::TopLevels()) {
      wm::InvalidateNonClient(t);
      wm::InvalidateWindowArea(t, nullptr, true, true);
    }
    return;
  }
  // Children are not invalidated here. If the window lacks WS_CLIPCHILDREN, BeginPaint does that
  // for those it is about to paint over.
  wm::InvalidateWindowArea(hwnd, rect, erase != 0, false);
}

void ValidateRect(HWND hwnd, const RECT* rect) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return;
  if (!rect) {
    w->update.clear();
  } else {
    wm::region::Subtract(w->update, *rect);
  }
  // The pending erase is dropped only when no damage is left; a partly validated window must still
  // erase the rest. A pending frame is unaffected.
  if (w->update.empty()) w->erasePending = false;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return FALSE;
  RECT b = wm::region::Bounds(w->update);
  if (rect) *rect = b;
  if (w->update.empty()) return FALSE;
  if (erase && w->erasePending) {
    std::vector<RECT> cut = wm::VisibleUpdate(hwnd, w->update);
    // The flag is cleared so that BeginPaint does not erase a second time. The update region
    // itself stays, and WM_PAINT still follows.
    w->erasePending = false;
    HDC dc = wm::MakeDC(hwnd, true, cut);
    SendMessage(hwnd, WM_ERASEBKGND, dc, 0);
    ReleaseDC(hwnd, dc);
  }
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return 0;
  wm::CaretBeforePaint(hwnd);
  if (w->ncPending) {
    wm::PaintNonClientNow(hwnd);
    // The WM_NCPAINT handler may have destroyed the window, so the old pointer cannot be used.
    if (!(w = wm::Find(hwnd))) return 0;
  }
  ++w->beginSerial;
  w->inPaint = true;
  std::vector<RECT> upd = w->update;
  RECT bounds = wm::region::Bounds(upd);
  wm::InvalidateChildrenUnder(hwnd, bounds);
  // Emptied before WM_ERASEBKGND is sent, so that whatever the handlers invalidate from here on
  // starts a new region and brings another WM_PAINT.
  w->update.clear();
  bool erase = w->erasePending;
  w->erasePending = false;

  HDC dc = wm::MakeDC(hwnd, true, wm::VisibleUpdate(hwnd, std::move(upd)));
  BOOL erased = FALSE;
  if (erase && dc) erased = SendMessage(hwnd, WM_ERASEBKGND, dc, 0) ? TRUE : FALSE;
  if (ps) {
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    // True when an erase was due and WM_ERASEBKGND did not do it; the painting code must then fill
    // the background itself.
    ps->fErase = erase && !erased ? TRUE : FALSE;
    ps->rcPaint = bounds;
  }
  return dc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) ReleaseDC(hwnd, ps->hdc);
  // The window may have been destroyed while painting, hence the new lookup.
  if (wm::Window* w = wm::Find(hwnd)) w->inPaint = false;
  wm::CaretAfterPaint(hwnd);
}

void UpdateWindow(HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  if (!w || !wm::NeedsPaint(hwnd)) {
    if (!w) return;
  } else {
    if (w->ncPending) wm::PaintNonClientNow(hwnd);
    // Painting the frame can destroy, hide or validate the window, so everything is checked again
    // before WM_PAINT.
    if ((w = wm::Find(hwnd)) && !w->update.empty() && wm::NeedsPaint(hwnd))
      SendMessage(hwnd, WM_PAINT, 0, 0);
  }
  // Children are painted after their parent, as they appear above it.
  if (!(w = wm::Find(hwnd))) return;
  // A copy, because handlers may create or destroy children during the loop. A handle that has
  // died meanwhile is not found and its call returns at once.
  std::vector<HWND> children = w->children;
  for (HWND c : children) UpdateWindow(c);
}
