// GetWindowLong / SetWindowLong and the word variants: procedures, styles, ids and the
// window's extra bytes. Extra bytes are stored at twice their offset, so that a LONG_PTR
// (a procedure address, say) fits at every offset a Win16 LONG could use.
#include <cstring>

#include "user/wm.h"
#include "win/user.h"

namespace {

// Checked in the offsets the class declared, before doubling. If index + 4 fits in wndExtra, then
// the eight bytes at 2 * index fit in the doubled storage.
bool ExtraRange(const wm::Window& w, int index, int bytes) {
  return index >= 0 && index + bytes <= w.cls->wndExtra;
}

LONG_PTR ReadExtra(const wm::Window& w, int index) {
  LONG_PTR v = 0;
  // An offset can be odd or otherwise unaligned, so the value is copied bytewise. On a 64-bit
  // build the LONG at offset 4 lies in bytes 8 to 15.
  std::memcpy(&v, w.extra.data() + 2 * index, sizeof v);
  return v;
}

void WriteExtra(wm::Window& w, int index, LONG_PTR v) {
  std::memcpy(w.extra.data() + 2 * index, &v, sizeof v);
}

}  // namespace

LONG_PTR GetWindowLong(HWND hwnd, int index) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE:
      // Passing through LONG keeps the sign: a style with the top bit set comes back negative, as
      // a 32-bit LONG would.
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWL_ID:
      // A top-level window has no id, so it reports 0.
      return w->parent ? w->id : 0;
    case GWW_HINSTANCE:
      return w->instance;
    case GWW_HWNDPARENT:
      return GetParent(hwnd);
    default:
      break;
  }
  if (ExtraRange(*w, index, 4)) return ReadExtra(*w, index);
  return 0;
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return 0;
  // Read before the change, since the previous value is the result.
  LONG_PTR old = GetWindowLong(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      // A null procedure is ignored, so the window keeps one that can be called.
      if (value) w->proc = reinterpret_cast<WindowProcPtr>(value);
      return old;
    case GWL_STYLE:
      // Only the bits are stored: no message goes out and nothing is repainted. Use ShowWindow or
      // EnableWindow when the change must take effect.
      w->style = static_cast<DWORD>(value);
      return old;
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWL_ID:
      if (w->parent) w->id = static_cast<WORD>(value);
      return old;
    case GWW_HINSTANCE:
      w->instance = static_cast<HINSTANCE>(value);
      return old;
    default:
      break;
  }
  if (ExtraRange(*w, index, 4)) WriteExtra(*w, index, value);
  return old;
}

WORD GetWindowWord(HWND hwnd, int index) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return 0;
  // Negative indexes share the long version, cut to 16 bits.
  if (index < 0) return static_cast<WORD>(GetWindowLong(hwnd, index));
  if (!ExtraRange(*w, index, 2)) return 0;
  WORD v;
  // Words at offsets 0 and 2 lie at bytes 0 and 4, so the word at offset 2 is not the upper half
  // of a 32-bit value stored at offset 0. Read a slot with the width it was written in.
  std::memcpy(&v, w->extra.data() + 2 * index, sizeof v);
  return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  wm::Window* w = wm::Find(hwnd);
  if (!w) return 0;
  if (index < 0) return static_cast<WORD>(SetWindowLong(hwnd, index, value));
  WORD old = GetWindowWord(hwnd, index);
  if (ExtraRange(*w, index, 2)) std::memcpy(w->extra.data() + 2 * index, &value, sizeof value);
  return old;
}

void SetWindowText(HWND hwnd, LPCSTR text) {
  SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Leaves an empty string behind when the procedure does not fill the buffer.
  buffer[0] = 0;
  return static_cast<int>(
      SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
