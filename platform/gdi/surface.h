// What the window manager and the back-ends share with GDI: the framebuffers that
// device contexts draw on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/types.h"

namespace gdi {

// A run of pixels that a framebuffer draws on, wherever they are kept.
class PixelSpan {
 public:
  PixelSpan() = default;
  PixelSpan(uint32_t* first, size_t count) : first_(first), count_(count) {}
  uint32_t& operator[](size_t i) const { return first_[i]; }
  uint32_t* data() const { return first_; }
  uint32_t* begin() const { return first_; }
  uint32_t* end() const { return first_ + count_; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  uint32_t* first_ = nullptr;
  size_t count_ = 0;
};

// 0x00RRGGBB pixels, row by row, width apart. They are the framebuffer's own, or lent to it
// (a desktop window's surface, drawn on in place so that no second copy is kept).
struct Framebuffer {
  int width = 0;
  int height = 0;
  PixelSpan pixels;

  Framebuffer() = default;
  // A copy always has pixels of its own.
  Framebuffer(const Framebuffer& other);
  Framebuffer& operator=(const Framebuffer& other);
  Framebuffer(Framebuffer&& other) noexcept;
  Framebuffer& operator=(Framebuffer&& other) noexcept;

  // Keeps what overlaps; the rest is white. Lent pixels are given back first.
  void Resize(int w, int h);
  // From now on draws on memory (w * h pixels, row by row, kept by the lender until Keep),
  // which takes the pixels drawn so far as Resize would.
  void Lend(uint32_t* memory, int w, int h);
  // Back to pixels of its own, with what the lent memory held; nothing when none is lent.
  void Keep();
  bool Lent() const { return !pixels.empty() && pixels.data() != own_.data(); }

 private:
  std::vector<uint32_t> own_;
};

// A device context that draws on fb. origin is where logical (0,0) lies in framebuffer
// pixels; drawing is clipped to the union of clip (framebuffer pixels). owner is the
// window whose DC this is (0 for memory DCs); its font, colours and brushes start at
// their defaults.
HDC CreateSurfaceDC(Framebuffer* fb, POINT origin, const std::vector<RECT>& clip, HWND owner);
void DestroySurfaceDC(HDC dc);
// The code page in which the DC's text functions read text (1251 until set).
void SetSurfaceCodePage(HDC dc, UINT codePage);
HWND SurfaceOwner(HDC dc);

bool WritePng(const Framebuffer& fb, const std::string& path);
// As WritePng, with the top byte of each pixel as its opacity (0xAARRGGBB).
bool WriteRgbaPng(const Framebuffer& fb, const std::string& path);

// COLORREF (0x00BBGGRR) to pixel (0x00RRGGBB) and back.
inline uint32_t PixelFromColor(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ColorFromPixel(uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

}  // namespace gdi
