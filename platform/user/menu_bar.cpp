// The menu bar of a top-level window: its height at the window's width and its drawing.
#include "user/hooks.h"
#include "user/menu_records.h"
#include "user/wm.h"

namespace menus {

namespace {

int WindowWidth(HWND top) {
  wm::Window* w = wm::Find(top);
  return w == nullptr ? 0 : w->rect.right - w->rect.left;
}

}  // namespace

// Uses the same LayoutBar call as PaintBar and keeps only the height, so the space reserved
// matches the space painted.
int BarHeight(HWND top) {
  HMENU menu = BarMenuOf(top);
  if (menu == 0) return 0;
  int height = 0;
  LayoutBar(menu, WindowWidth(top), &height);
  return height;
}

void PaintBar(HWND top, HDC dc) {
  HMENU menu = BarMenuOf(top);
  Menu* m = FindMenu(menu);
  if (m == nullptr) return;
  const int width = WindowWidth(top);
  int height = 0;
  std::vector<RECT> rects = LayoutBar(menu, width, &height);
  // The bottom pixel row is left for the separating line: with a height of 20, rows 0 to 18 are
  // filled and row 19 is the line.
  FillSolid(dc, RECT{0, 0, width, height - 1}, GetSysColor(COLOR_MENU));
  FillSolid(dc, RECT{0, height - 1, width, height}, GetSysColor(COLOR_WINDOWFRAME));
  const int selected = HighlightedBarItem(top);
  const FontMetrics& fm = Metrics();
  for (size_t i = 0; i < m->items.size(); ++i) {
    const Item& item = m->items[i];
    // Relies on LayoutBar returning one rectangle per item, in item order.
    const RECT& r = rects[i];
    bool lit = static_cast<int>(i) == selected;
    if (lit) FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    // Grey is tested first, so a disabled item keeps its grey text even on the highlight.
    COLORREF color = item.Grey() ? GetSysColor(COLOR_GRAYTEXT)
                     : lit       ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                 : GetSysColor(COLOR_MENUTEXT);
    ItemText t = SplitItemText(item.text);
    DrawItemText(dc, r.left + BarTextPadding(), r.top + (fm.rowHeight - fm.height) / 2, t.caption,
                 t.underline, color);
  }
}

// Paints at once through a window DC, because the bar lies outside the client area.
void RepaintBar(HWND top) {
  if (BarMenuOf(top) == 0 || !wm::IsShowing(top)) return;
  HDC dc = GetWindowDC(top);
  if (dc == 0) return;
  PaintBar(top, dc);
  ReleaseDC(top, dc);
}

}  // namespace menus
