// The command line's section and key fields (file,section,key) with their look-up: the
// named section is selected or added, the key found or added, and the lists stay in step.
#include <cstdint>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/line_kind.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "tests/fuzz/fuzz_program.h"
#include "tests/support/list_box.h"
#include "win/headless.h"

namespace {

const char kFile[] =
    "; start\r\n[boot]\r\nshell=progman.exe\r\nmode=fast ; note\r\n;[old]\r\nold=1\r\n"
    "[Windows]\r\nload=\r\nrun=clock.exe\r\n[empty]\r\n";

std::string FilePath() { return fuzz::ScratchDir() + "/windows/command.ini"; }

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The name between a header's brackets, blanks dropped; a comment mark may stand before it.
std::string NameOf(std::string text) {
  text = Trimmed(text);
  if (!text.empty() && text[0] == ';') text = Trimmed(text.substr(1));
  if (text.empty() || text[0] != '[') return {};
  return Trimmed(text.substr(1, text.find(']') == std::string::npos ? std::string::npos
                                                                    : text.find(']') - 1));
}

std::string RefusalText(UINT id) {
  char text[256];
  LoadString(AppInstance, id, text, sizeof text);
  return text;
}

bool SameName(const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()) == 0; }

void CheckFields(const std::vector<std::string>& before, const std::string& section,
                 const std::string& key) {
  fuzz::CheckListsInStep();
  HWND sections = GetDlgItem(PanelWindow, IDC_SECTIONS);
  if (section.empty()) return;
  LRESULT selected = SendMessage(sections, LB_GETCURSEL, 0, 0);
  FUZZ_CHECK(selected != LB_ERR, "the named section is selected");
  std::vector<std::string> items = testsupport::ListBoxTexts(sections);
  std::string wanted = section[0] == '[' ? NameOf(section) : section;
  bool existed = false;
  for (const std::string& header : before) existed = existed || SameName(NameOf(header), wanted);
  const std::string& shown = items[static_cast<size_t>(selected)];
  if (existed) {
    FUZZ_CHECK(SameName(NameOf(shown), wanted), "the section of that name is selected");
  } else {
    FUZZ_CHECK(shown == "[" + wanted + "]", "a missing section is added");
  }
  if (key.empty()) return;
  HWND definitions = GetDlgItem(PanelWindow, IDC_DEFS);
  LRESULT line = SendMessage(definitions, LB_GETCURSEL, 0, 0);
  FUZZ_CHECK(line != LB_ERR, "a line of the key is selected");
  std::string text = testsupport::ListBoxTexts(definitions)[static_cast<size_t>(line)];
  bool found = text.size() >= key.size() && SameName(text.substr(0, key.size()), key);
  FUZZ_CHECK(found || text == key + "=", "the key's line is selected or added");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartProgram(FilePath(), kFile);
  std::string fields(reinterpret_cast<const char*>(data), size);
  fields = fields.substr(0, fields.find('\0'));
  std::string commandLine = FilePath() + "," + fields;
  if (commandLine.size() > 1000) return 0;

  // The fields as the splitter must cut them: up to the next comma, untrimmed.
  std::vector<std::string> parts(1);
  for (char c : fields) {
    if (c == ',') {
      if (parts.size() == 2) break;
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  parts.resize(2);

  fuzz::OnProgram([&] {
    // Back to how a start finds the program: no editor, the file as it is on disk.
    if (InPlaceEditor()) headless::Key(VK_ESCAPE);
    fuzz::DismissBoxes();
    fuzz::WriteBytes(FilePath(), kFile);
    fuzz::OnProgramThread([&] { OpenDocument(MainWindow, commandLine.c_str(), FALSE); });
    if (fuzz::BoxShown()) {
      // Only a field that cannot become a line of its list is refused, or one that holds the
      // mark of a character 1251 lacks (as the terminal's text arrives), named with '?'.
      std::string box = fuzz::BoxMessage();
      std::string unnamed;
      for (const std::string& part : parts) {
        if (!unnamed.empty() || part.find(ANSI_NO_FORM) == std::string::npos) continue;
        if (&part == &parts[1] && parts[0].empty()) continue;
        std::string shown = part;
        for (char& c : shown) c = c == ANSI_NO_FORM ? '?' : c;
        char text[1200];
        wsprintf(text, RefusalText(242).c_str(), shown.c_str());
        unnamed = text;
      }
      FUZZ_CHECK(box == RefusalText(212) || box == RefusalText(213) || box == unnamed,
                 "only a refusal: " + box);
      fuzz::DismissBoxes();
      fuzz::CheckListsInStep();
      FUZZ_CHECK(fuzz::ReadBytes(FilePath()) == kFile, "opening writes nothing");
      return;
    }
    std::vector<std::string> before;
    {
      // The headers of the file itself, before any was added.
      std::string file = kFile;
      size_t pos = 0;
      while (pos < file.size()) {
        size_t end = file.find("\r\n", pos);
        std::string lineText = file.substr(pos, end - pos);
        if (ClassifyLine(lineText.c_str()) & LINE_SECTION) before.push_back(lineText);
        pos = end + 2;
      }
    }
    CheckFields(before, parts[0], parts[1]);
    FUZZ_CHECK(fuzz::ReadBytes(FilePath()) == kFile, "opening writes nothing");
  });
  return 0;
}
