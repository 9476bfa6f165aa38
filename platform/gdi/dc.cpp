// Device contexts: creation, saved states, clipping, colours and modes.
#include "gdi/objects.h"

namespace gdi {

// A copy always owns its pixels, even when the other buffer uses lent memory. The span must point
// at the new vector, not at the source's.
Framebuffer::Framebuffer(const Framebuffer& other)
    : width(other.width), height(other.height), own_(other.pixels.begin(), other.pixels.end()) {
  pixels = PixelSpan(own_.data(), own_.size());
}

// Assigning replaces the storage instead of writing through the old span, so memory lent to this
// buffer is left untouched.
Framebuffer& Framebuffer::operator=(const Framebuffer& other) {
  if (this == &other) return *this;
  own_.assign(other.pixels.begin(), other.pixels.end());
  pixels = PixelSpan(own_.data(), own_.size());
  width = other.width;
  height = other.height;
  return *this;
}

// A moved vector keeps its buffer, so own pixels stay where the span points.
Framebuffer::Framebuffer(Framebuffer&& other) noexcept
    : width(other.width), height(other.height), pixels(other.pixels), own_(std::move(other.own_)) {
  // Resetting the source matters because its span would otherwise still point at pixels that now
  // belong to this object.
  other = Framebuffer();
}

// Lent memory moves as well: the span is taken over as it is, and the source is left empty.
Framebuffer& Framebuffer::operator=(Framebuffer&& other) noexcept {
  if (this == &other) return *this;
  width = other.width;
  height = other.height;
  pixels = other.pixels;
  own_ = std::move(other.own_);
  other.width = other.height = 0;
  other.pixels = PixelSpan();
  other.own_.clear();
  return *this;
}

void Framebuffer::Resize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  // An unchanged size keeps the current storage, lent or own. Any other size ends in own memory.
  if (w == width && h == height) return;
  // Keep what overlaps so that a resized window shows its old pixels until it repaints.
  std::vector<uint32_t> next(static_cast<size_t>(w) * h, 0xFFFFFF);
  // Copies row by row because the widths differ: growing from 3 to 5 columns copies three pixels
  // per row and leaves the last two white. The old storage must stay alive until this loop ends.
  for (int y = 0; y < std::min(h, height); ++y) {
    std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width, std::min(w, width),
                next.begin() + static_cast<ptrdiff_t>(y) * w);
  }
  own_ = std::move(next);
  pixels = PixelSpan(own_.data(), own_.size());
  width = w;
  height = h;
}

// Makes the buffer draw straight into the caller's memory, which must hold w * h pixels and
// outlive its use here. Existing pixels are carried over and new areas turn white. Invalid
// arguments change nothing.
void Framebuffer::Lend(uint32_t* memory, int w, int h) {
  if (!memory || w <= 0 || h <= 0) return;
  // With the same memory and width the pixels are already in place, so only the size is updated.
  if (memory != pixels.data() || w != width) {
    for (int y = 0; y < h; ++y) {
      uint32_t* row = memory + static_cast<ptrdiff_t>(y) * w;
      const int kept = y < height ? std::min(w, width) : 0;
      if (kept > 0) std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width, kept, row);
      std::fill(row + kept, row + w, 0xFFFFFF);
    }
  }
  pixels = PixelSpan(memory, static_cast<size_t>(w) * h);
  width = w;
  height = h;
  // Own storage is released last, since the copy above may have read from it. Swapping with an
  // empty vector frees the capacity too.
  std::vector<uint32_t>().swap(own_);
}

// Copies lent pixels into own memory, after which this buffer no longer refers to the lender's
// memory.
void Framebuffer::Keep() {
  if (!Lent()) return;
  own_.assign(pixels.begin(), pixels.end());
  pixels = PixelSpan(own_.data(), own_.size());
}

namespace {

// Right and bottom edges are exclusive, so equal edges mean empty. Inverted rectangles count as
// empty too.
bool Empty(const RECT& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

// Rectangles that do not meet give an inverted result, so callers test it with Empty before use.
RECT Intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// The parts of a that b does not cover (at most four).
void Subtract(const RECT& a, const RECT& b, std::vector<RECT>* out) {
  RECT i = Intersection(a, b);
  if (Empty(i)) {
    out->push_back(a);
    return;
  }
  // The top and bottom strips take the full width and the side strips only the height of the
  // overlap, so no pieces overlap. Cutting {2,2,4,4} from {0,0,10,10} leaves {0,0,10,2},
  // {0,4,10,10}, {0,2,2,4} and {4,2,10,4}.
  if (a.top < i.top) out->push_back({a.left, a.top, a.right, i.top});
  if (i.bottom < a.bottom) out->push_back({a.left, i.bottom, a.right, a.bottom});
  if (a.left < i.left) out->push_back({a.left, i.top, i.left, i.bottom});
  if (i.right < a.right) out->push_back({i.right, i.top, a.right, i.bottom});
}

DcState DefaultState() {
  DcState s;
  s.brush = GetStockObject(WHITE_BRUSH);
  s.pen = GetStockObject(BLACK_PEN);
  s.font = GetStockObject(SYSTEM_FONT);
  s.textColor = RGB(0, 0, 0);
  s.bkColor = RGB(255, 255, 255);
  s.bkMode = OPAQUE;
  return s;
}

int RegionKind(const DcObject& d) {
  // This test comes first: with clipAll set, an empty list means unrestricted, not nothing
  // visible.
  if (d.state.clipAll) return 2;
  if (d.state.clip.empty()) return 1;  // nothing left
  return d.state.clip.size() == 1 ? 2 : 3;
}

// Sets one of a DC's colours; returns the one before (0 for an unknown DC).
COLORREF ExchangeColor(HDC dc, COLORREF DcState::*which, COLORREF color) {
  DcObject* d = FindDc(dc);
  if (!d) return 0;
  COLORREF old = d->state.*which;
  // Only the low 24 bits are stored, so the top byte of the given colour is dropped.
  d->state.*which = color & 0xFFFFFF;
  return old;
}

COLORREF ColorOf(HDC dc, COLORREF DcState::*which) {
  DcObject* d = FindDc(dc);
  return d ? d->state.*which : 0;
}

}  // namespace

// Cuts each rectangle by those already accepted, so every point is covered at most once. {0,0,4,4}
// followed by {2,0,6,4} yields {0,0,4,4} and {4,0,6,4}. With overlaps, an operation that reads the
// destination could be applied twice to one pixel.
std::vector<RECT> DisjointRects(const std::vector<RECT>& rects) {
  std::vector<RECT> out;
  for (const RECT& r : rects) {
    if (Empty(r)) continue;
    std::vector<RECT> pieces{r};
    for (const RECT& have : out) {
      std::vector<RECT> next;
      for (const RECT& p : pieces) Subtract(p, have, &next);
      pieces = std::move(next);
      if (pieces.empty()) break;
    }
    out.insert(out.end(), pieces.begin(), pieces.end());
  }
  return out;
}

// Takes surface coordinates with the origin already added. A true result also means the point lies
// inside the buffer.
bool PointVisible(const DcObject& dc, const Framebuffer& fb, int x, int y) {
  if (x < 0 || y < 0 || x >= fb.width || y >= fb.height) return false;
  if (dc.state.clipAll) return true;
  for (const RECT& c : dc.state.clip) {
    if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return true;
  }
  return false;
}

// The DC keeps a pointer to fb, so the buffer must outlive it. The clip uses surface coordinates,
// and an empty list means nothing is visible.
HDC CreateSurfaceDC(Framebuffer* fb, POINT origin, const std::vector<RECT>& clip, HWND owner) {
  auto d = std::make_unique<DcObject>();
  d->surface = fb;
  d->owner = owner;
  d->state = DefaultState();
  d->state.origin = origin;
  d->state.clipAll = false;
  d->state.clip = DisjointRects(clip);
  return InsertObject(std::move(d));
}

void DestroySurfaceDC(HDC dc) {
  if (FindDc(dc)) EraseObject(dc);
}

void SetSurfaceCodePage(HDC dc, UINT codePage) {
  if (DcObject* d = FindDc(dc)) d->codePage = codePage;
}

HWND SurfaceOwner(HDC dc) {
  DcObject* d = FindDc(dc);
  return d ? d->owner : 0;
}

}  // namespace gdi

using namespace gdi;

// The argument is ignored. The DC starts with its own 1 by 1 monochrome bitmap, which DeleteDC
// removes along with it.
HDC CreateCompatibleDC(HDC) {
  auto d = std::make_unique<DcObject>();
  d->memory = true;
  d->state = DefaultState();
  BitmapObject one;
  one.fb.Resize(1, 1);
  one.mono = true;
  d->defaultBitmap = InsertObject(std::move(one));
  d->bitmap = d->defaultBitmap;
  HDC h = InsertObject(std::move(d));
  return h;
}

BOOL DeleteDC(HDC dc) {
  DcObject* d = FindDc(dc);
  if (!d) return FALSE;
  // The handle is read before the DC is erased, because d is invalid afterwards. Another bitmap
  // selected into the DC is not erased here.
  HBITMAP own = d->defaultBitmap;
  EraseObject(dc);
  if (own) EraseObject(own);
  return TRUE;
}

int SaveDC(HDC dc) {
  DcObject* d = FindDc(dc);
  if (!d) return 0;
  d->saved.push_back(d->state);
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  DcObject* d = FindDc(dc);
  if (!d) return FALSE;
  int count = static_cast<int>(d->saved.size());
  // Negative values count back from the newest save: with three saved, -1 gives 3 + 1 - 1 = level
  // 3. Zero is refused.
  int level = saved < 0 ? count + 1 + saved : saved;
  if (level < 1 || level > count) return FALSE;
  d->state = d->saved[level - 1];
  // Drops the restored level and all newer ones, so a level can be restored only once.
  d->saved.resize(level - 1);
  return TRUE;
}

// Moves the rectangle to surface coordinates and can only narrow the visible area; widening it
// again takes RestoreDC. Intersecting disjoint pieces keeps them disjoint.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  DcObject* d = FindDc(dc);
  if (!d) return 0;
  const POINT o = d->state.origin;
  RECT r{left + o.x, top + o.y, right + o.x, bottom + o.y};
  if (d->state.clipAll) {
    d->state.clipAll = false;
    d->state.clip.clear();
    if (!Empty(r)) d->state.clip.push_back(r);
    return RegionKind(*d);
  }
  std::vector<RECT> next;
  for (const RECT& c : d->state.clip) {
    RECT i = Intersection(c, r);
    if (!Empty(i)) next.push_back(i);
  }
  d->state.clip = std::move(next);
  return RegionKind(*d);
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  return ExchangeColor(dc, &DcState::textColor, color);
}

COLORREF GetTextColor(HDC dc) {
  return ColorOf(dc, &DcState::textColor);
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  return ExchangeColor(dc, &DcState::bkColor, color);
}

COLORREF GetBkColor(HDC dc) {
  return ColorOf(dc, &DcState::bkColor);
}

int SetBkMode(HDC dc, int mode) {
  DcObject* d = FindDc(dc);
  // An unknown mode returns 0 and leaves the current one in place.
  if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int old = d->state.bkMode;
  d->state.bkMode = mode;
  return old;
}

int GetBkMode(HDC dc) {
  DcObject* d = FindDc(dc);
  return d ? d->state.bkMode : 0;
}
