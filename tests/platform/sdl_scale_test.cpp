// The desktop's whole-number enlargement: the setting, the choice from the display's
// density, the coordinate mapping and the nearest-neighbour picture.
#include <gtest/gtest.h>

#include "../../platform/backend/sdl/scale.h"

namespace {

// Anything but one digit from 1 to 4 must come back as nullopt, so "22", "2x" and " 2" are refused
// whole rather than read as their leading or trailing 2.
TEST(SdlScale, SettingTakesOnlyAWholeNumberFromOneToFour) {
  const struct {
    const char* value;
    std::optional<int> scale;
  } cases[] = {{"1", 1},
               {"2", 2},
               {"3", 3},
               {"4", 4},
               {"0", std::nullopt},
               {"5", std::nullopt},
               {"1.5", std::nullopt},
               {"2x", std::nullopt},
               {" 2", std::nullopt},
               {"-2", std::nullopt},
               {"", std::nullopt},
               {"two", std::nullopt},
               {"22", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(sdl::ParseScaleSetting(c.value), c.scale) << c.value;
}

TEST(SdlScale, DensityChoosesTheFactorWhileTheScreenStaysUsable) {
  // The expected factors follow dpi / 96 to the nearest whole number, with an exact half going
  // down: 144 gives 1.5 and stays at 1, 168 gives 1.75 and becomes 2, 264 gives 2.75 and becomes
  // 3. The screen size can then lower it: 1920 x 1080 at 3 leaves 640 x 360, so 2 is taken,
  // leaving 960 x 540.
  const struct {
    float dpi;
    int width, height;
    int scale;
  } cases[] = {
      {0, 3840, 2160, 1},                          // density unknown
      {96, 1920, 1080, 1},  {144, 1920, 1080, 1},  // 1.5: stays at 1
      {168, 2560, 1600, 2}, {192, 3840, 2160, 2}, {220, 2880, 1800, 2},  {264, 3840, 2400, 3},
      {288, 3840, 2160, 3}, {384, 5120, 2880, 4}, {1000, 7680, 4320, 4},  // never more than 4
      {192, 1280, 800, 1},   // doubled it would leave 640 x 400
      {288, 1920, 1080, 2},  // tripled 640 x 360: doubled still fits
  };
  for (const auto& c : cases)
    EXPECT_EQ(sdl::ScaleForDisplay(c.dpi, c.width, c.height), c.scale)
        << c.dpi << " dpi " << c.width << "x" << c.height;
}

// The division must round down, not toward zero as C++ does: -1 / 2 would give 0 and merge the
// point just outside the window with layer pixel 0, so -1 is expected, and -3 gives -2.
TEST(SdlScale, DesktopPointsMapToTheLayerPixelUnderThem) {
  const struct {
    int desktop, scale, layer;
  } cases[] = {{0, 2, 0},   {1, 2, 0},   {2, 2, 1}, {599, 2, 299}, {-1, 2, -1},
               {-2, 2, -1}, {-3, 2, -2}, {8, 3, 2}, {-1, 3, -1},   {7, 1, 7}};
  for (const auto& c : cases)
    EXPECT_EQ(sdl::FromDesktop(c.desktop, c.scale), c.layer) << c.desktop << " / " << c.scale;
  EXPECT_EQ(sdl::ToDesktop(150, 3), 450);
}

TEST(SdlScale, EnlargedPictureRepeatsEveryPixelWithoutBlending) {
  const std::vector<uint32_t> pixels = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
  std::vector<uint32_t> out;
  sdl::Enlarge(pixels.data(), 3, 2, 3, out);
  // Must hold before the loop below indexes out: 3 x 2 pixels at factor 3 make 9 x 6.
  ASSERT_EQ(out.size(), 9u * 6u);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x)
      EXPECT_EQ(out[y * 9 + x], pixels[(y / 3) * 3 + x / 3]) << x << "," << y;
  // Reused for a smaller frame: only that frame's pixels.
  sdl::Enlarge(pixels.data(), 3, 2, 1, out);
  // Comparing whole vectors also checks the size, so leftovers of the 54 earlier pixels would
  // fail.
  EXPECT_EQ(out, pixels);
}

}  // namespace
