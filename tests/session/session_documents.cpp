// Random documents and texts: every kind of line, every form of line end, Cyrillic, odd cases.
#include "tests/session/session.h"

#include "document/document.h"
#include "document/line_kind.h"
#include "tests/support/loaded_lines.h"
#include "tests/support/saved_bytes.h"
#include "win/platform.h"

namespace {

// Held as UTF-8 and converted later where the document is to be 1251. "[boot]" and "[Boot]" differ
// only in case, and random draws can repeat a header.
const std::vector<std::string> kHeaders = {"[boot]", "[Windows]", "[Раздел]", "[]",
                                           "[a] ; note", "  [spaced]  ", "[Boot]"};
const std::vector<std::string> kLines = {
    "shell=progman.exe", "Ключ=Значение", "mode=fast ; note", "load=", "=value", "noequals",
    "; a remark", ";device=old.drv", ";[old]", "", "   ", ";", "[broken", "a=b", "  k = v  ",
    "x=1;2", "Путь=C:\\Windows", "#Compress=yes", "# a remark", "#[old]", "#", "MimeType=a;b;",
    "v=6   ; c", "envlist =", "    py311", "\tk = v", "  # indented note"};

}  // namespace

// Draws 0 to 24 lines, so a document may be empty or hold nothing but its mark.
std::string RandomDocument(Session& s) {
  int count = s.Pick(25);
  // Mostly Windows files; then LF files, CR files, and CR LF files with some lines on LF.
  int form = s.Pick(20);
  // An empty string here means mixed ends: each line then draws CR LF or LF for itself.
  std::string eol = form < 13 ? "\r\n" : form < 17 ? "\n" : form < 19 ? "\r" : "";
  // Mostly 1251; then UTF-8, with or without its mark, and UTF-16 in either byte order.
  int encoding = s.Pick(20);
  // Values 0 to 13 give 1251, 16 gives UTF-8 with its mark, 14, 15 and 17 UTF-8 without it, and 18
  // and 19 UTF-16.
  std::string text = encoding == 16 ? "\xEF\xBB\xBF" : "";
  for (int i = 0; i < count; ++i) {
    // Half the documents with lines are meant to start without a header, so that lines before any
    // section occur often.
    bool header = s.Chance(i == 0 ? 50 : 20);
    const std::string& line = header ? s.OneOf(kHeaders) : s.OneOf(kLines);
    text += encoding < 14 ? AnsiFromUtf8(line) : line;
    // The last line goes without its end in about three documents of ten.
    if (i + 1 < count || s.Chance(70)) text += eol.empty() ? (s.Chance(50) ? "\r\n" : "\n") : eol;
  }
  if (encoding >= 18) return testsupport::Utf16Bytes(text, encoding == 19);
  return text;
}

std::string RandomEditText(Session& s, bool sectionsList) {
  static const std::vector<std::string> sectionTexts = {
      "[new]", "[Новый]", "[]", ";[off]", "[a] ; b", "name", "[open", "", "x=1", "[boot]", "#[off]"};
  static const std::vector<std::string> lineTexts = {
      "key=value", "Ключ=Значение", "; note", "", "   ", ";off=1", "a = b ; c",
      "novalue", "[hdr]", ";[hdr]", "=value", "k=", "[x] ;", "#off=1", "# note", "#[hdr]", "    more"};
  return s.OneOf(sectionsList ? sectionTexts : lineTexts);
}

// Copies the bytes as the document holds them, without conversion, so comparisons are exact.
std::vector<std::string> DocumentTexts() {
  std::vector<std::string> lines;
  for (LineNode* node = Document.head; node; node = node->next) lines.push_back(node->text);
  return lines;
}

// The loaded bytes alone decide the form of the save: a file with the UTF-8 mark gets it again,
// and its line end is taken from them too. UTF-16 text is put together without that mark and
// converted last.
std::string Formatted(const std::vector<std::string>& lines, const std::string& loaded) {
  int utf16 = testsupport::Utf16Form(loaded);
  bool bom = !utf16 && loaded.rfind("\xEF\xBB\xBF", 0) == 0;
  std::string text = testsupport::SavedBytes(lines, testsupport::LineEndAsLoaded(loaded), bom);
  return utf16 ? testsupport::Utf16Bytes(text, utf16 == 2) : text;
}
