// The user's actions, as a table: each gives real input to the program and answers what
// it asks.
#include "document/document.h"
#include "document/history.h"
#include "document/line_kind.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"
#include "tests/session/session.h"
#include "tests/support/loaded_lines.h"

namespace {

void Require(bool condition, const std::string& what) {
  if (!condition) throw SessionFault(what);
}

std::string CurrentName() {
  std::string path = CurrentPath;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Before any input that may save: what the save must write. The document was loaded from
// the file, or saved over it since, so the file holds the line ends it was loaded with.
void ExpectSave(Session& s) {
  s.pendingSaveFile = CurrentName();
  s.pendingSaveBytes = Formatted(DocumentTexts(), s.onDisk[CurrentName()]);
}

// An item of the list that is in view (or the first), clicked or double-clicked.
void ClickSomeItem(Session& s, HWND list, bool twice) {
  int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  RECT client;
  GetClientRect(list, &client);
  if (count == 0) {
    headless::Click(list, client.right / 2, client.bottom / 2);
    return;
  }
  int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
  int height = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  int visible = height > 0 ? client.bottom / height : 1;
  if (visible < 1) visible = 1;
  int index = top + s.Pick(std::min(visible, count - top));
  if (twice) {
    DoubleClickItem(list, index);
  } else {
    ClickItem(list, index);
  }
}

void ClickSection(Session& s) { ClickSomeItem(s, SectionsList(), false); }
void ClickDefinition(Session& s) { ClickSomeItem(s, DefinitionsList(), false); }
void DoubleClickEither(Session& s) { ClickSomeItem(s, s.Chance(50) ? SectionsList() : DefinitionsList(), true); }

void MoveWithKeys(Session& s) {
  static const std::vector<WORD> keys = {VK_UP, VK_DOWN, VK_DOWN, VK_HOME, VK_END, VK_NEXT, VK_PRIOR};
  int presses = 1 + s.Pick(3);
  for (int i = 0; i < presses && !Modal(); ++i) headless::Key(s.OneOf(keys));
}

void SwitchList(Session& s) { headless::Key(VK_TAB, s.Chance(50) ? MK_SHIFT : 0); }

void EditOrAccept(Session& s) {
  if (s.Chance(50)) {
    PressButton(IDC_EDIT);
  } else {
    headless::Key(VK_RETURN);
  }
}

// Types a text into the open editor (one that its list takes, or one that it refuses) and
// finishes: accepting with Enter or by choosing another item, or cancelling.
void TypeAndFinish(Session& s) {
  if (!Editor()) {
    PressButton(IDC_EDIT);
    if (!Editor() || Modal()) return;
  }
  // Mostly into the editor; now and then the focus is elsewhere and the keys go there.
  if (s.Chance(80)) headless::ClickCentre(Editor());
  if (Modal()) return;
  ReplaceEditorText(RandomEditText(s, CurrentList == SectionsList()));
  switch (s.Pick(4)) {
    case 0:
    case 1:
      headless::Key(VK_RETURN);
      break;
    case 2:
      if (s.Chance(50)) {
        headless::Key(VK_ESCAPE);
      } else {
        PressButton(IDC_ADD);  // "Отмена" while editing
      }
      break;
    default:
      ClickSomeItem(s, CurrentList, false);
      break;
  }
}

void Add(Session&) { PressButton(IDC_ADD); }
void Delete(Session&) { PressButton(IDC_DELETE); }
void Toggle(Session&) { PressButton(IDC_TOGGLE); }
void Escape(Session&) { headless::Key(VK_ESCAPE); }

void Save(Session& s) {
  bool willSave = DocumentModified && DocumentLoaded && !Editor();
  std::vector<std::string> sectionsShown = Items(SectionsList());
  int selected = Selection(SectionsList());
  std::vector<std::string> linesShown = Items(DefinitionsList());
  const LineHabits habits = DocumentHabits;
  ExpectSave(s);
  headless::Key('S', MK_CONTROL);
  if (!willSave) return;
  Require(Modal() == 0, "a save of a loaded file asks nothing: " + ModalMessage());
  Require(!DocumentModified, "a save clears the modified state");
  CheckFilesOnDisk(s);
  Require(s.onDisk[CurrentName()] == s.pendingSaveBytes, "the save wrote the file");
  s.saved = true;

  // Loading the saved file again shows the same lists; the save of a Windows file puts an
  // empty line before a header that did not follow a blank line, and that line joins the
  // section before it.
  headless::Key('O', MK_CONTROL);
  Require(Modal() != 0, "Open shows its dialog");
  ChooseFile(CurrentName());
  Require(Modal() == 0, "the saved file opens: " + ModalMessage());
  ++s.reloads;
  s.loaded = true;
  Require(DocumentTexts() == testsupport::SplitAsLoaded(s.pendingSaveBytes), "the saved file loads as saved");
  // A Linux file whose last line ends in CR is written with CR LF, and reads back as a
  // Windows file, in that file's habits.
  if (DocumentHabits != habits) return;
  Require(Items(SectionsList()) == sectionsShown, "the saved file shows the same sections");
  if (selected < 0) return;
  PickItem(SectionsList(), selected);  // the item may be out of view after the load
  if (Modal()) return;
  Require(Selection(SectionsList()) == selected, "the section is selected again");
  std::vector<std::string> expected = linesShown;
  bool lastSection = selected + 1 == static_cast<int>(sectionsShown.size());
  bool endsBlank = !expected.empty() && (ClassifyLine(Ansi(expected.back()).c_str()) & LINE_BLANK);
  if (habits == HABITS_WINDOWS && !lastSection && !endsBlank) expected.push_back("");
  Require(Items(DefinitionsList()) == expected, "the saved file shows the same lines in the section");
}

void Sort(Session&) { PressButton(IDC_SORT); }

// The first few characters of a UTF-8 text, never cutting a character in two.
std::string FirstCharacters(const std::string& text, int count) {
  size_t end = 0;
  while (end < text.size() && count > 0) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    --count;
  }
  return text.substr(0, end);
}

// Types the start of an item's text into one of the lists (with or without the bracket of
// a header), sometimes takes a character back or pauses so that the next search starts over.
void TypeAhead(Session& s) {
  HWND list = s.Chance(60) ? SectionsList() : DefinitionsList();
  ClickSomeItem(s, list, false);
  if (Modal()) return;
  std::vector<std::string> items = Items(list);
  std::string text = items.empty() || s.Chance(10) ? "zq" : s.OneOf(items);
  if (!text.empty() && text[0] == '[' && s.Chance(70)) text.erase(0, 1);
  std::string typed = FirstCharacters(text, 1 + s.Pick(4));
  if (typed.empty()) return;
  headless::Type(typed);
  if (Modal()) return;
  if (s.Chance(30)) headless::Key(VK_BACK);
  if (s.Chance(30)) headless::AdvanceTime(1000);
}

// From the Edit menu: its item chosen by its mnemonic key, or the menu closed again when the
// item is grey (a grey item cannot be chosen and leaves the menu open).
void ChooseEditItem(WORD id, WORD key) {
  headless::Key(EDIT_MENU_KEY, headless::ALT_HELD);
  HMENU popup = GetSubMenu(GetMenu(MainWin()), 1);
  if (GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED) {
    headless::Key(VK_ESCAPE);
    headless::Key(VK_ESCAPE);
  } else {
    headless::Key(key);
  }
}

// Ctrl+Z and Ctrl+Shift+Z, or the Edit menu's items (О and П on a Russian keyboard).
void Undo(Session& s) {
  if (s.Chance(70)) {
    headless::Key('Z', MK_CONTROL);
  } else {
    ChooseEditItem(IDM_UNDO, 'J');
  }
}

void Redo(Session& s) {
  if (s.Chance(70)) {
    headless::Key('Z', MK_CONTROL | MK_SHIFT);
  } else {
    ChooseEditItem(IDM_REDO, 'G');
  }
}

// Every step undone gives back the loaded lines byte for byte; every step redone, the last.
void UndoEverything(Session& s) {
  if (Editor()) return;  // Ctrl+Z is the edit field's own there
  std::vector<std::string> last = DocumentTexts();
  DWORD steps = HistoryUndoSteps();
  for (DWORD i = 0; i < steps; ++i) {
    headless::Key('Z', MK_CONTROL);
    Require(Modal() == 0, "an undo asks nothing: " + ModalMessage());
  }
  Require(!HistoryCanUndo(), "every step was undone");
  Require(DocumentTexts() == s.historyStart, "undoing every step gives back the loaded lines");
  for (DWORD i = 0; i < steps; ++i) {
    headless::Key('Z', MK_CONTROL | MK_SHIFT);
    Require(Modal() == 0, "a redo asks nothing: " + ModalMessage());
  }
  Require(DocumentTexts() == last, "redoing every step gives the last lines again");
}

// Looks for a piece of an item's text (now and then one no line holds) through the Find
// dialog, or for the last one again with F3 or Shift+F3. A line found holds it and has the
// focus; a text not found is said; the document is the same afterwards.
void Find(Session& s) {
  std::vector<std::string> before = DocumentTexts();
  // Grey while an edit is open and while there are no lines: then the keys do nothing.
  const bool runs = CanFind();
  bool next = !LastFind.pattern.empty() && s.Chance(50);
  if (next) {
    headless::Key(VK_F3, s.Chance(50) ? MK_SHIFT : 0);
  } else {
    headless::Key('F', MK_CONTROL);
    HWND dialog = Modal();
    Require(runs == (dialog != 0 && GetDlgItem(dialog, IDC_FIND_PATTERN) != 0),
            "Ctrl+F opens the Find dialog exactly when Find is not grey");
    if (!runs) return;
    std::vector<std::string> items = Items(s.Chance(50) ? SectionsList() : DefinitionsList());
    std::string text = items.empty() || s.Chance(15) ? "zq" : s.OneOf(items);
    std::string piece =
        FirstCharacters(text.substr(FirstCharacters(text, s.Pick(6)).size()), 1 + s.Pick(4));
    headless::Type(piece.empty() ? "=" : piece);
    if (s.Chance(30)) headless::ClickCentre(GetDlgItem(dialog, IDC_FIND_CASE));
    if (s.Chance(30))
      headless::ClickCentre(GetDlgItem(dialog, s.Chance(50) ? IDC_FIND_UP : IDC_FIND_DOWN));
    headless::Key(VK_RETURN);
  }
  Require(DocumentTexts() == before, "a find changes nothing");
  if (Modal()) {
    if (ModalMessage().rfind("Не удаётся найти \"", 0) == 0) Answer("OK");
    return;
  }
  if (!runs) return;
  Require(GetFocus() == CurrentList, "the list of the line found has the focus");
  LRESULT selected = SendMessage(CurrentList, LB_GETCURSEL, 0, 0);
  Require(selected != LB_ERR, "the line found is selected");
  LineNode* node =
      LineListAt(&Document, LOWORD(SendMessage(CurrentList, LB_GETITEMDATA, selected, 0)));
  Require(node != nullptr, "the line found is a line of the document");
  std::string pattern = DocumentCodePage == CP_UTF8 ? LastFind.pattern : Ansi(LastFind.pattern);
  bool holds = LastFind.matchCase
                   ? std::string(node->text).find(pattern) != std::string::npos
                   : FindTextNoCase(DocumentCodePage, node->text, pattern.c_str()) >= 0;
  Require(holds, "the line found holds \"" + LastFind.pattern + "\"");
}

void Revert(Session&) { headless::Key('R', MK_CONTROL); }
void OpenAnother(Session&) { headless::Key('O', MK_CONTROL); }
void Close(Session&) { headless::Key(VK_F4, headless::ALT_HELD); }

struct Action {
  const char* name;
  int weight;
  void (*run)(Session&);
};

const Action kActions[] = {
    {"click a section", 12, ClickSection},
    {"click a line", 12, ClickDefinition},
    {"double-click an item", 8, DoubleClickEither},
    {"move with the keys", 6, MoveWithKeys},
    {"switch lists with Tab", 4, SwitchList},
    {"edit or accept", 6, EditOrAccept},
    {"type and finish", 14, TypeAndFinish},
    {"add", 7, Add},
    {"delete", 5, Delete},
    {"toggle", 5, Toggle},
    {"escape", 4, Escape},
    {"save", 6, Save},
    {"revert", 2, Revert},
    {"open another file", 3, OpenAnother},
    {"close", 1, Close},
    {"sort", 2, Sort},
    {"type ahead", 5, TypeAhead},
    {"undo", 6, Undo},
    {"redo", 3, Redo},
    {"undo everything and redo it", 2, UndoEverything},
    {"find", 4, Find},
};

}  // namespace

int ActionCount() { return static_cast<int>(std::size(kActions)); }

const char* ActionName(int index) { return kActions[index].name; }

void RunAction(Session& s, int index) { kActions[index].run(s); }

int PickAction(Session& s) {
  int total = 0;
  for (const Action& action : kActions) total += action.weight;
  int roll = s.Pick(total);
  for (int i = 0; i < ActionCount(); ++i) {
    roll -= kActions[i].weight;
    if (roll < 0) return i;
  }
  return 0;
}

void AnswerBoxes(Session& s) {
  for (int round = 0; headless::ProgramRunning() && Modal(); ++round) {
    Require(round < 20, "boxes keep coming: " + ModalMessage());
    HWND box = Modal();
    ++s.boxes;
    std::string title = headless::WindowTextUtf8(box);
    if (title == "Открыть файл .ini") {
      if (s.Chance(80)) {
        ChooseFile(s.OneOf(s.files));
        s.loaded = true;
      } else {
        headless::Key(VK_ESCAPE);
      }
      continue;
    }
    std::string message = ModalMessage();
    if (title != "Wrenfold") {
      // The help window (a mnemonic typed into the panel presses Help): closed again.
      s.log.push_back("  window \"" + title + "\" closed");
      headless::CloseWindowFromDesktop(box);
      continue;
    }
    std::vector<std::string> labels;
    for (const char* label : {"OK", "Отмена", "Да", "Нет"}) {
      if (headless::FindChildByText(box, label)) labels.push_back(label);
    }
    Require(!labels.empty(), "a box without buttons: " + message);
    std::string answer = s.OneOf(labels);
    bool saveQuestion = message.rfind("Сохранить изменения в", 0) == 0;
    bool revertQuestion = message.rfind("Вернуться к последней", 0) == 0;
    if (saveQuestion || revertQuestion) s.asked = true;
    if (saveQuestion && answer == "Да") ExpectSave(s);
    if (revertQuestion && answer == "OK") s.loaded = true;
    s.log.push_back("  box \"" + message + "\" answered " + answer);
    Answer(answer);
  }
}
