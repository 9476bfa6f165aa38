// The list of pages on the left of the options dialog: each page's icon with its title
// below, the chosen one highlighted, chosen by a click or with the arrow keys.
#include "libs/gui/look.h"
#include "libs/gui/options.h"

namespace gui {
namespace {

// Runs a window class that keeps no state of its own: its handlers look up the running dialog
// through ActiveOptions, and the chosen page, the scroll position and the wheel remainder live in
// OptionsDialogState. Clicks and keys go through Choose to ShowOptionsPage, which sets the current
// page and calls back into ScrollToCurrentPage; the wheel only moves the list. Painting, hit
// testing and scrolling share PageListItemHeight and must keep agreeing on it. The class has to be
// registered before the frame is created, since the frame's template names it.
constexpr int ICON_SIZE = 32;
constexpr int BORDER = 2;

// Measures in the dialog's font, asked of the parent because the list stores none itself.
int TextHeight(HWND list) {
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(GetParent(list), WM_GETFONT, 0, 0)));
  TEXTMETRIC tm = {};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  // A failed measurement leaves tm zeroed; the fallback then gives entries of 6 + 32 + 3 + 2 * 13
  // + 6 = 73 pixels.
  return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

// A two-pixel sunken edge, as around a list box of the library's look.
void PaintEdge(HDC dc, const RECT& r) {
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  DrawLine(dc, shadow, r.left, r.bottom - 1, r.left, r.top);
  DrawLine(dc, shadow, r.left, r.top, r.right, r.top);
  DrawLine(dc, light, r.right - 1, r.top, r.right - 1, r.bottom - 1);
  // DrawLine leaves out its end point, so r.left - 1 is what takes this line over the corner pixel
  // at r.left, which the shadow drew first.
  DrawLine(dc, light, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1);
  DrawLine(dc, frame, r.left + 1, r.bottom - 2, r.left + 1, r.top + 1);
  DrawLine(dc, frame, r.left + 1, r.top + 1, r.right - 1, r.top + 1);
  DrawLine(dc, face, r.right - 2, r.top + 1, r.right - 2, r.bottom - 2);
  DrawLine(dc, face, r.right - 2, r.bottom - 2, r.left, r.bottom - 2);
}

void Paint(HWND list) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(list, &ps);
  RECT client;
  GetClientRect(list, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  PaintEdge(dc, client);
  OptionsDialogState* state = ActiveOptions();
  if (state) {
    HGDIOBJ oldFont =
        SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(GetParent(list), WM_GETFONT, 0, 0)));
    int itemHeight = PageListItemHeight(list);
    bool focused = GetFocus() == list;
    for (size_t i = static_cast<size_t>(state->listTop); i < state->pages.size(); ++i) {
      const OptionsPage& page = state->pages[i];
      // With listTop 2 and entries of 73 pixels, page 3 starts at 2 + 1 * 73 = 75.
      int top = BORDER + static_cast<int>(i - static_cast<size_t>(state->listTop)) * itemHeight;
      if (top >= client.bottom) break;
      int width = client.right - 2 * BORDER;
      if (page.icon) DrawIcon(dc, BORDER + (width - ICON_SIZE) / 2, top + 6, page.icon);
      RECT text = {BORDER + 3, 0, client.right - BORDER - 3, 0};
      DrawText(dc, page.title.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
      int textWidth = text.right - text.left;
      int textHeight = text.bottom - text.top;
      // The box is the measured text plus two pixels on either side: in a client 108 wide, text of
      // 50 gets 27 to 81, and inner shrinks that back to 29 to 79.
      text.left = BORDER + (width - textWidth) / 2 - 2;
      text.right = text.left + textWidth + 4;
      text.top = top + 6 + ICON_SIZE + 3;
      text.bottom = text.top + textHeight + 1;
      bool selected = static_cast<int>(i) == state->current;
      if (selected) FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      RECT inner = text;
      inner.left += 2;
      inner.right -= 2;
      DrawText(dc, page.title.c_str(), -1, &inner, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
      if (selected && focused) {
        RECT entry = {BORDER + 1, top + 2, client.right - BORDER - 1, text.bottom + 3};
        DrawFocusRect(dc, &entry);
      }
    }
    SelectObject(dc, oldFont);
  }
  EndPaint(list, &ps);
}

// How many entries the list shows whole, at least one.
int EntriesShown(HWND list) {
  // A client 200 high with entries of 73 gives (200 - 4) / 73 = 2. The minimum of one keeps the
  // wheel's step from becoming zero in a very low list.
  RECT client;
  GetClientRect(list, &client);
  int shown = (client.bottom - 2 * BORDER) / PageListItemHeight(list);
  return shown > 1 ? shown : 1;
}

// The lower bound is applied last because most is negative when the pages all fit: 3 pages with
// room for 5 give -2, which must end as 0.
void SetListTop(HWND list, OptionsDialogState* state, int top) {
  int most = static_cast<int>(state->pages.size()) - EntriesShown(list);
  if (top > most) top = most;
  if (top < 0) top = 0;
  if (top == state->listTop) return;
  state->listTop = top;
  InvalidateRect(list, nullptr, TRUE);
}

// Pages that do not all fit scroll three entries a notch, or a list's height when it
// shows fewer; the page shown stays.
void Wheel(HWND list, int delta) {
  OptionsDialogState* state = ActiveOptions();
  if (!state) return;
  // Turning the other way drops the unfinished part of a notch, so it does not eat into the new
  // direction.
  if ((state->wheelRest < 0) != (delta < 0)) state->wheelRest = 0;
  state->wheelRest += delta;
  int notches = state->wheelRest / WHEEL_DELTA;
  state->wheelRest -= notches * WHEEL_DELTA;
  int shown = EntriesShown(list);
  int step = shown < WHEEL_LINES ? shown : WHEEL_LINES;
  SetListTop(list, state, state->listTop - notches * step);
}

// Stops at either end, where Ctrl+Tab wraps round: Up on the first page asks for -1 and gets 0.
void Choose(HWND list, int index) {
  OptionsDialogState* state = ActiveOptions();
  if (!state) return;
  int count = static_cast<int>(state->pages.size());
  if (count == 0) return;
  if (index < 0) index = 0;
  if (index >= count) index = count - 1;
  ShowOptionsPage(state, index);
  InvalidateRect(list, nullptr, TRUE);
}

LRESULT PageListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  OptionsDialogState* state = ActiveOptions();
  int current = state ? state->current : 0;
  switch (message) {
    case WM_PAINT:
      Paint(list);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so nothing is erased beforehand.
      return 1;
    case WM_GETDLGCODE:
      // Without this, IsDialogMessage would take the arrow keys to move between controls and
      // WM_KEYDOWN would not see them.
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(list, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Focus moves before the page does: ShowOptionsPage looks at where it is, and would carry it
      // into the new page if it were still in the old one.
      SetFocus(list);
      int y = static_cast<short>(HIWORD(lParam)) - BORDER;
      int count = state ? static_cast<int>(state->pages.size()) : 0;
      // The test for y >= 0 is needed because division rounds toward zero: -1 / 73 is 0 and would
      // hit the first entry shown from the top border.
      int index = y >= 0 ? (state ? state->listTop : 0) + y / PageListItemHeight(list) : -1;
      if (index >= 0 && index < count) Choose(list, index);
      return 0;
    }
    case WM_MOUSEWHEEL:
      Wheel(list, static_cast<short>(wParam));
      return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_UP:
        case VK_LEFT:
          Choose(list, current - 1);
          return 0;
        case VK_DOWN:
        case VK_RIGHT:
          Choose(list, current + 1);
          return 0;
        case VK_HOME:
          Choose(list, 0);
          return 0;
        case VK_END:
          Choose(list, state ? static_cast<int>(state->pages.size()) - 1 : 0);
          return 0;
        default:
          return 0;
      }
    default:
      return DefWindowProc(list, message, wParam, lParam);
  }
}

}  // namespace

// Scrolls no further than needed. With 2 entries shown from page 0, going to page 3 sets the top
// to 3 - 2 + 1 = 2, so pages 2 and 3 are in view.
void ScrollToCurrentPage(OptionsDialogState* state) {
  HWND list = state->pageList;
  if (!list || state->current < 0) return;
  int shown = EntriesShown(list);
  if (state->current < state->listTop) SetListTop(list, state, state->current);
  if (state->current >= state->listTop + shown) SetListTop(list, state, state->current - shown + 1);
}

// Room for the icon and two lines of title; the 6 and 3 are the same offsets Paint uses and change
// together with them.
int PageListItemHeight(HWND list) { return 6 + ICON_SIZE + 3 + 2 * TextHeight(list) + 6; }

void RegisterPageListClass() {
  WNDCLASS existing;
  // Each dialog opened calls this, so a class already registered is left as it is.
  if (GetClassInfo(GUI_INSTANCE, PAGE_LIST_CLASS, &existing)) return;
  WNDCLASS wc = {};
  // The second of two quick clicks then arrives as WM_LBUTTONDBLCLK, which the list treats like a
  // first one.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = PageListProc;
  wc.hInstance = GUI_INSTANCE;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = PAGE_LIST_CLASS;
  RegisterClass(&wc);
}

}  // namespace gui
