// The font table and FreeType rendering.
#include "gdi/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_SYNTHESIS_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utf8proc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <system_error>
#include <thread>

#include "gdi/font_cache.h"
#include "gdi/font_lookup.h"
#include "kernel/codepages.h"
#include "kernel/own_files.h"
#include "win/kernel.h"

namespace gdi {
namespace {

// Family bits of tmPitchAndFamily / lfPitchAndFamily.
constexpr BYTE kFamilyRoman = 0x10;
constexpr BYTE kFamilySwiss = 0x20;
constexpr BYTE kFamilyModern = 0x30;
constexpr BYTE kFixedPitchRequest = 0x01;

constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation/";
constexpr const char* kLiberation2 = "/usr/share/fonts/truetype/liberation2/";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kTerminus = "/usr/share/fonts/opentype/terminus/";

// One row per face the program can ask for. Its families are looked up through fontconfig;
// the fixed files are the last fallback before the built-in box.
struct FaceEntry {
  std::vector<std::string_view> names;  // lower case
  std::vector<std::string_view> families;
  std::vector<std::string> regular;
  std::vector<std::string> bold;
  int defaultHeight;  // cell height in pixels when lfHeight is 0
  bool fixed;
  bool alwaysBold;
  BYTE family;
  BYTE charset;
};

const std::vector<FaceEntry>& FaceTable() {
  auto lib = [](const char* dir, const char* file) { return std::string(dir) + file; };
  static const std::vector<FaceEntry> table = {
      // The system font: proportional and bold, 16 pixels high.
      {{"system"},
       {"Liberation Sans", "DejaVu Sans"},
       {lib(kLiberation, "LiberationSans-Bold.ttf"), lib(kLiberation2, "LiberationSans-Bold.ttf"),
        lib(kDejaVu, "DejaVuSans-Bold.ttf")},
       {lib(kLiberation, "LiberationSans-Bold.ttf"), lib(kLiberation2, "LiberationSans-Bold.ttf"),
        lib(kDejaVu, "DejaVuSans-Bold.ttf")},
       16,
       false,
       true,
       kFamilySwiss,
       RUSSIAN_CHARSET},
      // The dialog font and its relatives.
      {{"ms sans serif", "helv", "helvetica", "arial", "ms shell dlg", "swiss"},
       {"Liberation Sans", "DejaVu Sans"},
       {lib(kLiberation, "LiberationSans-Regular.ttf"),
        lib(kLiberation2, "LiberationSans-Regular.ttf"), lib(kDejaVu, "DejaVuSans.ttf")},
       {lib(kLiberation, "LiberationSans-Bold.ttf"), lib(kLiberation2, "LiberationSans-Bold.ttf"),
        lib(kDejaVu, "DejaVuSans-Bold.ttf")},
       13,
       false,
       false,
       kFamilySwiss,
       RUSSIAN_CHARSET},
      {{"ms serif", "tms rmn", "times new roman", "times", "roman"},
       {"Liberation Serif", "DejaVu Serif"},
       {lib(kLiberation, "LiberationSerif-Regular.ttf"),
        lib(kLiberation2, "LiberationSerif-Regular.ttf"), lib(kDejaVu, "DejaVuSerif.ttf")},
       {lib(kLiberation, "LiberationSerif-Bold.ttf"), lib(kLiberation2, "LiberationSerif-Bold.ttf"),
        lib(kDejaVu, "DejaVuSerif-Bold.ttf")},
       13,
       false,
       false,
       kFamilyRoman,
       RUSSIAN_CHARSET},
      // Fixed pitch: Courier, the fixed system font, the OEM terminal font.
      {{"courier", "courier new", "modern"},
       {"Liberation Mono", "DejaVu Sans Mono"},
       {lib(kLiberation, "LiberationMono-Regular.ttf"),
        lib(kLiberation2, "LiberationMono-Regular.ttf"), lib(kDejaVu, "DejaVuSansMono.ttf")},
       {lib(kLiberation, "LiberationMono-Bold.ttf"), lib(kLiberation2, "LiberationMono-Bold.ttf"),
        lib(kDejaVu, "DejaVuSansMono-Bold.ttf")},
       15,
       true,
       false,
       kFamilyModern,
       RUSSIAN_CHARSET},
      {{"fixedsys"},
       {"DejaVu Sans Mono", "Liberation Mono"},
       {lib(kDejaVu, "DejaVuSansMono-Bold.ttf"), lib(kDejaVu, "DejaVuSansMono.ttf"),
        lib(kLiberation, "LiberationMono-Bold.ttf")},
       {lib(kDejaVu, "DejaVuSansMono-Bold.ttf"), lib(kLiberation, "LiberationMono-Bold.ttf")},
       16,
       true,
       true,
       kFamilyModern,
       RUSSIAN_CHARSET},
      {{"terminal"},
       {"Terminus", "DejaVu Sans Mono"},
       {lib(kTerminus, "terminus-normal.otb"), lib(kDejaVu, "DejaVuSansMono.ttf")},
       {lib(kTerminus, "terminus-bold.otb"), lib(kDejaVu, "DejaVuSansMono-Bold.ttf")},
       14,
       true,
       false,
       kFamilyModern,
       OEM_CHARSET},
  };
  return table;
}

const FaceEntry& EntryFor(const LOGFONT& log) {
  const auto& table = FaceTable();
  std::string name;
  for (const char* p = log.lfFaceName; *p && p < log.lfFaceName + sizeof log.lfFaceName; ++p) {
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  }
  for (const FaceEntry& e : table) {
    for (std::string_view n : e.names) {
      if (n == name) return e;
    }
  }
  // Unknown faces: the fixed-pitch request decides between Courier and the dialog face.
  return (log.lfPitchAndFamily & 0x03) == kFixedPitchRequest ? table[3] : table[1];
}

// A face reads its file as it needs it: FreeType's own mapping of the whole file would bring
// nearly all of it into memory at the first glyph. FreeType asks for a few bytes at a time,
// from a glyph's outline and its tables by turns, so two aligned blocks are kept.
struct FontFile {
  static constexpr unsigned long kBlock = 4096;
  struct Block {
    unsigned long start = 0;   // in the file
    unsigned long length = 0;  // bytes held
    unsigned char bytes[kBlock];
  };
  int fd = -1;
  Block blocks[2];
  int last = 0;  // the block read from last; the other is replaced first
};

unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                           unsigned long count) {
  if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: 0 when it lands in the file
  auto* file = static_cast<FontFile*>(stream->descriptor.pointer);
  if (count > FontFile::kBlock / 2) {
    const ssize_t n = ::pread(file->fd, buffer, count, static_cast<off_t>(offset));
    return n > 0 ? static_cast<unsigned long>(n) : 0;
  }
  auto holds = [&](const FontFile::Block& b) {
    return offset >= b.start && offset + count <= b.start + b.length;
  };
  int i = holds(file->blocks[file->last]) ? file->last : 1 - file->last;
  FontFile::Block& block = file->blocks[i];
  if (!holds(block)) {
    // The block that holds offset, or one from offset when the request crosses its end.
    unsigned long start = offset - offset % FontFile::kBlock;
    if (offset + count > start + FontFile::kBlock) start = offset;
    const ssize_t n = ::pread(file->fd, block.bytes, FontFile::kBlock, static_cast<off_t>(start));
    block.start = start;
    block.length = n > 0 ? static_cast<unsigned long>(n) : 0;
    if (offset < block.start || offset >= block.start + block.length) return 0;
  }
  file->last = i;
  const unsigned long got = std::min(count, block.start + block.length - offset);
  std::memcpy(buffer, block.bytes + (offset - block.start), got);
  return got;
}

void CloseFontFile(FT_Stream stream) {
  auto* file = static_cast<FontFile*>(stream->descriptor.pointer);
  ::close(file->fd);
  delete file;
  delete stream;
}

bool NewFace(const std::string& path, int index, FT_Face* face) {
  FT_Library lib = FreeTypeLibrary();
  if (!lib) return false;
  // Without blocking, as whatever stands at the path may be a FIFO; a regular file's reads
  // are then made blocking again (on 9p a non-blocking one reads short).
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return false;
  }
  auto* file = new FontFile;
  file->fd = fd;
  auto* stream = new FT_StreamRec{};
  stream->size = static_cast<unsigned long>(st.st_size);
  stream->descriptor.pointer = file;
  stream->read = ReadFontFile;
  stream->close = CloseFontFile;  // FreeType calls it when the face goes, or fails to open
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  return FT_Open_Face(lib, &args, index, face) == 0;
}

FT_Face Face(void* p) {
  return static_cast<FT_Face>(p);
}

}  // namespace

FT_LibraryRec_* FreeTypeLibrary() {
  // Never released: fonts live in static tables until the process ends.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return static_cast<FT_Library>(nullptr);
    // The classic bytecode interpreter gives the crisp, fully hinted monochrome look.
    FT_UInt version = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(lib, "truetype", "interpreter-version", &version);
    return lib;
  }();
  return library;
}

uint32_t CodePointFrom1251(BYTE c) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
      if (i < 0x80) {
        t[i] = i;
        continue;
      }
      std::string utf8 = Utf8FromAnsi(std::string(1, static_cast<char>(i)));
      const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
      uint32_t cp = 0xFFFD;
      if (utf8.size() == 2 && (u[0] & 0xE0) == 0xC0) {
        cp = (u[0] & 0x1F) << 6 | (u[1] & 0x3F);
      } else if (utf8.size() == 3 && (u[0] & 0xF0) == 0xE0) {
        cp = (u[0] & 0x0F) << 12 | (u[1] & 0x3F) << 6 | (u[2] & 0x3F);
      } else if (utf8.size() == 1) {
        cp = u[0];
      }
      t[i] = cp;
    }
    return t;
  }();
  return table[c];
}

FontInstance::FontInstance(const Request& request) : request_(request) {
  advances_.fill(-1);
  for (const std::string& path : request_.files) {
    if (Open(path)) {
      file_ = path;
      break;
    }
  }
  ComputeMetrics();
}

FontInstance::~FontInstance() {
  for (Fallback& f : fallbacks_)
    if (f.face) FT_Done_Face(Face(f.face));
  if (face_) FT_Done_Face(Face(face_));
}

bool FontInstance::Open(const std::string& path) {
  FT_Face face = nullptr;
  if (!NewFace(path, 0, &face)) return false;
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  const int height = request_.height;
  if (FT_IS_SCALABLE(face)) {
    int ppem;
    if (height < 0) {
      ppem = -height;
    } else {
      // Cell height to character height: the face's ascent plus descent in font units.
      double cell = face->ascender - face->descender;
      if (cell <= 0) cell = face->units_per_EM;
      ppem = std::max(1, static_cast<int>(std::lround(height * face->units_per_EM / cell)));
      // Rounding the ascent and descent up can make the cell a pixel taller than asked.
      while (ppem > 1) {
        FT_Set_Pixel_Sizes(face, 0, ppem);
        const FT_Size_Metrics& m = face->size->metrics;
        int cellPx = static_cast<int>((m.ascender + 63) / 64 + (-m.descender + 63) / 64);
        if (cellPx <= height) break;
        --ppem;
      }
    }
    if (FT_Set_Pixel_Sizes(face, 0, ppem) != 0) {
      FT_Done_Face(face);
      return false;
    }
  } else {
    if (face->num_fixed_sizes <= 0) {
      FT_Done_Face(face);
      return false;
    }
    // Bitmap strikes: the tallest that fits the requested cell, else the smallest.
    int want = height > 0 ? height : static_cast<int>(std::lround(-height * 1.2));
    int best = 0;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
      int h = face->available_sizes[i].height;
      int bh = face->available_sizes[best].height;
      if ((h <= want && (bh > want || h > bh)) || (bh > want && h < bh)) best = i;
    }
    if (FT_Select_Size(face, best) != 0) {
      FT_Done_Face(face);
      return false;
    }
  }
  if (request_.italic) {
    FT_Matrix shear{0x10000, 0x3000, 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
  }
  synthBold_ = request_.bold && !(face->style_flags & FT_STYLE_FLAG_BOLD) && FT_IS_SCALABLE(face);
  face_ = face;
  return true;
}

void FontInstance::ComputeMetrics() {
  TEXTMETRIC& tm = metrics_;
  tm = TEXTMETRIC{};
  if (face_) {
    FT_Face face = Face(face_);
    const FT_Size_Metrics& m = face->size->metrics;
    tm.tmAscent = static_cast<int>((m.ascender + 63) / 64);
    tm.tmDescent = static_cast<int>((-m.descender + 63) / 64);
    if (!FT_IS_SCALABLE(face)) {
      // Strikes: the cell is the strike's height.
      int cell = tm.tmAscent + tm.tmDescent;
      for (int i = 0; i < face->num_fixed_sizes; ++i) {
        if (face->available_sizes[i].y_ppem == static_cast<FT_Pos>(m.y_ppem) << 6) {
          cell = face->available_sizes[i].height;
        }
      }
      if (tm.tmAscent + tm.tmDescent != cell && cell > tm.tmDescent) {
        tm.tmAscent = cell - tm.tmDescent;
      }
    }
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - static_cast<int>(m.y_ppem));
    int lineGap = static_cast<int>((m.height + 32) / 64) - tm.tmHeight;
    tm.tmExternalLeading = std::clamp(lineGap, 0, tm.tmHeight / 4);
  } else {
    int cell = request_.height > 0   ? request_.height
               : request_.height < 0 ? -request_.height * 6 / 5
                                     : 16;
    tm.tmHeight = std::max(cell, 4);
    tm.tmDescent = tm.tmHeight / 5;
    tm.tmAscent = tm.tmHeight - tm.tmDescent;
  }
  tm.tmWeight = request_.bold ? FW_BOLD : FW_NORMAL;
  tm.tmItalic = request_.italic;
  tm.tmUnderlined = request_.underline;
  tm.tmStruckOut = request_.strikeOut;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x80;
  tm.tmBreakChar = 0x20;
  // The low bit set means variable pitch; 0x04 a scalable (TrueType) font.
  tm.tmPitchAndFamily = request_.family | (request_.fixed ? 0 : 0x01) |
                        (face_ && FT_IS_SCALABLE(Face(face_)) ? 0x04 : 0);
  tm.tmCharSet = request_.charset;

  // Measuring every character takes a hinted load of each glyph: kept between runs.
  const bool kept = face_ && !request_.cacheKey.empty();
  std::array<int, 256> known;
  if (kept && fontcache::Advances(request_.cacheKey, file_, &known)) advances_ = known;
  const std::array<int, 256> before = advances_;
  tm.tmAveCharWidth = Advance('x');
  int maxWidth = 0;
  for (int c = 0x20; c < 0x100; ++c) maxWidth = std::max(maxWidth, Advance(static_cast<BYTE>(c)));
  tm.tmMaxCharWidth = maxWidth;
  if (kept && advances_ != before) fontcache::RememberAdvances(request_.cacheKey, file_, advances_);
}

const Glyph& FontInstance::GlyphFor(BYTE c) {
  auto& slot = glyphs_[c];
  if (!slot) {
    slot = std::make_unique<Glyph>(Render(c));
    // Fixed-pitch faces keep every cell the width of 'x', whatever a file says.
    if (request_.fixed && c != 'x') slot->advance = GlyphFor('x').advance;
  }
  return *slot;
}

int FontInstance::Advance(BYTE c) {
  if (glyphs_[c]) return glyphs_[c]->advance;
  if (request_.fixed && c != 'x') return Advance('x');
  int& advance = advances_[c];
  if (advance < 0) advance = LoadAdvance(c);
  return advance;
}

// What Render gives as the advance, from the hinted outline alone.
int FontInstance::LoadAdvance(BYTE c) {
  FT_Face face = Face(face_);
  if (!face) return BoxAdvance();
  FT_UInt index = FT_Get_Char_Index(face, CodePointFrom1251(c));
  if (index == 0 && c >= 0x20) index = FT_Get_Char_Index(face, 0xFFFD);
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return BoxAdvance();
  FT_GlyphSlot s = face->glyph;
  // Only a rendering can tell for other glyph formats whether the box stands in.
  if (s->format != FT_GLYPH_FORMAT_BITMAP && s->format != FT_GLYPH_FORMAT_OUTLINE)
    return GlyphFor(c).advance;
  if (synthBold_) FT_GlyphSlot_Embolden(s);
  return static_cast<int>((s->advance.x + 32) >> 6);
}

int FontInstance::BoxAdvance() const {
  return std::max(3, metrics_.tmHeight / 2 - 2) + 2;
}

int FontInstance::TextWidth(const char* text, int count) {
  int w = 0;
  for (int i = 0; i < count; ++i) w += Advance(static_cast<BYTE>(text[i]));
  return w;
}

namespace {

// Renders glyph index of face as the 1-bit look of the program; false when it cannot.
bool RenderFrom(FT_Face face, FT_UInt index, bool synthBold, Glyph* g) {
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return false;
  FT_GlyphSlot s = face->glyph;
  if (synthBold) FT_GlyphSlot_Embolden(s);
  if (s->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(s, FT_RENDER_MODE_MONO) != 0)
    return false;
  const FT_Bitmap& b = s->bitmap;
  g->width = static_cast<int>(b.width);
  g->rows = static_cast<int>(b.rows);
  g->left = s->bitmap_left;
  g->top = s->bitmap_top;
  g->advance = static_cast<int>((s->advance.x + 32) >> 6);
  g->coverage.assign(static_cast<size_t>(g->width) * g->rows, 0);
  for (int y = 0; y < g->rows; ++y) {
    const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
    for (int x = 0; x < g->width; ++x) {
      uint8_t v = 0;
      if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
        v = (row[x >> 3] >> (7 - (x & 7)) & 1) ? 255 : 0;
      } else if (b.pixel_mode == FT_PIXEL_MODE_GRAY) {
        v = row[x] >= 128 ? 255 : 0;
      }
      g->coverage[static_cast<size_t>(y) * g->width + x] = v;
    }
  }
  return true;
}

}  // namespace

Glyph FontInstance::Render(BYTE c) {
  Glyph g;
  FT_Face face = Face(face_);
  bool rendered = false;
  if (face) {
    FT_UInt index = FT_Get_Char_Index(face, CodePointFrom1251(c));
    if (index == 0 && c >= 0x20) index = FT_Get_Char_Index(face, 0xFFFD);
    rendered = RenderFrom(face, index, synthBold_, &g);
  }
  if (!rendered) Box(&g, c == ' ');
  return g;
}

// The built-in box: an outlined rectangle as tall as a capital letter.
void FontInstance::Box(Glyph* g, bool blank) const {
  const TEXTMETRIC& tm = metrics_;
  int h = std::max(3, tm.tmAscent * 3 / 4);
  int w = BoxAdvance() - 2;
  *g = Glyph{};
  g->box = true;
  g->advance = w + 2;
  g->left = 1;
  g->top = h;
  g->width = blank ? 0 : w;
  g->rows = blank ? 0 : h;
  g->coverage.assign(static_cast<size_t>(g->width) * g->rows, 0);
  for (int y = 0; y < g->rows; ++y) {
    for (int x = 0; x < g->width; ++x) {
      bool edge = x == 0 || y == 0 || x == g->width - 1 || y == g->rows - 1;
      g->coverage[static_cast<size_t>(y) * g->width + x] = edge ? 255 : 0;
    }
  }
}

const Glyph& FontInstance::GlyphForCode(char32_t code) {
  int ansi = code == kNoCharacter ? -1 : AnsiOfUnicode(code);
  if (ansi >= 0) return GlyphFor(static_cast<BYTE>(ansi));
  auto it = wide_.find(code);
  if (it != wide_.end()) return it->second;
  Glyph g = RenderCode(code == kNoCharacter ? 0xFFFD : code);
  if (request_.fixed) {
    // Fixed pitch: as many cells as the character takes on a terminal (wide ones two).
    int cells =
        utf8proc_charwidth(static_cast<utf8proc_int32_t>(code == kNoCharacter ? 0xFFFD : code));
    g.advance = std::max(cells, 0) * Advance('x');
  }
  return wide_.emplace(code, std::move(g)).first->second;
}

int FontInstance::TextWidth(UINT codePage, const char* text, int count) {
  if (codePage != CP_UTF8) return TextWidth(text, count);
  int w = 0;
  for (int i = 0; i < count;) {
    BYTE b = static_cast<BYTE>(text[i]);
    if (b < 0x80) {
      w += Advance(b);
      ++i;
      continue;
    }
    char32_t code;
    i += Utf8CharAt(text + i, static_cast<size_t>(count - i), &code);
    w += GlyphForCode(code).advance;
  }
  return w;
}

Glyph FontInstance::RenderCode(char32_t code) {
  Glyph g;
  if (FT_Face face = Face(face_)) {
    if (FT_UInt index = FT_Get_Char_Index(face, code)) {
      if (RenderFrom(face, index, synthBold_, &g)) return g;
    }
  }
  bool synthBold = false;
  if (FT_Face face = Face(FallbackFaceFor(code, &synthBold))) {
    if (RenderFrom(face, FT_Get_Char_Index(face, code), synthBold, &g)) return g;
  }
  Box(&g, false);
  return g;
}

// A face beside this one's that has code, opened at this instance's size; null for none.
void* FontInstance::FallbackFaceFor(char32_t code, bool* synthBold) {
  for (const Fallback& f : fallbacks_) {
    if (f.face && FT_Get_Char_Index(Face(f.face), code) != 0) {
      *synthBold = f.synthBold;
      return f.face;
    }
  }
  FallbackFont font = FontconfigFallback(code, request_.bold);
  if (font.file.empty()) return nullptr;
  for (const Fallback& f : fallbacks_)
    if (f.file == font.file && f.index == font.index) return nullptr;  // it has no glyph after all
  Fallback f{font.file, font.index, OpenFallback(font.file, font.index), false};
  if (f.face) {
    f.synthBold = request_.bold && !(Face(f.face)->style_flags & FT_STYLE_FLAG_BOLD) &&
                  FT_IS_SCALABLE(Face(f.face));
  }
  fallbacks_.push_back(f);
  if (!f.face || FT_Get_Char_Index(Face(f.face), code) == 0) return nullptr;
  *synthBold = f.synthBold;
  return f.face;
}

// A fallback face at the pixel size of this one's, so that its letters stand on the same
// baseline at the same size.
void* FontInstance::OpenFallback(const std::string& path, int index) {
  FT_Face face = nullptr;
  if (!NewFace(path, index, &face)) return nullptr;
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  int ppem = face_ ? static_cast<int>(Face(face_)->size->metrics.y_ppem)
                   : std::max(1, metrics_.tmHeight * 4 / 5);
  bool sized = false;
  if (FT_IS_SCALABLE(face)) {
    sized = FT_Set_Pixel_Sizes(face, 0, std::max(ppem, 1)) == 0;
  } else if (face->num_fixed_sizes > 0) {
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
      if (std::abs(face->available_sizes[i].height - ppem) <
          std::abs(face->available_sizes[best].height - ppem))
        best = i;
    }
    sized = FT_Select_Size(face, best) == 0;
  }
  if (!sized) {
    FT_Done_Face(face);
    return nullptr;
  }
  if (request_.italic) {
    FT_Matrix shear{0x10000, 0x3000, 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
  }
  return face;
}

namespace {

// The one place that decides which files a face may come from, best first: its families
// through fontconfig in the weight asked, the table's files of that weight, then for bold the
// regular ones (FreeType makes them bold).
using KnownFiles = std::map<std::pair<const FaceEntry*, bool>, std::vector<std::string>>;
KnownFiles& Known() {
  static KnownFiles known;
  return known;
}

// Programs create the same fonts again and again; each is realised once.
std::map<std::string, std::shared_ptr<FontInstance>>& Realized() {
  static std::map<std::string, std::shared_ptr<FontInstance>> realized;
  return realized;
}

const std::vector<std::string>& FontFiles(const FaceEntry& e, bool bold) {
  auto [slot, added] = Known().try_emplace({&e, bold});
  if (!added) return slot->second;
  std::vector<std::string>& files = slot->second;
  const std::string key = std::string(e.names.front()) + (bold ? "/bold" : "/regular");
  if (fontcache::Files(key, &files)) return files;
  auto add = [&files](const std::vector<std::string>& more) {
    for (const std::string& f : more)
      if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
  };
  add(FontconfigFiles(e.families, bold));
  add(bold ? e.bold : e.regular);
  if (bold) {
    add(FontconfigFiles(e.families, false));
    add(e.regular);
  }
  fontcache::RememberFiles(key, files);
  return files;
}

std::shared_ptr<FontInstance> Realize(const LOGFONT& log) {
  const FaceEntry& e = EntryFor(log);
  FontInstance::Request r;
  r.bold = e.alwaysBold || log.lfWeight >= 600;
  r.files = FontFiles(e, r.bold);
  r.height = log.lfHeight != 0 ? log.lfHeight : e.defaultHeight;
  r.italic = log.lfItalic != 0;
  r.underline = log.lfUnderline != 0;
  r.strikeOut = log.lfStrikeOut != 0;
  r.fixed = e.fixed;
  r.family = e.family;
  r.charset = e.charset;

  std::string key = std::string(e.names.front()) + '/' + std::to_string(r.height) + '/' +
                    (r.bold ? 'b' : '-') + (r.italic ? 'i' : '-') + (r.underline ? 'u' : '-') +
                    (r.strikeOut ? 's' : '-');
  auto& slot = Realized()[key];
  if (!slot) {
    r.cacheKey = key;
    slot = std::make_shared<FontInstance>(r);
    fontcache::Save();
  }
  return slot;
}

// Touched by the thread that starts the program only.
std::thread* preparation = nullptr;

void WaitForPreparation() {
  if (!preparation) return;
  preparation->join();
  delete preparation;
  preparation = nullptr;
}

}  // namespace

void PrepareFontsInBackground() {
  if (preparation) return;
  // The tables the thread fills are made here, so that they outlive it even when the
  // process ends before it is joined.
  FaceTable();
  Known();
  Realized();
  std::atexit(WaitForPreparation);
  try {
    // Until it is joined, this thread alone uses fontconfig, FreeType and the tables here.
    preparation = new std::thread([] {
      ownfiles::LeaveCleanupSignalsToTheProgram();
      Realize(StockLogFont(SYSTEM_FONT));
      // The usual dialog font: MS Sans Serif, 8 points, bold.
      LOGFONT dialog = StockLogFont(ANSI_VAR_FONT);
      dialog.lfHeight = -11;
      dialog.lfWeight = FW_BOLD;
      Realize(dialog);
    });
  } catch (const std::system_error&) {
    preparation = nullptr;  // then each font is opened when first asked for
  }
}

std::shared_ptr<FontInstance> RealizeFont(const LOGFONT& log) {
  WaitForPreparation();
  return Realize(log);
}

LOGFONT StockLogFont(int index) {
  LOGFONT lf{};
  auto face = [&lf](const char* name) {
    std::strncpy(lf.lfFaceName, name, sizeof lf.lfFaceName - 1);
  };
  lf.lfCharSet = RUSSIAN_CHARSET;
  lf.lfWeight = FW_NORMAL;
  switch (index) {
    case OEM_FIXED_FONT:
      face("Terminal");
      lf.lfHeight = 14;
      lf.lfCharSet = OEM_CHARSET;
      lf.lfPitchAndFamily = kFixedPitchRequest | kFamilyModern;
      break;
    case ANSI_FIXED_FONT:
      face("Courier");
      lf.lfHeight = 15;
      lf.lfPitchAndFamily = kFixedPitchRequest | kFamilyModern;
      break;
    case ANSI_VAR_FONT:
      face("MS Sans Serif");
      lf.lfHeight = 13;
      lf.lfPitchAndFamily = 0x02 | kFamilySwiss;
      break;
    case SYSTEM_FIXED_FONT:
      face("Fixedsys");
      lf.lfHeight = -14;  // one pixel less and the bold face's hinting spoils some letters
      lf.lfWeight = FW_BOLD;
      lf.lfPitchAndFamily = kFixedPitchRequest | kFamilyModern;
      break;
    default:  // SYSTEM_FONT, DEVICE_DEFAULT_FONT
      face("System");
      lf.lfHeight = 16;
      lf.lfWeight = FW_BOLD;
      lf.lfPitchAndFamily = 0x02 | kFamilySwiss;
      break;
  }
  return lf;
}

}  // namespace gdi
