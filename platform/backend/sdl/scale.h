// The whole picture enlarged by a whole number on high-density screens, nearest neighbour,
// so that every pixel of the layer stays a sharp square. The layer works in its own pixels;
// the desktop's are that many times smaller.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sdl {

constexpr int kMaxScale = 4;

// WRENFOLD_SCALE's value: a whole number from 1 to kMaxScale; nothing for anything else.
std::optional<int> ParseScaleSetting(std::string_view value);

// The factor a display of this density (dots per inch; 0 when unknown) wants, kept small
// enough that the layer still has a screen of at least 640 x 480 of its pixels.
int ScaleForDisplay(float dpi, int screenWidth, int screenHeight);

// WRENFOLD_SCALE when it is set and usable (an unusable value is named on standard error),
// else the factor of the first display's density (1 on Wayland, whose compositor enlarges
// our windows itself). Needs SDL's video started.
int ChooseDesktopScale();

// Layer to desktop and back. Going back rounds towards minus infinity, so a point just left
// of or above a window stays outside it.
inline int ToDesktop(int v, int scale) {
  return v * scale;
}
inline int FromDesktop(int v, int scale) {
  return v >= 0 ? v / scale : -((-v + scale - 1) / scale);
}

// A width x height picture with every pixel repeated scale x scale times, into out (reused
// between frames).
void Enlarge(const uint32_t* pixels, int width, int height, int scale, std::vector<uint32_t>& out);

}  // namespace sdl
