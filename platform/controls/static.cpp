// The STATIC window class: text labels, rectangles, frames and icons.
#include <cstdlib>
#include <string>

#include "controls/common.h"

namespace {

// State kept for one window from WM_NCCREATE to WM_NCDESTROY. Both handles are plain values with
// no destructor here, so freeing the state destroys neither the font nor the icon. A zero icon
// draws nothing.
struct StaticState {
  HFONT font = 0;
  HICON icon = 0;
};

// Treats the window text as a resource name: "#12" loads the icon with integer id 12, other text
// is looked up by name. Empty text returns early and keeps the current icon.
void LoadIconFromText(HWND hwnd, StaticState* s) {
  int len = GetWindowTextLength(hwnd);
  // One extra byte leaves room for the terminator that GetWindowText writes; the resize below
  // drops it again.
  std::string name(static_cast<size_t>(len) + 1, '\0');
  GetWindowText(hwnd, name.data(), len + 1);
  name.resize(static_cast<size_t>(len));
  if (name.empty()) return;
  HINSTANCE instance = GetWindowWord(hwnd, GWW_HINSTANCE);
  if (name[0] == '#') {
    s->icon = LoadIcon(instance, MAKEINTRESOURCE(static_cast<WORD>(std::atoi(name.c_str() + 1))));
  } else {
    s->icon = LoadIcon(instance, name.c_str());
  }
}

void Paint(HWND hwnd, StaticState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  DWORD style = ctl::StyleOf(hwnd);
  // The low four bits hold one kind value, not separate flags, so they are compared whole.
  DWORD kind = style & 0x0F;
  switch (kind) {
    case SS_BLACKRECT:
      FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      break;
    case SS_GRAYRECT:
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
      break;
    case SS_WHITERECT:
      FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
      break;
    case SS_BLACKFRAME:
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      break;
    case SS_GRAYFRAME:
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
      break;
    case SS_WHITEFRAME:
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
      break;
    case SS_ICON: {
      // The background is filled first because DrawIcon skips transparent pixels and would leave
      // old contents showing there.
      HBRUSH brush = ctl::ControlColor(hwnd, dc, CTLCOLOR_STATIC);
      FillRect(dc, &r, brush);
      if (s->icon) DrawIcon(dc, 0, 0, s->icon);
      break;
    }
    default: {
      HBRUSH brush = ctl::ControlColor(hwnd, dc, CTLCOLOR_STATIC);
      FillRect(dc, &r, brush);
      int len = GetWindowTextLength(hwnd);
      std::string text(static_cast<size_t>(len) + 1, '\0');
      GetWindowText(hwnd, text.data(), len + 1);
      HGDIOBJ oldFont = SelectObject(dc, ctl::FontOrSystem(s->font));
      if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      SetBkMode(dc, TRANSPARENT);
      // SS_SIMPLE replaces this value instead of adding to it, so simple labels neither wrap nor
      // expand tabs.
      UINT format = DT_EXPANDTABS;
      if (kind == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
      else if (kind == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
      else if (kind == SS_LEFT) format |= DT_LEFT | DT_WORDBREAK;
      else if (kind == SS_SIMPLE) format = DT_SINGLELINE | DT_LEFT;
      if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
      DrawText(dc, text.c_str(), len, &r, format);
      // The DC gets its earlier font back before EndPaint.
      SelectObject(dc, oldFont);
      break;
    }
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = ctl::StateOf<StaticState>(hwnd);
  switch (message) {
    case WM_NCCREATE:
      // The pointer s was fetched before this state existed, so this case must not use it.
      ctl::AttachState(hwnd, new StaticState);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CREATE:
      if ((ctl::StyleOf(hwnd) & 0x0F) == SS_ICON) LoadIconFromText(hwnd, s);
      return 0;
    case WM_NCDESTROY:
      ctl::FreeState<StaticState>(hwnd);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
      if (s) Paint(hwnd, s);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills everything
    case WM_SETTEXT: {
      // The default handler has to store the new text first, since LoadIconFromText reads it back
      // from the window.
      LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      if (s && (ctl::StyleOf(hwnd) & 0x0F) == SS_ICON) LoadIconFromText(hwnd, s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      if (s) s->font = static_cast<HFONT>(wParam);
      // For WM_SETFONT, lParam says whether to redraw now; the font is stored either way.
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return s ? s->font : 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case STM_SETICON: {
      if (!s) return 0;
      HICON previous = s->icon;
      s->icon = static_cast<HICON>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      // The replaced icon goes back to the sender and is not destroyed here.
      return previous;
    }
    case STM_GETICON:
      return s ? s->icon : 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
