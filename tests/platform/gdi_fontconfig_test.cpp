// Fonts found through fontconfig by family and style, with the fixed file table only as the
// last fallback.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../platform/gdi/font_lookup.h"
#include "../../platform/gdi/fonts.h"

namespace {

struct FaceName {
  std::string family;
  bool bold = false;
};

FaceName FaceOf(const std::string& file) {
  FaceName name;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return name;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, file.c_str(), 0, &face) == 0) {
    name.family = face->family_name ? face->family_name : "";
    name.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return name;
}

LOGFONT DialogFont() {
  LOGFONT lf{};
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  lf.lfHeight = 13;
  return lf;
}

// The four stock fonts and the dialog font keep their families, weights and pixel sizes
// (the font packages of the build's package list are installed).
TEST(GdiFontconfig, StockAndDialogFontsComeFromTheirFamilies) {
  const struct {
    const char* what;
    LOGFONT log;
    const char* family;
    bool bold;
    int height;
  } cases[] = {
      {"SYSTEM_FONT", gdi::StockLogFont(SYSTEM_FONT), "Liberation Sans", true, 16},
      {"SYSTEM_FIXED_FONT", gdi::StockLogFont(SYSTEM_FIXED_FONT), "DejaVu Sans Mono", true, 17},
      {"ANSI_FIXED_FONT", gdi::StockLogFont(ANSI_FIXED_FONT), "Liberation Mono", false, 15},
      {"OEM_FIXED_FONT", gdi::StockLogFont(OEM_FIXED_FONT), "Terminus", false, 14},
      {"MS Sans Serif", DialogFont(), "Liberation Sans", false, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto font = gdi::RealizeFont(c.log);
    ASSERT_FALSE(font->File().empty());
    const FaceName face = FaceOf(font->File());
    EXPECT_EQ(face.family, c.family) << font->File();
    EXPECT_EQ(face.bold, c.bold) << font->File();
    EXPECT_EQ(font->Metrics().tmHeight, c.height);
    EXPECT_FALSE(font->GlyphFor(0xC6).box);  // Ж
  }
}

TEST(GdiFontconfig, FamiliesAreTakenOnlyWhenInstalledNeverAStandIn) {
  const auto files = gdi::FontconfigFiles({"No Such Family Anywhere", "dejavu sans"}, false);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(FaceOf(files[0]).family, "DejaVu Sans");
  EXPECT_FALSE(FaceOf(files[0]).bold);

  const auto bold = gdi::FontconfigFiles({"Liberation Sans"}, true);
  ASSERT_EQ(bold.size(), 1u);
  EXPECT_TRUE(FaceOf(bold[0]).bold);
  EXPECT_TRUE(gdi::FontconfigFiles({"No Such Family Anywhere"}, true).empty());
}

// With a fontconfig that knows no fonts at all, the fixed files still give every stock font
// a real face. Run in a child: fontconfig reads its configuration once per process.
TEST(GdiFontconfig, EmptyFontconfigFallsBackToTheFixedFiles) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("wrenfold-fc-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto config = dir / "fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" << dir.string()
                        << "</cachedir></fontconfig>\n";
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    int code = 0;
    if (!gdi::FontconfigFiles({"Liberation Sans", "DejaVu Sans"}, false).empty()) code = 1;
    for (int stock : {SYSTEM_FONT, SYSTEM_FIXED_FONT, ANSI_FIXED_FONT, OEM_FIXED_FONT}) {
      const auto font = gdi::RealizeFont(gdi::StockLogFont(stock));
      if (font->File().rfind("/usr/share/fonts/", 0) != 0 || font->GlyphFor('A').box) code = 2;
    }
    _exit(code);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: fontconfig still found fonts; 2: no fixed file";
}

}  // namespace
