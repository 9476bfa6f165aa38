// Raster operations, masks, monochrome conversion, pictures and icons.
#include <gtest/gtest.h>

#include <set>

#include "gdi_canvas.h"
#include "win/resources.h"
#include "win/user.h"

namespace {

// Pixels use the low 24 bits. Inverting a uint32_t also sets the top byte, so ~0x123456 is
// 0xFFEDCBA9 and has to be cut to 0xEDCBA9 before comparing.
constexpr uint32_t kMask = 0xFFFFFF;

// A one-row source of 4 pixels and a destination of 4 pixels covering all bit pairs.
const uint32_t kSource[] = {0x000000, 0xFFFFFF, 0x123456, 0xF0F0F0};
// The first two pixels pair 0 with 1 and 1 with 0 in every bit. The last byte of the fourth is
// 0xF0 in both rows, which adds 1 with 1 and 0 with 0.
const uint32_t kDest[] = {0xFFFFFF, 0x000000, 0x654321, 0x0F0FF0};
constexpr uint32_t kPattern = 0x80FF00;  // the destination's brush: RGB(0x80, 0xFF, 0)

// The expected value is computed by a plain function pointer, so the lambdas in the table cannot
// capture anything and take brush, source and destination as arguments.
struct RopCase {
  const char* name;
  DWORD rop;
  uint32_t (*expect)(uint32_t p, uint32_t s, uint32_t d);
};

// Each lambda restates the operation on whole pixels. For SRCERASE the second pixel has s =
// 0xFFFFFF and d = 0, so s & ~d stays white; for MERGEPAINT the same pair gives ~s | d, which is
// black.
const RopCase kRops[] = {
    {"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
    {"SRCAND", SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
    {"SRCPAINT", SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
    {"SRCINVERT", SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
    {"SRCERASE", SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d & kMask; }},
    {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s & kMask; }},
    {"NOTSRCERASE", NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d) & kMask; }},
    {"MERGEPAINT", MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return (~s | d) & kMask; }},
    {"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
    {"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
    {"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d & kMask; }},
    {"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
    {"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return kMask; }},
};

// Writes row 0 only. SetPixel wants a COLORREF, whose byte order differs from that of the pixels,
// hence the conversion.
void FillRow(HDC dc, const uint32_t* pixels, int n) {
  for (int i = 0; i < n; ++i) SetPixel(dc, i, 0, gdi::ColorFromPixel(pixels[i]));
}

TEST(GdiBlit, RasterOperationsCombinePixelsBitwise) {
  for (const RopCase& c : kRops) {
    SCOPED_TRACE(c.name);
    MemoryCanvas src(4, 1);
    FillRow(src.dc, kSource, 4);
    // Larger than the copied 4 x 1 area and filled with a colour of its own, so that a write past
    // the right edge or into the next row shows up.
    Canvas dst(6, 3, 0x777777);
    FillRow(dst.dc, kDest, 4);
    HBRUSH brush = CreateSolidBrush(gdi::ColorFromPixel(kPattern));
    // PATCOPY and PATINVERT take their pattern from the brush selected into the destination. The
    // operations without a pattern must give the same result with it in place.
    HGDIOBJ old = SelectObject(dst.dc, brush);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, c.rop));
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(dst.At(i, 0), c.expect(kPattern, kSource[i], kDest[i])) << i;
    EXPECT_EQ(dst.At(4, 0), 0x777777u);  // nothing outside the rectangle
    EXPECT_EQ(dst.At(0, 1), 0x777777u);
    // The brush has to leave the DC first, because an object that is still selected cannot be
    // deleted.
    SelectObject(dst.dc, old);
    DeleteObject(brush);
  }
}

TEST(GdiBlit, PictureThroughItsMask) {
  // A 4 x 2 picture: black mask pixels are the figure, white ones let the background through.
  const uint32_t figure[] = {0xFF0000, 0x000000, 0x00FF00, 0x000000,
                             0x000000, 0x0000FF, 0x000000, 0xFFFF00};
  // The opposite of the picture: wherever the mask is white the figure is black. Both methods
  // depend on this, since a coloured picture pixel under a white mask would mix with the
  // background.
  const uint32_t mask[] = {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF,
                           0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000};
  const uint32_t background = 0x808080;
  MemoryCanvas pic(4, 2), msk(4, 2);
  for (int i = 0; i < 8; ++i) {
    // Index i runs row by row through the 4 x 2 picture, so i = 5 is column 1 of row 1.
    SetPixel(pic.dc, i % 4, i / 4, gdi::ColorFromPixel(figure[i]));
    SetPixel(msk.dc, i % 4, i / 4, gdi::ColorFromPixel(mask[i]));
  }
  // The two usual ways: AND the mask then OR the picture; or XOR, AND, XOR.
  for (int method = 0; method < 2; ++method) {
    SCOPED_TRACE(method);
    Canvas dst(4, 2, background);
    if (method == 0) {
      // At pixel 0 the mask turns 0x808080 into 0, and OR then puts in 0xFF0000. At pixel 1 the
      // white mask keeps 0x808080, and OR with black changes nothing.
      BitBlt(dst.dc, 0, 0, 4, 2, msk.dc, 0, 0, SRCAND);
      BitBlt(dst.dc, 0, 0, 4, 2, pic.dc, 0, 0, SRCPAINT);
    } else {
      // At pixel 0 the first XOR gives 0x7F8080, the black mask clears it to 0, and the second XOR
      // leaves 0xFF0000. Under a white mask the two XORs cancel out and the background returns.
      BitBlt(dst.dc, 0, 0, 4, 2, pic.dc, 0, 0, SRCINVERT);
      BitBlt(dst.dc, 0, 0, 4, 2, msk.dc, 0, 0, SRCAND);
      BitBlt(dst.dc, 0, 0, 4, 2, pic.dc, 0, 0, SRCINVERT);
    }
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(dst.At(i % 4, i / 4), mask[i] ? background : figure[i]) << i;
    }
  }
}

TEST(GdiBlit, MonochromeBitmapsConvertThroughTheColours) {
  // Colour to monochrome: pixels of the source's background colour become white.
  MemoryCanvas color(3, 1), mono(3, 1, true);
  BITMAP bm{};
  // GetObject returns the number of bytes it stored, so this also shows that the whole structure
  // was filled.
  ASSERT_EQ(GetObject(mono.bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidth, 3);
  SetPixel(color.dc, 0, 0, RGB(255, 0, 255));
  SetPixel(color.dc, 1, 0, RGB(10, 20, 30));
  SetPixel(color.dc, 2, 0, RGB(255, 0, 255));
  // The colour is taken from the source DC, not from the monochrome one, and must be set before
  // the copy. Without it the two magenta pixels would not be the ones that turn white.
  SetBkColor(color.dc, RGB(255, 0, 255));
  BitBlt(mono.dc, 0, 0, 3, 1, color.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono.dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mono.dc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mono.dc, 2, 0), RGB(255, 255, 255));

  // Monochrome to colour: white becomes the destination's background colour, black its text
  // colour.
  Canvas dst(3, 1);
  // In this direction the colours come from the destination DC. White pixel 0 therefore turns blue
  // and black pixel 1 turns red.
  SetBkColor(dst.dc, RGB(0, 0, 200));
  SetTextColor(dst.dc, RGB(200, 0, 0));
  BitBlt(dst.dc, 0, 0, 3, 1, mono.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(0, 0, 200));
  EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(200, 0, 0));
}

TEST(GdiBlit, StretchAndOverlappingCopies) {
  MemoryCanvas src(2, 2);
  SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(src.dc, 1, 0, RGB(0, 255, 0));
  SetPixel(src.dc, 0, 1, RGB(0, 0, 255));
  SetPixel(src.dc, 1, 1, RGB(255, 255, 255));
  Canvas dst(4, 4);
  // Doubling both sides turns each source pixel into a 2 x 2 block. The points read below lie in
  // the four different blocks: (1, 1) is still in the top left one, while (2, 1) is already in the
  // top right.
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(dst.At(1, 1), 0xFF0000u);
  EXPECT_EQ(dst.At(2, 1), 0x00FF00u);
  EXPECT_EQ(dst.At(1, 2), 0x0000FFu);
  EXPECT_EQ(dst.At(3, 3), 0xFFFFFFu);

  // Scrolling a surface onto itself copies the old pixels, not the ones just written.
  Canvas row(5, 1);
  for (int i = 0; i < 5; ++i) SetPixel(row.dc, i, 0, RGB(i * 10, 0, 0));
  // The reds 0, 10, 20, 30, 40 must become 0, 0, 10, 20, 30. A plain copy from left to right would
  // read what it had just written and spread the first 0 over the whole row.
  BitBlt(row.dc, 1, 0, 4, 1, row.dc, 0, 0, SRCCOPY);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(GetPixel(row.dc, i, 0), RGB((i - 1) * 10, 0, 0));
}

// Picture resources for LoadBitmap and LoadIcon.
const char* const kFlagXpm[] = {"4 3 3 1", "r c #FF0000", "w c white", ". c None",
                                "rrww",    "r..w",        "wwrr"};
const NamedPicture kBitmaps[] = {{MAKEINTRESOURCE(22), kFlagXpm, 7}};
const NamedPicture kIcons[] = {{"flag", kFlagXpm, 7}};
const ResourceSet kResources = {nullptr, 0, nullptr,  0, nullptr, 0,
                                nullptr, 0, kBitmaps, 1, kIcons,  1};
// Stands for a module: the resources are registered under this value, and the loads must pass the
// same one to find them.
constexpr HINSTANCE kInstance = 7;

TEST(GdiBlit, BitmapsAndIconsFromPictures) {
  // Has to come before the loads, which look the pictures up by instance.
  SetInstanceResources(kInstance, &kResources);
  HBITMAP bmp = LoadBitmap(kInstance, MAKEINTRESOURCE(22));
  ASSERT_NE(bmp, 0);
  // An ID that is not in the table gives a null handle.
  EXPECT_EQ(LoadBitmap(kInstance, MAKEINTRESOURCE(23)), 0);
  BITMAP bm{};
  GetObject(bmp, sizeof bm, &bm);
  // The size comes from the XPM header "4 3 3 1", whose first two numbers are width and height.
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 3);
  HDC mem = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(mem, bmp);
  Canvas dst(4, 3, 0x00FF00);
  BitBlt(dst.dc, 0, 0, 4, 3, mem, 0, 0, SRCCOPY);
  // The top row of the picture is "rrww", so column 0 is red and column 2 white.
  EXPECT_EQ(dst.At(0, 0), 0xFF0000u);
  EXPECT_EQ(dst.At(2, 0), 0xFFFFFFu);
  EXPECT_FALSE(DeleteObject(bmp));  // still selected
  // Taking the bitmap out of the DC is what lets the second DeleteObject succeed where the first
  // was refused.
  SelectObject(mem, old);
  DeleteDC(mem);
  EXPECT_TRUE(DeleteObject(bmp));

  // An icon shows the background where its picture says None; loads share one handle.
  HICON icon = LoadIcon(kInstance, "FLAG");
  ASSERT_NE(icon, 0);
  EXPECT_EQ(LoadIcon(kInstance, "flag"), icon);
  Canvas c(6, 5, 0x00FF00);
  // Drawn at (1, 1), so canvas point (x, y) shows picture point (x - 1, y - 1). Point (2, 2) falls
  // on a '.' in the row "r..w" and (4, 2) on its final 'w'.
  ASSERT_TRUE(DrawIcon(c.dc, 1, 1, icon));
  EXPECT_EQ(c.At(1, 1), 0xFF0000u);
  EXPECT_EQ(c.At(2, 2), 0x00FF00u);  // transparent
  EXPECT_EQ(c.At(4, 2), 0xFFFFFFu);
  EXPECT_EQ(c.At(0, 0), 0x00FF00u);
}

TEST(GdiBlit, SystemIconsAndCursorExist) {
  // Holds the full pixels of each drawing. Two icons that looked the same would merge into one
  // entry, and the count at the end would fall short of 5.
  std::set<std::vector<uint32_t>> looks;
  for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
    HICON icon = LoadIcon(0, id);
    ASSERT_NE(icon, 0);
    Canvas c(32, 32, 0x00FF00);
    DrawIcon(c.dc, 0, 0, icon);
    EXPECT_GT(c.CountOf(0x00FF00), 0);  // corners stay transparent
    looks.emplace(c.fb.pixels.begin(), c.fb.pixels.end());
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(LoadIcon(0, id), icon);  // shared icons survive DestroyIcon
  }
  EXPECT_EQ(looks.size(), 5u);
  EXPECT_NE(LoadCursor(0, IDC_ARROW), 0);
}

}  // namespace
