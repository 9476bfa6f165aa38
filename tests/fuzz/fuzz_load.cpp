// A file image through the real loading path (the panel's open command): the line list
// holds the file's lines, the sections list exactly its headers, the definitions list the
// lines of the first section, every item with its line's index.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/line_kind.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "tests/fuzz/fuzz_program.h"
#include "tests/support/list_box.h"
#include "tests/support/loaded_lines.h"
#include "win/headless.h"

namespace {

std::string FilePath() { return fuzz::ScratchDir() + "/windows/fuzzed.ini"; }

std::vector<std::string> DocumentTexts() {
  std::vector<std::string> texts;
  for (LineNode* node = Document.head; node; node = node->next) texts.push_back(node->text);
  return texts;
}

void CheckLoaded(const std::string& image) {
  HWND sections = GetDlgItem(PanelWindow, IDC_SECTIONS);
  HWND definitions = GetDlgItem(PanelWindow, IDC_DEFS);
  bool refused = image.size() > 65535 || std::memchr(image.data(), '\0', image.size()) != nullptr;
  if (refused) {
    FUZZ_CHECK(fuzz::BoxShown(), "a refused file is reported");
    FUZZ_CHECK(Document.count == 0, "nothing of a refused file is kept");
    FUZZ_CHECK(!DocumentLoaded, "a refused file is not loaded");
    fuzz::DismissBoxes();
    FUZZ_CHECK(testsupport::ListBoxTexts(sections).empty() && testsupport::ListBoxTexts(definitions).empty(),
               "no items stay after a refused file");
    return;
  }
  FUZZ_CHECK(!fuzz::BoxShown(), "a file without a zero byte loads");
  FUZZ_CHECK(DocumentLoaded, "the document is loaded");
  FUZZ_CHECK(DocumentHasBom == (image.rfind("\xEF\xBB\xBF", 0) == 0),
             "a byte-order mark is noted exactly when the file starts with one");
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartProgram(FilePath(), "[start]\r\nkey=value\r\n");
  std::string image(reinterpret_cast<const char*>(data), size);
  fuzz::OnProgram([&] {
    fuzz::WriteBytes(FilePath(), image);
    PostMessage(PanelWindow, WM_COMMAND, IDM_OPEN, 0);
    headless::Idle();
    CheckLoaded(image);
  });
  return 0;
}
