#include "kernel/profile_text.h"

#include "win/kernel.h"

namespace profile {
namespace {

struct Line {
  size_t begin;       // first byte
  size_t contentEnd;  // the line end (CR LF, LF, or a last CR) starts here
  size_t end;         // first byte of the next line
};

std::vector<Line> SplitLines(std::string_view image) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < image.size()) {
    size_t lf = image.find('\n', pos);
    size_t end = lf == std::string_view::npos ? image.size() : lf + 1;
    size_t contentEnd = lf == std::string_view::npos ? image.size() : lf;
    if (contentEnd > pos && image[contentEnd - 1] == '\r') --contentEnd;
    lines.push_back({pos, contentEnd, end});
    pos = end;
  }
  return lines;
}

std::string_view Content(std::string_view image, const Line& line) {
  return image.substr(line.begin, line.contentEnd - line.begin);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// "[name]" with blanks allowed around; a header without its closing bracket still names
// a section, up to the end of the line.
bool SectionHeader(std::string_view content, std::string_view* name) {
  std::string_view text = Trim(content);
  if (text.empty() || text.front() != '[') return false;
  text.remove_prefix(1);
  size_t close = text.find(']');
  *name = Trim(text.substr(0, close));
  return true;
}

bool KeyLine(std::string_view content, std::string_view* key, std::string_view* value) {
  std::string_view text = Trim(content);
  if (text.empty() || text.front() == ';' || text.front() == '[') return false;
  size_t eq = text.find('=');
  if (eq == std::string_view::npos) return false;
  *key = Trim(text.substr(0, eq));
  *value = Trim(text.substr(eq + 1));
  return !key->empty();
}

// Index range [first, last) of the lines of the first section named so (the header
// excluded); first is npos when there is none.
struct SectionRange {
  size_t header = std::string_view::npos;
  size_t first = std::string_view::npos;
  size_t last = std::string_view::npos;
};

SectionRange FindSection(std::string_view image, const std::vector<Line>& lines,
                         std::string_view section) {
  SectionRange range;
  section = Trim(section);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view name;
    if (!SectionHeader(Content(image, lines[i]), &name)) continue;
    if (range.first != std::string_view::npos) {
      range.last = i;
      return range;
    }
    if (NamesEqual(name, section)) {
      range.header = i;
      range.first = i + 1;
    }
  }
  if (range.first != std::string_view::npos) range.last = lines.size();
  return range;
}

size_t FindKeyLine(std::string_view image, const std::vector<Line>& lines,
                   const SectionRange& range, std::string_view key) {
  key = Trim(key);
  for (size_t i = range.first; i < range.last; ++i) {
    std::string_view name, value;
    if (KeyLine(Content(image, lines[i]), &name, &value) && NamesEqual(name, key)) return i;
  }
  return std::string_view::npos;
}

// Only a line end with LF ends a line for a reader; a lone CR at the end of the file does not.
bool EndsWithLf(std::string_view image, const Line& line) {
  return line.end > line.contentEnd && image[line.end - 1] == '\n';
}

// The line end new lines get: that of the given line, else the file's first, else CR LF.
std::string LineEndFor(std::string_view image, const std::vector<Line>& lines, size_t prefer) {
  if (prefer < lines.size() && EndsWithLf(image, lines[prefer]))
    return std::string(
        image.substr(lines[prefer].contentEnd, lines[prefer].end - lines[prefer].contentEnd));
  for (const Line& line : lines)
    if (EndsWithLf(image, line))
      return std::string(image.substr(line.contentEnd, line.end - line.contentEnd));
  return "\r\n";
}

// What a last line without LF needs before text can follow it: a lone CR only lacks its LF.
std::string Terminator(std::string_view image, const Line& line, const std::string& eol) {
  if (EndsWithLf(image, line)) return {};
  return line.end > line.contentEnd ? "\n" : eol;
}

std::string Splice(std::string_view image, size_t from, size_t to, std::string_view with) {
  std::string out;
  out.reserve(image.size() - (to - from) + with.size());
  out.append(image.substr(0, from));
  out.append(with);
  out.append(image.substr(to));
  return out;
}

}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AnsiLowerChar(static_cast<BYTE>(a[i])) != AnsiLowerChar(static_cast<BYTE>(b[i])))
      return false;
  return true;
}

std::optional<std::string> FindValue(std::string_view image, std::string_view section,
                                     std::string_view key) {
  std::vector<Line> lines = SplitLines(image);
  SectionRange range = FindSection(image, lines, section);
  if (range.first == std::string_view::npos) return std::nullopt;
  size_t at = FindKeyLine(image, lines, range, key);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view name, value;
  KeyLine(Content(image, lines[at]), &name, &value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

std::optional<std::vector<std::string>> KeyNames(std::string_view image, std::string_view section) {
  std::vector<Line> lines = SplitLines(image);
  SectionRange range = FindSection(image, lines, section);
  if (range.first == std::string_view::npos) return std::nullopt;
  std::vector<std::string> names;
  for (size_t i = range.first; i < range.last; ++i) {
    std::string_view name, value;
    if (KeyLine(Content(image, lines[i]), &name, &value)) names.emplace_back(name);
  }
  return names;
}

std::vector<std::string> SectionNames(std::string_view image) {
  std::vector<std::string> names;
  for (const Line& line : SplitLines(image)) {
    std::string_view name;
    if (SectionHeader(Content(image, line), &name)) names.emplace_back(name);
  }
  return names;
}

std::string SetValue(std::string_view image, std::string_view section, std::string_view key,
                     std::string_view value) {
  std::vector<Line> lines = SplitLines(image);
  SectionRange range = FindSection(image, lines, section);
  key = Trim(key);

  if (range.first == std::string_view::npos) {
    // A new section goes at the end, after an empty line when the file has text.
    std::string eol = LineEndFor(image, lines, lines.size());
    std::string out(image);
    if (!lines.empty()) {
      out += Terminator(image, lines.back(), eol);
      if (!Trim(Content(image, lines.back())).empty()) out += eol;
    }
    out.append("[").append(Trim(section)).append("]").append(eol);
    out.append(key).append("=").append(value).append(eol);
    return out;
  }

  size_t at = FindKeyLine(image, lines, range, key);
  if (at != std::string_view::npos) {
    // The line keeps its own spelling of the key and its line end.
    std::string_view name, old;
    KeyLine(Content(image, lines[at]), &name, &old);
    std::string text = std::string(name) + "=" + std::string(value);
    return Splice(image, lines[at].begin, lines[at].contentEnd, text);
  }

  // A new key goes after the section's last line with text, before its trailing blanks.
  size_t after = range.header;
  for (size_t i = range.first; i < range.last; ++i)
    if (!Trim(Content(image, lines[i])).empty()) after = i;
  std::string eol = LineEndFor(image, lines, range.header);
  std::string text = std::string(key) + "=" + std::string(value) + eol;
  const Line& prev = lines[after];
  text.insert(0, Terminator(image, prev, eol));  // the last line may have no line end
  return Splice(image, prev.end, prev.end, text);
}

std::string DeleteKey(std::string_view image, std::string_view section, std::string_view key) {
  std::vector<Line> lines = SplitLines(image);
  SectionRange range = FindSection(image, lines, section);
  if (range.first == std::string_view::npos) return std::string(image);
  size_t at = FindKeyLine(image, lines, range, key);
  if (at == std::string_view::npos) return std::string(image);
  return Splice(image, lines[at].begin, lines[at].end, "");
}

std::string DeleteSection(std::string_view image, std::string_view section) {
  std::vector<Line> lines = SplitLines(image);
  SectionRange range = FindSection(image, lines, section);
  if (range.first == std::string_view::npos) return std::string(image);
  size_t from = lines[range.header].begin;
  size_t to = range.last < lines.size() ? lines[range.last].begin : image.size();
  return Splice(image, from, to, "");
}

}  // namespace profile
