// Clipping, saved states, shapes, lines and the handle table.
#include <gtest/gtest.h>

#include "gdi_canvas.h"
#include "win/user.h"

namespace {

// Canvas pixels read back as 0xRRGGBB, while RGB() keeps red in the low byte (RGB(255, 0, 0) is
// 0x0000FF), so pixel checks compare with this value and not with the COLORREF.
constexpr uint32_t kRed = 0xFF0000;

TEST(GdiShapes, DrawingStaysInsideTheUnionOfTheClipRectangles) {
  // Two overlapping rectangles and one apart.
  const std::vector<RECT> clip = {{2, 2, 10, 6}, {6, 4, 14, 9}, {16, 0, 18, 3}};
  auto inside = [&](int x, int y) {
    for (const RECT& r : clip) {
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
  };
  Canvas c(20, 12, 0x000000, clip);
  RECT all{0, 0, 20, 12};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(c.dc, &all, red);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) EXPECT_EQ(c.At(x, y), inside(x, y) ? kRed : 0u) << x << "," << y;
  }
  // Inverting touches each visible pixel once, overlap or not.
  InvertRect(c.dc, &all);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) {
      // Red 0xFF0000 inverts to 0x00FFFF. The first two rectangles share columns 6 to 9 of rows 4
      // and 5; a pixel there would be red again if it were inverted once for each rectangle that
      // holds it.
      EXPECT_EQ(c.At(x, y), inside(x, y) ? 0x00FFFFu : 0u) << x << "," << y;
    }
  }
  DeleteObject(red);
}

TEST(GdiShapes, IntersectClipRectAndSaveDc) {
  Canvas c(10, 10, 0x000000);
  const int saved = SaveDC(c.dc);
  EXPECT_EQ(saved, 1);
  IntersectClipRect(c.dc, 2, 2, 5, 5);
  SetTextColor(c.dc, RGB(1, 2, 3));
  RECT all{0, 0, 10, 10};
  FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(c.CountOf(0xFFFFFF), 9);
  // 1 is NULLREGION: the new rectangle is intersected with the clip from (2, 2) to (5, 5) still in
  // force, and the two do not meet.
  EXPECT_EQ(IntersectClipRect(c.dc, 7, 7, 9, 9), 1);  // nothing left
  FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(c.CountOf(0x808080), 0);
  // -1 restores the state saved last, which must bring back both the text colour and the unclipped
  // 10 by 10 surface.
  ASSERT_TRUE(RestoreDC(c.dc, -1));
  EXPECT_EQ(GetTextColor(c.dc), RGB(0, 0, 0));
  FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(c.CountOf(0x808080), 100);
  EXPECT_FALSE(RestoreDC(c.dc, -1));  // nothing saved any more
}

TEST(GdiShapes, RectangleFramesAndFocusRect) {
  Canvas c(8, 6, 0x00FF00);
  Rectangle(c.dc, 1, 1, 7, 5);  // black pen, white brush
  EXPECT_EQ(c.At(1, 1), 0u);
  EXPECT_EQ(c.At(6, 4), 0u);
  EXPECT_EQ(c.At(3, 2), 0xFFFFFFu);
  EXPECT_EQ(c.At(7, 5), 0x00FF00u);  // right and bottom are exclusive
  // The frame covers 6 by 4 pixels, so its outline has 2 * 6 + 2 * 4 - 4 = 16, each corner counted
  // once.
  EXPECT_EQ(c.CountOf(0), 16);

  Canvas f(8, 6, 0xFFFFFF);
  RECT r{1, 1, 7, 5};
  FrameRect(f.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(f.CountOf(0), 16);
  EXPECT_EQ(f.At(3, 2), 0xFFFFFFu);

  // The focus rectangle is dotted and drawing it again takes it away.
  Canvas d(8, 6, 0xFFFFFF);
  DrawFocusRect(d.dc, &r);
  // Half of the same 16-pixel outline. The dots are inverted pixels, which is why a second call
  // brings all 8 * 6 = 48 pixels back to white.
  EXPECT_EQ(d.CountOf(0), 8);
  EXPECT_NE(d.At(1, 1), d.At(2, 1));
  DrawFocusRect(d.dc, &r);
  EXPECT_EQ(d.CountOf(0xFFFFFF), 48);
}

TEST(GdiShapes, LinesLeaveOutTheirEndAndDotsAlternate) {
  Canvas c(12, 3);
  MoveTo(c.dc, 1, 1);
  LineTo(c.dc, 9, 1);
  EXPECT_EQ(c.At(1, 1), 0u);
  EXPECT_EQ(c.At(8, 1), 0u);
  EXPECT_EQ(c.At(9, 1), 0xFFFFFFu);
  EXPECT_EQ(c.CountOf(0), 8);

  Canvas d(12, 3);
  HPEN dots = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(d.dc, dots);
  // In OPAQUE mode the gaps between the dots would be filled with the background colour.
  SetBkMode(d.dc, TRANSPARENT);
  MoveTo(d.dc, 0, 1);
  LineTo(d.dc, 10, 1);
  EXPECT_EQ(d.CountOf(kRed), 5);
  EXPECT_NE(d.At(0, 1), d.At(1, 1));
  SelectObject(d.dc, old);
  EXPECT_TRUE(DeleteObject(dots));
  EXPECT_FALSE(DeleteObject(dots));  // gone
}

TEST(GdiShapes, StockObjectsSurviveDeletion) {
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
  Canvas c(4, 4, 0);
  RECT r{0, 0, 4, 4};
  FillRect(c.dc, &r, static_cast<HBRUSH>(white));
  EXPECT_EQ(c.CountOf(0xFFFFFF), 16);
  // Small values name system colours where a class brush is expected, so no GDI handle
  // may be one of them.
  for (int i = WHITE_BRUSH; i <= SYSTEM_FIXED_FONT; ++i) {
    // An index without a stock object yields 0 and is skipped. A class brush is named as a colour
    // index plus 1, hence the + 1 in the bound.
    if (HGDIOBJ h = GetStockObject(i)) {
      EXPECT_GT(h, COLOR_BTNHIGHLIGHT + 1) << i;
    }
  }
  // System colour brushes have the colour and stay after DeleteObject.
  for (int i = COLOR_SCROLLBAR; i <= COLOR_BTNHIGHLIGHT; ++i) {
    HBRUSH b = GetSysColorBrush(i);
    EXPECT_GT(b, COLOR_BTNHIGHLIGHT + 1);
    EXPECT_TRUE(DeleteObject(b));
    Canvas s(2, 2, 0x123456);
    RECT all{0, 0, 2, 2};
    EXPECT_TRUE(FillRect(s.dc, &all, GetSysColorBrush(i)));
    EXPECT_EQ(GetPixel(s.dc, 1, 1), GetSysColor(i)) << i;
  }
  // Distinct objects get distinct handles.
  HBRUSH a = CreateSolidBrush(RGB(1, 1, 1)), b = CreateSolidBrush(RGB(1, 1, 1));
  // Equal colours must not share a handle, or deleting one brush would take the other with it.
  EXPECT_NE(a, b);
  EXPECT_NE(a, 0);
  DeleteObject(a);
  DeleteObject(b);
}

TEST(GdiShapes, OriginMovesDrawing) {
  gdi::Framebuffer fb;
  fb.Resize(10, 10);
  std::fill(fb.pixels.begin(), fb.pixels.end(), 0);
  HDC dc = gdi::CreateSurfaceDC(&fb, {3, 4}, {{3, 4, 8, 8}}, 42);
  EXPECT_EQ(gdi::SurfaceOwner(dc), 42);
  SetPixel(dc, 0, 0, RGB(255, 255, 255));
  // Logical (0, 0) lands on column 3 of row 4 in a buffer 10 pixels wide.
  EXPECT_EQ(fb.pixels[4 * 10 + 3], 0xFFFFFFu);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  RECT r{-5, -5, 100, 100};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  // The clip {3, 4, 8, 8} is in framebuffer coordinates and is not moved by the origin: 5 columns
  // by 4 rows are 20 pixels, however far the filled rectangle reaches.
  EXPECT_EQ(std::count(fb.pixels.begin(), fb.pixels.end(), 0x808080u), 20);
  gdi::DestroySurfaceDC(dc);
}

}  // namespace
