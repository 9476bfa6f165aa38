// Bitmaps: memory DCs' pixels, pictures from resources, and the blits between them.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>

#include "gdi/objects.h"
#include "win/resources.h"

namespace gdi {
namespace {

// Turns a colour word into a 0xRRGGBB pixel. It accepts "#" with one to four hex digits per
// channel, "none", or a listed name in any letter case. On false, the pixel must not be used.
bool ParseColor(std::string_view v, uint32_t* pixel, bool* transparent) {
  *transparent = false;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (!v.empty() && v[0] == '#') {
    std::string_view h = v.substr(1);
    size_t n = h.size() / 3;
    // The digits must split evenly into three channels: "#12345" has five digits, giving n = 1 and
    // 1 * 3 != 5, so it is refused.
    if (n == 0 || n * 3 != h.size() || n > 4) return false;
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
      // Only the two leading digits of a channel count. "#12AB34CD56EF" has n = 4 and reads
      // positions 0, 4 and 8, giving 0x123456, while "#1F8" gives 0x11FF88.
      int hi = hex(h[i * n]);
      int lo = n > 1 ? hex(h[i * n + 1]) : hi;  // #RGB doubles each digit
      if (hi < 0 || lo < 0) return false;
      out = out << 8 | static_cast<uint32_t>(hi << 4 | lo);
    }
    *pixel = out;
    return true;
  }
  std::string name;
  for (char c : v) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Transparent pixels still get a colour, white, which is what shows when the caller keeps no
  // opacity mask, as in LoadBitmap.
  if (name == "none") {
    *transparent = true;
    *pixel = 0xFFFFFF;
    return true;
  }
  static const std::pair<const char*, uint32_t> names[] = {
      {"black", 0x000000}, {"white", 0xFFFFFF},  {"red", 0xFF0000},    {"green", 0x00FF00},
      {"blue", 0x0000FF},  {"yellow", 0xFFFF00}, {"cyan", 0x00FFFF},   {"magenta", 0xFF00FF},
      {"gray", 0xBEBEBE},  {"grey", 0xBEBEBE},   {"navy", 0x000080},   {"maroon", 0x800000},
      {"olive", 0x808000}, {"teal", 0x008080},   {"purple", 0x800080}, {"silver", 0xC0C0C0}};
  for (auto& [n, p] : names) {
    if (name == n) {
      *pixel = p;
      return true;
    }
  }
  return false;
}

}  // namespace

// Reads a picture as one header line, then one line per colour, then one line per pixel row. The
// image is resized and filled while rows are still being checked, so a false result can leave it
// partly written; callers must discard it then.
bool ParseXpm(const char* const* lines, int count, Framebuffer* image,
              std::vector<uint8_t>* opaque) {
  if (!lines || count < 1 || !lines[0]) return false;
  int w = 0, h = 0, colors = 0, cpp = 0;
  if (std::sscanf(lines[0], "%d %d %d %d", &w, &h, &colors, &cpp) != 4) return false;
  // The limits bound the memory requested and keep the size products below in range.
  if (w <= 0 || h <= 0 || colors <= 0 || cpp <= 0 || cpp > 4 || w > 4096 || h > 4096) return false;
  // A 32 by 32 picture with 2 colours needs at least 1 + 2 + 32 = 35 lines.
  if (count < 1 + colors + h) return false;
  struct Entry {
    std::string key;
    uint32_t pixel;
    bool transparent;
  };
  std::vector<Entry> table;
  for (int i = 0; i < colors; ++i) {
    const char* line = lines[1 + i];
    if (!line || std::strlen(line) < static_cast<size_t>(cpp)) return false;
    // The key is cut by length, not by words, because a space can itself be a key character.
    Entry e{std::string(line, cpp), 0, false};
    // Find the "c" visual among the keys and take the words after it.
    std::string_view rest(line + cpp);
    std::vector<std::string_view> words;
    size_t p = 0;
    while (p < rest.size()) {
      while (p < rest.size() && std::isspace(static_cast<unsigned char>(rest[p]))) ++p;
      size_t q = p;
      while (q < rest.size() && !std::isspace(static_cast<unsigned char>(rest[q]))) ++q;
      if (q > p) words.push_back(rest.substr(p, q - p));
      p = q;
    }
    bool found = false;
    // Stopping one word early guarantees that a word follows the "c".
    for (size_t k = 0; k + 1 < words.size(); ++k) {
      if (words[k] == "c") {
        found = ParseColor(words[k + 1], &e.pixel, &e.transparent);
        break;
      }
    }
    if (!found) return false;
    table.push_back(e);
  }
  image->Resize(w, h);
  if (opaque) opaque->assign(static_cast<size_t>(w) * h, 1);
  for (int y = 0; y < h; ++y) {
    const char* row = lines[1 + colors + y];
    // A row must hold w * cpp characters; longer rows are accepted and the excess is ignored.
    if (!row || std::strlen(row) < static_cast<size_t>(w) * cpp) return false;
    for (int x = 0; x < w; ++x) {
      std::string_view key(row + static_cast<ptrdiff_t>(x) * cpp, cpp);
      const Entry* e = nullptr;
      // If two colour lines share a key, the earlier one wins.
      for (const Entry& t : table) {
        if (t.key == key) {
          e = &t;
          break;
        }
      }
      if (!e) return false;
      size_t i = static_cast<size_t>(y) * w + x;
      image->pixels[i] = e->pixel;
      // The mask starts as all ones, and only transparent pixels are cleared to 0.
      if (opaque && e->transparent) (*opaque)[i] = 0;
    }
  }
  return true;
}

namespace {

const NamedPicture* FindPicture(const NamedPicture* list, int count, LPCSTR name) {
  if (!list) return nullptr;
  for (int i = 0; i < count; ++i) {
    if (ResourceNameEquals(list[i].name, name)) return &list[i];
  }
  return nullptr;
}

// Copies the source rectangle into the destination's pixel format; false marks pixels
// outside the source.
struct SourceCopy {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> valid;
};

// Takes a snapshot of the source before Blit writes anything, so a copy within one surface cannot
// read pixels it has already overwritten. Colours are converted here once, using the destination's
// text and background colours or the source's background colour. The source's clip list is not
// consulted.
SourceCopy CopySource(const Target& s, const DcObject& dest, int sx, int sy, int sw, int sh) {
  SourceCopy c;
  c.width = sw;
  c.height = sh;
  c.pixels.assign(static_cast<size_t>(sw) * sh, 0);
  c.valid.assign(static_cast<size_t>(sw) * sh, 0);
  const bool srcMono = DcMono(*s.dc), dstMono = DcMono(dest);
  const uint32_t white = PixelFromColor(dest.state.bkColor);
  const uint32_t black = PixelFromColor(dest.state.textColor);
  const uint32_t srcBk = PixelFromColor(s.dc->state.bkColor);
  const int ox = sx + s.dc->state.origin.x, oy = sy + s.dc->state.origin.y;
  for (int y = 0; y < sh; ++y) {
    int fy = oy + y;
    // Rows and columns beyond the source stay marked 0 in valid, and Blit leaves the matching
    // destination pixels alone.
    if (fy < 0 || fy >= s.fb->height) continue;
    for (int x = 0; x < sw; ++x) {
      int fx = ox + x;
      if (fx < 0 || fx >= s.fb->width) continue;
      uint32_t p = s.fb->pixels[static_cast<size_t>(fy) * s.fb->width + fx];
      // Monochrome to colour: white becomes the background colour, black the text colour;
      // colour to monochrome: the source's background colour becomes white.
      if (srcMono && !dstMono) p = p ? white : black;
      if (!srcMono && dstMono) p = MonoPixel(p, srcBk);
      size_t i = static_cast<size_t>(y) * sw + x;
      c.pixels[i] = p;
      c.valid[i] = 1;
    }
  }
  return c;
}

// Common path of BitBlt and StretchBlt. It makes the extents positive, snapshots the source if the
// operation needs one, then combines pattern, source and destination for each visible pixel.
BOOL Blit(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
          DWORD rop) {
  Target d = Get(dest);
  if (!d) return FALSE;
  // Bits 16 to 23 of the operation select the logic: SRCCOPY, 0x00CC0020, gives 0xCC.
  const uint8_t code = static_cast<uint8_t>(rop >> 16);
  const bool usesSource = RopUsesSource(code);
  Target s;
  // Operations that ignore the source skip this lookup, so they succeed whatever src holds.
  if (usesSource) {
    s = Get(src);
    if (!s) return FALSE;
  }
  bool flipX = false, flipY = false;
  // A negative extent is turned into a positive one with a mirror flag: x = 10, w = -4 becomes x =
  // 6, w = 4. Negative widths on both sides toggle the flag twice and cancel out.
  if (w < 0) {
    x += w;
    w = -w;
    flipX = !flipX;
  }
  if (h < 0) {
    y += h;
    h = -h;
    flipY = !flipY;
  }
  if (sw < 0) {
    sx += sw;
    sw = -sw;
    flipX = !flipX;
  }
  if (sh < 0) {
    sy += sh;
    sh = -sh;
    flipY = !flipY;
  }
  // An empty area counts as success with nothing drawn. The check also keeps a zero w or h out of
  // the divisions below.
  if (w == 0 || h == 0 || (usesSource && (sw == 0 || sh == 0))) return TRUE;
  const BrushObject& brush = DcBrush(*d.dc);
  const uint32_t pat = brush.hollow ? 0 : DevicePixel(*d.dc, brush.color);
  SourceCopy copy;
  if (usesSource) copy = CopySource(s, *d.dc, sx, sy, sw, sh);
  const RECT device = ToDevice(*d.dc, RECT{x, y, x + w, y + h});
  const bool dstMono = DcMono(*d.dc);
  ForEachClipped(*d.dc, *d.fb, device, [&](const RECT& p) {
    for (int fy = p.top; fy < p.bottom; ++fy) {
      uint32_t* row = d.fb->pixels.data() + static_cast<ptrdiff_t>(fy) * d.fb->width;
      // Offsets are measured from the whole destination rectangle, not from the clipped piece p,
      // so each piece samples the right part of the source.
      int ry = fy - device.top;
      int cy = 0;
      if (usesSource) {
        cy = sh == h ? ry : static_cast<int>(static_cast<int64_t>(ry) * sh / h);
        if (flipY) cy = sh - 1 - cy;
      }
      for (int fx = p.left; fx < p.right; ++fx) {
        uint32_t sp = 0;
        if (usesSource) {
          int rx = fx - device.left;
          // Nearest lower source column, computed in 64 bits so the product cannot overflow. With
          // sw = 2 and w = 4, offsets 0 to 3 read columns 0, 0, 1, 1, or 1, 1, 0, 0 when mirrored.
          int cx = sw == w ? rx : static_cast<int>(static_cast<int64_t>(rx) * sw / w);
          if (flipX) cx = sw - 1 - cx;
          size_t i = static_cast<size_t>(cy) * sw + cx;
          if (!copy.valid[i]) continue;
          sp = copy.pixels[i];
        }
        uint32_t r = Rop3(code, pat, sp, row[fx]);
        // Monochrome surfaces hold only 0 and 0xFFFFFF, so any nonzero result becomes white.
        if (dstMono) r = r ? 0xFFFFFF : 0;
        row[fx] = r;
      }
    }
  });
  return TRUE;
}

// Orders the icon cache by instance first, then by name, so two instances can use the same name
// for different icons.
struct IconKey {
  HINSTANCE instance;
  std::string name;
  bool operator<(const IconKey& o) const {
    return instance != o.instance ? instance < o.instance : name < o.name;
  }
};

// Builds the cache name: integer id 7 becomes "#7", and text is lowercased so that lookups ignore
// case. Integer ids must be tested first, because they are not readable pointers.
std::string NameKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) {
    std::string key = "#";
    key += std::to_string(reinterpret_cast<uintptr_t>(name));
    return key;
  }
  std::string s;
  for (const char* p = name; *p; ++p)
    s += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return s;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

// Each successful call parses the picture again and inserts a new object, unlike LoadIcon, which
// shares its handles.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  const ResourceSet* res = GetInstanceResources(instance);
  if (!res || !name) return 0;
  const NamedPicture* pic = FindPicture(res->bitmaps, res->bitmapCount, name);
  if (!pic) return 0;
  BitmapObject bm;
  if (!ParseXpm(pic->xpm, pic->lineCount, &bm.fb, nullptr)) return 0;
  return InsertObject(std::move(bm));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (width < 0 || height < 0 || width > 16384 || height > 16384) return 0;
  BitmapObject bm;
  DcObject* d = FindDc(dc);
  bm.mono = d && DcMono(*d);
  // A zero extent yields a 1 by 1 monochrome bitmap instead of a failure; negative or oversized
  // extents return 0.
  if (width == 0 || height == 0) {
    width = height = 1;
    bm.mono = true;
  }
  bm.fb.Resize(width, height);
  // Resize fills new pixels with white, so black has to be written explicitly.
  std::fill(bm.fb.pixels.begin(), bm.fb.pixels.end(), 0);
  return InsertObject(std::move(bm));
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
  // The source extent equals the destination extent, so there is no scaling, and a negative width
  // flips both sides and mirrors nothing.
  return Blit(dest, x, y, width, height, src, sx, sy, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy, int sw,
                int sh, DWORD rop) {
  return Blit(dest, x, y, width, height, src, sx, sy, sw, sh, rop);
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  Target t = Get(dc);
  auto* ic = Find<IconObject>(icon);
  if (!t || !ic) return FALSE;
  const bool mono = DcMono(*t.dc);
  x += t.dc->state.origin.x;
  y += t.dc->state.origin.y;
  for (int iy = 0; iy < ic->image.height; ++iy) {
    for (int ix = 0; ix < ic->image.width; ++ix) {
      size_t i = static_cast<size_t>(iy) * ic->image.width + ix;
      // PointVisible also checks the surface bounds, which keeps the index of the write below in
      // range.
      if (!ic->opaque[i] || !PointVisible(*t.dc, *t.fb, x + ix, y + iy)) continue;
      uint32_t p = ic->image.pixels[i];
      t.fb->pixels[static_cast<size_t>(y + iy) * t.fb->width + x + ix] =
          mono ? DevicePixel(*t.dc, ColorFromPixel(p)) : p;
    }
  }
  return TRUE;
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  if (!name) return 0;
  // Icons loaded by name are shared: every load returns the same handle.
  static std::map<IconKey, HICON> loaded;
  IconKey key{instance, NameKey(name)};
  auto it = loaded.find(key);
  // A cached handle is used only while its object still exists; otherwise the icon is loaded again
  // and the entry replaced.
  if (it != loaded.end() && Find<IconObject>(it->second)) return it->second;
  IconObject icon;
  bool ok = false;
  // The instance's own icons take precedence; system icons serve only integer ids not satisfied
  // there. A zero instance goes straight to the system icons.
  if (const ResourceSet* res = instance ? GetInstanceResources(instance) : nullptr) {
    if (const NamedPicture* pic = FindPicture(res->icons, res->iconCount, name)) {
      ok = ParseXpm(pic->xpm, pic->lineCount, &icon.image, &icon.opaque);
    }
  }
  if (!ok && IS_INTRESOURCE(name)) {
    WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    if (id >= IDI_APPLICATION_ID && id <= IDI_ASTERISK_ID) {
      icon = SystemIcon(id);
      ok = true;
    }
  }
  if (!ok) return 0;
  // The flag stops DestroyIcon from erasing an object that other callers hold through the cache.
  icon.shared = true;
  HICON h = InsertObject(std::move(icon));
  loaded[key] = h;
  return h;
}

// For a shared icon this reports success but keeps the object.
BOOL DestroyIcon(HICON icon) {
  auto* ic = Find<IconObject>(icon);
  if (!ic) return FALSE;
  if (!ic->shared) EraseObject(icon);
  return TRUE;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (!name) return 0;
  static HCURSOR arrow = 0;
  if (instance) {
    if (const ResourceSet* res = GetInstanceResources(instance)) {
      if (FindPicture(res->icons, res->iconCount, name)) {
        HICON h = LoadIcon(instance, name);
        // The handle is the one LoadIcon caches, so the flag is set on the shared object itself.
        if (auto* ic = Find<IconObject>(h)) ic->cursor = true;
        return h;
      }
    }
  }
  if (!IS_INTRESOURCE(name)) return 0;
  // Every system cursor is the arrow: the desktop draws the pointer itself.
  if (!arrow) {
    IconObject c;
    c.cursor = true;
    c.shared = true;
    c.image.Resize(32, 32);
    c.opaque.assign(32 * 32, 0);
    // Draws a filled triangle with a black edge. Row 5 covers columns 0 to 5, with 0 and 5 black
    // and 1 to 4 white; row 15 is all black. Everything else stays transparent.
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x <= y; ++x) {
        size_t i = static_cast<size_t>(y) * 32 + x;
        c.opaque[i] = 1;
        c.image.pixels[i] = x == 0 || x == y || y == 15 ? 0 : 0xFFFFFF;
      }
    }
    arrow = InsertObject(std::move(c));
  }
  return arrow;
}
