// Random documents and texts: every kind of line, every form of line end, Cyrillic, odd cases.
#include "tests/session/session.h"

#include "document/document.h"
#include "document/line_kind.h"
#include "tests/support/saved_bytes.h"
#include "win/platform.h"

namespace {

const std::vector<std::string> kHeaders = {"[boot]", "[Windows]", "[Раздел]", "[]",
                                           "[a] ; note", "  [spaced]  ", "[Boot]"};
const std::vector<std::string> kLines = {
    "shell=progman.exe", "Ключ=Значение", "mode=fast ; note", "load=", "=value", "noequals",
    "; a remark", ";device=old.drv", ";[old]", "", "   ", ";", "[broken", "a=b", "  k = v  ",
    "x=1;2", "Путь=C:\\Windows"};

}  // namespace

std::string RandomDocument(Session& s) {
  int count = s.Pick(25);
  // Mostly Windows files; then LF files, CR files, and CR LF files with some lines on LF.
  int form = s.Pick(20);
  std::string eol = form < 13 ? "\r\n" : form < 17 ? "\n" : form < 19 ? "\r" : "";
  std::string text;
  for (int i = 0; i < count; ++i) {
    bool header = s.Chance(i == 0 ? 50 : 20);
    text += AnsiFromUtf8(header ? s.OneOf(kHeaders) : s.OneOf(kLines));
    if (i + 1 < count || s.Chance(70)) text += eol.empty() ? (s.Chance(50) ? "\r\n" : "\n") : eol;
  }
  return text;
}

std::string RandomEditText(Session& s, bool sectionsList) {
  static const std::vector<std::string> sectionTexts = {
      "[new]", "[Новый]", "[]", ";[off]", "[a] ; b", "name", "[open", "", "x=1", "[boot]"};
  static const std::vector<std::string> lineTexts = {
      "key=value", "Ключ=Значение", "; note", "", "   ", ";off=1", "a = b ; c",
      "novalue", "[hdr]", ";[hdr]", "=value", "k=", "[x] ;"};
  return s.OneOf(sectionsList ? sectionTexts : lineTexts);
}

std::vector<std::string> DocumentTexts() {
  std::vector<std::string> lines;
  for (LineNode* node = Document.head; node; node = node->next) lines.push_back(node->text);
  return lines;
}

std::string Formatted(const std::vector<std::string>& lines, const std::string& lineEnd) {
  return testsupport::SavedBytes(lines, lineEnd);
}
