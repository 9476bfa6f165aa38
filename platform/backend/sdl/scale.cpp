// Choosing and applying the desktop's whole-number enlargement.
#include "backend/sdl/scale.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sdl {

namespace {
constexpr float kLayerDpi = 96;  // the density the layer's pixels are drawn for
constexpr int kSmallestScreenWidth = 640;
constexpr int kSmallestScreenHeight = 480;
}  // namespace

std::optional<int> ParseScaleSetting(std::string_view value) {
  if (value.size() != 1 || value[0] < '1' || value[0] > '0' + kMaxScale) return std::nullopt;
  return value[0] - '0';
}

int ScaleForDisplay(float dpi, int screenWidth, int screenHeight) {
  if (!(dpi > 0)) return 1;
  // 2 from about 168 dpi, 3 from about 264: a 1.5 density stays at 1 rather than looking huge.
  int scale = std::clamp(static_cast<int>(std::floor(dpi / kLayerDpi + 0.25f)), 1, kMaxScale);
  while (scale > 1 && (screenWidth / scale < kSmallestScreenWidth ||
                       screenHeight / scale < kSmallestScreenHeight))
    --scale;
  return scale;
}

int ChooseDesktopScale() {
  if (const char* v = std::getenv("WRENFOLD_SCALE"); v && *v) {
    if (const auto scale = ParseScaleSetting(v)) return *scale;
    std::fprintf(
        stderr, "wrenfold: WRENFOLD_SCALE must be a whole number from 1 to %d; \"%s\" is ignored\n",
        kMaxScale, v);
  }
  // A Wayland compositor already enlarges windows that do not ask for high density itself.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string_view(driver) == "wayland") return 1;
  float diagonal = 0, horizontal = 0, vertical = 0;
  if (SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) != 0) return 1;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 1;
  return ScaleForDisplay(std::min(horizontal, vertical), mode.w, mode.h);
}

void Enlarge(const uint32_t* pixels, int width, int height, int scale, std::vector<uint32_t>& out) {
  const size_t outWidth = static_cast<size_t>(width) * scale;
  out.resize(outWidth * height * scale);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = pixels + static_cast<size_t>(y) * width;
    uint32_t* row = out.data() + static_cast<size_t>(y) * scale * outWidth;
    for (int x = 0; x < width; ++x)
      std::fill_n(row + static_cast<size_t>(x) * scale, scale, src[x]);
    for (int k = 1; k < scale; ++k) std::copy_n(row, outWidth, row + k * outWidth);
  }
}

}  // namespace sdl
