// Text output and measurement: TextOut, ExtTextOut, DrawText, extents and metrics.
#include <cstring>
#include <optional>
#include <string>

#include "gdi/objects.h"
#include "kernel/codepages.h"
#include "win/kernel.h"

namespace gdi {
namespace {

// Measures and draws text given as bytes in the DC's code page. A Run holds the bytes and their
// options; RunWidth and DrawRun both step through it with CharAt and AdvanceAt, so measured and
// drawn widths agree. TextOut and ExtTextOut pass a single Run to DrawRun, while DrawText first
// splits its text into Lines, wraps them if asked, measures them and then draws each as a Run.
// Offsets into text, underlines included, count bytes and not characters.
RECT Intersect(const RECT& a, const RECT& b) {
  // Rectangles that do not meet give a reversed one: 0 to 5 with 8 to 10 yields left 8 and right
  // 5.
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Owns nothing: text, dx and underlines point at the caller's data, which must outlive the run.
struct Run {
  const char* text = nullptr;
  int count = 0;
  // Has one entry for each byte of text, even where a character takes several bytes.
  const int* dx = nullptr;                       // advances that replace the font's
  int tabWidth = 0;                              // > 0: tabs move to the next multiple of it
  const std::vector<int>* underlines = nullptr;  // characters with the mnemonic underline
  UINT codePage = CP_ANSI_1251;
};

// The character at byte i: its length in bytes, and its glyph when it is no 1251 byte
// (UTF-8 beyond ASCII); null glyph means the byte's own.
int CharAt(FontInstance& f, const Run& r, int i, const Glyph** wide) {
  *wide = nullptr;
  if (r.codePage != CP_UTF8 || static_cast<BYTE>(r.text[i]) < 0x80) return 1;
  char32_t code;
  // Only the bytes left in the run are offered, so a sequence cut off at its end is not read past
  // it.
  int n = Utf8CharAt(r.text + i, static_cast<size_t>(r.count - i), &code);
  *wide = &f.GlyphForCode(code);
  // Callers add this to their index, so their loops depend on it being above zero.
  return n;
}

// Advance of the character of n bytes at i at pen offset x (from the run's start).
int AdvanceAt(FontInstance& f, const Run& r, int i, int n, const Glyph* wide, int x) {
  // Given advances win over tabs and over the font. A two-byte character with entries 6 and 0
  // advances by 6.
  if (r.dx) {
    int sum = 0;
    for (int k = i; k < i + n; ++k) sum += r.dx[k];
    return sum;
  }
  if (wide) return wide->advance;
  BYTE c = static_cast<BYTE>(r.text[i]);
  // With stops every 8, a tab at 10 advances by 6 to reach 16, and one already at 16 advances by a
  // full 8.
  if (c == '\t' && r.tabWidth > 0) return (x / r.tabWidth + 1) * r.tabWidth - x;
  return f.Advance(c);
}

int RunWidth(FontInstance& f, const Run& r) {
  int x = 0;
  for (int i = 0; i < r.count;) {
    const Glyph* wide;
    int n = CharAt(f, r, i, &wide);
    // The width so far goes in as well, because a tab's advance depends on where it starts.
    x += AdvanceAt(f, r, i, n, wide, x);
    i += n;
  }
  return x;
}

// Draws a run with its cell's top-left at logical (x, y). extraClip (logical) narrows the
// DC's clipping; opaque fills the cell behind the text with the background colour.
void DrawRun(const Target& t, int x, int y, const Run& r, const std::optional<RECT>& extraClip,
             bool opaque) {
  DcObject& d = *t.dc;
  FontInstance& f = DcFont(d);
  const TEXTMETRIC& tm = f.Metrics();
  const RECT limit =
      extraClip ? ToDevice(d, *extraClip) : RECT{-(1 << 29), -(1 << 29), 1 << 29, 1 << 29};
  const int ox = x + d.state.origin.x, oy = y + d.state.origin.y;
  const int width = RunWidth(f, r);
  auto fill = [&](RECT device, uint32_t pixel) {
    ForEachClipped(d, *t.fb, Intersect(device, limit), [&](const RECT& p) {
      for (int py = p.top; py < p.bottom; ++py) {
        std::fill_n(t.fb->pixels.begin() + static_cast<ptrdiff_t>(py) * t.fb->width + p.left,
                    p.right - p.left, pixel);
      }
    });
  };
  // The background has to be laid before the glyphs, or it would cover them.
  if (opaque) fill({ox, oy, ox + width, oy + tm.tmHeight}, DevicePixel(d, d.state.bkColor));
  const uint32_t ink = DevicePixel(d, d.state.textColor);
  const int baseline = oy + tm.tmAscent;
  int pen = 0;
  for (int i = 0, n = 1; i < r.count; i += n) {
    const Glyph* wide;
    n = CharAt(f, r, i, &wide);
    const int advance = AdvanceAt(f, r, i, n, wide, pen);
    BYTE c = static_cast<BYTE>(r.text[i]);
    // An expanded tab only moves the pen; with no tab width set, the byte is drawn with its own
    // glyph.
    if (wide || !(c == '\t' && r.tabWidth > 0)) {
      const Glyph& g = wide ? *wide : f.GlyphFor(c);
      // The glyph's box is placed by its bearings, so it may begin left of the pen or reach beyond
      // the cell.
      const int gx = ox + pen + g.left, gy = baseline - g.top;
      RECT box{gx, gy, gx + g.width, gy + g.rows};
      ForEachClipped(d, *t.fb, Intersect(box, limit), [&](const RECT& p) {
        for (int py = p.top; py < p.bottom; ++py) {
          // Clipping may have cut off the top or left of the box, so the coverage is indexed from
          // gx and gy and not from the clipped corner.
          const uint8_t* cov = g.coverage.data() + static_cast<ptrdiff_t>(py - gy) * g.width;
          uint32_t* row = t.fb->pixels.data() + static_cast<ptrdiff_t>(py) * t.fb->width;
          for (int px = p.left; px < p.right; ++px) {
            // Coverage is used as on or off: a nonzero value gives full ink, without blending.
            if (cov[px - gx]) row[px] = ink;
          }
        }
      });
    }
    if (r.underlines &&
        std::find(r.underlines->begin(), r.underlines->end(), i) != r.underlines->end()) {
      // Held to the cell's last row: with ascent 12 and height 13 the line would fall on row 13
      // and is drawn on row 12.
      int uy = std::min(baseline + 1, oy + tm.tmHeight - 1);
      fill({ox + pen, uy, ox + pen + advance, uy + 1}, ink);
    }
    pen += advance;
  }
  if (f.Underline()) {
    int uy = std::min(baseline + 1 + tm.tmDescent / 3, oy + tm.tmHeight - 1);
    fill({ox, uy, ox + width, uy + 1}, ink);
  }
  if (f.StrikeOut()) {
    int sy = baseline - tm.tmAscent / 3;
    fill({ox, sy, ox + width, sy + 1}, ink);
  }
}

// One line with its prefixes already removed; underlines are offsets into this text, not into the
// caller's.
struct Line {
  std::string text;
  std::vector<int> underlines;
};

// Splits text into lines at CR/LF (unless single line) and takes out the '&' prefixes.
std::vector<Line> SplitLines(const char* text, int count, UINT format) {
  // Starting with one line means the result is never empty, which DrawText needs for
  // lines.front(). Text that ends in a line break yields an empty last line.
  std::vector<Line> lines(1);
  for (int i = 0; i < count; ++i) {
    char c = text[i];
    if (!(format & DT_SINGLELINE) && (c == '\r' || c == '\n')) {
      // CR followed by LF is one break; either alone, or LF followed by CR, breaks once for each.
      if (c == '\r' && i + 1 < count && text[i + 1] == '\n') ++i;
      lines.emplace_back();
      continue;
    }
    if (c == '&' && !(format & DT_NOPREFIX)) {
      // "&&" leaves one '&', "&File" marks offset 0, and an '&' at the very end is dropped.
      if (i + 1 < count && text[i + 1] == '&') {
        lines.back().text += '&';
        ++i;
      } else if (i + 1 < count) {
        // The marked character is not appended yet, so the present size is the offset it will get.
        lines.back().underlines.push_back(static_cast<int>(lines.back().text.size()));
      }
      continue;
    }
    lines.back().text += c;
  }
  return lines;
}

// Breaks one line between words so that each piece fits the width; a single word wider
// than the line stays whole.
void WrapLine(FontInstance& f, const Line& line, int tabWidth, int maxWidth, UINT codePage,
              std::vector<Line>* out) {
  const std::string& s = line.text;
  auto width = [&](size_t from, size_t to) {
    // Measured from the start of the piece, so tab stops count from there, just as they do when
    // the piece is drawn.
    Run r{s.data() + from, static_cast<int>(to - from), nullptr, tabWidth, nullptr, codePage};
    return RunWidth(f, r);
  };
  auto emit = [&](size_t from, size_t to) {
    // Underlines are shifted to the piece's own offsets; those on characters outside it are left
    // out.
    Line piece{s.substr(from, to - from), {}};
    for (int u : line.underlines) {
      if (u >= static_cast<int>(from) && u < static_cast<int>(to)) {
        piece.underlines.push_back(u - static_cast<int>(from));
      }
    }
    out->push_back(std::move(piece));
  };
  size_t start = 0;
  // An empty line must still yield one piece, or blank lines would lose their height.
  if (s.empty()) {
    out->push_back(line);
    return;
  }
  while (start < s.size()) {
    size_t end = start;  // end of the last word that fits
    size_t pos = start;
    while (pos < s.size()) {
      // The blanks before a word count with it. With characters one wide and a limit of 5, "aa bb
      // cc" takes "aa", then "aa bb", fails at 8 and leaves "cc" for the next piece.
      size_t wordEnd = pos;
      while (wordEnd < s.size() && s[wordEnd] == ' ') ++wordEnd;
      while (wordEnd < s.size() && s[wordEnd] != ' ') ++wordEnd;
      if (end != start && width(start, wordEnd) > maxWidth) break;
      // The first word is accepted whatever its width, so every pass moves on and the outer loop
      // ends.
      end = wordEnd;
      pos = wordEnd;
      if (width(start, end) > maxWidth) break;  // a lone word wider than the line
    }
    emit(start, end);
    start = end;
    while (start < s.size() && s[start] == ' ') ++start;  // the break eats the blanks
  }
}

}  // namespace
}  // namespace gdi

using namespace gdi;

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
  DcObject* d = FindDc(dc);
  if (!d || !metrics) return FALSE;
  *metrics = DcFont(*d).Metrics();
  return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size) {
  DcObject* d = FindDc(dc);
  // A null text is accepted only if there is nothing to read from it; a negative count is measured
  // as zero.
  if (!d || !size || (!text && count > 0)) return FALSE;
  FontInstance& f = DcFont(*d);
  size->cx = f.TextWidth(d->codePage, text, std::max(count, 0));
  size->cy = f.Metrics().tmHeight;
  return TRUE;
}

DWORD GetTextExtent(HDC dc, LPCSTR text, int count) {
  SIZE s{0, 0};
  if (!GetTextExtentPoint(dc, text, count, &s)) return 0;
  // Width goes into the low word and height into the high one, each cut to 16 bits: a width of
  // 70000 comes back as 4464.
  return MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy));
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
  Target t = Get(dc);
  if (!t || (!text && count > 0)) return FALSE;
  // No tab width is set, so tabs are not expanded here as DrawText can do.
  Run r{text, std::max(count, 0)};
  r.codePage = t.dc->codePage;
  DrawRun(t, x, y, r, std::nullopt, t.dc->state.bkMode == OPAQUE);
  return TRUE;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* dx) {
  Target t = Get(dc);
  if (!t || (!text && count > 0)) return FALSE;
  // The rectangle is filled whatever the background mode is, and also when count is zero.
  if (rect && (options & ETO_OPAQUE)) {
    RECT device = ToDevice(*t.dc, *rect);
    const uint32_t bk = DevicePixel(*t.dc, t.dc->state.bkColor);
    ForEachClipped(*t.dc, *t.fb, device, [&](const RECT& p) {
      for (int py = p.top; py < p.bottom; ++py) {
        std::fill_n(t.fb->pixels.begin() + static_cast<ptrdiff_t>(py) * t.fb->width + p.left,
                    p.right - p.left, bk);
      }
    });
  }
  std::optional<RECT> clip;
  if (rect && (options & ETO_CLIPPED)) clip = *rect;
  Run r{text, static_cast<int>(count), dx};
  r.codePage = t.dc->codePage;
  // Once the rectangle is filled the cell is not filled again, so text reaching outside it is
  // drawn there without a background.
  bool cellBackground = t.dc->state.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE));
  DrawRun(t, x, y, r, clip, cellBackground);
  return TRUE;
}

int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  Target t;
  // The DC and its framebuffer are fetched separately, so that measuring works for a DC that has
  // nothing to draw on.
  t.dc = FindDc(dc);
  if (!t.dc || !rect || !text) return 0;
  t.fb = DcTarget(*t.dc);
  if (count < 0) count = static_cast<int>(std::strlen(text));
  FontInstance& f = DcFont(*t.dc);
  const TEXTMETRIC& tm = f.Metrics();
  // Stops lie eight average widths apart; the lower bound of 1 keeps the width above zero, since
  // zero means that tabs are not expanded.
  const int tabWidth = (format & DT_EXPANDTABS) ? 8 * std::max(1, tm.tmAveCharWidth) : 0;
  const int lineHeight = tm.tmHeight;
  if (count == 0) {
    if (format & DT_CALCRECT) {
      rect->right = rect->left;
      rect->bottom = rect->top;
    }
    return 0;
  }

  std::vector<Line> lines = SplitLines(text, count, format);
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
    std::vector<Line> wrapped;
    for (const Line& l : lines)
      WrapLine(f, l, tabWidth, rect->right - rect->left, t.dc->codePage, &wrapped);
    lines = std::move(wrapped);
  } else if ((format & DT_WORDBREAK) && (format & DT_SINGLELINE)) {
    // One line only: keep what fits before the first break.
    std::vector<Line> wrapped;
    WrapLine(f, lines.front(), tabWidth, rect->right - rect->left, t.dc->codePage, &wrapped);
    lines.assign(1, wrapped.empty() ? Line{} : wrapped.front());
  }
  // Runs parallel to lines; the drawing loop takes each line's width from it to align the line.
  std::vector<int> widths;
  int maxWidth = 0;
  for (const Line& l : lines) {
    Run r{l.text.data(), static_cast<int>(l.text.size()), nullptr, tabWidth, nullptr,
          t.dc->codePage};
    widths.push_back(RunWidth(f, r));
    maxWidth = std::max(maxWidth, widths.back());
  }
  const int height = static_cast<int>(lines.size()) * lineHeight;
  // Only measures: left and top stay, while right and bottom are set to the widest line and the
  // total height, making the rectangle smaller or larger.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + maxWidth;
    rect->bottom = rect->top + height;
    return height;
  }
  if (!t.fb) return height;

  int y = rect->top;
  int result = height;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      // With a rectangle 30 high and a line of 13, the text starts 8 down and the result is 21,
      // the distance from the top to the text's lower edge.
      y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
      result = y - rect->top + lineHeight;
    } else if (format & DT_BOTTOM) {
      y = rect->bottom - lineHeight;
      result = y - rect->top + lineHeight;
    }
  }
  std::optional<RECT> clip;
  if (!(format & DT_NOCLIP)) clip = *rect;
  const bool opaque = t.dc->state.bkMode == OPAQUE;
  for (size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
    int x = rect->left;
    if (format & DT_CENTER) {
      // A line wider than the rectangle gets a negative offset and sticks out on both sides, where
      // the clip cuts it unless DT_NOCLIP is set.
      x = rect->left + (rect->right - rect->left - widths[i]) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - widths[i];
    }
    Run r{lines[i].text.data(), static_cast<int>(lines[i].text.size()), nullptr, tabWidth,
          &lines[i].underlines};
    r.codePage = t.dc->codePage;
    DrawRun(t, x, y, r, clip, opaque);
  }
  return result;
}
