// What the control window procedures share: per-window state, notifications to the parent,
// colours from WM_CTLCOLOR and the Windows 3.1 three-dimensional drawing.
#pragma once

#include <string>
#include <string_view>

#include "win/gdi.h"
#include "win/kernel.h"
#include "win/user.h"

namespace ctl {

// Each control keeps its state in a heap object whose address is the window's first
// extra long; the object is freed at WM_NCDESTROY.
template <class T>
T* StateOf(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLong(hwnd, 0));
}
template <class T>
void AttachState(HWND hwnd, T* state) {
  SetWindowLong(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
}
template <class T>
void FreeState(HWND hwnd) {
  delete StateOf<T>(hwnd);
  SetWindowLong(hwnd, 0, 0);
}

inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

// Signed mouse coordinates from a mouse message's lParam.
inline POINT PointFromLParam(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam)))};
}

// WM_COMMAND to the parent: wParam the id, lParam MAKELONG(control, code).
void Notify(HWND hwnd, WORD code);

// Gives a clicked control the focus; false when the change was refused or destroyed it.
bool FocusOnClick(HWND hwnd);

// Asks the parent for the brush and colours of a control (WM_CTLCOLOR); the defaults of
// the type are set on dc first, and used when the parent gives no brush.
HBRUSH ControlColor(HWND hwnd, HDC dc, WORD type);

// The control's font or, without one, the system font.
HFONT FontOrSystem(HFONT font);
int FontHeight(HFONT font);  // tmHeight of the font

// Filled rectangles in system colours.
void Fill(HDC dc, int left, int top, int right, int bottom, HBRUSH brush);
void FillSys(HDC dc, int left, int top, int right, int bottom, int colorIndex);

// A raised Windows 3.1 button face inside r (highlight white top-left, shadow bottom-right,
// no outer frame); pressed draws the flat sunken face instead. Returns the face rectangle.
RECT DrawRaisedFace(HDC dc, RECT r, bool pressed, int shadowWidth);

// The arrow glyphs of scroll bars and drop-down buttons, centred in r.
enum class Arrow { Up, Down };
void DrawArrow(HDC dc, const RECT& r, Arrow arrow, bool enabled);

// Case folding of code page 1251 used for matching typed text and list items.
inline BYTE Fold(char c) { return AnsiUpperChar(static_cast<BYTE>(c)); }
bool StartsWithFolded(std::string_view text, std::string_view prefix);
bool EqualsFolded(std::string_view a, std::string_view b);
// The same in a control's code page, folding as CompareTextNoCase does.
bool StartsWithFolded(UINT codePage, std::string_view text, std::string_view prefix);

// A UTF-8 character typed into a control arrives as one WM_CHAR a byte. Gathers them in
// pending; true with the whole character in whole once its last byte came. A byte that
// continues nothing, or a sequence that is no UTF-8, is dropped.
bool GatherUtf8(std::string* pending, BYTE c, std::string* whole);

// The clipboard format of a control's text: CF_UTF8TEXT for a UTF-8 control, else CF_TEXT.
UINT ClipboardFormat(HWND hwnd);

// Internal pieces of the list box that the combo box's drop-down uses.
int ListBoxItemAt(HWND list, POINT clientPoint);      // -1 when no item is there
bool ListBoxScrollBarAt(HWND list, POINT clientPoint);
void ListBoxScrollBarClick(HWND list, POINT clientPoint);  // one arrow or page step

}  // namespace ctl
