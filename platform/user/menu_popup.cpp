// Popup menu windows: the window class and the drawing of a popup's items.
#include <algorithm>
#include <map>

#include "user/hooks.h"
#include "user/menu_records.h"
#include "user/wm.h"

namespace menus {
namespace {

constexpr char kPopupClass[] = "#32768";
constexpr LRESULT kNoActivate = 3;  // WM_MOUSEACTIVATE: the owner keeps the activation

struct View {
  HMENU menu = 0;
  int selected = -1;
};

// CreatePopupWindow adds a window's entry and WM_NCDESTROY removes it. A popup without an entry
// paints only its background and frame.
std::map<HWND, View>& Views() {
  static std::map<HWND, View> views;
  return views;
}

void DrawCheckMark(HDC dc, int x, int centreY, COLORREF color) {
  // Two pixels thick, a short stroke down to the right and a long one up.
  for (int i = 0; i < 3; ++i) {
    FillSolid(dc, RECT{x + i, centreY + i - 1, x + i + 1, centreY + i + 1}, color);
  }
  // For x = 10 and centreY = 50 the short stroke ends in column 12 on rows 51 and 52; this one
  // starts in column 13 on the same rows and climbs to rows 47 and 48 in column 17.
  for (int i = 0; i < 5; ++i) {
    FillSolid(dc, RECT{x + 3 + i, centreY + 1 - i, x + 4 + i, centreY + 3 - i}, color);
  }
}

// Four one-pixel columns, 7, 5, 3 and 1 pixels high, form a triangle pointing right. With right =
// 100 they are columns 92 to 95.
void DrawSubmenuArrow(HDC dc, int right, int centreY, COLORREF color) {
  for (int i = 0; i < 4; ++i) {
    FillSolid(dc, RECT{right - 8 + i, centreY - 3 + i, right - 7 + i, centreY + 4 - i}, color);
  }
}

void Paint(HWND hwnd, HDC dc) {
  RECT client{};
  GetClientRect(hwnd, &client);
  // The whole client area is filled before anything else, which is why WM_ERASEBKGND can claim the
  // erasing is done.
  FillSolid(dc, client, GetSysColor(COLOR_MENU));
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
  FrameRect(dc, &client, frame);
  DeleteObject(frame);

  auto it = Views().find(hwnd);
  if (it == Views().end()) return;
  const View& view = it->second;
  Menu* m = FindMenu(view.menu);
  if (m == nullptr) return;
  std::vector<RECT> rects = LayoutPopup(view.menu, nullptr);
  const FontMetrics& fm = Metrics();
  for (size_t i = 0; i < m->items.size() && i < rects.size(); ++i) {
    const Item& item = m->items[i];
    const RECT& r = rects[i];
    if (item.Separator()) {
      int y = (r.top + r.bottom) / 2;
      FillSolid(dc, RECT{r.left, y, r.right, y + 1}, GetSysColor(COLOR_WINDOWFRAME));
      continue;
    }
    bool lit = static_cast<int>(i) == view.selected;
    if (lit) FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    // Grey wins over highlighted: a selected grey item gets the highlight background but keeps its
    // grey text.
    COLORREF color = item.Grey() ? GetSysColor(COLOR_GRAYTEXT)
                     : lit       ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                 : GetSysColor(COLOR_MENUTEXT);
    int textY = r.top + (fm.rowHeight - fm.height) / 2;
    int centreY = (r.top + r.bottom) / 2;
    if (item.flags & MF_CHECKED) DrawCheckMark(dc, r.left + 3, centreY, color);
    ItemText t = SplitItemText(item.text);
    DrawItemText(dc, r.left + PopupTextLeft(), textY, t.caption, t.underline, color);
    if (!t.right.empty()) {
      // The labels end at a common right edge. With r.right = 157, a gap of 16 and a label 40
      // wide, the text starts at 101.
      int x = r.right - PopupTextRightGap() - TextWidth(t.right);
      DrawItemText(dc, x, textY, t.right, -1, color);
    }
    if (item.flags & MF_POPUP) DrawSubmenuArrow(dc, r.right - 2, centreY, color);
  }
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      return kNoActivate;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCDESTROY:
      // This is the last message a window gets, so no later paint needs the entry. DefWindowProc
      // still handles the message afterwards.
      Views().erase(hwnd);
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

HWND CreatePopupWindow(HWND owner, HMENU menu, POINT screen) {
  SIZE size{};
  LayoutPopup(menu, &size);
  // Keep the popup on the screen: shift it left, or above its anchor when it would run
  // off the bottom.
  int sw = GetSystemMetrics(SM_CXSCREEN);
  int sh = GetSystemMetrics(SM_CYSCREEN);
  // On a screen 800 wide, a popup 200 wide anchored at 700 moves to 600. One larger than the
  // screen starts at 0, so its top left corner stays visible.
  if (sw > 0 && screen.x + size.cx > sw) screen.x = std::max(0, sw - size.cx);
  if (sh > 0 && screen.y + size.cy > sh) screen.y = std::max(0, sh - size.cy);
  HWND popup = CreateWindow(kPopupClass, "", WS_POPUP, screen.x, screen.y, size.cx, size.cy, owner,
                            0, 0, nullptr);
  if (popup == 0) return 0;
  // Recorded before the window is shown, so that its first paint finds the menu. Messages sent
  // during CreateWindow itself find no entry yet.
  Views()[popup] = View{menu, -1};
  // Shown without being activated, in line with the WM_MOUSEACTIVATE answer: the owner stays the
  // active window.
  ShowWindow(popup, SW_SHOWNA);
  return popup;
}

void SetPopupSelection(HWND popup, int position) {
  auto it = Views().find(popup);
  // Selecting the same position again causes no repaint, so callers may repeat it on each mouse
  // move. A position of -1 clears the highlight.
  if (it == Views().end() || it->second.selected == position) return;
  it->second.selected = position;
  InvalidateRect(popup, nullptr, FALSE);
}

int PopupSelection(HWND popup) {
  auto it = Views().find(popup);
  return it == Views().end() ? -1 : it->second.selected;
}

HMENU MenuShownBy(HWND popup) {
  auto it = Views().find(popup);
  return it == Views().end() ? 0 : it->second.menu;
}

}  // namespace menus

// Has to run before the first CreatePopupWindow, because CreateWindow finds the class by its name.
void RegisterMenuClasses() {
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = menus::PopupProc;
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_MENU + 1);
  wc.lpszClassName = menus::kPopupClass;
  RegisterClass(&wc);
}
