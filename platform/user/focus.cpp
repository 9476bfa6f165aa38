// Keyboard focus, activation of top-level windows and mouse capture.
#include <algorithm>

#include "backend/backend.h"
#include "user/dialog.h"
#include "user/wm.h"
#include "win/user.h"

namespace {

HWND g_focus = 0;
HWND g_active = 0;
HWND g_capture = 0;
bool g_appActive = false;

void SendActivateApp(BOOL active) {
  std::vector<HWND> tops = wm::TopLevels();
  for (HWND t : tops)
    if (wm::Find(t)) SendMessage(t, WM_ACTIVATEAPP, active, 0);
}

bool Within(HWND hwnd, HWND root) {
  return hwnd && (hwnd == root || IsChild(root, hwnd));
}

HWND Activate(HWND top, WPARAM how) {
  HWND old = g_active;
  if (top == old) return old;
  if (!g_appActive) {
    g_appActive = true;
    SendActivateApp(TRUE);
  }
  if (old && wm::Find(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(top, IsIconic(old) ? 1 : 0));
  }
  if (!wm::Find(top)) return old;
  g_active = top;
  // An Alt pressed in another window (one that closed on Alt+F4, say) opens no menu here
  // when it comes up.
  wm::ForgetLastKeyDown();
  wm::BringToTop(top);
  if (backend::Backend* b = backend::Current()) {
    if (IsWindowVisible(top)) b->WindowActivate(top);
  }
  SendMessage(top, WM_NCACTIVATE, TRUE, 0);
  if (g_active != top) return old;
  SendMessage(top, WM_ACTIVATE, how, MAKELPARAM(old, IsIconic(top) ? 1 : 0));
  if (g_active == top) NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, top, OBJID_WINDOW, CHILDID_SELF);
  // A window procedure that kept the focus away leaves the new window without it.
  if (g_active == top && g_focus && !Within(g_focus, top)) SetFocus(0);
  return old;
}

}  // namespace

HWND GetFocus() {
  return g_focus;
}
HWND GetActiveWindow() {
  return g_active;
}
HWND GetCapture() {
  return g_capture;
}

HWND SetFocus(HWND hwnd) {
  HWND old = g_focus;
  if (hwnd == old) return old;
  if (hwnd) {
    wm::Window* w = wm::Find(hwnd);
    if (!w || w->createState == 2) return 0;
    HWND top = wm::TopLevelOf(hwnd);
    if (top != g_active) {
      Activate(top, WA_ACTIVE);
      if (!wm::Find(hwnd)) return 0;
      if (g_focus == hwnd) return old;
      old = g_focus;
    }
  }
  if (old && wm::Find(old)) {
    SendMessage(old, WM_KILLFOCUS, hwnd, 0);
    if (g_focus != old) return old;  // the focus moved elsewhere meanwhile
  }
  if (hwnd && !wm::Find(hwnd)) hwnd = 0;
  g_focus = hwnd;
  if (hwnd) SendMessage(hwnd, WM_SETFOCUS, old, 0);
  if (hwnd && g_focus == hwnd) NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, OBJID_CLIENT, CHILDID_SELF);
  return old;
}

HWND SetActiveWindow(HWND hwnd) {
  HWND top = wm::TopLevelOf(hwnd);
  if (!top) return 0;
  return Activate(top, WA_ACTIVE);
}

BOOL SetForegroundWindow(HWND hwnd) {
  HWND top = wm::TopLevelOf(hwnd);
  if (!top) return FALSE;
  Activate(top, WA_ACTIVE);
  return TRUE;
}

HWND SetCapture(HWND hwnd) {
  HWND old = g_capture;
  g_capture = wm::Find(hwnd) ? hwnd : 0;
  return old;
}

void ReleaseCapture() {
  g_capture = 0;
}

namespace wm {

void ActivateNextTopLevel(HWND leaving) {
  Window* w = Find(leaving);
  HWND next = 0;
  auto usable = [&](HWND t) {
    Window* tw = Find(t);
    return tw && t != leaving && tw->createState != 2 && (tw->style & WS_VISIBLE) &&
           !(tw->style & WS_DISABLED) && !tw->minimized;
  };
  if (w && w->owner && usable(w->owner)) next = w->owner;
  if (!next) {
    for (HWND t : TopLevels()) {
      if (usable(t)) {
        next = t;
        break;
      }
    }
  }
  if (next) {
    Activate(next, WA_ACTIVE);
    return;
  }
  if (g_active == leaving) {
    g_active = 0;
    if (Find(leaving)) {
      SendMessage(leaving, WM_NCACTIVATE, FALSE, 0);
      SendMessage(leaving, WM_ACTIVATE, WA_INACTIVE, 0);
    }
  }
}

void WindowGoingAway(HWND hwnd) {
  if (Within(g_capture, hwnd)) g_capture = 0;
  Window* w = Find(hwnd);
  if (!w) return;
  if (w->parent) {
    if (Within(g_focus, hwnd)) {
      Window* p = Find(w->parent);
      SetFocus(p && p->createState != 2 && (p->style & WS_VISIBLE) ? w->parent : 0);
    }
    return;
  }
  // A key pressed before a window went (Alt of an Alt+F4 that the window manager took, which
  // may have reached another window while the desktop's focus moved) is no key pressed alone.
  wm::ForgetLastKeyDown();
  if (g_active == hwnd) ActivateNextTopLevel(hwnd);
  if (Within(g_focus, hwnd)) SetFocus(0);
  if (g_active == hwnd) g_active = 0;
}

void ActivateFromDesktop(HWND top) {
  Window* w = Find(top);
  if (!w) return;
  if (w->style & WS_DISABLED) {
    // A modal window owned by it takes the activation instead.
    auto ownedBy = [&](Window* tw) {
      for (int depth = 0; tw && tw->owner && depth < 64; ++depth) {
        if (tw->owner == top) return true;
        tw = Find(tw->owner);
      }
      return false;
    };
    for (HWND t : TopLevels()) {
      Window* tw = Find(t);
      if (tw && ownedBy(tw) && (tw->style & WS_VISIBLE) && !(tw->style & WS_DISABLED)) {
        if (g_active == t) {
          // Already active here; the desktop raised the owner over it: raise it again.
          if (backend::Backend* b = backend::Current()) b->WindowActivate(t);
        } else {
          Activate(t, WA_ACTIVE);
        }
        return;
      }
    }
    return;
  }
  if (g_active == top && g_appActive) return;
  if (g_active == top) {
    // The program was inactive with this window remembered.
    g_active = 0;
  }
  Activate(top, WA_ACTIVE);
}

void DeactivateFromDesktop(HWND top) {
  (void)top;
  if (!g_appActive) return;
  HWND old = g_active;
  if (old && Find(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
  }
  g_active = 0;
  g_appActive = false;
  SendActivateApp(FALSE);
  if (g_focus) SetFocus(0);
}

void FocusLeavesDisabled(HWND hwnd) {
  if (!Within(g_focus, hwnd)) return;
  Window* w = Find(hwnd);
  HWND top = TopLevelOf(hwnd);
  // A disabled top-level window (the owner of a modal box) keeps no focus at all.
  if (!w || !w->parent || !IsWindowEnabled(top)) {
    SetFocus(0);
    return;
  }
  // In a dialog the next control that takes the focus gets it, as Tab would give it;
  // elsewhere the parent.
  HWND dialog = 0;
  for (HWND p = w->parent; p && p != top; p = GetParent(p)) {
    if (dlg::Find(p)) dialog = p;
  }
  if (dlg::Find(top)) dialog = top;
  if (dialog) {
    HWND next = GetNextDlgTabItem(dialog, hwnd, FALSE);
    if (next && next != hwnd && IsWindowEnabled(next) && IsWindowVisible(next)) {
      SendMessage(dialog, WM_NEXTDLGCTL, next, TRUE);
      if (!Within(g_focus, hwnd)) return;
    }
  }
  Window* p = Find(w->parent);
  bool usable =
      p && p->createState != 2 && IsWindowVisible(w->parent) && IsWindowEnabled(w->parent);
  SetFocus(usable ? w->parent : 0);
}

void ClickActivate(HWND top) {
  Window* w = Find(top);
  if (!w || (w->style & WS_DISABLED) || g_active == top) return;
  Activate(top, WA_CLICKACTIVE);
}

}  // namespace wm
