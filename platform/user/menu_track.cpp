// Menu mode: the loop that runs while the bar is active or popups are open, driven by the
// keyboard and the mouse, and the messages the owner sees on the way.
#include <vector>

#include "user/hooks.h"
#include "user/menu_records.h"
#include "user/wm.h"

namespace menus {
namespace {

constexpr UINT kNcLButtonUp = 0x00A2;
constexpr UINT kNcLButtonDblClk = 0x00A3;
constexpr UINT kNcRButtonDown = 0x00A4;
constexpr UINT kNcRButtonUp = 0x00A5;

// One open level: the bar (window 0) or a popup window.
struct Level {
  HMENU menu = 0;
  int selected = -1;
  HWND window = 0;
};

struct Tracker {
  HWND top = 0;
  HMENU bar = 0;
  std::vector<Level> levels;  // levels[0] is the bar
  bool done = false;
  bool chosen = false;
  WORD command = 0;
  bool altAlone = false;  // Alt went down in menu mode and nothing else since
  bool buttonDown = false;
  bool startedActive = false;  // the window was active: losing the activation ends the menu
};

Tracker* active = nullptr;

Item* ItemAt(const Level& level, int position) {
  Menu* m = FindMenu(level.menu);
  if (m == nullptr || position < 0 || position >= static_cast<int>(m->items.size())) {
    return nullptr;
  }
  return &m->items[position];
}

int ItemCount(const Level& level) {
  Menu* m = FindMenu(level.menu);
  return m == nullptr ? 0 : static_cast<int>(m->items.size());
}

bool TopAlive(const Tracker& t) {
  return wm::Find(t.top) != nullptr;
}

RECT ScreenRectOf(HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  return w == nullptr ? RECT{} : w->rect;
}

void SendMenuSelect(Tracker& t, size_t li, bool mouse) {
  const Level& level = t.levels[li];
  Item* item = ItemAt(level, level.selected);
  if (item == nullptr || !TopAlive(t)) return;
  WPARAM wParam = (item->flags & MF_POPUP) ? item->popup : item->id;
  UINT flags = (item->flags & (kStateBits | MF_POPUP | MF_SEPARATOR)) | MF_HILITE;
  if (mouse) flags |= MF_MOUSESELECT;
  SendMessage(t.top, WM_MENUSELECT, wParam,
              MAKELPARAM(static_cast<WORD>(flags), static_cast<WORD>(level.menu)));
}

void Select(Tracker& t, size_t li, int position, bool mouse) {
  if (li >= t.levels.size()) return;
  Level& level = t.levels[li];
  if (level.selected == position) return;
  if (li == 0) {
    if (Item* old = ItemAt(level, level.selected)) old->flags &= ~MF_HILITE;
    if (Item* now = ItemAt(level, position)) now->flags |= MF_HILITE;
    level.selected = position;
    RepaintBar(t.top);
  } else {
    level.selected = position;
    SetPopupSelection(level.window, position);
  }
  SendMenuSelect(t, li, mouse);
  if (position >= 0 && TopAlive(t)) {
    NotifyWinEvent(EVENT_OBJECT_FOCUS, t.top, OBJID_MENU,
                   static_cast<LONG>(MAKELONG(static_cast<WORD>(position + 1), level.menu)));
  }
}

// Closes every popup deeper than level li.
void CloseAbove(Tracker& t, size_t li) {
  while (t.levels.size() > li + 1) {
    HWND window = t.levels.back().window;
    t.levels.pop_back();
    if (IsWindow(window)) DestroyWindow(window);
  }
}

// The first item at or after start (stepping by step, wrapping) that is not a separator.
int NextSelectable(const Level& level, int start, int step) {
  int count = ItemCount(level);
  if (count == 0) return -1;
  int pos = start;
  for (int n = 0; n < count; ++n) {
    pos = ((pos % count) + count) % count;
    Item* item = ItemAt(level, pos);
    if (item != nullptr && !item->Separator()) return pos;
    pos += step;
  }
  return -1;
}

// Opens the popup of the item selected at level li; with selectFirst (the keyboard) its
// first item is highlighted.
bool OpenPopup(Tracker& t, size_t li, bool selectFirst) {
  CloseAbove(t, li);
  Level& level = t.levels[li];
  const int position = level.selected;
  Item* item = ItemAt(level, position);
  if (item == nullptr || (item->flags & MF_POPUP) == 0 || item->Grey()) return false;
  HMENU popup = item->popup;
  SendMessage(t.top, WM_INITMENUPOPUP, popup, MAKELPARAM(static_cast<WORD>(position), 0));
  if (t.done || !TopAlive(t) || FindMenu(popup) == nullptr) return false;

  POINT at{};
  if (li == 0) {
    RECT top = ScreenRectOf(t.top);
    wm::Window* w = wm::Find(t.top);
    std::vector<RECT> rects = LayoutBar(t.bar, w->rect.right - w->rect.left, nullptr);
    if (position >= static_cast<int>(rects.size())) return false;
    at = POINT{top.left + rects[position].left, top.top + rects[position].bottom};
  } else {
    RECT parent = ScreenRectOf(level.window);
    std::vector<RECT> rects = LayoutPopup(level.menu, nullptr);
    if (position >= static_cast<int>(rects.size())) return false;
    at = POINT{parent.right - 2, parent.top + rects[position].top - 1};
  }
  HWND window = CreatePopupWindow(t.top, popup, at);
  if (window == 0) return false;
  t.levels.push_back(Level{popup, -1, window});
  if (selectFirst) {
    Select(t, t.levels.size() - 1, NextSelectable(t.levels.back(), 0, 1), false);
  }
  return true;
}

void End(Tracker& t) {
  t.done = true;
}

void Choose(Tracker& t, const Item& item) {
  if (item.Grey() || item.Separator() || (item.flags & MF_POPUP)) return;
  t.chosen = true;
  t.command = item.id;
  t.done = true;
}

// Enter, or a mnemonic: opens the item's popup or chooses its command.
void Activate(Tracker& t, size_t li) {
  Level& level = t.levels[li];
  Item* item = ItemAt(level, level.selected);
  if (item == nullptr) return;
  if (item->flags & MF_POPUP) {
    OpenPopup(t, li, true);
  } else {
    Choose(t, *item);
  }
}

// Moves along the bar (Left and Right), keeping a popup open when one was.
void MoveOnBar(Tracker& t, int step) {
  bool wasOpen = t.levels.size() > 1;
  CloseAbove(t, 0);
  Select(t, 0, NextSelectable(t.levels[0], t.levels[0].selected + step, step), false);
  if (wasOpen) OpenPopup(t, 0, true);
}

// A letter: the item with that mnemonic opens or is chosen; when several items share it,
// each press highlights the next of them instead.
void Mnemonic(Tracker& t, BYTE character) {
  size_t li = t.levels.size() - 1;
  Level& level = t.levels[li];
  std::vector<int> matches;
  for (int i = 0; i < ItemCount(level); ++i) {
    Item* item = ItemAt(level, i);
    if (!item->Separator() && MnemonicMatches(SplitItemText(item->text).mnemonic, character)) {
      matches.push_back(i);
    }
  }
  if (matches.empty()) {
    MessageBeep(0);
    return;
  }
  if (matches.size() > 1) {
    int next = matches[0];
    for (int m : matches) {
      if (m > level.selected) {
        next = m;
        break;
      }
    }
    Select(t, li, next, false);
    return;
  }
  Select(t, li, matches[0], false);
  Activate(t, li);
}

void KeyDown(Tracker& t, MSG& m) {
  const WORD vk = m.wParam;
  if (vk == VK_MENU) {
    if ((m.lParam & (1L << 30)) == 0) t.altAlone = true;
    return;
  }
  t.altAlone = false;
  const size_t li = t.levels.size() - 1;
  Level& level = t.levels[li];
  switch (vk) {
    case VK_ESCAPE:
      if (li == 0) {
        End(t);
      } else {
        CloseAbove(t, li - 1);
        SendMenuSelect(t, li - 1, false);
      }
      break;
    case VK_F10:
      End(t);
      break;
    case VK_LEFT:
      if (li >= 2) {
        CloseAbove(t, li - 1);
      } else {
        MoveOnBar(t, -1);
      }
      break;
    case VK_RIGHT: {
      Item* item = ItemAt(level, level.selected);
      if (li >= 1 && item != nullptr && (item->flags & MF_POPUP) && !item->Grey()) {
        OpenPopup(t, li, true);
      } else {
        MoveOnBar(t, 1);
      }
      break;
    }
    case VK_UP:
    case VK_DOWN:
      if (li == 0) {
        OpenPopup(t, 0, true);
      } else {
        int step = vk == VK_DOWN ? 1 : -1;
        int from =
            level.selected < 0 ? (step > 0 ? 0 : ItemCount(level) - 1) : level.selected + step;
        Select(t, li, NextSelectable(level, from, step), false);
      }
      break;
    case VK_HOME:
    case VK_END:
      if (li >= 1) {
        int step = vk == VK_HOME ? 1 : -1;
        Select(t, li, NextSelectable(level, step > 0 ? 0 : ItemCount(level) - 1, step), false);
      }
      break;
    case VK_RETURN:
      Activate(t, li);
      break;
    default:
      TranslateMessage(&m);  // letters become characters: mnemonics
      break;
  }
}

// Which level and item lie under a screen point: the innermost popup first, then the bar.
struct Hit {
  int level = -1;  // -1: outside every menu
  int position = -1;
};

Hit HitTest(const Tracker& t, POINT screen) {
  for (size_t li = t.levels.size(); li-- > 1;) {
    const Level& level = t.levels[li];
    RECT r = ScreenRectOf(level.window);
    if (!PtInRect(&r, screen)) continue;
    POINT local{screen.x - r.left, screen.y - r.top};
    std::vector<RECT> rects = LayoutPopup(level.menu, nullptr);
    for (size_t i = 0; i < rects.size(); ++i) {
      if (PtInRect(&rects[i], local)) return Hit{static_cast<int>(li), static_cast<int>(i)};
    }
    return Hit{static_cast<int>(li), -1};
  }
  wm::Window* w = wm::Find(t.top);
  if (w != nullptr) {
    int height = 0;
    std::vector<RECT> rects = LayoutBar(t.bar, w->rect.right - w->rect.left, &height);
    POINT local{screen.x - w->rect.left, screen.y - w->rect.top};
    for (size_t i = 0; i < rects.size(); ++i) {
      if (PtInRect(&rects[i], local)) return Hit{0, static_cast<int>(i)};
    }
    RECT bar{0, 0, w->rect.right - w->rect.left, height};
    if (PtInRect(&bar, local)) return Hit{0, -1};
  }
  return Hit{};
}

// Highlights the item under the mouse, opening its popup (a popup item, or a bar item
// once the menu is open).
void MouseOver(Tracker& t, const Hit& hit, bool press) {
  if (hit.level < 0 || hit.position < 0) return;
  size_t li = static_cast<size_t>(hit.level);
  Level& level = t.levels[li];
  Item* item = ItemAt(level, hit.position);
  if (item == nullptr) return;
  if (li == 0 && !press && t.levels.size() == 1 && !t.buttonDown) return;
  if (level.selected == hit.position && t.levels.size() > li + 1) return;  // already open
  if (level.selected != hit.position) CloseAbove(t, li);
  if (item->Separator()) {
    Select(t, li, -1, true);
    return;
  }
  Select(t, li, hit.position, true);
  if ((item->flags & MF_POPUP) && t.levels.size() == li + 1) OpenPopup(t, li, false);
}

void Mouse(Tracker& t, const MSG& m) {
  POINT p{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
  bool screen = m.message >= WM_NCMOUSEMOVE && m.message <= kNcRButtonUp;
  if (!screen) MapWindowPoints(m.hwnd, 0, &p, 1);
  Hit hit = HitTest(t, p);
  switch (m.message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case kNcLButtonDblClk:
    case kNcRButtonDown:
      t.buttonDown = true;
      if (hit.level < 0) {
        End(t);  // a click outside closes the menu and goes nowhere else
      } else if (hit.level == 0 && hit.position >= 0 && hit.position == t.levels[0].selected &&
                 t.levels.size() > 1) {
        End(t);  // the open item's title again closes it
      } else {
        MouseOver(t, hit, true);
      }
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case kNcLButtonUp:
    case kNcRButtonUp: {
      t.buttonDown = false;
      if (hit.level < 0 || hit.position < 0) break;
      Level& level = t.levels[static_cast<size_t>(hit.level)];
      Item* item = ItemAt(level, hit.position);
      if (item != nullptr && level.selected == hit.position) Choose(t, *item);
      break;
    }
    default:  // moves
      MouseOver(t, hit, false);
      break;
  }
}

bool IsMouseMessage(UINT message) {
  return (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) ||
         (message >= WM_NCMOUSEMOVE && message <= kNcRButtonUp);
}

// Takes the keyboard and mouse input meant for the menu; everything else is dispatched.
bool Filter(Tracker& t, MSG& m) {
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      KeyDown(t, m);
      return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (m.wParam == VK_MENU && t.altAlone) End(t);
      return true;
    case WM_CHAR:
    case WM_SYSCHAR:
      t.altAlone = false;
      Mnemonic(t, static_cast<BYTE>(m.wParam));
      return true;
    case WM_MOUSEWHEEL:  // scrolls nothing behind an open menu
      return true;
    default:
      break;
  }
  if (IsMouseMessage(m.message)) {
    Mouse(t, m);
    return true;
  }
  return false;
}

HWND InnermostPopup(const Tracker& t) {
  return t.levels.size() > 1 ? t.levels.back().window : 0;
}

void Run(Tracker& t) {
  bool quit = false;
  int exitCode = 0;
  // Every mouse message comes to the window while the menu runs, so that clicking a popup
  // or outside the menus never activates another window.
  SetCapture(t.top);
  NotifyWinEvent(EVENT_SYSTEM_MENUSTART, t.top, OBJID_MENU, CHILDID_SELF);
  while (!t.done) {
    MSG m{};
    if (!PeekMessage(&m, 0, 0, 0, PM_NOREMOVE)) {
      SendMessage(t.top, WM_ENTERIDLE, MSGF_MENU, InnermostPopup(t));
      if (t.done || !TopAlive(t)) break;
    }
    if (!GetMessage(&m, 0, 0, 0)) {
      quit = true;
      exitCode = static_cast<int>(m.wParam);
      break;
    }
    if (!Filter(t, m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    if (!TopAlive(t) || !IsWindowEnabled(t.top) || !wm::IsShowing(t.top)) break;
    if (t.startedActive && GetActiveWindow() != t.top) break;
  }
  CloseAbove(t, 0);
  if (TopAlive(t) && GetCapture() == t.top) ReleaseCapture();
  if (TopAlive(t)) {
    Select(t, 0, -1, false);
    SendMessage(t.top, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
  }
  if (TopAlive(t)) NotifyWinEvent(EVENT_SYSTEM_MENUEND, t.top, OBJID_MENU, CHILDID_SELF);
  if (quit) PostQuitMessage(exitCode);
  if (t.chosen && TopAlive(t)) PostMessage(t.top, WM_COMMAND, t.command, 0);
}

// Starts menu mode on a window's bar; false when it has no menu or one is already running.
bool Begin(Tracker& t, HWND top) {
  if (active != nullptr) return false;
  t.top = top;
  t.bar = BarMenuOf(top);
  if (t.bar == 0) return false;
  t.levels.push_back(Level{t.bar, -1, 0});
  t.startedActive = GetActiveWindow() == top;
  return true;
}

struct ActiveScope {
  explicit ActiveScope(Tracker* t) { active = t; }
  ~ActiveScope() { active = nullptr; }
};

}  // namespace

int HighlightedBarItem(HWND top) {
  if (active == nullptr || active->top != top || active->levels.empty()) return -1;
  return active->levels[0].selected;
}

void TrackMouse(HWND top, POINT windowPoint) {
  Tracker t;
  if (!Begin(t, top)) return;
  wm::Window* w = wm::Find(top);
  POINT screen{windowPoint.x + w->rect.left, windowPoint.y + w->rect.top};
  Hit hit = HitTest(t, screen);
  if (hit.level != 0 || hit.position < 0) return;
  ActiveScope scope(&t);
  SendMessage(top, WM_INITMENU, t.bar, 0);
  if (!TopAlive(t) || FindMenu(t.bar) == nullptr) return;
  t.buttonDown = true;
  MouseOver(t, hit, true);
  Run(t);
}

void TrackKeyboard(HWND top, WORD character) {
  Tracker t;
  if (!Begin(t, top)) return;
  int position = -1;
  if (character == 0) {
    position = NextSelectable(t.levels[0], 0, 1);
  } else {
    Menu* m = FindMenu(t.bar);
    for (size_t i = 0; i < m->items.size(); ++i) {
      if (MnemonicMatches(SplitItemText(m->items[i].text).mnemonic, static_cast<BYTE>(character))) {
        position = static_cast<int>(i);
        break;
      }
    }
    if (position < 0) {
      MessageBeep(0);
      return;
    }
  }
  if (position < 0) return;
  ActiveScope scope(&t);
  SendMessage(top, WM_INITMENU, t.bar, 0);
  if (!TopAlive(t) || FindMenu(t.bar) == nullptr) return;
  Select(t, 0, position, false);
  if (character != 0) Activate(t, 0);
  Run(t);
}

void WindowDestroyed(HWND top) {
  if (active != nullptr && active->top == top) {
    active->done = true;
    CloseAbove(*active, 0);
  }
  HMENU menu = BarMenuOf(top);
  ForgetWindow(top);
  if (menu != 0) DestroyMenu(menu);
}

}  // namespace menus
