// Framebuffers as PNG files.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "gdi/surface.h"

namespace gdi {
namespace {

// RGB from 0x00RRGGBB pixels, or RGBA from 0xAARRGGBB ones.
bool WritePixels(const Framebuffer& fb, const std::string& path, bool withAlpha) {
  // The row loop reads width * height pixels without further checks, so a shorter buffer is
  // refused here. The cast widens the product before it can overflow int.
  if (fb.width <= 0 || fb.height <= 0 ||
      fb.pixels.size() < static_cast<size_t>(fb.width) * fb.height) {
    return false;
  }
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A failure here is not reported from ec; it shows up when fopen cannot create the file.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  const size_t channels = withAlpha ? 4 : 3;
  // Allocated before setjmp so that a libpng error, which jumps back there, does not skip its
  // destructor.
  std::vector<png_byte> row(static_cast<size_t>(fb.width) * channels);
  // Returns 0 at first; a libpng error in any later call lands here again with a nonzero value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, fb.width, fb.height, 8,
               withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < fb.height; ++y) {
    const uint32_t* src = fb.pixels.data() + static_cast<size_t>(y) * fb.width;
    for (int x = 0; x < fb.width; ++x) {
      png_byte* out = row.data() + x * channels;
      // Shifting gives the same byte order on any machine: 0x80FF4010 becomes FF 40 10, then 80
      // when alpha is written.
      out[0] = static_cast<png_byte>(src[x] >> 16);
      out[1] = static_cast<png_byte>(src[x] >> 8);
      out[2] = static_cast<png_byte>(src[x]);
      if (withAlpha) out[3] = static_cast<png_byte>(src[x] >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushing here lets a late write error, such as a full disk, reach the caller; the result of
  // fclose in the deleter is lost.
  return std::fflush(file.get()) == 0;
}

}  // namespace

// The top byte of each pixel is ignored.
bool WritePng(const Framebuffer& fb, const std::string& path) {
  return WritePixels(fb, path, false);
}

// The top byte is written as alpha, so pixels that leave it 0 come out fully transparent.
bool WriteRgbaPng(const Framebuffer& fb, const std::string& path) {
  return WritePixels(fb, path, true);
}

}  // namespace gdi
