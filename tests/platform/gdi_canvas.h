// A framebuffer with a DC on it, and ways to look at what was drawn.
#pragma once

#include <string>
#include <vector>

#include "../../platform/gdi/surface.h"
#include "win/gdi.h"

struct Canvas {
  gdi::Framebuffer fb;
  HDC dc = 0;

  Canvas(int w, int h, uint32_t fill = 0xFFFFFF, std::vector<RECT> clip = {}) {
    fb.Resize(w, h);
    std::fill(fb.pixels.begin(), fb.pixels.end(), fill);
    if (clip.empty()) clip.push_back({0, 0, w, h});
    dc = gdi::CreateSurfaceDC(&fb, {0, 0}, clip, 0);
  }
  ~Canvas() { gdi::DestroySurfaceDC(dc); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  uint32_t At(int x, int y) const { return fb.pixels[static_cast<size_t>(y) * fb.width + x]; }

  // Bounding box of the pixels that differ from background; empty when there are none.
  RECT Ink(uint32_t background = 0xFFFFFF) const {
    RECT r{fb.width, fb.height, 0, 0};
    for (int y = 0; y < fb.height; ++y) {
      for (int x = 0; x < fb.width; ++x) {
        if (At(x, y) == background) continue;
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
    }
    if (r.left >= r.right) return RECT{0, 0, 0, 0};
    return r;
  }
  int CountOf(uint32_t pixel) const {
    return static_cast<int>(std::count(fb.pixels.begin(), fb.pixels.end(), pixel));
  }
  // The pixels as a string of '#' (not background) and '.', row by row.
  std::string Pattern(uint32_t background = 0xFFFFFF) const {
    std::string s;
    for (uint32_t p : fb.pixels) s += p == background ? '.' : '#';
    return s;
  }
};

// A colour memory DC holding a fresh bitmap.
struct MemoryCanvas {
  HDC dc = 0;
  HBITMAP bitmap = 0;
  HBITMAP old = 0;
  MemoryCanvas(int w, int h, bool mono = false) {
    dc = CreateCompatibleDC(0);
    // A memory DC starts with a monochrome bitmap, so bitmaps compatible with it are too.
    bitmap = mono ? CreateCompatibleBitmap(dc, w, h) : CreateCompatibleBitmap(0, w, h);
    old = SelectObject(dc, bitmap);
  }
  ~MemoryCanvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;
};

inline const int kStockFonts[] = {SYSTEM_FONT, SYSTEM_FIXED_FONT, ANSI_FIXED_FONT, OEM_FIXED_FONT,
                                  ANSI_VAR_FONT};
