// CreateWindow and DestroyWindow with the message order of Windows.
#include <algorithm>
#include <map>
#include <memory>

#include "access/access.h"
#include "backend/backend.h"
#include "user/hooks.h"
#include "user/wm.h"
#include "win/kernel.h"
#include "win/user.h"

namespace wm {
namespace {

int g_cascade = 0;

// Where a top-level window with CW_USEDEFAULT goes: cascaded from the top-left corner.
void DefaultPlacement(int& x, int& y, int& cx, int& cy) {
  SIZE screen = backend::Current() ? backend::Current()->ScreenSize() : SIZE{1024, 768};
  // A default width replaces the height too, whatever was passed: 768 by 576 on a 1024 by 768
  // screen.
  if (cx == CW_USEDEFAULT) {
    cx = screen.cx * 3 / 4;
    cy = screen.cy * 3 / 4;
  }
  if (x == CW_USEDEFAULT) {
    // The offsets run 0, 24, up to 168, and the ninth window starts at 0 again.
    int step = 24 * (g_cascade++ % 8);
    x = step;
    y = step;
  }
}

// Drops what other modules hold for the handle before the window itself. RemoveWindow comes last
// because w is still read after UnlinkWindow.
void FreeWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  RemoveMessagesFor(hwnd);
  KillTimersFor(hwnd);
  CaretWindowDestroyed(hwnd);
  ForgetPaintState(hwnd);
  UnlinkWindow(w);
  if (IsTopLevel(*w)) {
    menus::WindowDestroyed(hwnd);
    if (backend::Backend* b = backend::Current()) b->WindowDestroyed(hwnd);
  }
  RemoveWindow(hwnd);
}

// State 2 covers the whole child tree, so a handler that calls DestroyWindow on any of these
// windows gets FALSE instead of starting a second teardown.
void MarkDestroying(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  w->createState = 2;
  for (HWND c : w->children) MarkDestroying(c);
}

// Parent before children, so a WM_DESTROY handler still finds its child windows.
void SendDestroy(HWND hwnd) {
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  Window* w = Find(hwnd);
  if (!w) return;
  // Handlers may change the child list, so the walk uses a copy and checks each handle again.
  std::vector<HWND> children = w->children;
  for (HWND c : children)
    if (Find(c)) SendDestroy(c);
}

// Children before the parent, each freed right after its WM_NCDESTROY; the copy is needed because
// freeing unlinks them from the list.
void SendNcDestroy(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  std::vector<HWND> children = w->children;
  for (HWND c : children) SendNcDestroy(c);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  FreeWindow(hwnd);
}

}  // namespace

// Sends WM_NCCALCSIZE and stores the client area; true when its size changed.
bool CalcClient(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return false;
  RECT r = w->rect;
  SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  // The handler may have destroyed the window, so the old pointer can't be trusted after the
  // message.
  w = Find(hwnd);
  if (!w) return false;
  // The client area is kept relative to the window's corner: a window at 100,50 whose client
  // starts at 105,75 stores 5,25.
  RECT client{r.left - w->rect.left, r.top - w->rect.top, r.right - w->rect.left,
              r.bottom - w->rect.top};
  client.right = std::max(client.left, client.right);
  client.bottom = std::max(client.top, client.bottom);
  // Only the size counts; a client area that merely shifts returns false, and RecalcNonClient then
  // sends no WM_SIZE.
  bool changed = client.right - client.left != w->client.right - w->client.left ||
                 client.bottom - client.top != w->client.bottom - w->client.top;
  w->client = client;
  return changed;
}

void RecalcNonClient(HWND hwnd) {
  Window* w = Find(hwnd);
  // Windows still being created or already going are skipped; CreateWindow sends the first WM_SIZE
  // itself.
  if (!w || w->createState != 1) return;
  bool changed = CalcClient(hwnd);
  w = Find(hwnd);
  if (!w) return;
  InvalidateNonClient(hwnd);
  InvalidateWindowArea(hwnd, nullptr, true, true);
  if (changed) {
    WPARAM kind = w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessage(hwnd, WM_SIZE, kind,
                MAKELPARAM(static_cast<WORD>(w->client.right - w->client.left),
                           static_cast<WORD>(w->client.bottom - w->client.top)));
  }
}

void DestroyAllWindows() {
  // The limit of 8 rounds ends the loop even if handlers keep opening new windows while old ones
  // close.
  for (int round = 0; round < 8 && !TopLevels().empty(); ++round) {
    std::vector<HWND> tops = TopLevels();
    for (HWND t : tops)
      if (Find(t)) DestroyWindow(t);
  }
}

// WM_GETMINMAXINFO with the defaults filled in.
MINMAXINFO QueryMinMax(HWND hwnd) {
  SIZE screen = backend::Current() ? backend::Current()->ScreenSize() : SIZE{1024, 768};
  MINMAXINFO mm{};
  mm.ptMaxSize = POINT{screen.cx, screen.cy};
  mm.ptMaxPosition = POINT{0, 0};
  mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
  mm.ptMaxTrackSize = POINT{screen.cx, screen.cy};
  // The handler may change any default, or destroy the window; CreateWindow therefore looks the
  // window up again afterwards.
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
  return mm;
}

}  // namespace wm

// Registers the window first, then sends the creation messages. Any handler may destroy it, so w
// is fetched again after them and 0 is returned once it is gone.
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
  auto cls = wm::FindClass(className, instance);
  if (!cls) return 0;
  if (parent == kDesktopWindow) parent = 0;
  if ((style & WS_CHILD) && !wm::Find(parent)) return 0;
  if (parent && !wm::Find(parent)) return 0;

  HWND hwnd = wm::NewHandle();
  if (!hwnd) return 0;
  auto owned = std::make_unique<wm::Window>();
  wm::Window* w = owned.get();
  w->handle = hwnd;
  w->cls = cls;
  w->proc = cls->proc;
  // WS_VISIBLE is held back until ShowWindow at the end, so the window counts as hidden during its
  // creation messages.
  w->style = style & ~WS_VISIBLE;
  w->instance = instance;
  w->extra.assign(static_cast<size_t>(cls->wndExtra) * 2, 0);
  bool child = (style & WS_CHILD) != 0;
  if (child) {
    w->parent = parent;
    w->id = menuOrId;
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  } else {
    // A child passed as parent is replaced by its top-level window, which becomes the owner.
    w->owner = parent ? wm::TopLevelOf(parent) : 0;
    wm::DefaultPlacement(x, y, width, height);
  }
  w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  // The window table takes ownership here; w stays as a plain pointer, and messages can now find
  // the handle.
  wm::AddWindow(hwnd, std::move(owned));
  wm::LinkWindow(w);

  if (!child) {
    HMENU menu = menuOrId;
    if (!menu && (cls->menuId || !cls->menuName.empty()))
      menu = LoadMenu(cls->instance,
                      cls->menuId ? MAKEINTRESOURCE(cls->menuId) : cls->menuName.c_str());
    if (menu) SetMenu(hwnd, menu);

    MINMAXINFO mm = wm::QueryMinMax(hwnd);
    if (!(w = wm::Find(hwnd))) return 0;
    // The minimum wins over a smaller maximum, which also keeps clamp's bounds in order: minimum
    // 100, maximum 50 and width 70 give 100.
    int cx = std::clamp<int>(w->rect.right - w->rect.left, mm.ptMinTrackSize.x,
                             std::max(mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x));
    int cy = std::clamp<int>(w->rect.bottom - w->rect.top, mm.ptMinTrackSize.y,
                             std::max(mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y));
    w->rect.right = w->rect.left + cx;
    w->rect.bottom = w->rect.top + cy;
    if (backend::Backend* b = backend::Current()) w->rect = b->PlaceWindow(hwnd, w->rect);
    // Taken after the back-end has had its say on the placement.
    w->normalRect = w->rect;
    w->fb = std::make_unique<gdi::Framebuffer>();
    if (backend::Backend* b = backend::Current()) {
      b->WindowCreated(hwnd, w->rect, title ? Utf8FromAnsi(title) : std::string(),
                       (style & WS_THICKFRAME) != 0);
      b->WindowTrackSizes(hwnd, mm.ptMinTrackSize, mm.ptMaxTrackSize);
      b->WindowFramebuffer(hwnd, w->fb.get());
    }
    a11y::Start();
    // Pixels of its own unless the back-end lent it the window's at this size.
    w->fb->Resize(cx, cy);
  }

  CREATESTRUCT cs{param, instance,  menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
                  title, className, 0};
  // Handlers see the size after clamping and placement, not the one asked for.
  cs.cx = w->rect.right - w->rect.left;
  cs.cy = w->rect.bottom - w->rect.top;
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (wm::Find(hwnd)) {
      // A refused WM_NCCREATE gets WM_NCDESTROY without WM_DESTROY; a WM_CREATE that returns -1
      // goes through the full DestroyWindow.
      wm::MarkDestroying(hwnd);
      wm::SendNcDestroy(hwnd);
    }
    return 0;
  }
  if (!wm::Find(hwnd)) return 0;
  // Done before WM_CREATE so that its handler can already read the client area.
  wm::CalcClient(hwnd);
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return 0;
  }
  if (!(w = wm::Find(hwnd))) return 0;
  w->createState = 1;
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
              MAKELPARAM(static_cast<WORD>(w->client.right - w->client.left),
                         static_cast<WORD>(w->client.bottom - w->client.top)));
  if (!(w = wm::Find(hwnd))) return 0;
  // WM_MOVE carries the client corner, not the window's: 100 plus a client offset of 5 gives 105.
  SendMessage(hwnd, WM_MOVE, 0,
              MAKELPARAM(static_cast<WORD>(w->rect.left + w->client.left),
                         static_cast<WORD>(w->rect.top + w->client.top)));
  if (!(w = wm::Find(hwnd))) return 0;
  NotifyWinEvent(EVENT_OBJECT_CREATE, hwnd, OBJID_WINDOW, CHILDID_SELF);
  if (style & WS_VISIBLE) {
    // Minimized wins when both styles are set; a child is shown plainly in either case.
    int show = (style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
               : (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                       : SW_SHOW;
    ShowWindow(hwnd, child ? SW_SHOW : show);
  }
  return wm::Find(hwnd) ? hwnd : 0;
}

BOOL DestroyWindow(HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  if (!w || w->createState == 2) return FALSE;
  // Owned windows go first.
  std::vector<HWND> tops = wm::TopLevels();
  for (HWND t : tops) {
    wm::Window* tw = wm::Find(t);
    if (tw && tw->owner == hwnd && t != hwnd) DestroyWindow(t);
  }
  // The handlers of the owned windows may have destroyed this one or begun to.
  if (!(w = wm::Find(hwnd)) || w->createState == 2) return FALSE;
  NotifyWinEvent(EVENT_OBJECT_DESTROY, hwnd, OBJID_WINDOW, CHILDID_SELF);
  if (!(w = wm::Find(hwnd))) return TRUE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  wm::MarkDestroying(hwnd);
  w->style &= ~WS_VISIBLE;
  // Uses the visibility saved before the bit was cleared; a child uncovers its parent's area, a
  // top-level window is hidden by the back-end.
  if (wasVisible) {
    if (w->parent)
      wm::ExposeParentArea(w->parent, w->rect, hwnd);
    else if (backend::Backend* b = backend::Current())
      b->WindowShown(hwnd, SW_HIDE);
  }
  wm::WindowGoingAway(hwnd);
  if (!wm::Find(hwnd)) return TRUE;
  // Two passes: the whole tree hears WM_DESTROY while its windows still exist, then it is freed
  // from the leaves up.
  wm::SendDestroy(hwnd);
  wm::SendNcDestroy(hwnd);
  return TRUE;
}
