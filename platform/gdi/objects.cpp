// The GDI handle table, stock objects, brushes, pens and fonts.
#include "gdi/objects.h"

#include <cstring>
#include <unordered_map>

namespace gdi {
namespace {

// Stock objects sit at fixed handles below the allocated ones and are never freed. All
// handles lie above the small values that name system colours (COLOR_ index + 1) where a
// class background brush is expected.
constexpr HGDIOBJ kStockBase = 0x0080;
constexpr int kStockCount = SYSTEM_FIXED_FONT + 1;
// Covers 0xC0 to 0xFF, so this range ends exactly where kFirstHandle begins. Widening it without
// moving kFirstHandle would let InsertObject hand out handles that IsStockObject claims.
constexpr HGDIOBJ kSysColorBase = 0x00C0;  // the system colour brushes
constexpr int kSysColorCount = 0x40;
constexpr HGDIOBJ kFirstHandle = 0x0100;

struct Table {
  std::unordered_map<HGDIOBJ, Object> objects;
  HGDIOBJ next = kFirstHandle;
  // Writes to the map directly because table() is still initialising its static here; going
  // through InsertObject would re-enter it.
  Table() {
    auto brush = [this](int i, BYTE level, bool hollow = false) {
      objects.emplace(kStockBase + i, BrushObject{RGB(level, level, level), hollow});
    };
    brush(WHITE_BRUSH, 255);
    brush(LTGRAY_BRUSH, 192);
    brush(GRAY_BRUSH, 128);
    brush(DKGRAY_BRUSH, 64);
    brush(BLACK_BRUSH, 0);
    brush(NULL_BRUSH, 0, true);
    objects.emplace(kStockBase + WHITE_PEN, PenObject{PS_SOLID, 1, RGB(255, 255, 255)});
    objects.emplace(kStockBase + BLACK_PEN, PenObject{PS_SOLID, 1, 0});
    objects.emplace(kStockBase + NULL_PEN, PenObject{PS_NULL, 1, 0});
    for (int f : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                  SYSTEM_FIXED_FONT}) {
      LOGFONT lf = StockLogFont(f);
      objects.emplace(kStockBase + f, FontObject{lf, nullptr});  // realised on first use
    }
  }
};

Table& table() {
  static Table* t = new Table;  // lives as long as the process: DCs may outlive statics
  return *t;
}

}  // namespace

// Handles are tried in a ring from 0x0100 to 0xFFFF, starting after the last one given out, so a
// freed handle is not reused until the counter comes round again. The 0x10000 tries exceed the
// 0xFF00 possible handles, so giving up means each one was found taken.
HGDIOBJ InsertObject(Object object) {
  Table& t = table();
  for (int tries = 0; tries < 0x10000; ++tries) {
    HGDIOBJ h = t.next;
    t.next = t.next == 0xFFFF ? kFirstHandle : t.next + 1;
    if (!t.objects.count(h)) {
      t.objects.emplace(h, std::move(object));
      return h;
    }
  }
  return 0;  // all handles in use
}

// The pointer refers to the entry inside the map. Later inserts leave it valid, but erasing that
// handle ends its life.
Object* FindObject(HGDIOBJ handle) {
  if (!handle) return nullptr;
  auto& objects = table().objects;
  auto it = objects.find(handle);
  return it == objects.end() ? nullptr : &it->second;
}

// Erasing destroys the record at once. For a DC that frees the DcObject too, so pointers from
// FindDc or AllDcs to it dangle afterwards.
bool EraseObject(HGDIOBJ handle) {
  if (IsStockObject(handle)) return false;
  return table().objects.erase(handle) > 0;
}

bool IsStockObject(HGDIOBJ handle) {
  return (handle >= kStockBase && handle < kStockBase + kStockCount) ||
         (handle >= kSysColorBase && handle < kSysColorBase + kSysColorCount);
}

HBRUSH SysColorBrushSlot(int index, COLORREF color) {
  if (index < 0 || index >= kSysColorCount) return 0;
  HBRUSH h = kSysColorBase + index;
  // Overwrites the brush in place under the same handle. A DC that has it selected stores only the
  // handle, so its next DcBrush lookup sees the new colour.
  table().objects.insert_or_assign(h, BrushObject{color & 0xFFFFFF});
  return h;
}

DcObject* FindDc(HDC dc) {
  auto* p = Find<std::unique_ptr<DcObject>>(dc);
  return p ? p->get() : nullptr;
}

// The pointers are borrowed from the table and come in no particular order.
std::vector<DcObject*> AllDcs() {
  std::vector<DcObject*> out;
  for (auto& [h, o] : table().objects) {
    if (auto* p = std::get_if<std::unique_ptr<DcObject>>(&o)) out.push_back(p->get());
  }
  return out;
}

const BrushObject& DcBrush(const DcObject& dc) {
  if (auto* b = Find<BrushObject>(dc.state.brush)) return *b;
  // Dereferenced without a check: the white brush is put in by the Table constructor and
  // EraseObject refuses stock handles.
  return *Find<BrushObject>(kStockBase + WHITE_BRUSH);
}

const PenObject& DcPen(const DcObject& dc) {
  if (auto* p = Find<PenObject>(dc.state.pen)) return *p;
  return *Find<PenObject>(kStockBase + BLACK_PEN);
}

FontInstance& DcFont(const DcObject& dc) {
  FontObject* f = Find<FontObject>(dc.state.font);
  if (!f) f = Find<FontObject>(kStockBase + SYSTEM_FONT);
  // The realised font is stored in the shared FontObject, so each DC that selects this handle
  // reuses it and its cached glyphs.
  if (!f->font) f->font = RealizeFont(f->log);
  return *f->font;
}

// A memory DC finds its bitmap by handle on each call, so a bitmap no longer in the table gives
// null rather than a stale pointer.
Framebuffer* DcTarget(const DcObject& dc) {
  if (!dc.memory) return dc.surface;
  auto* b = Find<BitmapObject>(dc.bitmap);
  return b ? &b->fb : nullptr;
}

bool DcMono(const DcObject& dc) {
  if (!dc.memory) return false;
  auto* b = Find<BitmapObject>(dc.bitmap);
  return b && b->mono;
}

}  // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index) {
  // Index 9 and DEFAULT_PALETTE fall within the stock range, but the table holds no object for
  // them.
  if (index < 0 || index >= kStockCount || index == 9 || index == DEFAULT_PALETTE) return 0;
  return kStockBase + index;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return InsertObject(BrushObject{color & 0xFFFFFF});
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_NULL) style = PS_SOLID;
  // A width of 0 or below becomes 1, and the top byte of the colour is dropped.
  return InsertObject(PenObject{style, std::max(1, width), color & 0xFFFFFF});
}

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return 0;
  LOGFONT lf = *font;
  // Terminates the copy's face name even when the caller filled the whole array.
  lf.lfFaceName[sizeof lf.lfFaceName - 1] = 0;
  // Opened when first drawn or measured with: programs create fonts they never use.
  return InsertObject(FontObject{lf, nullptr});
}

// The kind of object decides which slot of the DC it replaces, and the handle that was there is
// returned so the caller can select it back. Icons and DCs match no branch and give 0.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DcObject* d = FindDc(dc);
  Object* o = FindObject(object);
  if (!d || !o) return 0;
  HGDIOBJ old = 0;
  if (std::holds_alternative<BrushObject>(*o)) {
    old = d->state.brush;
    d->state.brush = object;
  } else if (std::holds_alternative<PenObject>(*o)) {
    old = d->state.pen;
    d->state.pen = object;
  } else if (std::holds_alternative<FontObject>(*o)) {
    old = d->state.font;
    d->state.font = object;
  } else if (std::holds_alternative<BitmapObject>(*o)) {
    if (!d->memory) return 0;
    // A bitmap can be selected into one memory DC at a time.
    for (DcObject* other : AllDcs()) {
      // Leaving out d itself lets a bitmap be selected again into the DC that already holds it.
      if (other != d && other->bitmap == object) return 0;
    }
    old = d->bitmap;
    d->bitmap = object;
  }
  return old;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (IsStockObject(object)) return TRUE;  // harmless, and the stock object stays
  Object* o = FindObject(object);
  if (!o) return FALSE;
  if (std::holds_alternative<std::unique_ptr<DcObject>>(*o) ||
      std::holds_alternative<IconObject>(*o)) {
    return FALSE;
  }
  // Only bitmaps are checked for being selected. A brush, pen or font may go while a DC still
  // names it, since DcBrush, DcPen and DcFont then use their stock defaults.
  if (std::holds_alternative<BitmapObject>(*o)) {
    for (DcObject* d : AllDcs()) {
      if (d->bitmap == object) return FALSE;  // still selected
    }
  }
  return EraseObject(object);
}

int GetObject(HGDIOBJ object, int size, void* out) {
  Object* o = FindObject(object);
  if (!o) return 0;
  auto copy = [&](const void* data, int n) {
    // A null buffer asks for the full size. Otherwise the copy is cut to the caller's size, and a
    // negative size copies nothing.
    if (!out) return n;
    int c = std::min(n, std::max(size, 0));
    std::memcpy(out, data, c);
    return c;
  };
  if (auto* b = std::get_if<BitmapObject>(o)) {
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = b->fb.width;
    bm.bmHeight = b->fb.height;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = b->mono ? 1 : 32;
    // Monochrome rows round up to whole 16-bit words: a width of 17 gives 32 / 16 * 2 = 4 bytes,
    // against 68 for colour.
    bm.bmWidthBytes = b->mono ? (b->fb.width + 15) / 16 * 2 : b->fb.width * 4;
    bm.bmBits = nullptr;
    return copy(&bm, sizeof bm);
  }
  if (auto* f = std::get_if<FontObject>(o)) return copy(&f->log, sizeof f->log);
  return 0;
}
