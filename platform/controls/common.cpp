// Shared helpers of the controls and the registration of their window classes.
#include "controls/common.h"

#include "kernel/codepages.h"
#include "user/hooks.h"

// Registers the window classes of the standard controls and gives their window procedures shared
// services: messages to the parent, focus, colours, drawing and caseless text matching.
// Registration has to run before the first control is created, since a window can only be made
// from a known class. The helpers hold no state of their own and work on the window, device
// context or string passed in, so a half-typed UTF-8 character waits in the caller's buffer.
LRESULT StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

void RegisterOne(LPCSTR name, WindowProcPtr proc, UINT style) {
  WNDCLASS wc{};
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  // Room for one pointer: StateOf and AttachState use it at offset 0, so without these bytes a
  // control would have nowhere to keep its state.
  wc.cbWndExtra = sizeof(void*);
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

}  // namespace

void RegisterControlClasses() {
  // No class gets CS_DBLCLKS from us except the button: programs add it to the list box
  // class themselves when they want LBN_DBLCLK, as on Windows.
  RegisterOne("STATIC", StaticWndProc, 0);
  RegisterOne("BUTTON", ButtonWndProc, CS_DBLCLKS);
  RegisterOne("LISTBOX", ListBoxWndProc, 0);
  RegisterOne("EDIT", EditWndProc, CS_DBLCLKS);
  RegisterOne("COMBOBOX", ComboBoxWndProc, CS_DBLCLKS);
}

namespace ctl {

void Notify(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
              MAKELPARAM(hwnd, code));
}

// SetFocus sends messages before it returns, and a handler may destroy the window or move the
// focus on, so both are checked afterwards. On false the caller must not count on the control's
// state still existing.
bool FocusOnClick(HWND hwnd) {
  if (GetFocus() == hwnd) return true;
  SetFocus(hwnd);
  return IsWindow(hwnd) && GetFocus() == hwnd;
}

HBRUSH ControlColor(HWND hwnd, HDC dc, WORD type) {
  bool face = false;  // every control sits on window colour in the 3.1 scheme
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(face ? COLOR_BTNFACE : COLOR_WINDOW));
  HWND parent = GetParent(hwnd);
  HBRUSH brush = 0;
  if (parent) {
    brush = static_cast<HBRUSH>(
        SendMessage(parent, WM_CTLCOLOR, static_cast<WPARAM>(dc), MAKELPARAM(hwnd, type)));
  }
  if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
  return brush;
}

HFONT FontOrSystem(HFONT font) {
  return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

int FontHeight(HFONT font) {
  HDC dc = GetDC(0);
  HGDIOBJ old = SelectObject(dc, FontOrSystem(font));
  // Zeroed so that a failed GetTextMetrics leaves tmHeight at 0 and the fallback of 16 is
  // returned.
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

void Fill(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
  if (right <= left || bottom <= top) return;
  RECT r{left, top, right, bottom};
  FillRect(dc, &r, brush);
}

void FillSys(HDC dc, int left, int top, int right, int bottom, int colorIndex) {
  Fill(dc, left, top, right, bottom, GetSysColorBrush(colorIndex));
}

// With r 0,0,20,20 and shadowWidth 2, the raised face gets shadow rows at y 19 and 18, the second
// one pixel shorter at each end, and 1,1,18,18 is returned. Pressed ignores shadowWidth and
// returns 1,1,20,20, which moves the caller's content with the face.
RECT DrawRaisedFace(HDC dc, RECT r, bool pressed, int shadowWidth) {
  if (pressed) {
    // Flat and sunken: a shadow line along the top and the left, the face moved over.
    FillSys(dc, r.left, r.top, r.right, r.top + 1, COLOR_BTNSHADOW);
    FillSys(dc, r.left, r.top, r.left + 1, r.bottom, COLOR_BTNSHADOW);
    FillSys(dc, r.left + 1, r.top + 1, r.right, r.bottom, COLOR_BTNFACE);
    return RECT{r.left + 1, r.top + 1, r.right, r.bottom};
  }
  FillSys(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  FillSys(dc, r.left, r.top, r.right - 1, r.top + 1, COLOR_BTNHIGHLIGHT);
  FillSys(dc, r.left, r.top, r.left + 1, r.bottom - 1, COLOR_BTNHIGHLIGHT);
  for (int i = 0; i < shadowWidth; ++i) {
    FillSys(dc, r.left + i, r.bottom - 1 - i, r.right - i, r.bottom - i, COLOR_BTNSHADOW);
    FillSys(dc, r.right - 1 - i, r.top + i, r.right - i, r.bottom - i, COLOR_BTNSHADOW);
  }
  return RECT{r.left + 1, r.top + 1, r.right - shadowWidth, r.bottom - shadowWidth};
}

// In a 16 by 16 rectangle half is 4, so Up draws rows 1, 3, 5 and 7 pixels wide starting at y 6,
// and Down draws the same rows in reverse.
void DrawArrow(HDC dc, const RECT& r, Arrow arrow, bool enabled) {
  int w = r.right - r.left;
  int h = r.bottom - r.top;
  int half = (w < h ? w : h) / 4;  // rows of the triangle
  if (half < 2) half = 2;
  int cx = r.left + (w - 1) / 2;
  int top = r.top + (h - half) / 2;
  HBRUSH brush = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (int i = 0; i < half; ++i) {
    int span = arrow == Arrow::Up ? i : half - 1 - i;
    Fill(dc, cx - span, top + i, cx + span + 1, top + i + 1, brush);
  }
}

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Fold(text[i]) != Fold(prefix[i])) return false;
  }
  return true;
}

bool EqualsFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithFolded(a, b);
}

bool StartsWithFolded(UINT codePage, std::string_view text, std::string_view prefix) {
  // Folding byte by byte cannot match the cases of a multi-byte character, so UTF-8 text takes the
  // other comparison.
  if (codePage != CP_UTF8) return StartsWithFolded(text, prefix);
  return StartsWithNoCase(codePage, text, prefix);
}

// The lead byte tells the length: 0xC3 asks for two bytes, so the first call returns false and a
// following 0xA9 completes the character. An ASCII byte or a new lead byte discards an unfinished
// sequence, so one lost byte cannot swallow the characters typed after it.
bool GatherUtf8(std::string* pending, BYTE c, std::string* whole) {
  if (c < 0x80) {
    pending->clear();
    whole->assign(1, static_cast<char>(c));
    return true;
  }
  if ((c & 0xC0) != 0x80) {
    pending->assign(1, static_cast<char>(c));  // a lead byte starts a character
  } else if (!pending->empty()) {
    pending->push_back(static_cast<char>(c));
  } else {
    return false;
  }
  BYTE lead = static_cast<BYTE>((*pending)[0]);
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (pending->size() < length) return false;
  char32_t code;
  Utf8CharAt(pending->data(), pending->size(), &code);
  bool ok = code != kNoCharacter;
  if (ok) *whole = *pending;
  pending->clear();
  return ok;
}

UINT ClipboardFormat(HWND hwnd) {
  return GetWindowCodePage(hwnd) == CP_UTF8 ? CF_UTF8TEXT : CF_TEXT;
}

}  // namespace ctl
