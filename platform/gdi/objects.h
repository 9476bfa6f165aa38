// GDI's handle table and the records behind the handles, shared by the drawing files.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gdi/fonts.h"
#include "gdi/surface.h"
#include "win/gdi.h"

namespace gdi {

struct BrushObject {
  COLORREF color = 0;
  bool hollow = false;
};

struct PenObject {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct FontObject {
  LOGFONT log{};
  std::shared_ptr<FontInstance> font;
};

struct BitmapObject {
  Framebuffer fb;
  bool mono = false;  // holds only black and white; colour conversion applies on blits
};

struct IconObject {
  Framebuffer image;
  std::vector<uint8_t> opaque;  // one byte per pixel, 0 where the picture is transparent
  bool shared = false;          // loaded by name: DestroyIcon leaves it alone
  bool cursor = false;
};

// What SaveDC keeps.
struct DcState {
  POINT origin{0, 0};
  bool clipAll = true;     // no clip beyond the framebuffer itself
  std::vector<RECT> clip;  // disjoint rectangles in framebuffer pixels
  HBRUSH brush = 0;
  HPEN pen = 0;
  HFONT font = 0;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  POINT position{0, 0};
};

struct DcObject {
  Framebuffer* surface = nullptr;  // window surfaces; memory DCs draw on their bitmap
  HBITMAP bitmap = 0;              // memory DCs only
  HBITMAP defaultBitmap = 0;       // the 1 x 1 monochrome bitmap a memory DC starts with
  HWND owner = 0;
  bool memory = false;
  UINT codePage = 1251;  // of the text it draws and measures: CP_ANSI_1251 or CP_UTF8
  DcState state;
  std::vector<DcState> saved;
};

using Object = std::variant<BrushObject, PenObject, FontObject, BitmapObject, IconObject,
                            std::unique_ptr<DcObject>>;

HGDIOBJ InsertObject(Object object);
Object* FindObject(HGDIOBJ handle);
bool EraseObject(HGDIOBJ handle);
bool IsStockObject(HGDIOBJ handle);
// The brush of a system colour, kept at a fixed handle and refreshed to the given colour.
HBRUSH SysColorBrushSlot(int index, COLORREF color);

template <class T>
T* Find(HGDIOBJ handle) {
  Object* o = FindObject(handle);
  return o ? std::get_if<T>(o) : nullptr;
}
DcObject* FindDc(HDC dc);
std::vector<DcObject*> AllDcs();

// The objects a DC draws with; deleted or wrong handles fall back to the defaults.
const BrushObject& DcBrush(const DcObject& dc);
const PenObject& DcPen(const DcObject& dc);
FontInstance& DcFont(const DcObject& dc);
Framebuffer* DcTarget(const DcObject& dc);
bool DcMono(const DcObject& dc);
// The pixel a colour becomes on the DC's surface.
uint32_t DevicePixel(const DcObject& dc, COLORREF color);

// A DC together with the pixels it draws on; false when either is missing.
struct Target {
  DcObject* dc = nullptr;
  Framebuffer* fb = nullptr;
  explicit operator bool() const { return dc && fb; }
};
inline Target Get(HDC h) {
  Target t;
  t.dc = FindDc(h);
  if (t.dc) t.fb = DcTarget(*t.dc);
  return t;
}
inline RECT ToDevice(const DcObject& d, const RECT& r) {
  return {r.left + d.state.origin.x, r.top + d.state.origin.y, r.right + d.state.origin.x,
          r.bottom + d.state.origin.y};
}

// The system's own icons (IDI_ ids), drawn rather than loaded.
IconObject SystemIcon(WORD id);

// Picture parsing for bitmaps and icons.
bool ParseXpm(const char* const* lines, int count, Framebuffer* image,
              std::vector<uint8_t>* opaque);

// Clipping: fn(RECT) for each piece of the framebuffer rectangle r that the DC may draw on.
template <class Fn>
void ForEachClipped(const DcObject& dc, const Framebuffer& fb, RECT r, Fn fn) {
  auto clamp = [](RECT a, const RECT& b) {
    a.left = std::max(a.left, b.left);
    a.top = std::max(a.top, b.top);
    a.right = std::min(a.right, b.right);
    a.bottom = std::min(a.bottom, b.bottom);
    return a;
  };
  r = clamp(r, RECT{0, 0, fb.width, fb.height});
  if (r.left >= r.right || r.top >= r.bottom) return;
  if (dc.state.clipAll) {
    fn(r);
    return;
  }
  for (const RECT& c : dc.state.clip) {
    RECT p = clamp(r, c);
    if (p.left < p.right && p.top < p.bottom) fn(p);
  }
}
bool PointVisible(const DcObject& dc, const Framebuffer& fb, int x, int y);

// Disjoint rectangles covering the union of the given ones.
std::vector<RECT> DisjointRects(const std::vector<RECT>& rects);

// Colour a monochrome surface stores for a colour.
inline uint32_t MonoPixel(uint32_t pixel, uint32_t white) {
  return pixel == white ? 0xFFFFFF : 0;
}

// The three-operand raster operation (the code's truth table byte) on 24-bit pixels.
inline uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  switch (code) {
    case 0xCC:
      return s;
    case 0xF0:
      return p;
    case 0x00:
      return 0;
    case 0xFF:
      return 0xFFFFFF;
    case 0x88:
      return s & d;
    case 0xEE:
      return s | d;
    case 0x66:
      return s ^ d;
    case 0x55:
      return ~d & 0xFFFFFF;
    case 0x5A:
      return p ^ d;
    default:
      break;
  }
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (code >> i & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r & 0xFFFFFF;
}
inline bool RopUsesSource(uint8_t code) {
  return ((code >> 2 ^ code) & 0x33) != 0;
}
inline bool RopUsesPattern(uint8_t code) {
  return ((code >> 4 ^ code) & 0x0F) != 0;
}

}  // namespace gdi
