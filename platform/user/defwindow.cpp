// The default window procedure and CallWindowProc.
#include <algorithm>
#include <cstring>

#include "backend/backend.h"
#include "user/hooks.h"
#include "user/wm.h"
#include "win/gdi.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

// Serves both WM_NCCREATE and WM_SETTEXT. A null text is stored as an empty one. The window keeps
// the ANSI bytes, and only a top-level window's title also goes to the backend, converted to
// UTF-8.
void StoreText(HWND hwnd, LPCSTR text) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return;
  w->text = text ? text : "";
  if (wm::IsTopLevel(*w)) {
    if (backend::Backend* b = backend::Current()) b->WindowTitle(hwnd, Utf8FromAnsi(w->text));
  }
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd, OBJID_WINDOW, CHILDID_SELF);
}

// A thin border the layer draws itself: that of a child, or of a popup without a caption
// (a window with a caption has the desktop's frame instead).
bool HasOwnBorder(const wm::Window& w) {
  if (!(w.style & WS_BORDER)) return false;
  // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared: a popup with
  // WS_BORDER alone gives a non-zero result here and still has no caption.
  return !wm::IsTopLevel(w) || (w.style & WS_CAPTION) != WS_CAPTION;
}

void PaintNonClient(HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return;
  if (wm::IsTopLevel(*w) && w->client.top > 0) {
    HDC dc = GetWindowDC(hwnd);
    menus::PaintBar(hwnd, dc);
    ReleaseDC(hwnd, dc);
  }
  // Looked up afresh, so that the pointer from before the bar was painted is not relied on.
  if ((w = wm::Find(hwnd)) && HasOwnBorder(*w)) {
    HDC dc = GetWindowDC(hwnd);
    RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    ReleaseDC(hwnd, dc);
  }
}

}  // namespace

// The window is looked up once, on entry. Cases that send messages or destroy the window return
// without reading w afterwards, since it may be gone by then.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // The name may be a resource number in place of a pointer, which must not be read as a
      // string.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) StoreText(hwnd, cs->lpszName);
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      // The rectangle comes in as the window's and leaves as the client area. In a window 10
      // pixels high with a bar of 20, top stops at bottom, leaving it empty rather than inverted.
      if (wm::IsTopLevel(*w)) r->top = std::min(r->bottom, r->top + menus::BarHeight(hwnd));
      if (HasOwnBorder(*w)) {
        InflateRect(r, -1, -1);
        // Shrinking a width of 1 puts right one pixel left of left; this brings it back to zero
        // width.
        r->right = std::max(r->left, r->right);
        r->bottom = std::max(r->top, r->bottom);
      }
      return 0;
    }
    case WM_NCPAINT:
      PaintNonClient(hwnd);
      return 0;
    case WM_NCACTIVATE:
      return TRUE;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_NCLBUTTONDOWN:
      if (wParam == HTMENU) {
        HWND top = wm::TopLevelOf(hwnd);
        wm::Window* t = wm::Find(top);
        if (!t) return 0;
        // Screen coordinates are signed, hence the casts: a low word of 0xFFF6 is -10, which in a
        // window whose left is -50 becomes 40.
        POINT p{static_cast<short>(LOWORD(lParam)) - t->rect.left,
                static_cast<short>(HIWORD(lParam)) - t->rect.top};
        menus::TrackMouse(top, p);
      }
      return 0;

    case WM_SETTEXT:
      StoreText(hwnd, reinterpret_cast<LPCSTR>(lParam));
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      // wParam counts the terminating zero, the result does not: "Hello" with wParam 4 copies
      // "Hel", adds the zero and returns 3.
      int n = std::min<int>(wParam - 1, static_cast<int>(w->text.size()));
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());

    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;

    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Nothing is drawn, but the pair validates the update region; without it WM_PAINT would keep
      // coming.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = wm::ClassBrush(*w->cls);
      // Zero tells the sender that the background is still unerased.
      if (!brush) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(static_cast<HDC>(wParam), &r, brush);
      return 1;
    }
    case WM_SETREDRAW:
      // While off, invalidation is kept but nothing paints; on again, what was kept paints.
      w->redraw = wParam != 0;
      return 0;
    case WM_CTLCOLOR: {
      HDC dc = static_cast<HDC>(wParam);
      // One message serves all control kinds, told apart by the high word of lParam. The DC takes
      // the text colours, and the returned brush is for the background.
      if (HIWORD(lParam) == CTLCOLOR_SCROLLBAR) {
        SetBkColor(dc, RGB(255, 255, 255));
        SetTextColor(dc, RGB(0, 0, 0));
        return GetSysColorBrush(COLOR_SCROLLBAR);
      }
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      return GetSysColorBrush(COLOR_WINDOW);
    }

    case WM_ACTIVATE:
      if (wParam != WA_INACTIVE && !HIWORD(lParam)) {
        HWND focus = GetFocus();
        // A focus already on the window or inside it stays, so activation does not take it from a
        // child control.
        if (!focus || (focus != hwnd && !IsChild(hwnd, focus))) SetFocus(hwnd);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      return 1;
    case WM_MOUSEWHEEL:
      // A window with nothing to scroll leaves the wheel to the one around it.
      if (!wm::IsTopLevel(*w) && w->parent) return SendMessage(w->parent, message, wParam, lParam);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;

    case WM_SYSKEYDOWN:
      // Bit 29 is set while Alt is held.
      if ((lParam & (1 << 29)) && wParam == VK_F4)
        SendMessage(wm::TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSKEYUP:
      // Alt or F10 pressed and released alone opens the menu bar from the keyboard; not when
      // it went down in another window (one the window manager closed on Alt+F4, whose release
      // can reach this window before its activation does).
      if ((wParam == VK_MENU || wParam == VK_F10) && wm::LastKeyDown() == wParam &&
          wm::LastKeyDownTop() == wm::TopLevelOf(hwnd))
        SendMessage(wm::TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_SYSCHAR:
      // The character travels on as lParam, where SC_KEYMENU reads it; a lone Alt or F10 sends 0
      // there. Alt+Space is not passed to the menu bar.
      if ((lParam & (1 << 29)) && wParam != ' ')
        SendMessage(wm::TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, wParam);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are not part of the command: 0xF063 is still SC_CLOSE, 0xF060.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          // Sent as WM_CLOSE rather than destroying at once, so the window's own procedure can
          // refuse.
          SendMessage(hwnd, WM_CLOSE, 0, 0);
          break;
        case SC_KEYMENU:
          menus::TrackKeyboard(wm::TopLevelOf(hwnd), LOWORD(lParam));
          break;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(hwnd, SW_SHOWMAXIMIZED);
          break;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          break;
        default:
          break;
      }
      return 0;
    default:
      return 0;
  }
}

// Calls the procedure directly, without checking hwnd; a null procedure gives 0.
LRESULT CallWindowProc(WindowProcPtr proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, message, wParam, lParam);
}
