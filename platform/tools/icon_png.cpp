// Writes a resource icon as the PNG files of a desktop icon theme, for installation:
//   icon_png <icon id> <theme dir> <name>
// gives <theme dir>/<N>x<N>/apps/<name>.png for 16, 32, 48, 64 and 128 pixels. Every size is
// the icon or its 16-pixel reduction multiplied by a whole number, nearest neighbour, so the
// pixels stay sharp.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gdi/objects.h"
#include "gdi/surface.h"
#include "win/platform.h"

const ResourceSet* ProgramResources();

namespace {

// Pixels as 0xAARRGGBB.
using Image = gdi::Framebuffer;

uint32_t At(const Image& image, int x, int y) {
  return image.pixels[static_cast<size_t>(y) * image.width + x];
}

constexpr uint32_t kOpaque = 0xFF000000;
constexpr uint32_t kBlack = kOpaque;

bool LoadIcon(const ResourceSet& set, int id, Image* out) {
  for (int i = 0; i < set.iconCount; ++i) {
    const NamedPicture& pic = set.icons[i];
    if (!ResourceNameEquals(pic.name, MAKEINTRESOURCE(static_cast<WORD>(id)))) continue;
    gdi::Framebuffer fb;
    std::vector<uint8_t> opaque;
    if (!gdi::ParseXpm(pic.xpm, pic.lineCount, &fb, &opaque)) return false;
    out->Resize(fb.width, fb.height);
    for (size_t p = 0; p < fb.pixels.size(); ++p)
      out->pixels[p] = opaque[p] ? (fb.pixels[p] & 0xFFFFFF) | kOpaque : 0;
    return true;
  }
  return false;
}

Image Enlarge(const Image& in, int factor) {
  Image out;
  out.Resize(in.width * factor, in.height * factor);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.pixels[static_cast<size_t>(y) * out.width + x] = At(in, x / factor, y / factor);
  return out;
}

// Half size without blending: each 2x2 block becomes one of its own pixels. Outlines (black)
// win so the shape keeps its edge; otherwise the colour most of the block has, and between
// equals the one rarer in the whole picture, so thin details survive over the background.
Image Halve(const Image& in) {
  std::map<uint32_t, int> overall;
  for (uint32_t p : in.pixels) ++overall[p];
  Image out;
  out.Resize(in.width / 2, in.height / 2);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const uint32_t block[4] = {At(in, 2 * x, 2 * y), At(in, 2 * x + 1, 2 * y),
                                 At(in, 2 * x, 2 * y + 1), At(in, 2 * x + 1, 2 * y + 1)};
      std::map<uint32_t, int> counts;
      for (uint32_t p : block) ++counts[p];
      uint32_t chosen = block[0];
      for (const auto& [p, n] : counts) {
        const int best = counts[chosen];
        if (n > best || (n == best && overall[p] < overall[chosen])) chosen = p;
      }
      if (counts.count(kBlack)) chosen = kBlack;
      out.pixels[static_cast<size_t>(y) * out.width + x] = chosen;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: icon_png <icon id> <theme dir> <name>\n");
    return 2;
  }
  Image icon;
  if (!LoadIcon(*ProgramResources(), std::atoi(argv[1]), &icon) || icon.width != 32 ||
      icon.height != 32) {
    std::fprintf(stderr, "icon_png: icon %s is not a 32x32 picture\n", argv[1]);
    return 1;
  }
  const Image small = Halve(icon);
  const struct {
    int size;
    const Image& base;
    int factor;
  } sizes[] = {{16, small, 1}, {32, icon, 1}, {48, small, 3}, {64, icon, 2}, {128, icon, 4}};
  for (const auto& s : sizes) {
    const std::string dir = std::to_string(s.size) + "x" + std::to_string(s.size);
    const auto path =
        std::filesystem::path(argv[2]) / dir / "apps" / (std::string(argv[3]) + ".png");
    if (!gdi::WriteRgbaPng(Enlarge(s.base, s.factor), path.string())) {
      std::fprintf(stderr, "icon_png: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
