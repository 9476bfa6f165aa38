/*
 * Turns UTF-8 test lines into a file on disk, starts the program on it and lets a script drive the
 * panel by clicks and keys. The readers take their answers from the program's live windows and
 * from the global Document, so they are meant to be called inside the script given to RunOn.
 * ExpectListsInStep works out both lists afresh from the document and compares them with what the
 * list boxes hold.
 */
#include "tests/program/panel_fixture.h"

#include "document/document.h"
#include "document/line_kind.h"
#include "document/line_list.h"
#include "panel/panel.h"

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) bytes += "\r\n";
    bytes += Ansi(lines[i]);
  }
  return bytes;
}

int PanelTest::RunOn(const std::vector<std::string>& lines, headless::Script script) {
  path = WriteFile("windows/test.ini", JoinLines(lines));
  return Run({path}, std::move(script));
}

ButtonState Button(int id) {
  HWND button = GetDlgItem(Panel(), id);
  return {IsWindowEnabled(button) != 0, headless::WindowTextUtf8(button)};
}

std::string DocumentLine(int index) {
  LineNode* node = LineListAt(&Document, static_cast<WORD>(index));
  if (!node || !node->text) return "<none>";
  return DocumentText(node->text);
}

int DocumentLineCount() {
  return Document.count;
}

std::string EditorText() {
  return Editor() ? headless::WindowTextUtf8(Editor()) : "<closed>";
}

std::pair<int, int> EditorSelection() {
  LRESULT sel = SendMessage(Editor(), EM_GETSEL, 0, 0);
  return {LOWORD(sel), HIWORD(sel)};
}

void ReplaceEditorText(const std::string& utf8) {
  headless::Key(VK_END);
  headless::Key(VK_HOME, MK_SHIFT);
  // Typing an empty text would leave the selection standing, so Backspace has to delete it.
  if (utf8.empty()) {
    headless::Key(VK_BACK);
  } else {
    headless::Type(utf8);
  }
}

void PressButton(int id) {
  headless::ClickCentre(GetDlgItem(Panel(), id));
}

void PickItem(HWND list, int index) {
  // The click on item 0 gives the arrows a known start: index 3 is that click and three presses of
  // Down.
  ClickItem(list, 0);
  for (int i = 0; i < index; ++i) headless::Key(VK_DOWN);
}

void SelectDefinition(int section, int item) {
  ClickItem(SectionsList(), section);
  PickItem(DefinitionsList(), item);
}

std::vector<std::string> DocumentLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < DocumentLineCount(); ++i) lines.push_back(DocumentLine(i));
  return lines;
}

void ExpectListsInStep() {
  std::vector<std::string> headers;
  std::vector<int> headerLines;
  for (int i = 0; i < DocumentLineCount(); ++i) {
    LineNode* node = LineListAt(&Document, static_cast<WORD>(i));
    if (ClassifyLine(node->text) & LINE_SECTION) {
      headers.push_back(DocumentText(node->text));
      headerLines.push_back(i);
    }
  }
  EXPECT_EQ(Items(SectionsList()), headers);
  EXPECT_EQ(ItemData(SectionsList()), headerLines);
  std::vector<std::string> lines;
  std::vector<int> lineIndices;
  int selected = Selection(SectionsList());
  if (selected != LB_ERR && selected < static_cast<int>(headerLines.size())) {
    for (int i = headerLines[selected] + 1; i < DocumentLineCount(); ++i) {
      LineNode* node = LineListAt(&Document, static_cast<WORD>(i));
      if (ClassifyLine(node->text) & LINE_SECTION) break;
      lines.push_back(DocumentText(node->text));
      lineIndices.push_back(i);
    }
  }
  EXPECT_EQ(Items(DefinitionsList()), lines);
  EXPECT_EQ(ItemData(DefinitionsList()), lineIndices);
}
