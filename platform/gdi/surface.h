// What the window manager and the back-ends share with GDI: the framebuffers that
// device contexts draw on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/types.h"

namespace gdi {

// 0x00RRGGBB pixels, row by row.
struct Framebuffer {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  void Resize(int w, int h);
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
