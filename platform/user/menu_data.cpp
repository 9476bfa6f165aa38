// Menus as data: the handle table, templates, building and querying menus, and the menu
// each top-level window carries.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "user/hooks.h"
#include "user/menu_records.h"
#include "user/wm.h"
#include "win/kernel.h"
#include "win/resources.h"

namespace menus {
namespace {

// Menu handles live in a range of their own so that a stray window handle is never taken
// for a menu.
constexpr HMENU kFirstHandle = 0x4001;
// Both ends count, so 0x7FFF - 0x4001 + 1 = 16383 menus can exist at once. The range leaves out 0,
// which the functions here return for "no menu".
constexpr HMENU kLastHandle = 0x7FFF;

struct Table {
  // The table owns the menus. A Menu pointer stays good while other menus come and go, but dies
  // with its own entry.
  std::map<HMENU, std::unique_ptr<Menu>> menus;
  // A link, not ownership: erasing an entry here leaves the menu itself alive.
  std::map<HWND, HMENU> bars;  // top-level window -> its menu
  // Moves on after each handle tried, so a freed handle is not given out again until the search
  // has gone round the range.
  HMENU next = kFirstHandle;
};

Table& GetTable() {
  static Table table;
  return table;
}

HMENU NewMenu(bool popup) {
  Table& t = GetTable();
  for (int tries = 0; tries <= kLastHandle - kFirstHandle; ++tries) {
    HMENU h = t.next;
    t.next = t.next == kLastHandle ? kFirstHandle : static_cast<HMENU>(t.next + 1);
    if (t.menus.count(h) == 0) {
      auto m = std::make_unique<Menu>();
      m->handle = h;
      m->popup = popup;
      t.menus.emplace(h, std::move(m));
      return h;
    }
  }
  return 0;
}

// Searches a whole level before going into its popups, so a command on this level wins over the
// same id inside an earlier popup. The depth limit ends the search when a popup leads back to
// itself.
bool LocateCommand(Menu* menu, UINT id, ItemRef* ref, int depth) {
  if (menu == nullptr || depth > 16) return false;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    Item& item = menu->items[i];
    if ((item.flags & MF_POPUP) == 0 && !item.Separator() && item.id == id) {
      ref->menu = menu;
      ref->position = static_cast<int>(i);
      return true;
    }
  }
  for (Item& item : menu->items) {
    if ((item.flags & MF_POPUP) && LocateCommand(FindMenu(item.popup), id, ref, depth + 1)) {
      return true;
    }
  }
  return false;
}

// Keeps the search order of LocateCommand, so for a duplicate id both settle on the same item.
bool PathTo(HMENU menu, WORD command, std::vector<std::pair<HMENU, int>>* path, int depth) {
  Menu* m = FindMenu(menu);
  if (m == nullptr || depth > 16) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const Item& item = m->items[i];
    if ((item.flags & MF_POPUP) == 0 && !item.Separator() && item.id == command) {
      path->emplace_back(menu, static_cast<int>(i));
      return true;
    }
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    const Item& item = m->items[i];
    if ((item.flags & MF_POPUP) == 0) continue;
    // The step into the popup is noted before the search goes down and taken back if it fails. The
    // path thus runs from the outermost menu inwards: the third item of the bar's second popup
    // gives (bar, 1), (popup, 2).
    path->emplace_back(menu, static_cast<int>(i));
    if (PathTo(item.popup, command, path, depth + 1)) return true;
    path->pop_back();
  }
  return false;
}

void Destroy(HMENU menu, int depth) {
  Table& t = GetTable();
  auto it = t.menus.find(menu);
  if (it == t.menus.end() || depth > 16) return;
  std::unique_ptr<Menu> m = std::move(it->second);
  // The entry leaves the table before the popups are visited, so a popup that leads back here
  // finds nothing to destroy twice. The local m keeps the items alive for the loop.
  t.menus.erase(it);
  for (const Item& item : m->items) {
    if (item.flags & MF_POPUP) Destroy(item.popup, depth + 1);
  }
}

// Reads one level of a template starting at index; returns false when the template is
// malformed (a popup without items).
bool ReadLevel(const MenuTemplate& tmpl, int& index, HMENU into, int depth) {
  if (depth > 16) return false;
  // All levels advance the same index. With File (popup), Open, Exit (MF_END), Help (MF_END), the
  // top level reads entry 0, the nested call takes 1 and 2, and the top level goes on at 3.
  while (index < tmpl.itemCount) {
    const MenuItemTemplate& t = tmpl.items[index++];
    std::string text = t.text ? AnsiFromUtf8(t.text) : std::string();
    UINT flags = t.flags & ~MF_END;
    if (flags & MF_POPUP) {
      HMENU sub = CreatePopupMenu();
      if (!ReadLevel(tmpl, index, sub, depth + 1)) {
        // The submenu is not yet attached to its parent, so destroying the parent later would not
        // reach it.
        DestroyMenu(sub);
        return false;
      }
      AppendMenu(into, flags, sub, text.c_str());
    } else {
      if (text.empty() && t.id == 0) flags |= MF_SEPARATOR;
      AppendMenu(into, flags, t.id, text.c_str());
    }
    // Tested only after a popup's own items are read: on a popup entry MF_END closes the level
    // that holds the popup, not the popup.
    if (t.flags & MF_END) return true;
  }
  // The top level may simply run out of entries; a popup must be closed by MF_END.
  return depth == 0;
}

}  // namespace

Menu* FindMenu(HMENU menu) {
  Table& t = GetTable();
  auto it = t.menus.find(menu);
  return it == t.menus.end() ? nullptr : it->second.get();
}

HMENU BarMenuOf(HWND top) {
  Table& t = GetTable();
  auto it = t.bars.find(top);
  if (it == t.bars.end()) return 0;
  // A menu destroyed as a popup of another one keeps its entry in bars, since DestroyMenu clears
  // only the links of the menu it is given. Such an entry reads as no menu.
  if (FindMenu(it->second) == nullptr) return 0;
  return it->second;
}

// A position counts only in the given menu, while a command is also sought in its popups. Callers
// must therefore edit through ref->menu, which may be another menu than the one passed. The ref
// holds an index, so inserting or erasing items makes it stale.
bool Locate(HMENU menu, UINT item, UINT flags, ItemRef* ref) {
  Menu* m = FindMenu(menu);
  if (m == nullptr) return false;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return false;
    ref->menu = m;
    ref->position = static_cast<int>(item);
    return true;
  }
  return LocateCommand(m, item, ref, 0);
}

std::vector<std::pair<HMENU, int>> PathToCommand(HMENU menu, WORD command) {
  std::vector<std::pair<HMENU, int>> path;
  if (!PathTo(menu, command, &path, 0)) path.clear();
  return path;
}

BYTE UpperChar(BYTE c) {
  return AnsiUpperChar(c);
}

namespace {

// The Latin letter (or punctuation) on the key that types each Cyrillic capital А..Я.
constexpr char kRussianKeys[] = "F,DULT;PBQRKVYJGHCNEA[WXIO]SM'.Z";

BYTE KeyOf(BYTE c) {
  c = AnsiUpperChar(c);
  // The table has 32 entries, for 0xC0 to 0xDF; the index relies on the upper-casing above to
  // bring small letters into that range.
  if (c >= 0xC0) return static_cast<BYTE>(kRussianKeys[c - 0xC0]);
  if (c == 0xA8) return '`';  // Ё
  return c;
}

}  // namespace

bool MnemonicMatches(BYTE mnemonic, BYTE typed) {
  // Zero means no mnemonic; without this test two zeros would match.
  if (mnemonic == 0 || typed == 0) return false;
  // Works in both directions: Ф is 0xD4, entry 20 of the table, which is 'A', so it matches a
  // typed A, and a mnemonic A matches a typed Ф.
  return AnsiUpperChar(mnemonic) == AnsiUpperChar(typed) || KeyOf(mnemonic) == KeyOf(typed);
}

// "Save && E&xit\tAlt+X" gives the caption "Save & Exit", underline 8, mnemonic 'X' and the
// right-hand label "Alt+X". The underline is an index into the caption after the ampersands are
// gone.
ItemText SplitItemText(std::string_view text) {
  ItemText out;
  size_t split = text.find_first_of("\b\t");
  std::string_view caption = text.substr(0, split);
  if (split != std::string_view::npos) {
    std::string_view rest = text.substr(split + 1);
    // "\b\t" is one right-aligned label; further tabs are dropped.
    for (char c : rest) {
      if (c != '\t' && c != '\b') out.right.push_back(c);
    }
  }
  for (size_t i = 0; i < caption.size(); ++i) {
    char c = caption[i];
    if (c == '&' && i + 1 < caption.size()) {
      ++i;
      // Only the first marked letter counts; later ones lose their '&' and stay as plain text.
      if (caption[i] != '&' && out.underline < 0) {
        out.underline = static_cast<int>(out.caption.size());
        out.mnemonic = UpperChar(static_cast<BYTE>(caption[i]));
      }
      out.caption.push_back(caption[i]);
      continue;
    }
    // Reached by an '&' only when it is the last character, which is dropped.
    if (c != '&') out.caption.push_back(c);
  }
  return out;
}

void ForgetWindow(HWND top) {
  GetTable().bars.erase(top);
}

}  // namespace menus

using menus::FindMenu;
using menus::Item;
using menus::ItemRef;
using menus::Menu;

HMENU CreateMenu() {
  return menus::NewMenu(false);
}

HMENU CreatePopupMenu() {
  return menus::NewMenu(true);
}

namespace {

bool MakeItem(UINT flags, UINT idOrPopup, LPCSTR text, Item* item) {
  // MF_BYPOSITION tells how to find an item and MF_END where a template level ends; neither is a
  // property of the item, so they are not stored.
  item->flags = flags & ~(MF_BYPOSITION | MF_END);
  if (flags & MF_POPUP) {
    if (FindMenu(static_cast<HMENU>(idOrPopup)) == nullptr) return false;
    item->popup = static_cast<HMENU>(idOrPopup);
  } else if ((flags & MF_SEPARATOR) == 0) {
    item->id = static_cast<WORD>(idOrPopup);
  }
  if (text != nullptr && (flags & MF_SEPARATOR) == 0) item->text = text;
  return true;
}

}  // namespace

// Changes the data only, as do the other editing functions below; DrawMenuBar brings a visible bar
// up to date.
BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrPopup, LPCSTR text) {
  Menu* m = FindMenu(menu);
  if (m == nullptr) return FALSE;
  Item item;
  if (!MakeItem(flags, idOrPopup, text, &item)) return FALSE;
  m->items.push_back(std::move(item));
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT idOrPopup, LPCSTR text) {
  Item made;
  if (!MakeItem(flags, idOrPopup, text, &made)) return FALSE;
  ItemRef ref;
  // With a command id the new item goes in front of that command, in whichever popup holds it.
  if (menus::Locate(menu, item, flags, &ref)) {
    ref.menu->items.insert(ref.menu->items.begin() + ref.position, std::move(made));
    return TRUE;
  }
  // A position past the end appends, as does -1; a command that is not there fails.
  Menu* m = FindMenu(menu);
  if (m == nullptr || !(flags & MF_BYPOSITION)) return FALSE;
  m->items.push_back(std::move(made));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
  ItemRef ref;
  if (!menus::Locate(menu, item, flags, &ref)) return FALSE;
  // Read before the erase, which destroys the item that holds it.
  HMENU popup = ref.item()->popup;
  ref.menu->items.erase(ref.menu->items.begin() + ref.position);
  if (popup) DestroyMenu(popup);
  return TRUE;
}

BOOL DestroyMenu(HMENU menu) {
  if (FindMenu(menu) == nullptr) return FALSE;
  menus::Table& t = menus::GetTable();
  // Several windows may carry the same menu, so the whole map is searched.
  for (auto it = t.bars.begin(); it != t.bars.end();) {
    it = it->second == menu ? t.bars.erase(it) : std::next(it);
  }
  menus::Destroy(menu, 0);
  return TRUE;
}

HMENU LoadMenuIndirect(const MenuTemplate* tmpl) {
  if (tmpl == nullptr || tmpl->items == nullptr || tmpl->itemCount <= 0) return 0;
  HMENU bar = CreateMenu();
  int index = 0;
  if (!menus::ReadLevel(*tmpl, index, bar, 0)) {
    // Popups already attached to the bar go with it, so a malformed template leaves no menus
    // behind.
    DestroyMenu(bar);
    return 0;
  }
  return bar;
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
  const ResourceSet* set = GetInstanceResources(instance);
  if (set == nullptr || set->menus == nullptr || name == nullptr) return 0;
  for (int i = 0; i < set->menuCount; ++i) {
    if (ResourceNameEquals(set->menus[i].name, name)) {
      return LoadMenuIndirect(set->menus[i].menu);
    }
  }
  return 0;
}

HMENU GetMenu(HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  if (w == nullptr) return 0;
  if (!wm::IsTopLevel(*w)) return static_cast<HMENU>(w->id);  // a child's "menu" is its id
  return menus::BarMenuOf(hwnd);
}

// The menu that was set before is only unlinked, not destroyed; a caller that swaps menus still
// has to destroy the old one.
BOOL SetMenu(HWND hwnd, HMENU menu) {
  wm::Window* w = wm::Find(hwnd);
  if (w == nullptr || !wm::IsTopLevel(*w)) return FALSE;
  if (menu != 0 && FindMenu(menu) == nullptr) return FALSE;
  menus::Table& t = menus::GetTable();
  if (menu == 0) {
    t.bars.erase(hwnd);
  } else {
    t.bars[hwnd] = menu;
  }
  // While the window is being created its frame is computed after this anyway.
  if (w->createState == 1) DrawMenuBar(hwnd);
  return TRUE;
}

void DrawMenuBar(HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  if (w == nullptr || !wm::IsTopLevel(*w)) return;
  // Edited items can change the bar's height, so the frame is computed before the repaint is asked
  // for.
  wm::RecalcNonClient(hwnd);
  wm::InvalidateNonClient(hwnd);
}

HMENU GetSystemMenu(HWND, BOOL) {
  return 0;  // the desktop's frame has the system menu
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = FindMenu(menu);
  if (m == nullptr || position < 0 || position >= static_cast<int>(m->items.size())) return 0;
  const Item& item = m->items[position];
  return (item.flags & MF_POPUP) ? item.popup : 0;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = FindMenu(menu);
  if (m == nullptr || position < 0 || position >= static_cast<int>(m->items.size())) {
    // Cannot be mistaken for a command, since ids are stored as 16 bits.
    return static_cast<UINT>(-1);
  }
  const Item& item = m->items[position];
  if (item.flags & MF_POPUP) return static_cast<UINT>(-1);
  return item.id;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = FindMenu(menu);
  return m == nullptr ? -1 : static_cast<int>(m->items.size());
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  ItemRef ref;
  if (!menus::Locate(menu, item, flags, &ref)) return static_cast<UINT>(-1);
  const Item& it = *ref.item();
  UINT state = it.flags & (menus::kStateBits | MF_POPUP | MF_SEPARATOR | MF_HILITE | MF_MENUBREAK |
                           MF_MENUBARBREAK);
  if (it.flags & MF_POPUP) {
    // A popup reports its item count in the high byte.
    int count = GetMenuItemCount(it.popup);
    // Three items give 0x300 plus the flags of the low byte. Higher flags are masked off first so
    // that they do not mix with the count; a popup that no longer exists counts as empty.
    state = (state & 0xFF) | (static_cast<UINT>(count < 0 ? 0 : count) << 8);
  }
  return state;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  ItemRef ref;
  if (buffer != nullptr && size > 0) buffer[0] = 0;
  if (!menus::Locate(menu, item, flags, &ref)) return 0;
  const std::string& text = ref.item()->text;
  // Without a buffer the full length is returned, so a caller can size one.
  if (buffer == nullptr || size <= 0) return static_cast<int>(text.size());
  // One byte is kept for the terminator: size 5 turns "Options" into "Opti" and returns 4.
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  ItemRef ref;
  if (!menus::Locate(menu, item, flags, &ref)) return -1;
  Item& it = *ref.item();
  UINT previous = it.flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so flags with neither of them enable the item.
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  ItemRef ref;
  // Differs from an unchecked item, which gives 0.
  if (!menus::Locate(menu, item, flags, &ref)) return static_cast<DWORD>(-1);
  Item& it = *ref.item();
  DWORD previous = it.flags & MF_CHECKED;
  it.flags = (it.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}
