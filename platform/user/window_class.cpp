// Window classes, the atom table they share with registered messages, and class words.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "user/wm.h"
#include "win/user.h"

namespace wm {
namespace {

std::string Folded(std::string_view s) {
  std::string r(s);
  // tolower is undefined for negative values, which a plain char above 127 can have, hence the
  // cast to unsigned char.
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::vector<std::shared_ptr<WindowClass>>& Classes() {
  static std::vector<std::shared_ptr<WindowClass>> classes;
  return classes;
}

std::map<std::string, ATOM>& Atoms() {
  static std::map<std::string, ATOM> atoms;
  return atoms;
}

// Turns a class name or an atom into the folded key used for lookups. The result is empty for null
// and for an atom nobody registered. The table is keyed by name, so an atom has to be searched for
// entry by entry.
std::string NameOf(LPCSTR name) {
  if (!name) return {};
  if (IS_INTRESOURCE(name)) {
    // An atom names a class by number.
    ATOM a = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (auto& [k, v] : Atoms())
      if (v == a) return k;
    return {};
  }
  return Folded(name);
}

}  // namespace

ATOM AtomFor(std::string_view name) {
  std::string key = Folded(name);
  auto& atoms = Atoms();
  auto it = atoms.find(key);
  if (it != atoms.end()) return it->second;
  // Numbers follow the order of first use: the third new name gets 0xC002. Entries are not erased,
  // so the size moves on with each new name.
  ATOM a = static_cast<ATOM>(0xC000 + atoms.size());
  atoms.emplace(key, a);
  return a;
}

// A class of the same instance wins. Failing that, the class of that name registered first is
// used, whichever instance owns it.
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance) {
  std::string key = NameOf(name);
  if (key.empty()) return nullptr;
  std::shared_ptr<WindowClass> any;
  for (auto& c : Classes()) {
    if (Folded(c->name) != key) continue;
    if (c->instance == instance) return c;
    if (!any) any = c;
  }
  return any;
}

}  // namespace wm

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  // Registration needs a string name; an atom leaves name empty and the call fails.
  std::string name = IS_INTRESOURCE(wc->lpszClassName) ? std::string() : wc->lpszClassName;
  if (name.empty()) return 0;
  // The same name may be registered again by another instance; only the pair of folded name and
  // instance must be unique.
  for (auto& c : wm::Classes())
    if (wm::Folded(c->name) == wm::Folded(name) && c->instance == wc->hInstance) return 0;
  auto cls = std::make_shared<wm::WindowClass>();
  cls->name = name;
  cls->atom = wm::AtomFor(name);
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  // Negative counts become zero here, because the cast to size_t further down would turn them into
  // huge sizes.
  cls->clsExtra = std::max(0, wc->cbClsExtra);
  cls->wndExtra = std::max(0, wc->cbWndExtra);
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  if (wc->lpszMenuName) {
    // The menu is kept either as a number or as a name. GetClassInfo and CreateWindow look at the
    // number first.
    if (IS_INTRESOURCE(wc->lpszMenuName))
      cls->menuId = static_cast<WORD>(reinterpret_cast<uintptr_t>(wc->lpszMenuName));
    else
      cls->menuName = wc->lpszMenuName;
  }
  cls->extra.assign(static_cast<size_t>(cls->clsExtra), 0);
  wm::Classes().push_back(cls);
  return cls->atom;
}

// Unlike FindClass, this takes only an exact instance match, so one instance cannot remove the
// class of another.
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
  std::string key = wm::NameOf(className);
  auto& classes = wm::Classes();
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if (wm::Folded((*it)->name) == key && (*it)->instance == instance) {
      classes.erase(it);  // windows of the class keep their shared record
      return TRUE;
    }
  }
  return FALSE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc) {
  auto cls = wm::FindClass(className, instance);
  if (!cls || !wc) return FALSE;
  wc->style = cls->style;
  wc->lpfnWndProc = cls->proc;
  wc->cbClsExtra = cls->clsExtra;
  wc->cbWndExtra = cls->wndExtra;
  wc->hInstance = cls->instance;
  wc->hIcon = cls->icon;
  wc->hCursor = cls->cursor;
  wc->hbrBackground = cls->background;
  // The menu and class names handed out point into the class record, so they last no longer than
  // that record.
  if (cls->menuId)
    wc->lpszMenuName = MAKEINTRESOURCE(cls->menuId);
  else
    wc->lpszMenuName = cls->menuName.empty() ? nullptr : cls->menuName.c_str();
  wc->lpszClassName = cls->name.c_str();
  return TRUE;
}

namespace {
// Negative indexes select fields of the class record; indexes from 0 address the class's extra
// bytes.
constexpr int kGcwHCursor = -12;
constexpr int kGcwHIcon = -14;
constexpr int kGcwHbrBackground = -10;
constexpr int kGcwCbWndExtra = -18;
constexpr int kGcwCbClsExtra = -20;
}  // namespace

WORD GetClassWord(HWND hwnd, int index) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return 0;
  wm::WindowClass& c = *w->cls;
  switch (index) {
    case GCW_STYLE:
      return static_cast<WORD>(c.style);
    case kGcwHbrBackground:
      return c.background;
    case kGcwHCursor:
      return c.cursor;
    case kGcwHIcon:
      return c.icon;
    case kGcwCbWndExtra:
      return static_cast<WORD>(c.wndExtra);
    case kGcwCbClsExtra:
      return static_cast<WORD>(c.clsExtra);
    default:
      break;
  }
  // A word takes two bytes, low byte first. With four extra bytes, index 2 is the last that fits.
  if (index >= 0 && static_cast<size_t>(index) + 2 <= c.extra.size())
    return static_cast<WORD>(c.extra[index] | (c.extra[index + 1] << 8));
  return 0;
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return 0;
  // The record is shared by the windows of the class, so a change made through one window shows in
  // the others too.
  wm::WindowClass& c = *w->cls;
  WORD old = GetClassWord(hwnd, index);
  switch (index) {
    case GCW_STYLE:
      c.style = value;
      return old;
    case kGcwHbrBackground:
      c.background = value;
      return old;
    case kGcwHCursor:
      c.cursor = value;
      return old;
    case kGcwHIcon:
      c.icon = value;
      return old;
    // The two byte counts have no case of their own and stay as registered; the call just returns
    // their value.
    default:
      break;
  }
  if (index >= 0 && static_cast<size_t>(index) + 2 <= c.extra.size()) {
    c.extra[index] = static_cast<uint8_t>(value & 0xFF);
    c.extra[index + 1] = static_cast<uint8_t>(value >> 8);
  }
  return old;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
  wm::Window* w = wm::Find(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  // Room is kept for the terminator, and the returned length does not count it: "Button" into a
  // buffer of 4 gives "But" and 3.
  int n = std::min<int>(size - 1, static_cast<int>(w->cls->name.size()));
  std::memcpy(buffer, w->cls->name.data(), n);
  buffer[n] = 0;
  return n;
}

UINT RegisterWindowMessage(LPCSTR name) {
  if (!name || !*name) return 0;
  // Names are folded as for classes, so spellings that differ only in case yield the same message
  // number.
  return wm::AtomFor(name);
}
