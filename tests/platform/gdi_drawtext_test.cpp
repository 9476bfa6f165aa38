// DrawText: alignment, wrapping, measuring, prefixes and tabs.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi_canvas.h"
#include "test_window.h"
#include "win/kernel.h"

namespace {

using testwin::Ansi;

// Height of one text line in whatever font is selected into the DC, so select the font first.
int Height(HDC dc) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  return tm.tmHeight;
}

// Expects text already converted to the single-byte code page, where size() is the number of
// characters. An ampersand is measured as an ordinary character here, which is why callers leave
// the prefix marks out.
int Width(HDC dc, const std::string& s) {
  SIZE size{};
  GetTextExtentPoint(dc, s.data(), static_cast<int>(s.size()), &size);
  return size.cx;
}

// Renders with DrawText and with TextOut, transparent, black on white.
std::string DrawnPattern(int font, const std::string& s, UINT format) {
  // The width of 300 is relied on by the ampersand test, which turns a position in the returned
  // string back into a column and a row.
  Canvas c(300, 40);
  SelectObject(c.dc, GetStockObject(font));
  SetBkMode(c.dc, TRANSPARENT);
  RECT r{4, 4, 296, 36};
  DrawText(c.dc, s.data(), static_cast<int>(s.size()), &r, format);
  return c.Pattern();
}
// Draws at (4, 4), the top left corner of the rectangle used by DrawnPattern, and on a canvas of
// the same size. Equal text must therefore give equal strings.
std::string TextOutPattern(int font, const std::string& s) {
  Canvas c(300, 40);
  SelectObject(c.dc, GetStockObject(font));
  SetBkMode(c.dc, TRANSPARENT);
  TextOut(c.dc, 4, 4, s.data(), static_cast<int>(s.size()));
  return c.Pattern();
}

TEST(GdiDrawText, CalcRectMeasuresOneLine) {
  for (int font : kStockFonts) {
    SCOPED_TRACE(font);
    Canvas c(10, 10);
    SelectObject(c.dc, GetStockObject(font));
    std::string s = Ansi("Сохранить как...");
    // Deliberately smaller than the text and away from the origin: measuring must move the right
    // and bottom edges and leave the left and top where they were.
    RECT r{5, 7, 6, 8};
    // A length of -1 means that the text runs to its terminating null.
    int h = DrawText(c.dc, s.data(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(h, Height(c.dc));
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right - r.left, Width(c.dc, s));
    EXPECT_EQ(r.bottom - r.top, h);
    EXPECT_EQ(c.CountOf(0), 0);  // measuring draws nothing
  }
}

TEST(GdiDrawText, WordBreakWrapsBetweenWordsWithinTheWidth) {
  const std::string s = Ansi("Файл был изменён. Сохранить изменения перед выходом из программы?");
  Canvas probe(10, 10);
  // Needed as an upper bound for the measured width, because a long word may be wider than the
  // line it stands on.
  int widestWord = 0;
  for (size_t start = 0; start < s.size();) {
    size_t end = s.find(' ', start);
    // The last word has no space after it. Taking the end of the string sets start past the end,
    // which finishes the loop.
    if (end == std::string::npos) end = s.size();
    widestWord = std::max(widestWord, Width(probe.dc, s.substr(start, end - start)));
    start = end + 1;
  }
  for (int width : {60, 120, 200, 1000}) {
    SCOPED_TRACE(width);
    Canvas c(1100, 300);
    const int lh = Height(c.dc);
    RECT calc{10, 10, 10 + width, 11};
    int h = DrawText(c.dc, s.data(), -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, calc.bottom - calc.top);
    EXPECT_EQ(h % lh, 0);
    const int lines = h / lh;
    // A word wider than the line stays whole and sticks out.
    EXPECT_LE(calc.right - calc.left, std::max(width, widestWord));
    if (width >= 1000) {
      EXPECT_EQ(lines, 1);
    } else {
      EXPECT_GT(lines, 1);
    }
    // Drawing puts ink exactly within the measured rectangle, on every line.
    RECT draw{10, 10, 10 + width, 290};
    SetBkMode(c.dc, TRANSPARENT);
    // The rectangle is much taller than the text, so nothing is cut off below, and drawing must
    // report the same height as measuring did.
    EXPECT_EQ(DrawText(c.dc, s.data(), -1, &draw, DT_WORDBREAK), h);
    RECT ink = c.Ink();
    EXPECT_GE(ink.left, calc.left);
    EXPECT_LE(ink.right, calc.right);
    EXPECT_GE(ink.top, calc.top);
    EXPECT_LE(ink.bottom, calc.bottom);
    // Searches each line's band of rows until it meets a pixel that is not white. A blank line in
    // the middle would pass the checks on the outer edges, but not this one.
    for (int line = 0; line < lines; ++line) {
      bool any = false;
      for (int y = 10 + line * lh; y < 10 + (line + 1) * lh && !any; ++y) {
        for (int x = 0; x < c.fb.width && !any; ++x) any = c.At(x, y) != 0xFFFFFF;
      }
      EXPECT_TRUE(any) << "line " << line;
    }
  }
}

TEST(GdiDrawText, LineBreaksAndNarrowerWrappingGiveMoreLines) {
  Canvas c(10, 10);
  const int lh = Height(c.dc);
  RECT r{0, 0, 500, 0};
  // "\r\n" counts as a single break, so the text has three lines and not four.
  EXPECT_EQ(DrawText(c.dc, "one\r\ntwo\nthree", -1, &r, DT_CALCRECT), 3 * lh);
  EXPECT_EQ(r.right, Width(c.dc, "three"));
  RECT s{0, 0, 500, 0};
  // DT_SINGLELINE turns the break into ordinary text, so the height stays that of one line.
  EXPECT_EQ(DrawText(c.dc, "one\r\ntwo", -1, &s, DT_CALCRECT | DT_SINGLELINE), lh);
  int previous = 0;
  // The widths go down, so the height may stay the same or grow from one to the next but must not
  // shrink.
  for (int width : {400, 150, 60}) {
    RECT w{0, 0, width, 0};
    int h = DrawText(c.dc, "a few short words to wrap here", -1, &w, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(h, previous);
    previous = h;
  }
  // Equal heights would satisfy the loop even if nothing wrapped; the narrowest width has to take
  // more than one line.
  EXPECT_GT(previous, lh);
}

TEST(GdiDrawText, AlignmentPlacesTheText) {
  const std::string s = "Text";
  struct Case {
    UINT format;
    int expectLeft;  // -1: computed below
  };
  Canvas probe(10, 10);
  const int w = Width(probe.dc, s), lh = Height(probe.dc);
  const RECT box{20, 10, 220, 70};
  const UINT formats[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  // The box is 200 wide, so a text 30 wide would be centred at 20 + 85 = 105 and right-aligned at
  // 190.
  const int lefts[] = {box.left, box.left + (200 - w) / 2, box.right - w};
  for (int i = 0; i < 3; ++i) {
    for (UINT v : {DT_TOP, DT_VCENTER, DT_BOTTOM}) {
      SCOPED_TRACE(std::to_string(formats[i]) + "/" + std::to_string(v));
      Canvas c(240, 80);
      SetBkColor(c.dc, RGB(0, 0, 255));  // opaque: the cell shows where the line went
      RECT r = box;
      // DT_VCENTER and DT_BOTTOM take effect only together with DT_SINGLELINE.
      DrawText(c.dc, s.data(), -1, &r, formats[i] | v | DT_SINGLELINE);
      RECT ink = c.Ink();
      EXPECT_EQ(ink.left, lefts[i]);
      EXPECT_EQ(ink.right, lefts[i] + w);
      int top = v == DT_TOP ? box.top : v == DT_VCENTER ? box.top + (60 - lh) / 2 : box.bottom - lh;
      EXPECT_EQ(ink.top, top);
      EXPECT_EQ(ink.bottom, top + lh);
    }
  }
}

TEST(GdiDrawText, ClipsToItsRectangleUnlessNoClip) {
  Canvas c(200, 40);
  SetBkMode(c.dc, TRANSPARENT);
  RECT r{10, 5, 30, 30};
  DrawText(c.dc, "WWWWWWWW", -1, &r, DT_SINGLELINE);
  // Ink returns an exclusive right edge, so 30 means that the last column drawn is 29, just inside
  // the rectangle.
  EXPECT_LE(c.Ink().right, 30);
  Canvas d(200, 40);
  SetBkMode(d.dc, TRANSPARENT);
  RECT q{10, 5, 30, 30};
  DrawText(d.dc, "WWWWWWWW", -1, &q, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(d.Ink().right, 30);
}

TEST(GdiDrawText, AmpersandUnderlinesTheNextCharacter) {
  for (int font : kStockFonts) {
    SCOPED_TRACE(font);
    const std::string word = Ansi("Файл");
    std::string plain = TextOutPattern(font, word);
    std::string marked = DrawnPattern(font, Ansi("&Файл"), DT_SINGLELINE);
    ASSERT_NE(plain, marked);
    // The only difference is one row segment under the first letter.
    Canvas probe(10, 10);
    SelectObject(probe.dc, GetStockObject(font));
    const int first = Width(probe.dc, word.substr(0, 1));
    // The minimum and maximum start outside the 300 columns, so the first difference replaces
    // both. A row of -1 means that none has been seen yet.
    int added = 0, removed = 0, minX = 1000, maxX = -1, row = -1;
    for (size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == marked[i]) continue;
      // Counts ink that the underline would have erased. Since every difference also goes into
      // added, that count is pure new ink only when this one stays zero.
      if (plain[i] == '#') ++removed;
      ++added;
      int x = static_cast<int>(i % 300), y = static_cast<int>(i / 300);
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      // The first difference fixes the row and all later ones must lie on it, so the underline is
      // one pixel thick.
      if (row < 0) row = y;
      EXPECT_EQ(y, row);
    }
    EXPECT_EQ(removed, 0);
    EXPECT_GE(minX, 4);
    // The text starts at column 4, so the first letter covers columns 4 to 4 + first - 1.
    EXPECT_LE(maxX, 4 + first - 1);
    EXPECT_GE(added, first / 2);
    TEXTMETRIC tm{};
    GetTextMetrics(probe.dc, &tm);
    EXPECT_GT(row, 4 + tm.tmAscent - 1);  // below the baseline, within the cell
    EXPECT_LT(row, 4 + tm.tmHeight);

    // Every prefixed character is underlined: here the first and the last.
    std::string two = DrawnPattern(font, Ansi("&Да и &Нет"), DT_SINGLELINE);
    std::string none = TextOutPattern(font, Ansi("Да и Нет"));
    const int before = Width(probe.dc, Ansi("Да и ")), last = Width(probe.dc, Ansi("Н"));
    const int firstD = Width(probe.dc, Ansi("Д"));
    std::vector<int> columns;
    // Subtracting 4 makes the columns relative to the start of the text, so they compare directly
    // with the measured widths.
    for (size_t i = 0; i < none.size(); ++i) {
      if (none[i] != two[i]) columns.push_back(static_cast<int>(i % 300) - 4);
    }
    ASSERT_FALSE(columns.empty());
    for (int x : columns) {
      EXPECT_TRUE((x >= 0 && x < firstD) || (x >= before && x < before + last)) << x;
    }
    // The scan goes from left to right along a row, so with both lines on one row the first column
    // belongs to the left underline and the last to the right one. Together the two checks fail if
    // either underline is absent.
    EXPECT_LT(columns.front(), firstD);
    EXPECT_GE(columns.back(), before);

    // "&&" is a literal ampersand; DT_NOPREFIX shows the text as it is.
    EXPECT_EQ(DrawnPattern(font, "A&&B", DT_SINGLELINE), TextOutPattern(font, "A&B"));
    EXPECT_EQ(DrawnPattern(font, "&A", DT_SINGLELINE | DT_NOPREFIX), TextOutPattern(font, "&A"));
  }
  Canvas c(10, 10);
  RECT r{0, 0, 100, 0};
  // The mark takes no room: the measured width is that of "Open" without the ampersand.
  DrawText(c.dc, "&Open", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, Width(c.dc, "Open"));
}

TEST(GdiDrawText, TabsExpandToStops) {
  Canvas c(10, 10);
  TEXTMETRIC tm{};
  GetTextMetrics(c.dc, &tm);
  RECT r{0, 0, 500, 0};
  DrawText(c.dc, "a\tb", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  // A stop comes every 8 average character widths. "a" ends before the first one, so with an
  // average of 7 the "b" would start at 56.
  EXPECT_EQ(r.right, 8 * tm.tmAveCharWidth + Width(c.dc, "b"));
  RECT s{0, 0, 500, 0};
  DrawText(c.dc, "abcdefghijkl\tb", -1, &s, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  // Holds for whichever stop follows the twelve letters: "b" starts on a multiple of the tab
  // width, and since it is narrower than one tab, the remainder is its own width.
  EXPECT_EQ(s.right % (8 * tm.tmAveCharWidth), Width(c.dc, "b"));
}

}  // namespace
