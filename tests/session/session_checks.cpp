// The invariants every action must keep.
#include <fstream>
#include <sstream>

#include "document/document.h"
#include "document/history.h"
#include "document/line_kind.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"
#include "tests/session/session.h"
#include "tests/support/list_box.h"
#include "tests/support/loaded_lines.h"

namespace {

// A failed check throws out of the whole chain of checks and actions up to RunSession, so nothing
// after it runs in that session. The message is an ordinary argument, built on each call even when
// the condition holds, so whatever it reads must be readable in both cases.
void Require(bool condition, const std::string& what) {
  if (!condition) throw SessionFault(what);
}

// DocumentText turns each line into readable text for a message; the comparisons themselves use
// the raw bytes.
std::string Show(const std::vector<std::string>& texts) {
  std::string out = "{";
  for (const std::string& text : texts) out += " \"" + DocumentText(text) + "\"";
  return out + " }";
}

std::string ShowNumbers(const std::vector<int>& numbers) {
  std::string out = "{";
  for (int n : numbers) out += " " + std::to_string(n);
  return out + " }";
}

// Works out afresh from the document what both lists should show, then compares texts and line
// indexes. For the lines "x=1", "[a]", "k=v", "[b]" the headers are at 1 and 3, and with the first
// one selected the definitions list must hold "k=v" with index 2. "x=1" stands before the first
// header and so belongs to neither list.
void CheckListsInStep() {
  std::vector<std::string> lines = DocumentTexts();
  // The count is kept apart from the chain of nodes that DocumentTexts walks, so the two can
  // disagree.
  Require(lines.size() == Document.count, "the line count matches the lines");
  std::vector<std::string> headers;
  std::vector<int> headerLines;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (ClassifyLine(lines[i].c_str()) & LINE_SECTION) {
      headers.push_back(lines[i]);
      headerLines.push_back(static_cast<int>(i));
    }
  }
  std::vector<std::string> shown = testsupport::ListBoxTexts(SectionsList());
  Require(shown == headers, "the sections list holds exactly the headers: shown " + Show(shown) +
                                ", headers " + Show(headers));
  // Equal texts are not enough: two headers can read the same, and only the line index tells which
  // of them an item stands for.
  Require(ItemData(SectionsList()) == headerLines,
          "each header item has its line index: " + ShowNumbers(ItemData(SectionsList())) +
              ", lines " + ShowNumbers(headerLines));

  std::vector<std::string> body;
  std::vector<int> bodyLines;
  int selected = Selection(SectionsList());
  // The selection can index headerLines because the list was just found to hold exactly these
  // headers. With no section selected the body stays empty, and so must the definitions list.
  if (selected >= 0) {
    for (size_t i = static_cast<size_t>(headerLines[static_cast<size_t>(selected)]) + 1;
         i < lines.size(); ++i) {
      if (ClassifyLine(lines[i].c_str()) & LINE_SECTION) break;
      body.push_back(lines[i]);
      bodyLines.push_back(static_cast<int>(i));
    }
  }
  std::vector<std::string> definitions = testsupport::ListBoxTexts(DefinitionsList());
  Require(definitions == body, "the definitions list holds the selected section: shown " +
                                   Show(definitions) + ", section " + Show(body));
  Require(ItemData(DefinitionsList()) == bodyLines,
          "each definition item has its line index: " + ShowNumbers(ItemData(DefinitionsList())) +
              ", lines " + ShowNumbers(bodyLines));
}

void CheckButtons() {
  HWND editor = Editor();
  // Comes first because the rest of the function takes a current list that is not the definitions
  // list to be the sections list.
  Require(CurrentList == SectionsList() || CurrentList == DefinitionsList(),
          "the current list is one of the two");
  if (editor) Require(GetParent(editor) == CurrentList, "the editor lies in the current list");
  int selected = Selection(CurrentList);
  bool hasSelection = selected >= 0;
  bool inDefinitions = CurrentList == DefinitionsList();
  std::string where = inDefinitions ? " (definitions list current)" : " (sections list current)";

  Require(Button(IDC_EDIT).enabled == hasSelection, "Edit is enabled exactly with a selection" + where);
  Require(Button(IDC_EDIT).text == (editor ? "П&ринять" : "Пр&авка"), "Edit reads as the state says");
  Require(Button(IDC_HELP).enabled, "Help is never disabled");
  // An open editor has its own set of button states, so the checks below the return apply only
  // when no edit is open.
  if (editor) {
    Require(!Button(IDC_DELETE).enabled && !Button(IDC_TOGGLE).enabled && !Button(IDC_SORT).enabled,
            "an open editor locks Delete, Toggle and Sort");
    Require(Button(IDC_ADD) == (ButtonState{true, "Отмена"}), "Add cancels during an edit");
    return;
  }
  Require(Button(IDC_SORT).enabled == (Document.count > 0),
          "Sort is enabled exactly while the document holds a line");
  Require(Button(IDC_DELETE).enabled == hasSelection, "Delete is enabled exactly with a selection" + where);
  // Stays 0 without a selection, so Toggle is then expected to carry its "disable" label.
  LineKind kind = 0;
  if (hasSelection) {
    LineNode* node = LineListAt(&Document, static_cast<WORD>(ItemData(CurrentList)[static_cast<size_t>(selected)]));
    Require(node != nullptr, "the selected item names a line");
    kind = ClassifyLine(node->text);
  }
  Require(Button(IDC_TOGGLE).text == ((kind & LINE_COMMENT) ? "&Включить" : "&Отключить"),
          "Toggle reads as the selected line says" + where);
  if (inDefinitions) {
    // A line that continues a value (a Linux file's) is disabled and enabled alone.
    const std::vector<bool> continues = ShownContinuations(Panel());
    // A selection beyond the end of the vector counts as no continuation instead of reading past
    // it.
    const bool continuation = hasSelection && static_cast<size_t>(selected) < continues.size() &&
                              continues[static_cast<size_t>(selected)];
    // A selected line that is neither a definition nor part of a value leaves Toggle grey, unlike
    // in the sections list, where a selection is enough.
    Require(
        Button(IDC_TOGGLE).enabled == (hasSelection && ((kind & LINE_DEFINITION) || continuation)),
        "Toggle is enabled exactly on a definition or a line of a value" + where);
    Require(Button(IDC_ADD) == (ButtonState{Selection(SectionsList()) >= 0, "Доб&авить"}),
            "Add is enabled exactly while a section is selected" + where);
  } else {
    Require(Button(IDC_TOGGLE).enabled == hasSelection, "Toggle is enabled exactly with a selection" + where);
    Require(Button(IDC_ADD) == (ButtonState{true, "Доб&авить"}), "Add is enabled" + where);
  }
}

void CheckMenus() {
  HWND editor = Editor();
  std::vector<int> fileIds = {IDM_OPENWIN, IDM_OPENSYSTEM, IDM_OPEN, IDM_SAVE, IDM_SAVEAS,
                              IDM_REVERT, IDM_EXIT};
  // Filled in the order of the ids passed to GreyItems, because the two vectors are compared
  // element by element.
  std::vector<int> expected;
  for (int id : fileIds) {
    bool grey = editor != 0;
    if (id == IDM_SAVE) grey = editor || !DocumentModified;
    // Unlike Save, Revert stays available on an unmodified document as long as that document was
    // not loaded from a file.
    if (id == IDM_REVERT) grey = editor || (!DocumentModified && DocumentLoaded);
    if (grey) expected.push_back(id);
  }
  std::vector<int> grey = GreyItems(FILE_MENU_KEY, fileIds);
  Require(grey == expected, "the File menu greys " + ShowNumbers(expected) + ", not " + ShowNumbers(grey));

  std::vector<int> editIds = {IDM_UNDO, IDM_REDO, IDM_CUT, IDM_COPY, IDM_PASTE, IDM_DELETE};
  expected.clear();
  if (!editor) {
    // Outside the editor only the history's undo and redo can be chosen.
    expected = editIds;
    if (HistoryUndoSteps() > 0) std::erase(expected, IDM_UNDO);
    if (HistoryCanRedo()) std::erase(expected, IDM_REDO);
  } else {
    LRESULT selection = SendMessage(editor, EM_GETSEL, 0, 0);
    // EM_GETSEL gives the start in the low word and the end in the high word; equal ends mean a
    // bare caret, with nothing to cut or copy.
    bool selected = LOWORD(selection) != HIWORD(selection);
    if (!LOWORD(SendMessage(editor, EM_CANUNDO, 0, 0))) expected.push_back(IDM_UNDO);
    expected.push_back(IDM_REDO);
    if (!selected) expected.push_back(IDM_CUT);
    if (!selected) expected.push_back(IDM_COPY);
    if (!IsClipboardFormatAvailable(CF_TEXT)) expected.push_back(IDM_PASTE);
    // Delete depends on the field holding text, not on a selection: "abc" with a bare caret leaves
    // Delete available while Cut and Copy are grey.
    if (GetWindowTextLength(editor) == 0) expected.push_back(IDM_DELETE);
  }
  grey = GreyItems(EDIT_MENU_KEY, editIds);
  Require(grey == expected, "the Edit menu greys " + ShowNumbers(expected) + ", not " + ShowNumbers(grey));
}

std::string ReadBytes(const std::string& path) {
  // A file that cannot be opened reads as empty, so one that has vanished differs from a record
  // that holds bytes.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

// Compares each file with the bytes last known to be in it. Only the file named by ExpectSave may
// differ, and only by holding exactly the expected bytes; if b.ini changes while a.ini is pending,
// the check fails.
void CheckFilesOnDisk(Session& s) {
  for (const std::string& name : s.files) {
    std::string bytes = ReadBytes(s.windowsDir + "/" + name);
    if (bytes == s.onDisk[name]) continue;
    Require(name == s.pendingSaveFile, name + " changed on disk without a save of it");
    Require(bytes == s.pendingSaveBytes, "the save of " + name + " wrote other bytes than the document's");
    // Taking over the new bytes makes a second call in the same action find no difference, so a
    // save is counted once. A save that writes identical bytes is not counted.
    s.onDisk[name] = bytes;
    ++s.saves;
  }
  std::ifstream temporary(s.windowsDir + "/~wrenfld.tmp");
  Require(!temporary.good(), "a save left its temporary file behind");
}

// A document not marked modified is its file: only lines added and left empty may stand
// beside the file's lines.
void CheckModifiedState(Session& s) {
  if (DocumentModified || !DocumentLoaded) return;
  // Applied to both sides, so {"[a]", "k=1", ""} agrees with a file of {"[a]", "k=1"}, while
  // {"[a]", "k=2"} does not.
  auto filled = [](std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& line) { return line.empty() || line == "[]"; });
    return lines;
  };
  std::string name = CurrentPath;
  // Without a slash, rfind gives npos, and adding 1 wraps to 0, which keeps the whole path as the
  // name.
  name = name.substr(name.rfind('/') + 1);
  Require(filled(DocumentTexts()) == filled(testsupport::SplitAsLoaded(s.onDisk[name])),
          "the document differs from " + name + " but is not marked modified: " +
              Show(DocumentTexts()) + " against " + Show(testsupport::SplitAsLoaded(s.onDisk[name])));
}

// At the start of the history the document holds the lines it was loaded with.
void CheckHistoryStart(Session& s) {
  if (Editor() || HistoryCanUndo()) return;
  // Neither undo nor redo means an empty history, so the present lines become the new starting
  // point. If only redo is left, every step has been undone and the lines must equal that starting
  // point, which UndoEverything also relies on.
  if (!HistoryCanRedo()) {
    s.historyStart = DocumentTexts();
    return;
  }
  Require(DocumentTexts() == s.historyStart, "with every step undone the document holds " +
                                                 Show(DocumentTexts()) + ", not the loaded " +
                                                 Show(s.historyStart));
}

// Expects the boxes to have been answered already. The files come first because they can be
// checked even after the program has ended; the other checks read its windows. The lists are
// checked before the buttons, which look up the selected line through the item data.
void CheckInvariants(Session& s) {
  CheckFilesOnDisk(s);
  if (!headless::ProgramRunning()) return;
  Require(Modal() == 0, "no box is left up");
  CheckListsInStep();
  CheckModifiedState(s);
  CheckHistoryStart(s);
  CheckButtons();
  CheckMenus();
}
