// The window table and the relations between windows: parents, children, owners.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "user/wm.h"
#include "win/user.h"

namespace wm {
namespace {

// Keeps each window in an owning map and mirrors it in a flat array of raw pointers, while the
// top-level order lives in a list of its own. Relations are stored as handles, not pointers, so
// each step up or down the tree goes through Find and a vanished window shows up as null. Entering
// the table and joining a sibling list are separate steps. UnlinkWindow needs a live Window, so it
// has to come before RemoveWindow, which destroys it.
std::vector<HWND>& TopList() {
  static std::vector<HWND> tops;
  return tops;
}

// Every handle is 16 bits, so a flat table finds a window without searching: every message
// sent looks its window up at least once.
std::array<Window*, 0x10000>& Index() {
  static std::array<Window*, 0x10000> index{};
  return index;
}

}  // namespace

std::map<HWND, std::unique_ptr<Window>>& Table() {
  static std::map<HWND, std::unique_ptr<Window>> table;
  return table;
}

// The handle must be free, as one from NewHandle is: emplace keeps an existing entry, but the
// index slot is overwritten regardless. The raw pointer is taken before the move empties the
// unique_ptr.
void AddWindow(HWND hwnd, std::unique_ptr<Window> window) {
  Index()[hwnd] = window.get();
  Table().emplace(hwnd, std::move(window));
}

// The slot is cleared first, so Find already returns null while erase destroys the Window.
void RemoveWindow(HWND hwnd) {
  Index()[hwnd] = nullptr;
  Table().erase(hwnd);
}

Window* Find(HWND hwnd) {
  if (hwnd == kDesktopWindow) return nullptr;
  return Index()[hwnd];
}

bool IsTopLevel(const Window& w) {
  return w.parent == 0;
}

HWND TopLevelOf(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w && w->parent) {
    hwnd = w->parent;
    w = Find(hwnd);
  }
  // A missing ancestor ends the climb with w null, so a broken chain gives 0, not the last handle
  // reached.
  return w ? hwnd : 0;
}

const std::vector<HWND>& TopLevels() {
  return TopList();
}

std::vector<HWND> AllWindows() {
  std::vector<HWND> all;
  for (auto& [h, w] : Table()) all.push_back(h);
  return all;
}

// With tops A, B, C, raising C gives C, A, B. A handle not in the list, such as a child's, changes
// nothing.
void BringToTop(HWND top) {
  auto& tops = TopList();
  auto it = std::find(tops.begin(), tops.end(), top);
  if (it == tops.end() || it == tops.begin()) return;
  tops.erase(it);
  tops.insert(tops.begin(), top);
}

HWND NewHandle() {
  static HWND next = 0x0010;
  for (int tries = 0; tries < 0x10000; ++tries) {
    HWND h = next;
    // The cursor persists between calls, so a freed handle comes round again only after the rest
    // of the range 0x0010 to 0xFFF0. That delays a stale handle naming a new window.
    next = next >= 0xFFF0 ? 0x0010 : next + 1;
    if (!Index()[h]) return h;
  }
  return 0;
}

void LinkWindow(Window* w) {
  if (w->parent) {
    if (Window* p = Find(w->parent)) p->children.push_back(w->handle);
  } else {
    TopList().insert(TopList().begin(), w->handle);
  }
}

void UnlinkWindow(Window* w) {
  std::vector<HWND>* list = &TopList();
  if (w->parent) {
    Window* p = Find(w->parent);
    if (!p) return;
    list = &p->children;
  }
  // Erasing a handle that is not in the list is harmless. w->parent must still be the one it was
  // linked under.
  list->erase(std::remove(list->begin(), list->end(), w->handle), list->end());
}

// The sibling list the window sits in.
std::vector<HWND>* SiblingList(Window* w) {
  if (!w->parent) return &TopList();
  Window* p = Find(w->parent);
  return p ? &p->children : nullptr;
}

}  // namespace wm

BOOL IsWindow(HWND hwnd) {
  return wm::Find(hwnd) != nullptr || hwnd == kDesktopWindow;
}

// Follows parent links only, so a window is not its own child and an owned window is not a child
// of its owner.
BOOL IsChild(HWND parent, HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = wm::Find(w->parent);
  }
  return FALSE;
}

HWND GetParent(HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return 0;
  return w->parent ? w->parent : w->owner;
}

HWND GetDesktopWindow() {
  return kDesktopWindow;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  if (hwnd == kDesktopWindow) {
    if (relation != GW_CHILD) return 0;
    auto& tops = wm::TopLevels();
    return tops.empty() ? 0 : tops.front();
  }
  wm::Window* w = wm::Find(hwnd);
  if (!w) return 0;
  if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  if (relation == GW_OWNER) return w->parent ? 0 : w->owner;
  std::vector<HWND>* list = wm::SiblingList(w);
  if (!list || list->empty()) return 0;
  // Only NEXT and PREV use the position: in A, B, C, B gives C and A, and the ends give 0.
  auto it = std::find(list->begin(), list->end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST:
      return list->front();
    case GW_HWNDLAST:
      return list->back();
    case GW_HWNDNEXT:
      if (it == list->end() || it + 1 == list->end()) return 0;
      return *(it + 1);
    case GW_HWNDPREV:
      if (it == list->end() || it == list->begin()) return 0;
      return *(it - 1);
    default:
      return 0;
  }
}

HWND GetDlgItem(HWND dialog, int id) {
  wm::Window* w = wm::Find(dialog);
  if (!w) return 0;
  for (HWND c : w->children) {
    wm::Window* cw = wm::Find(c);
    // The stored id is a WORD, so the argument is cut to 16 bits: -1 matches 0xFFFF. Only direct
    // children are tried.
    if (cw && cw->id == static_cast<WORD>(id)) return c;
  }
  return 0;
}

int GetDlgCtrlID(HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  return w && w->parent ? w->id : 0;
}

namespace {
bool SameText(const std::string& a, LPCSTR b) {
  // Equal lengths let the loop index both strings by one counter.
  if (std::strlen(b) != a.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

HWND FindWindow(LPCSTR className, LPCSTR title) {
  std::shared_ptr<wm::WindowClass> cls;
  if (className) {
    cls = wm::FindClass(className, 0);
    if (!cls) return 0;
  }
  for (HWND h : wm::TopLevels()) {
    wm::Window* w = wm::Find(h);
    if (!w) continue;
    // Compares names, not class pointers, so a different class record with the same name also
    // matches.
    if (cls && !SameText(w->cls->name, cls->name.c_str())) continue;
    if (title && !SameText(w->text, title)) continue;
    return h;
  }
  return 0;
}
