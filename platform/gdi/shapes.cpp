// Rectangles, lines, pixels and pattern blits.
#include <cstdlib>

#include "gdi/objects.h"

namespace gdi {

// The pixel a colour becomes on the DC's surface (monochrome bitmaps take the nearer of
// black and white).
uint32_t DevicePixel(const DcObject& dc, COLORREF color) {
  if (DcMono(dc)) {
    int sum = GetRValue(color) + GetGValue(color) + GetBValue(color);
    // The three channels are summed and compared with 384, so yellow (510) turns white while pure
    // red (255) turns black.
    return sum >= 3 * 128 ? 0xFFFFFF : 0;
  }
  return PixelFromColor(color);
}

namespace {

// Runs op over the part of device that the DC's clipping leaves, giving it the old pixel and its
// framebuffer coordinates. Rows are indexed without a check here, so the rectangles from
// ForEachClipped have to lie inside the framebuffer. The result is cut to 24 bits, which lets an
// op return ~p without filling the unused top byte.
template <class Op>
void Apply(const DcObject& d, Framebuffer& fb, const RECT& device, Op op) {
  ForEachClipped(d, fb, device, [&](const RECT& p) {
    for (int y = p.top; y < p.bottom; ++y) {
      uint32_t* row = fb.pixels.data() + static_cast<ptrdiff_t>(y) * fb.width;
      for (int x = p.left; x < p.right; ++x) row[x] = op(row[x], x, y) & 0xFFFFFF;
    }
  });
}

void FillSolid(const DcObject& d, Framebuffer& fb, const RECT& device, uint32_t pixel) {
  Apply(d, fb, device, [pixel](uint32_t, int, int) { return pixel; });
}

// Takes framebuffer coordinates, unlike PenLine, which takes logical ones. The visibility test
// must come before the index is formed.
void Plot(const DcObject& d, Framebuffer& fb, int x, int y, uint32_t pixel) {
  if (PointVisible(d, fb, x, y)) fb.pixels[static_cast<size_t>(y) * fb.width + x] = pixel;
}

// Draws the pen from (x0,y0) towards (x1,y1), leaving out the last point.
void PenLine(const DcObject& d, Framebuffer& fb, POINT from, POINT to) {
  const PenObject& pen = DcPen(d);
  if (pen.style == PS_NULL) return;
  const uint32_t ink = DevicePixel(d, pen.color);
  const uint32_t gap = DevicePixel(d, d.state.bkColor);
  const bool fillGaps = d.state.bkMode == OPAQUE;
  // The ends arrive in logical coordinates and the origin is added here, so callers must not pass
  // points that went through ToDevice.
  int x = from.x + d.state.origin.x, y = from.y + d.state.origin.y;
  const int x1 = to.x + d.state.origin.x, y1 = to.y + d.state.origin.y;
  const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
  const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
  // An error-stepping line in whole numbers, with dy kept negative so that one err serves both
  // axes. From (0,0) to (4,2) err starts at 4 - 2 = 2 and the points drawn are (0,0), (1,1), (2,1)
  // and (3,2).
  int err = dx + dy;
  // The square brush starts half pixels before the point: width 3 covers x-1 to x+1, while width 4
  // also has half 1 and covers x-1 to x+2.
  const int half = (pen.width - 1) / 2;
  // The test comes before the drawing, so the end point is left out and a line whose ends are
  // equal draws nothing.
  for (int step = 0; x != x1 || y != y1; ++step) {
    bool on = true;
    if (pen.style == PS_DOT) on = step % 2 == 0;
    // Six steps on and two off. Steps follow the longer axis, so a diagonal dash is longer than a
    // level one.
    if (pen.style == PS_DASH) on = step % 8 < 6;
    if (on || fillGaps) {
      uint32_t px = on ? ink : gap;
      // Dotted and dashed pens are drawn one pixel wide whatever their width says.
      if (pen.width <= 1 || pen.style != PS_SOLID) {
        Plot(d, fb, x, y, px);
      } else {
        FillSolid(d, fb, RECT{x - half, y - half, x - half + pen.width, y - half + pen.width}, px);
      }
    }
    // Doubled once before either test, because the first branch changes err and the second must
    // still judge the old value.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace

}  // namespace gdi

using namespace gdi;

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Target t = Get(dc);
  auto* b = Find<BrushObject>(brush);
  if (!t || !rect || !b) return 0;
  // A hollow brush paints nothing, yet the call counts as a success.
  if (!b->hollow) FillSolid(*t.dc, *t.fb, ToDevice(*t.dc, *rect), DevicePixel(*t.dc, b->color));
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Target t = Get(dc);
  auto* b = Find<BrushObject>(brush);
  if (!t || !rect || !b) return 0;
  if (b->hollow || rect->left >= rect->right || rect->top >= rect->bottom) return 1;
  const RECT r = ToDevice(*t.dc, *rect);
  const uint32_t px = DevicePixel(*t.dc, b->color);
  // The top and bottom rows take the corners, and the side columns run only between them.
  FillSolid(*t.dc, *t.fb, {r.left, r.top, r.right, r.top + 1}, px);
  FillSolid(*t.dc, *t.fb, {r.left, r.bottom - 1, r.right, r.bottom}, px);
  FillSolid(*t.dc, *t.fb, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, px);
  FillSolid(*t.dc, *t.fb, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, px);
  return 1;
}

void InvertRect(HDC dc, const RECT* rect) {
  Target t = Get(dc);
  if (!t || !rect) return;
  // Complementing twice gives the old pixel back, so a second call with the same rectangle undoes
  // the first.
  Apply(*t.dc, *t.fb, ToDevice(*t.dc, *rect), [](uint32_t p, int, int) { return ~p; });
}

void DrawFocusRect(HDC dc, const RECT* rect) {
  Target t = Get(dc);
  if (!t || !rect || rect->left >= rect->right || rect->top >= rect->bottom) return;
  const RECT r = ToDevice(*t.dc, *rect);
  // Every other pixel of the border, inverted, so that drawing it twice removes it.
  auto dots = [](uint32_t p, int x, int y) { return (x + y) % 2 == 0 ? ~p : p; };
  Apply(*t.dc, *t.fb, {r.left, r.top, r.right, r.top + 1}, dots);
  // In a rectangle one row high the bottom edge is the top edge; inverting it again would wipe out
  // the dots just drawn. The right edge has the same guard for a width of one.
  if (r.bottom - 1 > r.top) Apply(*t.dc, *t.fb, {r.left, r.bottom - 1, r.right, r.bottom}, dots);
  Apply(*t.dc, *t.fb, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, dots);
  if (r.right - 1 > r.left) {
    Apply(*t.dc, *t.fb, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, dots);
  }
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  Target t = Get(dc);
  if (!t) return FALSE;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const PenObject& pen = DcPen(*t.dc);
  const BrushObject& brush = DcBrush(*t.dc);
  const RECT r = ToDevice(*t.dc, RECT{left, top, right, bottom});
  if (pen.style == PS_NULL) {
    // Without a pen the filled area is one pixel smaller, as the outline would have ended.
    if (!brush.hollow) {
      FillSolid(*t.dc, *t.fb, {r.left, r.top, r.right - 1, r.bottom - 1},
                DevicePixel(*t.dc, brush.color));
    }
    return TRUE;
  }
  // Matches PenLine, which draws other styles one pixel wide, so that the filling starts right
  // inside the outline.
  const int w = pen.style == PS_SOLID ? pen.width : 1;
  if (!brush.hollow) {
    // The outline lies wholly inside the rectangle: with a 10 by 10 rectangle and a pen of width
    // 2, the filling covers 2 to 8 on both axes.
    FillSolid(*t.dc, *t.fb, {r.left + w, r.top + w, r.right - w, r.bottom - w},
              DevicePixel(*t.dc, brush.color));
  }
  if (pen.style == PS_SOLID) {
    const uint32_t px = DevicePixel(*t.dc, pen.color);
    FillSolid(*t.dc, *t.fb, {r.left, r.top, r.right, r.top + w}, px);
    FillSolid(*t.dc, *t.fb, {r.left, r.bottom - w, r.right, r.bottom}, px);
    FillSolid(*t.dc, *t.fb, {r.left, r.top + w, r.left + w, r.bottom - w}, px);
    FillSolid(*t.dc, *t.fb, {r.right - w, r.top + w, r.right, r.bottom - w}, px);
  } else {
    // PenLine adds the origin itself, hence the logical corners and not r. Each side omits its
    // last point, which the next side starts with, so the four sides close without drawing a
    // corner twice.
    PenLine(*t.dc, *t.fb, {left, top}, {right - 1, top});
    PenLine(*t.dc, *t.fb, {right - 1, top}, {right - 1, bottom - 1});
    PenLine(*t.dc, *t.fb, {right - 1, bottom - 1}, {left, bottom - 1});
    PenLine(*t.dc, *t.fb, {left, bottom - 1}, {left, top});
  }
  return TRUE;
}

BOOL MoveTo(HDC dc, int x, int y) {
  DcObject* d = FindDc(dc);
  if (!d) return FALSE;
  // Kept in logical coordinates; the origin is added only when LineTo draws, so a change of origin
  // in between moves the starting point too.
  d->state.position = {x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  Target t = Get(dc);
  if (!t) return FALSE;
  PenLine(*t.dc, *t.fb, t.dc->state.position, {x, y});
  // The position moves even if the pen is null or the line is clipped away. As the end point was
  // not drawn, the next LineTo begins with it.
  t.dc->state.position = {x, y};
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  Target t = Get(dc);
  if (!t) return static_cast<COLORREF>(-1);
  x += t.dc->state.origin.x;
  y += t.dc->state.origin.y;
  if (!PointVisible(*t.dc, *t.fb, x, y)) return static_cast<COLORREF>(-1);
  uint32_t px = DevicePixel(*t.dc, color);
  t.fb->pixels[static_cast<size_t>(y) * t.fb->width + x] = px;
  // Returns the colour that was really stored, which on a monochrome surface is black or white and
  // may differ from the one asked for.
  return ColorFromPixel(px);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  Target t = Get(dc);
  if (!t) return static_cast<COLORREF>(-1);
  x += t.dc->state.origin.x;
  y += t.dc->state.origin.y;
  // Points outside the clipping give -1, which no pixel can give, since ColorFromPixel leaves the
  // top byte zero.
  if (!PointVisible(*t.dc, *t.fb, x, y)) return static_cast<COLORREF>(-1);
  return ColorFromPixel(t.fb->pixels[static_cast<size_t>(y) * t.fb->width + x]);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  Target t = Get(dc);
  // The operation's index is in bits 16 to 23: PATCOPY, 0x00F00021, gives 0xF0.
  const uint8_t code = static_cast<uint8_t>(rop >> 16);
  // There is no source bitmap here, so codes that need one are refused; Rop3 below gets 0 in its
  // place.
  if (!t || RopUsesSource(code)) return FALSE;
  // A negative extent reaches back from the start: x 10 with width -4 covers 6 to 10.
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  const BrushObject& b = DcBrush(*t.dc);
  // Codes that ignore the pattern, such as DSTINVERT, still go ahead with a hollow brush.
  if (b.hollow && RopUsesPattern(code)) return TRUE;
  const uint32_t pat = DevicePixel(*t.dc, b.color);
  Apply(*t.dc, *t.fb, ToDevice(*t.dc, RECT{x, y, x + width, y + height}),
        [&](uint32_t d, int, int) { return Rop3(code, pat, 0, d); });
  return TRUE;
}
