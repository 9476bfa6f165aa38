// The system's icons (application, stop, question, exclamation, information), drawn in
// the layer so that no picture files are needed.
#include <cmath>
#include <cstring>

#include "gdi/objects.h"
#include "win/user.h"

namespace gdi {
namespace {

// Paints the standard icons pixel by pixel into a 32 by 32 image with a mask of its opaque pixels.
// SystemIcon starts with an empty Canvas, picks the shapes by id and moves the finished icon out.
// The shapes write through Set, which clips and marks the mask, so whatever they leave untouched
// stays transparent. Later writes replace earlier ones, so the background shape must come before
// its letter or cross.
constexpr int kSize = 32;
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF,
                   kYellow = 0xFFFF00, kNavy = 0x000080;

struct Canvas {
  IconObject icon;
  Canvas() {
    icon.image.Resize(kSize, kSize);
    icon.opaque.assign(kSize * kSize, 0);
  }
  void Set(int x, int y, uint32_t p) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
    icon.image.pixels[y * kSize + x] = p;
    icon.opaque[y * kSize + x] = 1;
  }
  void Disc(uint32_t fill) {
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // 15.5 is the middle of pixels 0 to 31, which keeps the disc symmetrical.
        double d = std::hypot(x - 15.5, y - 15.5);
        if (d <= 14.5) Set(x, y, d > 13.2 ? kBlack : fill);
      }
    }
  }
  void Triangle(uint32_t fill) {
    for (int y = 2; y < 30; ++y) {
      // The half width grows from 0 in row 2 to 14.5 in row 29, so the tip is the two pixels 15
      // and 16.
      double half = (y - 2) * 14.5 / 27.0;
      for (int x = 0; x < kSize; ++x) {
        double off = std::abs(x - 15.5);
        if (off <= half + 0.5) Set(x, y, (off > half - 1.0 || y >= 28) ? kBlack : fill);
      }
    }
  }
  // A character of the bold system face, centred.
  void Letter(char c, int height, uint32_t ink, int dy = 0) {
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "System");
    lf.lfHeight = height;
    lf.lfWeight = FW_BOLD;
    auto font = RealizeFont(lf);
    const Glyph& g = font->GlyphFor(static_cast<BYTE>(c));
    // Centres the glyph's own box, not its advance; dy then moves it down.
    const int x0 = (kSize - g.width) / 2, y0 = (kSize - g.rows) / 2 + dy;
    for (int y = 0; y < g.rows; ++y) {
      for (int x = 0; x < g.width; ++x) {
        if (g.coverage[y * g.width + x]) Set(x0 + x, y0 + y, ink);
      }
    }
  }
};

}  // namespace

IconObject SystemIcon(WORD id) {
  Canvas c;
  switch (id) {
    case IDI_HAND_ID:
      c.Disc(kRed);
      // Two diagonals three pixels wide: row 9 sets 8 to 10 and 21 to 23.
      for (int i = 9; i <= 22; ++i) {
        for (int w = -1; w <= 1; ++w) {
          c.Set(i + w, i, kWhite);
          c.Set(31 - i + w, i, kWhite);
        }
      }
      break;
    case IDI_QUESTION_ID:
      c.Disc(kWhite);
      c.Letter('?', 26, kBlue);
      break;
    case IDI_EXCLAMATION_ID:
      c.Triangle(kYellow);
      c.Letter('!', 22, kBlack, 3);
      break;
    case IDI_ASTERISK_ID:
      c.Disc(kWhite);
      c.Letter('i', 26, kBlue);
      break;
    default:  // IDI_APPLICATION: a window with its caption
      for (int y = 4; y < 28; ++y) {
        for (int x = 2; x < 30; ++x) {
          bool frame = x == 2 || x == 29 || y == 4 || y == 27 || y == 10;
          c.Set(x, y, frame ? kBlack : y < 10 ? kNavy : kWhite);
        }
      }
      break;
  }
  // A member of a local is not moved by a plain return, so without std::move the image would be
  // copied.
  return std::move(c.icon);
}

}  // namespace gdi
