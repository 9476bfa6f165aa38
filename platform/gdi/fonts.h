// Fonts rendered by FreeType: realised once per face, size and style, glyphs cached.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "win/gdi.h"

struct FT_LibraryRec_;

namespace gdi {

// The process's one FreeType library, made when first asked for and never released; null
// when FreeType cannot start.
FT_LibraryRec_* FreeTypeLibrary();

struct Glyph {
  int width = 0;  // bitmap size
  int rows = 0;
  int left = 0;  // from the pen position
  int top = 0;   // from the baseline, upwards
  int advance = 0;
  std::vector<uint8_t> coverage;  // width * rows, 0 or 255 when rendered monochrome
  bool box = false;               // the built-in box: no font file could be loaded
};

class FontInstance {
 public:
  struct Request {
    std::vector<std::string> files;  // candidates, best first
    int height = 0;                  // > 0 cell height, < 0 character (em) height
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool fixed = false;
    BYTE family = 0;  // FF_ bits for tmPitchAndFamily
    BYTE charset = RUSSIAN_CHARSET;
    std::string cacheKey;  // under which its measures are kept between runs; empty: not kept
  };
  explicit FontInstance(const Request& request);
  ~FontInstance();
  FontInstance(const FontInstance&) = delete;
  FontInstance& operator=(const FontInstance&) = delete;

  const TEXTMETRIC& Metrics() const { return metrics_; }
  // c is a code page 1251 byte.
  const Glyph& GlyphFor(BYTE c);
  // The pen's step for c without rendering it.
  int Advance(BYTE c);
  int TextWidth(const char* text, int count);
  // Any Unicode character. One that 1251 has is its byte's glyph; one the face lacks comes
  // from a fallback face that fontconfig finds for it, else it is the built-in box.
  const Glyph& GlyphForCode(char32_t code);
  // Text in a code page (CP_ANSI_1251 or CP_UTF8).
  int TextWidth(UINT codePage, const char* text, int count);
  bool Underline() const { return request_.underline; }
  bool StrikeOut() const { return request_.strikeOut; }
  const std::string& File() const { return file_; }  // empty: the built-in box

 private:
  bool Open(const std::string& path);
  void ComputeMetrics();
  Glyph Render(BYTE c);
  Glyph RenderCode(char32_t code);
  void* FallbackFaceFor(char32_t code, bool* synthBold);
  void* OpenFallback(const std::string& path, int index);
  void Box(Glyph* g, bool blank) const;
  int LoadAdvance(BYTE c);
  int BoxAdvance() const;

  Request request_;
  std::string file_;
  void* face_ = nullptr;  // FT_Face
  bool synthBold_ = false;
  TEXTMETRIC metrics_{};
  std::array<std::unique_ptr<Glyph>, 256> glyphs_;
  std::array<int, 256> advances_;  // -1 until known
  std::unordered_map<char32_t, Glyph> wide_;  // characters beyond 1251
  struct Fallback {
    std::string file;
    int index = 0;
    void* face = nullptr;  // FT_Face at this instance's size, null when it would not open
    bool synthBold = false;
  };
  std::vector<Fallback> fallbacks_;
};

// Starts looking up and opening the usual fonts on a thread of their own, for a back-end
// whose own start takes a while; the first font asked for waits until it is done.
void PrepareFontsInBackground();

// Unicode code point of a 1251 byte.
uint32_t CodePointFrom1251(BYTE c);

std::shared_ptr<FontInstance> RealizeFont(const LOGFONT& log);
// The LOGFONT a stock font stands for (SYSTEM_FONT, ANSI_VAR_FONT, ...).
LOGFONT StockLogFont(int index);

}  // namespace gdi
