// A file image through the real loading path (the panel's open command): the line list
// holds the file's lines, the sections list exactly its headers, the definitions list the
// lines of the first section, every item with its line's index. Then through the save
// command: the file holds exactly those lines with the line ends they were found with, and
// loads again as the same lines (with the empty lines a save puts before headers).
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/line_kind.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "tests/fuzz/fuzz_program.h"
#include "tests/support/list_box.h"
#include "tests/support/loaded_lines.h"
#include "tests/support/saved_bytes.h"
#include "win/headless.h"

namespace {

std::string FilePath() { return fuzz::ScratchDir() + "/windows/fuzzed.ini"; }

std::vector<std::string> DocumentTexts() {
  std::vector<std::string> texts;
  for (LineNode* node = Document.head; node; node = node->next) texts.push_back(node->text);
  return texts;
}

std::string LineEndOfDocument() {
  if (DocumentLineEnd == LINE_END_LF) return "\n";
  if (DocumentLineEnd == LINE_END_CR) return "\r";
  return "\r\n";
}

// A UTF-16 image is refused when it holds what no line can (a surrogate without its partner,
// a zero character) or when its UTF-8 form is too large; any other when it holds a zero byte.
bool Refused(const std::string& image) {
  if (image.size() > 65535) return true;
  if (testsupport::Utf16Form(image)) {
    std::optional<std::string> text = testsupport::Utf16Text(image);
    return !text || text->size() > 65535;
  }
  return std::memchr(image.data(), '\0', image.size()) != nullptr;
}

// What the file's bytes are for a text: UTF-16 again, or the bytes themselves.
std::string Encoded(const std::string& image, const std::string& text) {
  int form = testsupport::Utf16Form(image);
  return form ? testsupport::Utf16Bytes(text, form == 2) : text;
}

// Returns whether the image loaded.
bool CheckLoaded(const std::string& image) {
  HWND sections = GetDlgItem(PanelWindow, IDC_SECTIONS);
  HWND definitions = GetDlgItem(PanelWindow, IDC_DEFS);
  bool refused = Refused(image);
  if (refused) {
    FUZZ_CHECK(fuzz::BoxShown(), "a refused file is reported");
    FUZZ_CHECK(Document.count == 0, "nothing of a refused file is kept");
    FUZZ_CHECK(!DocumentLoaded, "a refused file is not loaded");
    fuzz::DismissBoxes();
    FUZZ_CHECK(testsupport::ListBoxTexts(sections).empty() && testsupport::ListBoxTexts(definitions).empty(),
               "no items stay after a refused file");
    return false;
  }
  FUZZ_CHECK(!fuzz::BoxShown(), "a file without a zero byte loads");
  FUZZ_CHECK(DocumentLoaded, "the document is loaded");
  const bool utf16 = testsupport::Utf16Form(image) != 0;
  FUZZ_CHECK(DocumentHasBom == (!utf16 && image.rfind("\xEF\xBB\xBF", 0) == 0),
             "a UTF-8 byte-order mark is noted exactly when the file starts with one");
  FUZZ_CHECK(DocumentEncoding == (utf16 ? (image[0] == '\xFF' ? FILE_UTF16LE : FILE_UTF16BE)
                                        : FILE_AS_BYTES),
             "a UTF-16 file is one with its byte-order mark and whole code units");
  {
    std::string text = testsupport::WithoutBom(image);
    bool anyHigh = false;
    for (char c : text) anyHigh = anyHigh || static_cast<unsigned char>(c) >= 0x80;
    bool valid = IsValidUtf8(text.data(), static_cast<UINT>(text.size())) != 0;
    bool utf8 = utf16 || (valid && (anyHigh || image.rfind("\xEF\xBB\xBF", 0) == 0));
    FUZZ_CHECK(DocumentCodePage == (utf8 ? CP_UTF8 : CP_ANSI_1251),
               "UTF-8 exactly for UTF-16 and for valid UTF-8 behind a mark or beyond ASCII");
    FUZZ_CHECK(GetWindowCodePage(sections) == DocumentCodePage &&
                   GetWindowCodePage(definitions) == DocumentCodePage,
               "the lists show the document's code page");
  }
  FUZZ_CHECK(LineEndOfDocument() == testsupport::LineEndAsLoaded(image),
             "the line ends are those found in the file");
  std::vector<std::string> lines = testsupport::SplitAsLoaded(image);
  FUZZ_CHECK(DocumentTexts() == lines, "the line list holds the file's lines");

  std::vector<std::string> headers;
  std::vector<int> headerLines;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (ClassifyLine(lines[i].c_str()) & LINE_SECTION) {
      headers.push_back(lines[i]);
      headerLines.push_back(static_cast<int>(i));
    }
  }
  FUZZ_CHECK(testsupport::ListBoxTexts(sections) == headers, "the sections list holds the headers");
  FUZZ_CHECK(testsupport::ListBoxData(sections) == headerLines, "each header item has its line index");
  FUZZ_CHECK(SendMessage(sections, LB_GETCURSEL, 0, 0) == (headers.empty() ? LB_ERR : 0),
             "the first section is selected");

  std::vector<std::string> body;
  std::vector<int> bodyLines;
  if (!headers.empty()) {
    for (size_t i = static_cast<size_t>(headerLines[0]) + 1; i < lines.size(); ++i) {
      if (ClassifyLine(lines[i].c_str()) & LINE_SECTION) break;
      body.push_back(lines[i]);
      bodyLines.push_back(static_cast<int>(i));
    }
  }
  FUZZ_CHECK(testsupport::ListBoxTexts(definitions) == body, "the definitions list holds the section");
  FUZZ_CHECK(testsupport::ListBoxData(definitions) == bodyLines, "each definition has its line index");
  return true;
}

// The loaded image saved and loaded again.
void CheckSavedAndReloaded(const std::string& image) {
  std::vector<std::string> lines = testsupport::SplitAsLoaded(image);
  std::string text = testsupport::SavedBytes(lines, testsupport::LineEndAsLoaded(image),
                                             DocumentHasBom);
  std::string expected = Encoded(image, text);
  const bool hadBom = DocumentHasBom;
  PostMessage(MainWindow, WM_COMMAND, IDM_SAVE, 0);
  headless::Idle();
  if (expected.size() > 65535 || text.size() > 65535) {
    // The program asks before it writes a file it could not open again.
    FUZZ_CHECK(fuzz::BoxShown(), "a save too large to open again is asked about");
    fuzz::DismissBoxes();
    return;
  }
  FUZZ_CHECK(!fuzz::BoxShown(), "the save asks nothing");
  FUZZ_CHECK(fuzz::ReadBytes(FilePath()) == expected, "the save writes the lines exactly");
  PostMessage(PanelWindow, WM_COMMAND, IDM_OPEN, 0);
  headless::Idle();
  // Bytes that, saved, begin like UTF-16 with whole code units are UTF-16 from then on.
  if (testsupport::Utf16Form(expected) && !testsupport::Utf16Form(image)) {
    if (Refused(expected)) {
      FUZZ_CHECK(fuzz::BoxShown(), "a saved file that is no UTF-16 it can hold is reported");
      fuzz::DismissBoxes();
      return;
    }
    FUZZ_CHECK(!fuzz::BoxShown() && DocumentLoaded, "the saved file loads");
    FUZZ_CHECK(DocumentTexts() == testsupport::SplitAsLoaded(expected),
               "a saved file that reads as UTF-16 loads as such");
    return;
  }
  FUZZ_CHECK(!fuzz::BoxShown() && DocumentLoaded, "the saved file loads");
  // A first line that begins with the bytes of the UTF-8 mark (after line ends that gave no
  // line) begins the saved file with them: from then on they are its mark, and go to disk
  // again at each save.
  if (!hadBom && expected.rfind("\xEF\xBB\xBF", 0) == 0) {
    FUZZ_CHECK(DocumentHasBom && DocumentTexts() == testsupport::SplitAsLoaded(expected),
               "a saved file that begins with the UTF-8 mark reads it as its mark");
    return;
  }
  FUZZ_CHECK(
      DocumentTexts() == testsupport::LaidOut(lines, testsupport::LineEndAsLoaded(image) == "\n"),
      "the saved file loads as the same lines, with the empty lines the save adds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartProgram(FilePath(), "[start]\r\nkey=value\r\n");
  std::string image(reinterpret_cast<const char*>(data), size);
  fuzz::OnProgram([&] {
    fuzz::WriteBytes(FilePath(), image);
    PostMessage(PanelWindow, WM_COMMAND, IDM_OPEN, 0);
    headless::Idle();
    if (CheckLoaded(image)) CheckSavedAndReloaded(image);
  });
  return 0;
}
