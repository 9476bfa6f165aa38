// Showing, enabling, moving and sizing windows; rectangles and coordinate mapping.
#include <algorithm>

#include "backend/backend.h"
#include "user/paint_region.h"
#include "user/wm.h"
#include "win/user.h"

namespace wm {
namespace {

// Packs the client size as WM_SIZE expects it, width in the low word and height in the high word:
// 640 by 480 gives 0x01E00280. The casts keep only the low 16 bits of each.
LPARAM SizeParam(const Window& w) {
  return MAKELPARAM(static_cast<WORD>(w.client.right - w.client.left),
                    static_cast<WORD>(w.client.bottom - w.client.top));
}

// Both flags can be set at once, because SetShowState leaves maximized alone when it minimises;
// the minimised state is tested first and so wins.
WPARAM SizeKind(const Window& w) {
  return w.minimized ? SIZE_MINIMIZED : w.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

// Moves the window in its sibling list according to SetWindowPos's insert-after.
void Reorder(Window* w, HWND after) {
  std::vector<HWND>* list = SiblingList(w);
  if (!list) return;
  auto it = std::find(list->begin(), list->end(), w->handle);
  if (it == list->end()) return;
  // Taking the handle out first keeps it from appearing twice. The search for after must follow,
  // since the erase shifts positions.
  list->erase(it);
  if (after == HWND_TOP) {
    list->insert(list->begin(), w->handle);
  } else if (after == HWND_BOTTOM) {
    list->push_back(w->handle);
  } else {
    auto at = std::find(list->begin(), list->end(), after);
    // The list runs topmost first, so at + 1 puts the window directly beneath after: moving C
    // behind A in A, B, C gives A, C, B. An after that is not in the list sends the window to the
    // bottom.
    list->insert(at == list->end() ? list->end() : at + 1, w->handle);
  }
}

void ShowFlag(HWND hwnd, bool show) {
  Window* w = Find(hwnd);
  if (!w) return;
  bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible == show) return;
  // The message goes out before the style bit changes, so a handler that reads WS_VISIBLE still
  // sees the old state.
  SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  // The handler may have destroyed the window, which would leave w dangling. Code here looks the
  // handle up again after a SendMessage before touching the record.
  if (!(w = Find(hwnd))) return;
  if (show) {
    w->style |= WS_VISIBLE;
    InvalidateNonClient(hwnd);
    InvalidateWindowArea(hwnd, nullptr, true, true);
  } else {
    w->style &= ~WS_VISIBLE;
    if (w->parent) ExposeParentArea(w->parent, w->rect, hwnd);
    WindowGoingAway(hwnd);
  }
  NotifyWinEvent(show ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, hwnd, OBJID_WINDOW, CHILDID_SELF);
}

}  // namespace

// The common path for a new rectangle: it stores it, recomputes the client area, invalidates,
// tells the back-end, then sends WM_MOVE before WM_SIZE. An unchanged rectangle returns early with
// no message at all, so callers that need a WM_SIZE regardless must send it themselves.
// fromDesktop marks a change that the desktop itself reported.
void ApplyRect(HWND hwnd, RECT r, UINT flags, bool fromDesktop) {
  Window* w = Find(hwnd);
  if (!w) return;
  // An inverted rectangle collapses to zero size instead of going negative: left 50 and right 30
  // become 50 and 50.
  r.right = std::max(r.left, r.right);
  r.bottom = std::max(r.top, r.bottom);
  RECT old = w->rect;
  bool moved = r.left != old.left || r.top != old.top;
  bool sized = r.right - r.left != old.right - old.left || r.bottom - r.top != old.bottom - old.top;
  if (!moved && !sized) return;
  // Stored before any message is sent, so handlers that ask for the window's position get the new
  // one.
  w->rect = r;
  bool top = IsTopLevel(*w);
  // The restored placement follows the window only in its normal state; otherwise the maximised
  // rectangle would overwrite the one to return to.
  if (top && !w->minimized && !w->maximized) w->normalRect = r;
  bool clientSized = false;
  if (sized) {
    RECT oldClient = w->client;
    // CalcClient sends WM_NCCALCSIZE, so program code can run here; hence the copy of the old
    // client area before it and the fresh lookup after it.
    clientSized = CalcClient(hwnd);
    if (!(w = Find(hwnd))) return;
    if (top) {
      w->fb->Resize(r.right - r.left, r.bottom - r.top);
      InvalidateNonClient(hwnd);
      InvalidateWindowArea(hwnd, nullptr, true, true);
    } else if (!(flags & SWP_NOREDRAW)) {
      UINT cs = w->cls->style;
      // CS_HREDRAW and CS_VREDRAW ask for a full repaint when the client width or height changes.
      // Without them, a child that only grew keeps its existing pixels.
      bool whole = ((cs & CS_HREDRAW) &&
                    oldClient.right - oldClient.left != w->client.right - w->client.left) ||
                   ((cs & CS_VREDRAW) &&
                    oldClient.bottom - oldClient.top != w->client.bottom - w->client.top);
      InvalidateNonClient(hwnd);
      if (whole || moved) {
        InvalidateWindowArea(hwnd, nullptr, true, true);
      } else {
        // Only the newly uncovered strips need painting.
        int ow = oldClient.right - oldClient.left, oh = oldClient.bottom - oldClient.top;
        int nw = w->client.right - w->client.left, nh = w->client.bottom - w->client.top;
        // Growing from 100x50 to 120x60 invalidates (100,0)-(120,60) here and (0,50)-(120,60)
        // below. The strips overlap in the corner. A shrinking side adds nothing.
        if (nw > ow) {
          RECT s{ow, 0, nw, nh};
          InvalidateWindowArea(hwnd, &s, true, true);
        }
        if (nh > oh) {
          RECT s{0, oh, nw, nh};
          InvalidateWindowArea(hwnd, &s, true, true);
        }
      }
    } else if (top) {
      // nothing: the framebuffer case above always repaints
    }
  } else if (moved && !top && !(flags & SWP_NOREDRAW)) {
    InvalidateNonClient(hwnd);
    InvalidateWindowArea(hwnd, nullptr, true, true);
  }
  if (!top && !(flags & SWP_NOREDRAW) && (w->style & WS_VISIBLE)) {
    // Only what the window no longer covers shows its parent again.
    std::vector<RECT> uncovered{old};
    region::Subtract(uncovered, r);
    for (const RECT& piece : uncovered) ExposeParentArea(w->parent, piece, hwnd);
  }
  // A change that came from the desktop is not echoed back to it.
  if (top && !fromDesktop) {
    if (backend::Backend* b = backend::Current()) b->WindowMoved(hwnd, r);
  }
  if (moved) {
    // WM_MOVE carries the client area's corner, not the window's, which is why the client offset
    // is added to r.
    SendMessage(hwnd, WM_MOVE, 0,
                MAKELPARAM(static_cast<WORD>(r.left + w->client.left),
                           static_cast<WORD>(r.top + w->client.top)));
    if (!(w = Find(hwnd))) return;
  }
  if (sized || clientSized) SendMessage(hwnd, WM_SIZE, SizeKind(*w), SizeParam(*w));
}

// Changes a top-level window between its three states; children are ignored. The flags are set
// before ApplyRect runs, because ApplyRect reads them to pick the WM_SIZE kind and to decide
// whether normalRect follows the new rectangle.
void SetShowState(HWND hwnd, int state, bool fromDesktop) {
  // state: SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL
  Window* w = Find(hwnd);
  if (!w || !IsTopLevel(*w)) return;
  if (state == SW_SHOWMINIMIZED) {
    if (w->minimized) return;
    w->minimized = true;
    if (!fromDesktop)
      if (backend::Backend* b = backend::Current()) b->WindowShown(hwnd, SW_SHOWMINIMIZED);
    // Minimising leaves rect and client untouched, so the size sent here is still that of the
    // window before it was minimised.
    SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, SizeParam(*w));
    return;
  }
  bool wasMin = w->minimized;
  w->minimized = false;
  if (state == SW_SHOWMAXIMIZED) {
    // Saved only on the way into the maximised state. Maximising an already maximised window would
    // otherwise lose the restored placement.
    if (!w->maximized) w->normalRect = w->rect;
    w->maximized = true;
    MINMAXINFO mm = QueryMinMax(hwnd);
    if (!(w = Find(hwnd))) return;
    // The tracking limit also caps the maximised size: a maximum of 1920 with a tracking limit of
    // 1600 gives 1600.
    int cx = std::min(mm.ptMaxSize.x, mm.ptMaxTrackSize.x);
    int cy = std::min(mm.ptMaxSize.y, mm.ptMaxTrackSize.y);
    w->maxPosition = mm.ptMaxPosition;
    if (!fromDesktop)
      if (backend::Backend* b = backend::Current()) b->WindowShown(hwnd, SW_SHOWMAXIMIZED);
    RECT r{mm.ptMaxPosition.x, mm.ptMaxPosition.y, mm.ptMaxPosition.x + cx,
           mm.ptMaxPosition.y + cy};
    // ApplyRect would return without a message for an equal rectangle, yet the program must still
    // learn that its state changed.
    if (EqualRect(&r, &w->rect)) {
      SendMessage(hwnd, WM_SIZE, SIZE_MAXIMIZED, SizeParam(*w));
    } else if (!fromDesktop) {
      ApplyRect(hwnd, r, 0, false);
    } else {
      // The desktop's own size follows as a resize, limited to the maximised size.
      ApplyRect(hwnd, r, 0, true);
      // ApplyRect with fromDesktop set does not call the back-end, so the limited rectangle is
      // sent here. refusedRect remembers it, and the same answer is not repeated.
      if ((w = Find(hwnd)) && !EqualRect(&r, &w->refusedRect)) {
        w->refusedRect = r;
        if (backend::Backend* b = backend::Current()) b->WindowMoved(hwnd, r);
      }
    }
    return;
  }
  bool wasMax = w->maximized;
  w->maximized = false;
  // A window that was already in its normal state gets no message, no repaint and no back-end
  // call.
  if (!wasMin && !wasMax) return;
  if (!fromDesktop)
    if (backend::Backend* b = backend::Current()) b->WindowShown(hwnd, SW_RESTORE);
  RECT r = w->normalRect;
  if (wasMax && !EqualRect(&r, &w->rect)) {
    ApplyRect(hwnd, r, 0, false);
  } else {
    // This path bypasses ApplyRect, so the repaint and the WM_SIZE it would have produced are
    // issued directly.
    InvalidateNonClient(hwnd);
    InvalidateWindowArea(hwnd, nullptr, true, true);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, SizeParam(*w));
  }
}

void DesktopResized(HWND top, int width, int height) {
  Window* w = Find(top);
  if (!w || !IsTopLevel(*w)) return;
  MINMAXINFO mm = QueryMinMax(top);
  if (!(w = Find(top))) return;
  // std::clamp requires its lower bound not to exceed the upper one, so the upper bound is raised
  // to the minimum if needed. With a minimum of 300 and a maximum of 200, a width of 250 becomes
  // 300.
  int cx =
      std::clamp(width, mm.ptMinTrackSize.x, std::max(mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x));
  int cy =
      std::clamp(height, mm.ptMinTrackSize.y, std::max(mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y));
  if (w->maximized) {
    cx = std::min(cx, mm.ptMaxSize.x);
    cy = std::min(cy, mm.ptMaxSize.y);
  }
  RECT r{w->rect.left, w->rect.top, w->rect.left + cx, w->rect.top + cy};
  ApplyRect(top, r, 0, true);
  // A size the limits refuse goes back to the desktop, once: a desktop that insists on its
  // own size is not argued with again and again.
  if ((cx != width || cy != height) && (w = Find(top))) {
    RECT asked = w->rect;
    if (!EqualRect(&asked, &w->refusedRect)) {
      w->refusedRect = asked;
      if (backend::Backend* b = backend::Current()) b->WindowMoved(top, asked);
    }
  }
}

void DesktopMoved(HWND top, int x, int y) {
  Window* w = Find(top);
  if (!w || !IsTopLevel(*w)) return;
  // The size is carried over unchanged, so ApplyRect sends WM_MOVE alone and does not repaint the
  // top-level window.
  RECT r{x, y, x + w->rect.right - w->rect.left, y + w->rect.bottom - w->rect.top};
  ApplyRect(top, r, 0, true);
}

}  // namespace wm

// Returns whether the window was visible before the call, not whether the call succeeded. For
// top-level windows the order is visibility, then state, then activation, with a new lookup
// between them because each step can run program code.
BOOL ShowWindow(HWND hwnd, int command) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return FALSE;
  BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  // Children have no minimised or maximised state here: any command other than SW_HIDE simply
  // shows them.
  if (!wm::IsTopLevel(*w)) {
    wm::ShowFlag(hwnd, command != SW_HIDE);
    return was;
  }
  bool activate = true;
  int state = 0;  // 0 keep, else SW_SHOWNORMAL / SW_SHOWMINIMIZED / SW_SHOWMAXIMIZED
  switch (command) {
    case SW_HIDE:
      if (!was) return was;
      wm::ShowFlag(hwnd, false);
      if (backend::Backend* b = backend::Current()) b->WindowShown(hwnd, SW_HIDE);
      return was;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      state = SW_SHOWNORMAL;
      break;
    case SW_SHOWNOACTIVATE:
      state = SW_SHOWNORMAL;
      activate = false;
      break;
    case SW_SHOWMINIMIZED:
      state = SW_SHOWMINIMIZED;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      state = SW_SHOWMINIMIZED;
      activate = false;
      break;
    case SW_SHOWMAXIMIZED:
      state = SW_SHOWMAXIMIZED;
      break;
    case SW_SHOWNA:
      activate = false;
      break;
    case SW_SHOW:
    default:
      break;
  }
  if (!was) {
    wm::ShowFlag(hwnd, true);
    if (!(w = wm::Find(hwnd))) return was;
    int shown = state == SW_SHOWMINIMIZED   ? SW_SHOWMINIMIZED
                : state == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED
                : activate                  ? SW_SHOW
                                            : SW_SHOWNA;
    if (backend::Backend* b = backend::Current()) b->WindowShown(hwnd, shown);
  }
  if (state) wm::SetShowState(hwnd, state, false);
  if (!(w = wm::Find(hwnd))) return was;
  if (activate && (w->style & WS_VISIBLE)) {
    SetActiveWindow(hwnd);
  } else if (command == SW_MINIMIZE && GetActiveWindow() == hwnd) {
    wm::ActivateNextTopLevel(hwnd);
  }
  return was;
}

// One hidden ancestor is enough to make the answer FALSE. Being minimised does not count as
// hidden, and an unknown handle gives FALSE.
BOOL IsWindowVisible(HWND hwnd) {
  if (hwnd == kDesktopWindow) return TRUE;
  wm::Window* w = wm::Find(hwnd);
  while (w) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!w->parent) return TRUE;
    w = wm::Find(w->parent);
  }
  return FALSE;
}

BOOL IsIconic(HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  return w && w->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  return w && w->maximized ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call. Repeating the current state sends
// neither a message nor an event.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    SendMessage(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    w->style |= WS_DISABLED;
    // The style bit is already set at this point, and focus and mouse capture leave the window and
    // its descendants before WM_ENABLE reports the change.
    wm::FocusLeavesDisabled(hwnd);
    HWND capture = GetCapture();
    if (capture && (capture == hwnd || IsChild(hwnd, capture))) ReleaseCapture();
    SendMessage(hwnd, WM_ENABLE, FALSE, 0);
  }
  // True only for a real change: enabling a disabled window or disabling an enabled one.
  if ((enable != 0) == (wasDisabled != 0))
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, 0, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT flags) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return FALSE;
  if (!(flags & SWP_NOZORDER)) {
    wm::Reorder(w, after);
    if (w->style & WS_VISIBLE) {
      wm::InvalidateNonClient(hwnd);
      wm::InvalidateWindowArea(hwnd, nullptr, true, true);
    }
  }
  RECT r = w->rect;
  if (!(flags & SWP_NOMOVE)) {
    // The right and bottom edges are computed while left and top still hold the old values. Moving
    // (10,10)-(110,60) to x 30 gives right 130, keeping the width of 100.
    r.right = x + (r.right - r.left);
    r.bottom = y + (r.bottom - r.top);
    r.left = x;
    r.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    // Measured from the left edge as it now stands, after any move above. Negative sizes count as
    // zero.
    r.right = r.left + std::max(0, width);
    r.bottom = r.top + std::max(0, height);
  }
  wm::ApplyRect(hwnd, r, flags, false);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* p) {
  wm::Window* w = wm::Find(hwnd);
  if (!w || !p) return FALSE;
  p->length = sizeof(WINDOWPLACEMENT);
  p->flags = 0;
  p->showCmd = w->minimized ? SW_SHOWMINIMIZED : w->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  p->ptMinPosition = w->minPosition;
  p->ptMaxPosition = w->maxPosition;
  p->rcNormalPosition = wm::IsTopLevel(*w) ? w->normalRect : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* p) {
  wm::Window* w = wm::Find(hwnd);
  if (!w || !p) return FALSE;
  w->minPosition = p->ptMinPosition;
  w->maxPosition = p->ptMaxPosition;
  if (!wm::IsTopLevel(*w)) {
    wm::ApplyRect(hwnd, p->rcNormalPosition, 0, false);
    ShowWindow(hwnd, p->showCmd);
    return TRUE;
  }
  w->normalRect = p->rcNormalPosition;
  // For a maximised window the new rectangle is only stored; SetShowState applies it when the
  // window is restored.
  if (!w->minimized && !w->maximized) wm::ApplyRect(hwnd, p->rcNormalPosition, 0, false);
  ShowWindow(hwnd, p->showCmd);
  return TRUE;
}

namespace {

// The screen position of the window's top-left corner.
POINT WindowScreenOrigin(HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return POINT{0, 0};
  if (!w->parent) return POINT{w->rect.left, w->rect.top};
  // Each level adds the parent's client offset and the child's own position. A top-level at
  // (100,100) with its client area at (0,20) puts a child at (10,5) on screen at (110,125).
  POINT p = WindowScreenOrigin(w->parent);
  wm::Window* parent = wm::Find(w->parent);
  return POINT{p.x + parent->client.left + w->rect.left, p.y + parent->client.top + w->rect.top};
}

POINT ClientScreenOrigin(HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return POINT{0, 0};
  POINT p = WindowScreenOrigin(hwnd);
  return POINT{p.x + w->client.left, p.y + w->client.top};
}

RECT ScreenRect() {
  // Without a back-end the screen is taken to be 1024 by 768.
  SIZE s = backend::Current() ? backend::Current()->ScreenSize() : SIZE{1024, 768};
  return RECT{0, 0, s.cx, s.cy};
}

// The window whose rectangle is asked for; for the desktop (the screen) and an unknown
// window, fills rect itself and returns null.
wm::Window* RectOwner(HWND hwnd, RECT* rect) {
  if (hwnd == kDesktopWindow) {
    *rect = ScreenRect();
    return nullptr;
  }
  wm::Window* w = wm::Find(hwnd);
  if (!w) SetRectEmpty(rect);
  return w;
}

}  // namespace

void GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return;
  wm::Window* w = RectOwner(hwnd, rect);
  if (!w) return;
  POINT p = WindowScreenOrigin(hwnd);
  *rect = RECT{p.x, p.y, p.x + w->rect.right - w->rect.left, p.y + w->rect.bottom - w->rect.top};
}

void GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return;
  wm::Window* w = RectOwner(hwnd, rect);
  if (!w) return;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

void ClientToScreen(HWND hwnd, POINT* point) {
  if (!point || !wm::Find(hwnd)) return;
  POINT o = ClientScreenOrigin(hwnd);
  point->x += o.x;
  point->y += o.y;
}

void ScreenToClient(HWND hwnd, POINT* point) {
  if (!point || !wm::Find(hwnd)) return;
  POINT o = ClientScreenOrigin(hwnd);
  point->x -= o.x;
  point->y -= o.y;
}

// Both origins are fixed before the loop, so every point shifts by the same difference. A handle
// that Find does not know, including the desktop, stands for screen coordinates.
void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a = wm::Find(from) ? ClientScreenOrigin(from) : POINT{0, 0};
  POINT b = wm::Find(to) ? ClientScreenOrigin(to) : POINT{0, 0};
  for (UINT i = 0; i < count; ++i) {
    points[i].x += a.x - b.x;
    points[i].y += a.y - b.y;
  }
}

namespace wm {

// The deepest visible window under a point given in the client coordinates of parent;
// with enabledOnly a disabled child stops the search at its parent.
HWND DeepestChildAt(HWND parent, POINT clientPoint, bool enabledOnly) {
  Window* p = Find(parent);
  if (!p) return 0;
  for (HWND c : p->children) {
    Window* w = Find(c);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    POINT pt = clientPoint;
    // Children are stored topmost first, so the first visible one that contains the point decides
    // the result and siblings beneath it are not tried.
    if (!PtInRect(&w->rect, pt)) continue;
    if (enabledOnly && (w->style & WS_DISABLED)) return parent;
    // Converts to the child's client coordinates for the next level: point (50,40) in a child at
    // (30,20) with a one-pixel frame becomes (19,19).
    POINT inner{pt.x - w->rect.left - w->client.left, pt.y - w->rect.top - w->client.top};
    RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    // A point on the child's frame belongs to the child itself; its own children live inside the
    // client area.
    if (!PtInRect(&client, inner)) return c;
    return DeepestChildAt(c, inner, enabledOnly);
  }
  return parent;
}

}  // namespace wm

HWND WindowFromPoint(POINT screenPoint) {
  for (HWND top : wm::TopLevels()) {
    wm::Window* w = wm::Find(top);
    // A minimised window keeps its old rect, so without this test it would still catch points
    // there.
    if (!w || !(w->style & WS_VISIBLE) || w->minimized) continue;
    if (!PtInRect(&w->rect, screenPoint)) continue;
    // A disabled top-level is itself the answer, and its children are not searched.
    if (w->style & WS_DISABLED) return top;
    POINT p{screenPoint.x - w->rect.left - w->client.left,
            screenPoint.y - w->rect.top - w->client.top};
    RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    if (!PtInRect(&client, p)) return top;
    return wm::DeepestChildAt(top, p, true);
  }
  return 0;
}

// Looks at direct children only, and unlike DeepestChildAt it also returns hidden and disabled
// ones. A point outside the parent's client area gives 0; one inside that hits no child gives the
// parent.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
  wm::Window* p = wm::Find(parent);
  if (!p) return 0;
  RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!PtInRect(&client, clientPoint)) return 0;
  for (HWND c : p->children) {
    wm::Window* w = wm::Find(c);
    if (w && PtInRect(&w->rect, clientPoint)) return c;
  }
  return parent;
}
