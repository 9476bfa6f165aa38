// Measuring menus with the system font: the bar's rows and a popup's items.
#include <algorithm>

#include "user/menu_records.h"

namespace menus {
namespace {

// Created on the first call and kept for the life of the program. Its font stays selected, so the
// widths measured here match what DrawItemText draws with the same stock font.
HDC MeasuringDC() {
  static HDC dc = [] {
    HDC d = CreateCompatibleDC(0);
    SelectObject(d, GetStockObject(SYSTEM_FONT));
    return d;
  }();
  return dc;
}

// With a row height of 18 a separator takes 9 pixels; the floor of 4 applies once rows are lower
// than 8.
int PopupSeparatorHeight() {
  return std::max(4, Metrics().rowHeight / 2);
}

// Space left of a popup item's caption (room for the check mark) and right of it.
int PopupLeftMargin() {
  return std::max(12, Metrics().charWidth * 2);
}
int PopupRightMargin() {
  return std::max(12, Metrics().charWidth * 2);
}
int PopupLabelGap() {
  return std::max(16, Metrics().charWidth * 3);
}
int BarPadding() {
  return std::max(6, Metrics().charWidth);
}

}  // namespace

// Measured once, on the first call. If GetTextMetrics fills nothing in, tm stays zero and the
// fallbacks give height 16, ascent 12, width 8 and row height 18.
const FontMetrics& Metrics() {
  static FontMetrics m = [] {
    FontMetrics f;
    TEXTMETRIC tm{};
    GetTextMetrics(MeasuringDC(), &tm);
    f.height = tm.tmHeight > 0 ? tm.tmHeight : 16;
    f.ascent = tm.tmAscent > 0 ? tm.tmAscent : f.height * 3 / 4;
    f.charWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
    f.rowHeight = f.height + 2;
    return f;
  }();
  return m;
}

int TextWidth(std::string_view text) {
  if (text.empty()) return 0;
  SIZE size{};
  GetTextExtentPoint(MeasuringDC(), text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void DrawItemText(HDC dc, int x, int y, const std::string& text, int underline, COLORREF color) {
  // The font, background mode and colour are put back at the end, so the caller's DC leaves with
  // the state it came with.
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(dc, color);
  TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
  // An index of -1, or one past the text, draws no line. For index 1 in "Edit" the line starts
  // after the width of "E" and is as wide as "d".
  if (underline >= 0 && underline < static_cast<int>(text.size())) {
    std::string_view t(text);
    int left = x + TextWidth(t.substr(0, underline));
    int width = TextWidth(t.substr(underline, 1));
    int line = y + Metrics().ascent + 1;
    FillSolid(dc, RECT{left, line, left + width, line + 1}, color);
  }
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

std::vector<RECT> LayoutBar(HMENU menu, int width, int* height) {
  std::vector<RECT> rects;
  const Menu* m = FindMenu(menu);
  if (m == nullptr) {
    if (height) *height = 0;
    return rects;
  }
  const int row = Metrics().rowHeight;
  int x = 0;
  int y = 0;
  for (const Item& item : m->items) {
    int w = TextWidth(SplitItemText(item.text).caption) + 2 * BarPadding();
    // A break flag counts only when x > 0, so a flagged first item does not leave an empty row
    // above it.
    bool breakHere = (item.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) != 0;
    // Items that do not fit go to the next row; a row always takes at least one item.
    if (x > 0 && (breakHere || x + w > width)) {
      x = 0;
      y += row;
    }
    rects.push_back(RECT{x, y, x + w, y + row});
    x += w;
  }
  // With rows of 18, width 100 and items 40, 50 and 30 wide, the third would end at 120, so it
  // starts row two and the height is 18 + 18 + 1 = 37.
  if (height) *height = y + row + 1;  // and the line under the bar
  return rects;
}

std::vector<RECT> LayoutPopup(HMENU menu, SIZE* size) {
  std::vector<RECT> rects;
  const Menu* m = FindMenu(menu);
  int captionWidth = 0;
  int rightWidth = 0;
  if (m != nullptr) {
    for (const Item& item : m->items) {
      if (item.Separator()) continue;
      ItemText t = SplitItemText(item.text);
      captionWidth = std::max(captionWidth, TextWidth(t.caption));
      rightWidth = std::max(rightWidth, TextWidth(t.right));
    }
  }
  // For an average character width of 8, a caption of 60 and a label of 40, this is 16 + 60 + 16,
  // then 24 + 40 more: 156, or 158 with the frame.
  int inner = PopupLeftMargin() + captionWidth + PopupRightMargin();
  if (rightWidth > 0) inner += PopupLabelGap() + rightWidth;
  const int width = inner + 2;  // the frame
  int y = 1;
  if (m != nullptr) {
    for (const Item& item : m->items) {
      int h = item.Separator() ? PopupSeparatorHeight() : Metrics().rowHeight;
      // Separators get a rectangle too, so an index into the result is also the item's position in
      // the menu.
      rects.push_back(RECT{1, y, width - 1, y + h});
      y += h;
    }
  }
  if (size) *size = SIZE{width, y + 1};
  return rects;
}

int PopupTextLeft() {
  return PopupLeftMargin();
}
int PopupTextRightGap() {
  return PopupRightMargin();
}
int BarTextPadding() {
  return BarPadding();
}

}  // namespace menus
