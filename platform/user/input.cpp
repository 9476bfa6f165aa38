// Desktop input from the back-ends, turned into queued messages. Targets are chosen when
// the input arrives; frame actions (size, move, activation) run in queue order.
#include "user/input.h"

#include <algorithm>
#include <cstdlib>

#include "backend/backend.h"
#include "kernel/codepages.h"
#include "user/wm.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

struct LastClick {
  HWND hwnd = 0;
  UINT message = 0;
  DWORD time = 0;
  POINT pt{0, 0};
};
LastClick g_lastClick;
constexpr DWORD kDoubleClickMs = 500;

unsigned g_focusGains = 0;  // desktop focus gains so far, to tell a loss that one followed

WPARAM MouseKeys() {
  WPARAM k = 0;
  if (wm::AsyncKeyDown(VK_LBUTTON)) k |= MK_LBUTTON;
  if (wm::AsyncKeyDown(VK_RBUTTON)) k |= MK_RBUTTON;
  if (wm::AsyncKeyDown(VK_MBUTTON)) k |= MK_MBUTTON;
  if (wm::AsyncKeyDown(VK_SHIFT)) k |= MK_SHIFT;
  if (wm::AsyncKeyDown(VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

// Screen point of a point in a top-level window's drawn area.
POINT ScreenPoint(HWND top, int x, int y) {
  RECT r;
  GetWindowRect(top, &r);
  return POINT{r.left + x, r.top + y};
}

HWND KeyTarget() {
  HWND focus = GetFocus();
  if (focus && wm::Find(focus)) return focus;
  return GetActiveWindow();
}

// The window a mouse event at a top-level point goes to, with client coordinates; 0 when
// it goes nowhere. inMenuBar is set for a point over the menu bar.
HWND MouseTarget(HWND top, int x, int y, POINT* client, bool* inMenuBar) {
  *inMenuBar = false;
  POINT screen = ScreenPoint(top, x, y);
  if (HWND capture = GetCapture()) {
    POINT p = screen;
    ScreenToClient(capture, &p);
    *client = p;
    return capture;
  }
  wm::Window* w = wm::Find(top);
  if (!w || !(w->style & WS_VISIBLE)) return 0;
  if (w->style & WS_DISABLED) return 0;  // the owner of a modal window takes no clicks
  if (x < 0 || y < 0 || x >= w->rect.right - w->rect.left || y >= w->rect.bottom - w->rect.top)
    return 0;
  if (y < w->client.top) {
    *inMenuBar = true;
    return top;
  }
  POINT p{x - w->client.left, y - w->client.top};
  HWND target = wm::DeepestChildAt(top, p, true);
  POINT c = screen;
  ScreenToClient(target, &c);
  *client = c;
  return target;
}

LPARAM PointParam(POINT p) {
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(p.x)),
                    static_cast<WORD>(static_cast<short>(p.y)));
}

}  // namespace

namespace wm {
void ForgetLastClick() {
  g_lastClick = LastClick{};
}
}  // namespace wm

namespace input {

void Key(HWND top, WORD vk, bool down) {
  (void)top;
  bool wasDown = wm::AsyncKeyDown(vk);
  wm::SetAsyncKey(vk, down);
  bool alt = wm::AsyncKeyDown(VK_MENU) || (vk == VK_MENU && !down);
  bool ctrl = wm::AsyncKeyDown(VK_CONTROL);
  HWND target = KeyTarget();
  if (!target) {
    wm::SetSyncKey(vk, down);
    return;
  }
  bool sys = (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU || !GetFocus();
  UINT message = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  LPARAM lp = 1;
  if (alt && !ctrl) lp |= 1 << 29;
  if (!down || wasDown) lp |= 1 << 30;
  if (!down) lp |= static_cast<LPARAM>(1u << 31);
  wm::PostInput(MSG{target, message, vk, lp, wm::MessageTime(), wm::CursorPosition()});
}

void Text(HWND top, const std::string& utf8) {
  (void)top;
  // Chords with Ctrl or Alt type no text; their keys speak for themselves.
  if (wm::AsyncKeyDown(VK_CONTROL) || wm::AsyncKeyDown(VK_MENU)) return;
  HWND target = KeyTarget();
  if (!target) return;
  const bool wide = GetWindowCodePage(target) == CP_UTF8;
  auto post = [&](BYTE b, LPARAM flags) {
    wm::PostInput(MSG{target, WM_CHAR, static_cast<WPARAM>(b), 1 | flags, wm::MessageTime(),
                      wm::CursorPosition()});
  };
  for (size_t i = 0; i < utf8.size();) {
    char32_t code;
    int n = Utf8CharAt(utf8.data() + i, utf8.size() - i, &code);
    if (code != kNoCharacter && wide) {
      // A UTF-8 window takes the character whole, a byte a message (see CHAR_MORE_BYTES).
      for (int k = 0; k < n; ++k)
        post(static_cast<BYTE>(utf8[i + static_cast<size_t>(k)]), k + 1 < n ? CHAR_MORE_BYTES : 0);
    } else if (int ansi = code == kNoCharacter ? -1 : AnsiOfUnicode(code); ansi >= 0) {
      post(static_cast<BYTE>(ansi), 0);
    } else {
      MessageBeep(0);  // a character this window's code page cannot hold
    }
    i += static_cast<size_t>(n);
  }
}

void MouseButton(HWND top, int x, int y, Button button, bool down) {
  WORD vk = button == Button::Left ? VK_LBUTTON : button == Button::Right ? VK_RBUTTON : VK_MBUTTON;
  wm::SetAsyncKey(vk, down);
  wm::SetCursorPosition(ScreenPoint(top, x, y));
  POINT client{0, 0};
  bool inMenuBar = false;
  HWND target = MouseTarget(top, x, y, &client, &inMenuBar);
  if (!target) return;
  DWORD now = wm::MessageTime();
  HWND targetTop = wm::TopLevelOf(target);
  if (down && targetTop != GetActiveWindow())
    wm::PostAction([targetTop] { wm::ClickActivate(targetTop); });
  // The menu bar has no use for the middle button.
  if (inMenuBar && button == Button::Middle) return;
  if (inMenuBar) {
    // The menu bar is the non-client area: its messages carry screen coordinates.
    POINT s = ScreenPoint(top, x, y);
    UINT nc = button == Button::Left ? (down ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP)
                                     : (down ? WM_NCRBUTTONDOWN : WM_NCRBUTTONUP);
    wm::PostInput(MSG{top, nc, static_cast<WPARAM>(HTMENU), PointParam(s), now, s});
    return;
  }
  UINT message;
  if (button == Button::Left)
    message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  else if (button == Button::Right)
    message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  else
    message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  if (down) {
    wm::Window* w = wm::Find(target);
    int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    bool dbl = w && (w->cls->style & CS_DBLCLKS) && g_lastClick.hwnd == target &&
               g_lastClick.message == message && now - g_lastClick.time <= kDoubleClickMs &&
               std::abs(client.x - g_lastClick.pt.x) <= dx &&
               std::abs(client.y - g_lastClick.pt.y) <= dy;
    if (dbl) {
      message = button == Button::Left    ? WM_LBUTTONDBLCLK
                : button == Button::Right ? WM_RBUTTONDBLCLK
                                          : WM_MBUTTONDBLCLK;
      g_lastClick = LastClick{};
    } else {
      g_lastClick = LastClick{target, message, now, client};
    }
  }
  wm::PostInput(MSG{target, message, MouseKeys(), PointParam(client), now, ScreenPoint(top, x, y)});
}

void MouseMove(HWND top, int x, int y) {
  wm::SetCursorPosition(ScreenPoint(top, x, y));
  POINT client{0, 0};
  bool inMenuBar = false;
  HWND target = MouseTarget(top, x, y, &client, &inMenuBar);
  if (!target) return;
  if (inMenuBar) {
    POINT s = ScreenPoint(top, x, y);
    wm::PostInput(
        MSG{top, WM_NCMOUSEMOVE, static_cast<WPARAM>(HTMENU), PointParam(s), wm::MessageTime(), s});
    return;
  }
  wm::PostInput(MSG{target, WM_MOUSEMOVE, MouseKeys(), PointParam(client), wm::MessageTime(),
                    ScreenPoint(top, x, y)});
}

// The wheel scrolls what lies under the pointer, whoever holds the capture or the focus,
// as Linux desktops do.
void MouseWheel(HWND top, int x, int y, int delta) {
  POINT screen = ScreenPoint(top, x, y);
  wm::SetCursorPosition(screen);
  wm::Window* w = wm::Find(top);
  if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) return;
  if (x < 0 || y < 0 || x >= w->rect.right - w->rect.left || y >= w->rect.bottom - w->rect.top ||
      y < w->client.top)
    return;
  HWND target = wm::DeepestChildAt(top, POINT{x - w->client.left, y - w->client.top}, true);
  if (delta == 0) return;
  constexpr int kMost = 32767 / WHEEL_DELTA * WHEEL_DELTA;  // what a 16-bit wParam holds
  delta = std::clamp(delta, -kMost, kMost);
  wm::PostInput(MSG{target, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(delta)),
                    PointParam(screen), wm::MessageTime(), screen});
}

void CloseRequested(HWND top) {
  if (!wm::Find(top)) return;
  // The frame's close box is the system menu's Close.
  if (IsWindowEnabled(top))
    wm::PostInput(MSG{top, WM_SYSCOMMAND, SC_CLOSE, 0, wm::MessageTime(), wm::CursorPosition()});
}

void Resized(HWND top, int width, int height) {
  wm::PostAction([=] { wm::DesktopResized(top, width, height); });
}

void Moved(HWND top, int x, int y) {
  wm::PostAction([=] { wm::DesktopMoved(top, x, y); });
}

void Minimized(HWND top) {
  wm::PostAction([=] {
    wm::SetShowState(top, SW_SHOWMINIMIZED, true);
    if (GetActiveWindow() == top) wm::ActivateNextTopLevel(top);
  });
}

void Maximized(HWND top) {
  wm::PostAction([=] { wm::SetShowState(top, SW_SHOWMAXIMIZED, true); });
}

void Restored(HWND top) {
  wm::PostAction([=] { wm::SetShowState(top, SW_SHOWNORMAL, true); });
}

void FocusGained(HWND top) {
  ++g_focusGains;
  wm::PostAction([=] { wm::ActivateFromDesktop(top); });
}

void FocusLost(HWND top) {
  // Moving between the program's own windows loses one and gains another; only a loss
  // that no gain follows deactivates the program. A window manager may also take the
  // keyboard away for a moment and give it back to the same window, which leaves the
  // active window as it was: any gain after the loss counts.
  const unsigned gains = g_focusGains;
  wm::PostAction([=] {
    wm::PostAction([=] {
      if (g_focusGains != gains) return;
      if (GetActiveWindow() == top || GetActiveWindow() == 0) wm::DeactivateFromDesktop(top);
    });
  });
}

void Exposed(HWND top) {
  wm::MarkDirty(top);
}

}  // namespace input
