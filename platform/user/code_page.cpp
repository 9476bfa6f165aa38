// The code page of a control's text: 1251, or UTF-8 for a control told so.
#include <strings.h>

#include "user/hooks.h"
#include "user/wm.h"
#include "win/kernel.h"

namespace {

bool TakesCodePage(const wm::Window& w) {
  const char* name = w.cls ? w.cls->name.c_str() : "";
  return strcasecmp(name, "EDIT") == 0 || strcasecmp(name, "LISTBOX") == 0 ||
         strcasecmp(name, "COMBOBOX") == 0;
}

}  // namespace

// Fails for other window classes and other code pages. The new value is stored before the message
// goes out, so a handler that asks GetWindowCodePage already gets it.
BOOL SetWindowCodePage(HWND hwnd, UINT codePage) {
  wm::Window* w = wm::Find(hwnd);
  if (!w || !TakesCodePage(*w) || (codePage != CP_ANSI_1251 && codePage != CP_UTF8)) return FALSE;
  if (w->codePage == codePage) return TRUE;
  w->codePage = codePage;
  SendMessage(hwnd, WM_CODEPAGECHANGED, static_cast<WPARAM>(codePage), 0);
  return TRUE;
}

// An unknown window counts as 1251.
UINT GetWindowCodePage(HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  return w ? w->codePage : CP_ANSI_1251;
}
