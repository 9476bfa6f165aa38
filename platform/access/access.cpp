// The program's side of accessibility: the cheap decision, loading the module beside the
// program, the window facts it asks for, and NotifyWinEvent.
#include "access/access.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "access/host.h"
#include "backend/backend.h"
#include "help/viewer.h"
#include "user/dialog.h"
#include "user/wm.h"
#include "win/kernel.h"
#include "win/user.h"

namespace a11y {
namespace {

// Set by the first Start and not cleared again, so a start that is refused or fails is not tried a
// second time.
bool g_decided = false;
void* g_library = nullptr;
// Non-null only between a successful Start and Stop; while it is null, the wait hooks and
// NotifyWinEvent do nothing.
const AccessModule* g_module = nullptr;

// An unset variable reads like an empty one. The view points into the environment itself, not at a
// copy.
std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Returns the full length of s, not the bytes copied, so a caller can see that its buffer was too
// small: "sections" with size 5 stores "sect" and a zero and returns 8. A null out or a size of 0
// only measures.
int CopyOut(const std::string& s, char* out, int size) {
  if (out && size > 0) {
    const size_t n = std::min(s.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, s.data(), n);
    out[n] = 0;
  }
  return static_cast<int>(s.size());
}

std::string ToUtf8(HWND hwnd, std::string_view bytes) {
  return GetWindowCodePage(hwnd) == CP_UTF8 ? std::string(bytes) : Utf8FromAnsi(bytes);
}

// Returns the count of all windows even when it exceeds max; only the first max handles are
// written. Children keeps the same contract.
int TopLevels(HWND* out, int max) {
  const std::vector<HWND>& tops = wm::TopLevels();
  for (int i = 0; i < max && i < static_cast<int>(tops.size()); ++i) out[i] = tops[i];
  return static_cast<int>(tops.size());
}

int Children(HWND parent, HWND* out, int max) {
  const wm::Window* w = wm::Find(parent);
  if (!w) return 0;
  for (int i = 0; i < max && i < static_cast<int>(w->children.size()); ++i) out[i] = w->children[i];
  return static_cast<int>(w->children.size());
}

// 0 stands for a top-level window and for an unknown handle alike, which is why BarMenu also asks
// Alive.
HWND Parent(HWND hwnd) {
  const wm::Window* w = wm::Find(hwnd);
  return w ? w->parent : 0;
}

HWND Owner(HWND hwnd) {
  const wm::Window* w = wm::Find(hwnd);
  return w ? w->owner : 0;
}

BOOL Alive(HWND hwnd) {
  const wm::Window* w = wm::Find(hwnd);
  // A window can still be found and yet count as gone, so finding it is not enough before sending
  // it a message.
  return w && w->createState != 2;
}

int ClassName(HWND hwnd, char* out, int size) {
  const wm::Window* w = wm::Find(hwnd);
  return CopyOut(w ? w->cls->name : std::string(), out, size);
}

int Text(HWND hwnd, char* out, int size) {
  const wm::Window* w = wm::Find(hwnd);
  // The help topic view's text comes from the viewer rather than from the window's own text field,
  // and is converted from ANSI whatever the window's code page.
  if (w && lstrcmpi(w->cls->name.c_str(), help::kTopicViewClass) == 0)
    return CopyOut(Utf8FromAnsi(help::TopicViewText(hwnd)), out, size);
  return CopyOut(w ? ToUtf8(hwnd, w->text) : std::string(), out, size);
}

int ItemText(HWND list, int index, char* out, int size) {
  const wm::Window* w = wm::Find(list);
  if (!w) return CopyOut({}, out, size);
  // List boxes and combo boxes answer different messages for the same question; any class other
  // than COMBOBOX is asked as a list box.
  const bool combo = lstrcmpi(w->cls->name.c_str(), "COMBOBOX") == 0;
  const LRESULT length =
      SendMessage(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return CopyOut({}, out, size);
  // One byte more than the length, for the terminator that the control writes behind the text.
  std::string bytes(static_cast<size_t>(length) + 1, '\0');
  const LRESULT got =
      SendMessage(list, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(index),
                  reinterpret_cast<LPARAM>(bytes.data()));
  // Drops the terminator again, and keeps a larger reported length from growing the string past
  // what was read.
  bytes.resize(got > 0 ? std::min(static_cast<size_t>(got), bytes.size() - 1) : 0);
  return CopyOut(ToUtf8(list, bytes), out, size);
}

UINT CodePage(HWND hwnd) {
  return GetWindowCodePage(hwnd);
}

DWORD Style(HWND hwnd) {
  const wm::Window* w = wm::Find(hwnd);
  return w ? w->style : 0;
}

WORD Id(HWND hwnd) {
  const wm::Window* w = wm::Find(hwnd);
  return w ? w->id : 0;
}

unsigned State(HWND hwnd) {
  const wm::Window* w = wm::Find(hwnd);
  if (!w) return 0;
  unsigned state = 0;
  if (w->style & WS_VISIBLE) state |= kVisible;
  // Separate from kVisible, which reflects only the window's own style bit.
  if (wm::IsShowing(hwnd)) state |= kShowing;
  if (!(w->style & WS_DISABLED)) state |= kEnabled;
  if (GetFocus() == hwnd) state |= kFocused;
  if (GetActiveWindow() == hwnd) state |= kActive;
  if (!w->parent && dlg::IsMessageBox(hwnd)) state |= kMessageBox;
  return state;
}

// The rectangle is emptied first, so an unknown handle yields zeros and not the caller's old
// values.
void ScreenRect(HWND hwnd, RECT* rect) {
  *rect = RECT{};
  if (wm::Find(hwnd)) GetWindowRect(hwnd, rect);
}

LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The 0 for a window that is gone looks the same as a message's own result of 0.
  return Alive(hwnd) ? SendMessage(hwnd, message, wParam, lParam) : 0;
}

void Later(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Arguments are captured by value because the action runs after the caller has returned;
  // anything lParam points to must still exist then. Alive is asked inside the action, since the
  // window may go in the meantime.
  wm::PostAction([=] {
    if (Alive(hwnd)) SendMessage(hwnd, message, wParam, lParam);
  });
}

// What the list does when its item is clicked: the selection, then the notification.
void ClickItem(HWND list, int index) {
  wm::PostAction([=] {
    if (!Alive(list) || !IsWindowEnabled(list)) return;
    if (GetFocus() != list) SetFocus(list);
    // SetFocus runs window procedures, and one of them may destroy the list, so it is checked
    // again before the selection.
    if (!Alive(list)) return;
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // LB_SETCURSEL does not notify the parent by itself, so LBN_SELCHANGE is sent by hand, and
    // only if the list's style asks for notifications.
    if (Alive(list) && (GetWindowLong(list, GWL_STYLE) & LBS_NOTIFY)) {
      if (HWND parent = GetParent(list)) {
        SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(list)),
                    MAKELPARAM(list, LBN_SELCHANGE));
      }
    }
  });
}

HWND Focus() {
  return GetFocus();
}
HMENU BarMenu(HWND top) {
  return Alive(top) && !Parent(top) ? GetMenu(top) : 0;
}
HMENU SubMenu(HMENU menu, int position) {
  return GetSubMenu(menu, position);
}
int MenuCount(HMENU menu) {
  return GetMenuItemCount(menu);
}
UINT MenuId(HMENU menu, int position) {
  return GetMenuItemID(menu, position);
}
UINT MenuState(HMENU menu, int position) {
  return GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
}
int MenuText(HMENU menu, int position, char* out, int size) {
  // Holds 255 bytes of text and a zero; for a longer item the returned length is that of the cut
  // text after conversion. Zeroed, so a failed call gives an empty text.
  char text[256] = {};
  GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
  return CopyOut(Utf8FromAnsi(text), out, size);
}

void Wake() {
  if (backend::Backend* b = backend::Current()) b->Wake();
}

// Filled by position, so the order must match AccessHost: swapping Parent and Owner, which share a
// signature, would still compile. The table is static, so the pointer given to the module stays
// valid.
const AccessHost kHost{
    kInterfaceVersion, TopLevels, Children, Parent,  Owner,   Alive,      ClassName, Text,
    ItemText,          CodePage,  Style,    Id,      State,   ScreenRect, Send,      Later,
    ClickItem,         Wake,      Focus,    BarMenu, SubMenu, MenuCount,  MenuId,    MenuState,
    MenuText};

// The module beside the program, or in the library folder of its installation.
void* LoadModule() {
  char self[4096];
  // readlink writes no terminator, so one byte is kept free for the zero set below.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return nullptr;
  self[n] = 0;
  std::string dir(self);
  // Keeps the last slash: /opt/w/bin/wrenfold becomes /opt/w/bin/, and the second candidate then
  // starts with /opt/w/bin/../lib/wrenfold/.
  dir.erase(dir.rfind('/') + 1);
  for (const std::string& candidate : {dir + kModuleName, dir + "../lib/wrenfold/" + kModuleName}) {
    // Only an unreadable candidate leads on to the next; one that is readable but fails to load
    // ends the search.
    if (::access(candidate.c_str(), R_OK) != 0) continue;
    if (void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    std::fprintf(stderr, "wrenfold: accessibility module not loaded: %s\n", dlerror());
    return nullptr;
  }
  std::fprintf(stderr, "wrenfold: an assistive technology is on, but %s is not installed\n",
               kModuleName);
  return nullptr;
}

bool AssistiveTechnologyOn(backend::Backend& b) {
  // The views point into the environment, so the signs are used at once and not kept.
  const Signs signs{Env("WRENFOLD_ACCESSIBILITY"), Env("NO_AT_BRIDGE"), Env("GTK_MODULES"),
                    Env("DBUS_SESSION_BUS_ADDRESS")};
  switch (Decide(signs)) {
    case Verdict::On:
      return true;
    case Verdict::Off:
      return false;
    case Verdict::AskBus:
      return BusSaysEnabled(signs.sessionBus);
    case Verdict::AskDesktop:
      return b.DesktopHasAccessibilityBus();
  }
  return false;
}

}  // namespace

void Start() {
  if (g_decided) return;
  g_decided = true;
  backend::Backend* b = backend::Current();
  // The back-end is asked first, because finding out about assistive technology may mean waiting
  // for the session bus.
  if (!b || !b->CanHostAccessibility() || !AssistiveTechnologyOn(*b)) return;
  g_library = LoadModule();
  if (!g_library) return;
  auto start = reinterpret_cast<StartFunction>(dlsym(g_library, kStartSymbol));
  const AccessModule* module = start ? start(&kHost) : nullptr;
  // Covers a missing start symbol, a module that declines and one built for another interface
  // version.
  if (!module || module->version != kInterfaceVersion) {
    std::fprintf(stderr, "wrenfold: the accessibility bridge did not start\n");
    return;  // the library stays: what it started may still refer to it
  }
  // Stored only after start has returned, so events raised while it runs are not passed to the
  // module.
  g_module = module;
}

// The module pairs the two itself: an AfterWait without its BeforeWait does nothing.
void BeforeWait(int& timeoutMs) {
  if (g_module) g_module->beforeWait(&timeoutMs);
}

void AfterWait() {
  if (g_module) g_module->afterWait();
}

void Stop() {
  if (!g_module) return;
  const AccessModule* module = g_module;
  // Cleared before stop runs, so events raised during the shutdown no longer reach the module and
  // a second Stop does nothing. Since g_decided stays set, a later Start does not bring it back.
  g_module = nullptr;
  module->stop();
}

}  // namespace a11y

void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
  if (a11y::g_module) a11y::g_module->notify(event, hwnd, idObject, idChild);
}
