// Accelerator tables: loading them from an instance's resources and turning keystrokes
// into WM_COMMAND messages.
#include <map>

#include "user/menu_records.h"
#include "user/wm.h"
#include "win/resources.h"

namespace {

constexpr HACCEL kFirstAccel = 0x6001;
constexpr HACCEL kLastAccel = 0x6FFF;

struct AccelTables {
  std::map<HACCEL, const AccelTable*> tables;
  std::map<const AccelTable*, HACCEL> handles;  // one handle per table, however often loaded
  HACCEL next = kFirstAccel;
};

AccelTables& Tables() {
  static AccelTables t;
  return t;
}

bool Down(int vk) {
  return GetKeyState(vk) < 0;
}

bool Matches(const AccelEntry& e, const MSG& msg) {
  const bool alt = (e.fVirt & FALT) != 0;
  if (e.fVirt & FVIRTKEY) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (msg.wParam != e.key) return false;
    return Down(VK_CONTROL) == ((e.fVirt & FCONTROL) != 0) &&
           Down(VK_SHIFT) == ((e.fVirt & FSHIFT) != 0) && Down(VK_MENU) == alt;
  }
  // Character entries: the character itself says whether Shift or Ctrl were held.
  if (msg.message != (alt ? WM_SYSCHAR : WM_CHAR)) return false;
  return static_cast<BYTE>(msg.wParam) == static_cast<BYTE>(e.key);
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
  const ResourceSet* set = GetInstanceResources(instance);
  if (set == nullptr || set->accelerators == nullptr || name == nullptr) return 0;
  const AccelTable* table = nullptr;
  for (int i = 0; i < set->acceleratorCount; ++i) {
    if (ResourceNameEquals(set->accelerators[i].name, name)) {
      table = set->accelerators[i].table;
      break;
    }
  }
  if (table == nullptr) return 0;
  AccelTables& t = Tables();
  auto known = t.handles.find(table);
  if (known != t.handles.end()) return known->second;
  for (int tries = 0; tries <= kLastAccel - kFirstAccel; ++tries) {
    HACCEL h = t.next;
    t.next = t.next == kLastAccel ? kFirstAccel : static_cast<HACCEL>(t.next + 1);
    if (t.tables.count(h) == 0) {
      t.tables[h] = table;
      t.handles[table] = h;
      return h;
    }
  }
  return 0;
}

int TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg) {
  if (msg == nullptr || wm::Find(hwnd) == nullptr) return 0;
  auto found = Tables().tables.find(accel);
  if (found == Tables().tables.end() || found->second->entries == nullptr) return 0;
  const AccelTable& table = *found->second;
  const AccelEntry* match = nullptr;
  for (int i = 0; i < table.count; ++i) {
    if (Matches(table.entries[i], *msg)) {
      match = &table.entries[i];
      break;
    }
  }
  if (match == nullptr) return 0;
  // A disabled window (a modal box is up) takes no commands; the key goes on as usual.
  if (!IsWindowEnabled(hwnd)) return 0;

  const WORD command = match->cmd;
  HMENU bar = GetMenu(hwnd);
  std::vector<std::pair<HMENU, int>> path = (bar != 0 && !IsIconic(hwnd))
                                                ? menus::PathToCommand(bar, command)
                                                : std::vector<std::pair<HMENU, int>>();
  if (!path.empty()) {
    // As if the user opened the menu down to the item: its owner brings the items up to
    // date, and a grey item takes no command.
    SendMessage(hwnd, WM_INITMENU, bar, 0);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      HMENU popup = GetSubMenu(path[i].first, path[i].second);
      if (popup == 0) return 1;
      SendMessage(hwnd, WM_INITMENUPOPUP, popup, MAKELPARAM(static_cast<WORD>(path[i].second), 0));
    }
    if (!IsWindow(hwnd)) return 1;
    UINT state = GetMenuState(bar, command, MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED))) return 1;
  } else if (bar != 0 && IsIconic(hwnd) && !menus::PathToCommand(bar, command).empty()) {
    return 1;  // a minimised window shows no menu to choose from
  }
  SendMessage(hwnd, WM_COMMAND, command, MAKELPARAM(0, 1));
  return 1;
}
