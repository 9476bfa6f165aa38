// Fonts and text output: extents agree with the pixels, stock fonts differ, Cyrillic renders.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "../../platform/gdi/fonts.h"
#include "gdi_canvas.h"
#include "test_window.h"
#include "win/kernel.h"

namespace {

using testwin::Ansi;

// A failed call is recorded but does not stop the test; the size then starts from zeros.
SIZE Extent(HDC dc, const std::string& s) {
  SIZE size{};
  EXPECT_TRUE(GetTextExtentPoint(dc, s.data(), static_cast<int>(s.size()), &size));
  return size;
}

// What one string looks like in a font: the pattern of its ink on a fresh canvas.
std::string Rendering(int stockFont, const std::string& text) {
  Canvas c(400, 40);
  SelectObject(c.dc, GetStockObject(stockFont));
  // With no background painted, only the glyphs mark the canvas. The position is the same in each
  // call, so two patterns differ only if the glyphs do.
  SetBkMode(c.dc, TRANSPARENT);
  TextOut(c.dc, 2, 2, text.data(), static_cast<int>(text.size()));
  return c.Pattern();
}

const char* const kSamples[] = {"Hamburg", "Файл", "Параметры шрифта", "Microsoft Windows 3.1",
                                "Съешь же ещё этих мягких булок"};

TEST(GdiText, OpaqueCellMatchesExtentAndInkStaysInside) {
  for (int font : kStockFonts) {
    for (const char* sample : kSamples) {
      SCOPED_TRACE(std::to_string(font) + " " + sample);
      std::string s = Ansi(sample);
      Canvas c(600, 60);
      SelectObject(c.dc, GetStockObject(font));
      TEXTMETRIC tm{};
      ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
      SIZE e = Extent(c.dc, s);
      EXPECT_EQ(e.cy, tm.tmHeight);
      // The older call packs the same size into one value, width in the low word and height in the
      // high word.
      EXPECT_EQ(GetTextExtent(c.dc, s.data(), static_cast<int>(s.size())),
                MAKELONG(static_cast<WORD>(e.cx), static_cast<WORD>(e.cy)));

      // Opaque output fills exactly the cell that the extent names.
      const uint32_t bk = 0x00FF00;
      SetBkColor(c.dc, RGB(0, 0xFF, 0));
      SetTextColor(c.dc, RGB(0, 0, 0));
      TextOut(c.dc, 10, 10, s.data(), static_cast<int>(s.size()));
      RECT ink = c.Ink();
      // The green background counts as ink here, so the bounds are those of the painted cell and
      // must match the extent to the pixel on all four sides.
      EXPECT_EQ(ink.left, 10);
      EXPECT_EQ(ink.top, 10);
      EXPECT_EQ(ink.right, 10 + e.cx);
      EXPECT_EQ(ink.bottom, 10 + e.cy);
      EXPECT_EQ(c.At(10, 10), bk);

      // Transparent output: the glyphs lie within the cell and cover most of its width.
      Canvas t(600, 60);
      SelectObject(t.dc, GetStockObject(font));
      SetBkMode(t.dc, TRANSPARENT);
      TextOut(t.dc, 10, 10, s.data(), static_cast<int>(s.size()));
      RECT glyphs = t.Ink();
      EXPECT_GE(glyphs.left, 10);
      EXPECT_LE(glyphs.right, 10 + e.cx);
      EXPECT_GE(glyphs.top, 10);
      EXPECT_LE(glyphs.bottom, 10 + e.cy);
      // Guards against glyphs that are missing or bunched together: with an extent of 200 the ink
      // must span more than 150 pixels.
      EXPECT_GT(glyphs.right - glyphs.left, e.cx * 3 / 4);
    }
  }
}

TEST(GdiText, MetricsAgreeWithTheGlyphs) {
  for (int font : kStockFonts) {
    SCOPED_TRACE(font);
    Canvas c(10, 10);
    SelectObject(c.dc, GetStockObject(font));
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmInternalLeading, 0);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_LE(tm.tmAveCharWidth, tm.tmMaxCharWidth);
    int widest = 0;
    // The counter is an int because a byte could never reach 0x100 and the loop would not end.
    for (int ch = 0x20; ch < 0x100; ++ch) {
      char b = static_cast<char>(ch);
      widest = std::max(widest, Extent(c.dc, std::string(1, b)).cx);
    }
    EXPECT_EQ(widest, tm.tmMaxCharWidth);
    // The low bit of tmPitchAndFamily is set for variable pitch, so a clear bit means a fixed
    // font.
    const bool fixed = (tm.tmPitchAndFamily & 0x01) == 0;
    // Both strings are six characters. The second needs Ansi for that, as each Ж takes two bytes
    // in UTF-8 and the string would be measured as eight.
    const int narrow = Extent(c.dc, "iiiiii").cx, wide = Extent(c.dc, Ansi("WWWWЖЖ")).cx;
    if (fixed) {
      EXPECT_EQ(tm.tmAveCharWidth, tm.tmMaxCharWidth);
      EXPECT_EQ(narrow, wide);
      EXPECT_EQ(narrow, 6 * tm.tmAveCharWidth);
    } else {
      EXPECT_LT(narrow, wide);
    }
  }
}

TEST(GdiText, StockFontsAreDistinct) {
  struct Look {
    int font;
    TEXTMETRIC tm;
    std::string latin, cyrillic;
  };
  std::vector<Look> looks;
  // The order matters: the checks after the loops take index 0 as the system font and index 3 as
  // the OEM font.
  for (int font : {SYSTEM_FONT, SYSTEM_FIXED_FONT, ANSI_FIXED_FONT, OEM_FIXED_FONT}) {
    Canvas c(10, 10);
    SelectObject(c.dc, GetStockObject(font));
    Look l{font, {}, Rendering(font, "Sample 0123"), Rendering(font, Ansi("Образец шрифта"))};
    GetTextMetrics(c.dc, &l.tm);
    looks.push_back(l);
  }
  for (size_t i = 0; i < looks.size(); ++i) {
    for (size_t j = i + 1; j < looks.size(); ++j) {
      SCOPED_TRACE(std::to_string(looks[i].font) + " vs " + std::to_string(looks[j].font));
      EXPECT_NE(looks[i].latin, looks[j].latin);
      EXPECT_NE(looks[i].cyrillic, looks[j].cyrillic);
    }
  }
  // The system font is proportional; the other three are fixed pitch.
  EXPECT_EQ(looks[0].tm.tmPitchAndFamily & 0x01, 0x01);
  for (size_t i = 1; i < looks.size(); ++i) EXPECT_EQ(looks[i].tm.tmPitchAndFamily & 0x01, 0);
  EXPECT_EQ(looks[3].tm.tmCharSet, OEM_CHARSET);
  EXPECT_EQ(looks[0].tm.tmWeight, FW_BOLD);
}

TEST(GdiText, SystemAndDialogFontsHaveWindowsSizes) {
  Canvas c(10, 10);
  TEXTMETRIC tm{};
  GetTextMetrics(c.dc, &tm);  // a new DC starts with the system font
  EXPECT_GE(tm.tmHeight, 15);
  EXPECT_LE(tm.tmHeight, 17);

  LOGFONT lf{};
  lf.lfHeight = -11;  // 8 points at 96 pixels per inch
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  HFONT dialog = CreateFontIndirect(&lf);
  ASSERT_NE(dialog, 0);
  HGDIOBJ old = SelectObject(c.dc, dialog);
  EXPECT_EQ(old, GetStockObject(SYSTEM_FONT));
  GetTextMetrics(c.dc, &tm);
  // A negative lfHeight asks for the character height without internal leading, so the whole cell
  // may come out somewhat taller than 11.
  EXPECT_GE(tm.tmHeight, 12);
  EXPECT_LE(tm.tmHeight, 14);
  LOGFONT back{};
  // GetObject returns the number of bytes copied, and the LOGFONT is the one asked for: its height
  // is still -11, not that of the realised cell.
  EXPECT_EQ(GetObject(dialog, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_STREQ(back.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(back.lfHeight, -11);
  SelectObject(c.dc, old);
  EXPECT_TRUE(DeleteObject(dialog));
}

TEST(GdiText, FaceNamesAndWeightsChangeTheRendering) {
  auto render = [](const char* face, int weight, int height) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strcpy(lf.lfFaceName, face);
    HFONT f = CreateFontIndirect(&lf);
    Canvas c(300, 40);
    HGDIOBJ old = SelectObject(c.dc, f);
    SetBkMode(c.dc, TRANSPARENT);
    std::string s = AnsiFromUtf8("Окно Window");
    TextOut(c.dc, 2, 2, s.data(), static_cast<int>(s.size()));
    SelectObject(c.dc, old);
    DeleteObject(f);
    // The pattern tells two faces apart; the count of pure black pixels stands for the amount of
    // ink, to compare weights and sizes.
    return std::make_pair(c.Pattern(), c.CountOf(0));
  };
  auto helv = render("Helv", FW_NORMAL, -11);
  auto helvBold = render("Helv", FW_BOLD, -11);
  auto courier = render("Courier", FW_NORMAL, -11);
  auto unknown = render("No Such Face", FW_NORMAL, -11);
  EXPECT_GT(helvBold.second, helv.second);  // bold has more ink
  EXPECT_NE(helv.first, courier.first);
  EXPECT_FALSE(unknown.first.find('#') == std::string::npos);  // falls back to a real face
  auto bigger = render("Helv", FW_NORMAL, -16);
  EXPECT_GT(bigger.second, helv.second);
}

TEST(GdiText, CyrillicLettersRenderAsTheirOwnGlyphs) {
  // Each capital and small letter gives its own non-empty picture in every stock font,
  // different from what a byte with no character (0x98 in 1251) shows.
  for (int font : kStockFonts) {
    SCOPED_TRACE(font);
    std::set<std::string> seen;
    std::string missing = Rendering(font, "\x98");
    // In code page 1251 these bytes are the 32 capitals and 32 small letters from А to я; Ё and ё
    // lie outside the range.
    for (int ch = 0xC0; ch <= 0xFF; ++ch) {
      std::string r = Rendering(font, std::string(1, static_cast<char>(ch)));
      EXPECT_NE(r.find('#'), std::string::npos) << ch;
      EXPECT_NE(r, missing) << ch;
      seen.insert(r);
    }
    // The set drops equal pictures, so two letters drawn alike would leave fewer than 64.
    EXPECT_EQ(seen.size(), 64u);
  }
}

TEST(GdiText, ExtTextOutOpaqueAndClipped) {
  Canvas c(200, 40);
  SetBkColor(c.dc, RGB(0, 0, 0xFF));
  RECT r{20, 5, 60, 30};
  std::string s = Ansi("Длинная строка текста");
  // The text starts inside the rectangle at (22, 8). ETO_OPAQUE fills all of the rectangle, beyond
  // the text cell too, and ETO_CLIPPED cuts the string at column 60, so the ink bounds must equal
  // r exactly.
  ExtTextOut(c.dc, 22, 8, ETO_OPAQUE | ETO_CLIPPED, &r, s.data(), static_cast<UINT>(s.size()),
             nullptr);
  RECT ink = c.Ink();
  EXPECT_EQ(ink.left, r.left);
  EXPECT_EQ(ink.top, r.top);
  EXPECT_EQ(ink.right, r.right);
  EXPECT_EQ(ink.bottom, r.bottom);
  EXPECT_EQ(c.At(r.left, r.top), 0x0000FFu);
  EXPECT_GT(c.CountOf(0), 0);  // black text inside

  // Given advances place each character where they say.
  Canvas d(200, 40);
  SetBkMode(d.dc, TRANSPARENT);
  const int dx[] = {30, 30, 30};
  ExtTextOut(d.dc, 0, 0, 0, nullptr, "iii", 3, dx);
  RECT spread = d.Ink();
  // The letters start at 0, 30 and 60. They are the same glyph, so from the left edge of the first
  // to that of the third is exactly 60, and the last one's own width comes on top.
  EXPECT_GE(spread.right - spread.left, 60);
}

}  // namespace

namespace {

TEST(GdiText, MissingFontFilesFallBackToTheNextAndLastToABox) {
  gdi::FontInstance::Request r;
  r.height = 16;
  const std::string notAFont = std::string(WRENFOLD_SOURCE_DIR) + "/README.md";
  // Two ways to fail: a path that does not exist, and a file that exists but is no font.
  r.files = {"/nonexistent/font.ttf", notAFont};
  gdi::FontInstance box(r);
  EXPECT_TRUE(box.File().empty());
  EXPECT_EQ(box.Metrics().tmHeight, 16);
  EXPECT_EQ(box.Metrics().tmHeight, box.Metrics().tmAscent + box.Metrics().tmDescent);
  const gdi::Glyph& a = box.GlyphFor('A');
  EXPECT_TRUE(a.box);
  EXPECT_GT(a.advance, 0);
  EXPECT_GT(a.width * a.rows, 0);
  // The box has one advance for both letters, and the text width is the plain sum of advances.
  EXPECT_EQ(box.TextWidth("AB", 2), 2 * a.advance);

  // The first file that loads is used; what it draws is a real glyph.
  LOGFONT lf{};
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  lf.lfHeight = -11;
  // The path comes from the normal font lookup, so the test does not depend on where fonts are
  // installed.
  const std::string real = gdi::RealizeFont(lf)->File();
  ASSERT_FALSE(real.empty());
  r.files = {"/nonexistent/font.ttf", notAFont, real};
  gdi::FontInstance font(r);
  EXPECT_EQ(font.File(), real);
  EXPECT_FALSE(font.GlyphFor('A').box);
  // Two boxes would look alike; different coverage shows that each byte got its own glyph.
  EXPECT_NE(font.GlyphFor(0xC6).coverage, font.GlyphFor('A').coverage);  // Ж
}

}  // namespace
