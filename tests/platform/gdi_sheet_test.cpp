// A sample sheet of the fonts, written as a PNG to look at.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "gdi_canvas.h"
#include "test_window.h"
#include "win/kernel.h"

namespace {

TEST(GdiSheet, WritesTheFontSampleSheet) {
  struct Sample {
    const char* label;
    int stock;  // or -1 for a created font
    const char* face;
    int height;
    int weight;
  };
  // Negative heights are pixels for a point size at 96 per inch: 8 points give 8 * 96 / 72,
  // rounded to 11, 10 points give 13 and 12 points give 16.
  const Sample samples[] = {
      {"SYSTEM_FONT", SYSTEM_FONT, nullptr, 0, 0},
      {"SYSTEM_FIXED_FONT", SYSTEM_FIXED_FONT, nullptr, 0, 0},
      {"ANSI_FIXED_FONT", ANSI_FIXED_FONT, nullptr, 0, 0},
      {"OEM_FIXED_FONT", OEM_FIXED_FONT, nullptr, 0, 0},
      {"ANSI_VAR_FONT", ANSI_VAR_FONT, nullptr, 0, 0},
      {"MS Sans Serif 8", -1, "MS Sans Serif", -11, FW_NORMAL},
      {"MS Sans Serif 8 bold", -1, "MS Sans Serif", -11, FW_BOLD},
      {"Helv 10", -1, "Helv", -13, FW_NORMAL},
      {"Courier 10", -1, "Courier", -13, FW_NORMAL},
      {"Times New Roman 12", -1, "Times New Roman", -16, FW_NORMAL},
  };
  const char* const lines[] = {
      "Съешь же ещё этих мягких французских булок, да выпей чаю.",
      "The quick brown fox jumps over the lazy dog. 0123456789",
      "&Файл  &Правка  Пара&метры  &Справка   [win.ini]  Ёё №5 «OK»",
  };
  const int width = 620;
  int y = 6;
  Canvas c(width, 760, 0xC0C0C0);
  RECT all{0, 0, width, 760};
  HBRUSH face = CreateSolidBrush(RGB(255, 255, 255));
  for (const Sample& s : samples) {
    HFONT created = 0;
    if (s.stock >= 0) {
      SelectObject(c.dc, GetStockObject(s.stock));
    } else {
      LOGFONT lf{};
      lf.lfHeight = s.height;
      lf.lfWeight = s.weight;
      std::strcpy(lf.lfFaceName, s.face);
      created = CreateFontIndirect(&lf);
      SelectObject(c.dc, created);
    }
    TEXTMETRIC tm{};
    GetTextMetrics(c.dc, &tm);
    std::string label = std::string(s.label) + "  h=" + std::to_string(tm.tmHeight) +
                        " asc=" + std::to_string(tm.tmAscent) +
                        " ave=" + std::to_string(tm.tmAveCharWidth) +
                        " max=" + std::to_string(tm.tmMaxCharWidth);
    // Room for the label and the three sample lines plus 6 pixels: a font 16 high gets a band of
    // 70, and the next band starts 4 pixels below it.
    RECT band{4, y, width - 4, y + tm.tmHeight * 4 + 6};
    FillRect(c.dc, &band, face);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(0, 0, 128));
    TextOut(c.dc, 8, y + 2, label.data(), static_cast<int>(label.size()));
    SetTextColor(c.dc, RGB(0, 0, 0));
    int ly = y + 2 + tm.tmHeight;
    for (const char* l : lines) {
      // The literals are UTF-8, but the drawing calls take one byte per character in the ANSI code
      // page.
      std::string text = AnsiFromUtf8(l);
      RECT r{8, ly, width - 8, ly + tm.tmHeight};
      // Without DT_NOPREFIX an & is not drawn but underlines the letter after it, so the third
      // line shows menu mnemonics in each font.
      DrawText(c.dc, text.data(), -1, &r, DT_SINGLELINE);
      ly += tm.tmHeight;
    }
    y = band.bottom + 4;
    // The DC must let go of the created font before it is deleted; for a stock font created is
    // still 0 and nothing is deleted.
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    if (created) DeleteObject(created);
  }
  (void)all;
  DeleteObject(face);
  const std::string path = testwin::ScreenshotDir() + "/gdi_fonts.png";
  ASSERT_TRUE(gdi::WritePng(c.fb, path));
  // Only a plausible file size is checked; the look of the fonts is left to the eye.
  EXPECT_GT(std::filesystem::file_size(path), 1000u);

  // The same sheet three times as large, in two halves, to judge single pixels.
  for (int half = 0; half < 2; ++half) {
    // Each picture takes 310 by 380 pixels of the sheet to 930 by 1140. The halves are the upper
    // and lower 380 rows of the 760, both from the left 310 columns.
    Canvas zoom(3 * width / 2, 3 * 380);
    StretchBlt(zoom.dc, 0, 0, 3 * width / 2, 3 * 380, c.dc, 0, half * 380, width / 2, 380, SRCCOPY);
    ASSERT_TRUE(gdi::WritePng(zoom.fb, testwin::ScreenshotDir() + "/gdi_fonts_zoom" +
                                           std::to_string(half + 1) + ".png"));
  }
}

}  // namespace
