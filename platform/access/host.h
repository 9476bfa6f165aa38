// What the program and its accessibility module give each other. The module is a shared
// library of its own (it links ATK, its bridge and GLib, which the program never loads
// unless an assistive technology is on), so only plain C types cross: each side may carry
// its own C++ run-time.
#pragma once

#include "win/types.h"

namespace a11y {

constexpr int kInterfaceVersion = 1;

// Window state bits (AccessHost::state).
constexpr unsigned kVisible = 1;  // WS_VISIBLE
constexpr unsigned kShowing = 2;  // it and its ancestors visible, not minimised
constexpr unsigned kEnabled = 4;
constexpr unsigned kFocused = 8;
constexpr unsigned kActive = 16;      // the active top-level window
constexpr unsigned kMessageBox = 32;  // a top-level message box

struct AccessHost {
  int version;
  // Windows, in z order (topmost first; children in tab order). Each returns how many there
  // are, writing at most max of them.
  int (*topLevels)(HWND* out, int max);
  int (*children)(HWND parent, HWND* out, int max);
  HWND (*parent)(HWND hwnd);  // 0 for a top-level window
  HWND (*owner)(HWND hwnd);
  BOOL (*isWindow)(HWND hwnd);
  // The class name as registered; returns its length.
  int (*className)(HWND hwnd, char* out, int size);
  // Texts in UTF-8 whatever the control's code page; each returns the whole length, writing
  // at most size - 1 bytes and a terminating zero.
  int (*text)(HWND hwnd, char* out, int size);
  int (*itemText)(HWND list, int index, char* out, int size);  // LISTBOX and COMBOBOX items
  // CP_UTF8 or CP_ANSI_1251: what the control's positions (EM_GETSEL) count bytes of.
  UINT (*codePage)(HWND hwnd);
  DWORD (*style)(HWND hwnd);
  WORD (*id)(HWND hwnd);
  unsigned (*state)(HWND hwnd);
  void (*screenRect)(HWND hwnd, RECT* rect);
  LRESULT (*send)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Sends the message once the program's queue reaches it, as input would arrive.
  void (*later)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // A click on a list item: selects it as the mouse would, with the list's notifications.
  void (*clickItem)(HWND list, int index);
  // Makes the wait for input return; callable from any thread.
  void (*wake)();
  HWND (*focus)();
  // Menus: a top-level window's bar, an item's popup, the items of a menu by position (their
  // text in UTF-8, with the & and the accelerator after a tab as written; the state's MF_
  // bits; -1 count for a menu that is gone).
  HMENU (*barMenu)(HWND top);
  HMENU (*subMenu)(HMENU menu, int position);
  int (*menuCount)(HMENU menu);
  UINT (*menuId)(HMENU menu, int position);
  UINT (*menuState)(HMENU menu, int position);
  int (*menuText)(HMENU menu, int position, char* out, int size);
};

struct AccessModule {
  int version;
  void (*notify)(DWORD event, HWND hwnd, LONG idObject, LONG idChild);
  // Before the program waits for input: lowers *timeoutMs to when the module needs to run.
  void (*beforeWait)(int* timeoutMs);
  // After the wait: the module answers what arrived for it.
  void (*afterWait)();
  void (*stop)();
};

// The module's one exported function; null when the bridge cannot start.
using StartFunction = const AccessModule* (*)(const AccessHost* host);
constexpr char kStartSymbol[] = "wrenfold_access_start";
constexpr char kModuleName[] = "wrenfold-access.so";

}  // namespace a11y
