// Adding, deleting and commenting out lines through the panel's buttons, with both lists
// kept in step with the document.
#include <algorithm>

#include "tests/program/panel_fixture.h"

namespace {

struct AddCase {
  const char* name;
  int section;  // selected in the sections list; -1: none (Esc)
  int item;     // selected in the definitions list; -1: none
  bool inDefinitions;
  // The index the new line takes; the line that was there and those after it move down by one.
  // With 19 lines, 19 means appended at the end.
  int line;      // where the new line goes
  int position;  // where its item goes
  std::string typed;
  std::string result;
};
void PrintTo(const AddCase& c, std::ostream* os) {
  *os << c.name;
}

class AddLineTest : public PanelTest, public ::testing::WithParamInterface<AddCase> {};

// Checks two stages: after the press the line is already in the document and in its list with the
// editor open, but the document counts as unmodified; only the accepting Enter sets
// DocumentModified.
TEST_P(AddLineTest, InsertsTheLineAndOpensItForEditing) {
  const AddCase& c = GetParam();
  RunOn(kEveryKindLines, [&] {
    if (c.section >= 0) {
      ClickItem(SectionsList(), c.section);
    } else {
      // The click brings the focus to the list, then Esc takes the selection away. A header added
      // with nothing selected goes to the end of the file.
      ClickItem(SectionsList(), 0);
      headless::Key(VK_ESCAPE);
    }
    if (c.inDefinitions) {
      if (c.item >= 0) {
        PickItem(DefinitionsList(), c.item);
      } else {
        // Tab reaches the definitions list without selecting an item, which a click would do. The
        // line then goes to the end of the section instead of before an item.
        headless::Key(VK_TAB);
      }
      ASSERT_EQ(CurrentList, DefinitionsList());
    }
    PressButton(IDC_ADD);
    EXPECT_EQ(Modal(), 0);
    // Leaves the script when no editor opened, so the typing below can't go to some other window.
    ASSERT_NE(Editor(), 0);
    std::vector<std::string> lines = kEveryKindLines;
    std::string added = c.inDefinitions ? "" : "[]";
    lines.insert(lines.begin() + c.line, added);
    EXPECT_EQ(DocumentLines(), lines);
    EXPECT_EQ(Selection(CurrentList), c.position);
    EXPECT_EQ(EditedItem, c.position);
    // Each item carries the index of its document line, and the new item must carry that of the
    // inserted line.
    EXPECT_EQ(ItemData(CurrentList)[c.position], c.line);
    EXPECT_EQ(EditorText(), added);
    // In a new header the caret stands between the brackets, so typing "new" into "[]" gives
    // "[new]".
    int caret = c.inDefinitions ? 0 : 1;
    EXPECT_EQ(EditorSelection(), std::make_pair(caret, caret));
    EXPECT_EQ(DocumentModified, 0);
    ExpectListsInStep();

    headless::Type(c.typed);
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0);  // a new header is named without question 216
    EXPECT_EQ(Editor(), 0);
    lines[c.line] = c.result;
    EXPECT_EQ(DocumentLines(), lines);
    EXPECT_EQ(DocumentModified, 1);
    ExpectListsInStep();
  });
}

INSTANTIATE_TEST_SUITE_P(
    Panel, AddLineTest,
    ::testing::Values(AddCase{"SectionBeforeSelected", 1, -1, false, 12, 1, "new", "[new]"},
                      AddCase{"SectionAtTheEnd", -1, -1, false, 19, 4, "end", "[end]"},
                      AddCase{"LineAtTheEndOfItsSection", 0, -1, true, 12, 9, "k=v", "k=v"},
                      AddCase{"LineAtTheEndOfTheFile", 3, -1, true, 19, 2, "; last", "; last"},
                      AddCase{"LineBeforeSelected", 0, 1, true, 4, 1, "n=1", "n=1"},
                      AddCase{"LineInCommentedSection", 2, 0, true, 14, 0, "n=1", "n=1"}),
    [](const auto& info) { return std::string(info.param.name); });

// An added line that is left as it was stays in the document, a change that can be undone.
TEST_F(PanelTest, AnAddedLineAcceptedUnchangedStays) {
  RunOn(kEveryKindLines, [] {
    ClickItem(SectionsList(), 3);
    PressButton(IDC_ADD);
    headless::Key(VK_RETURN);
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(DocumentLine(16), "[]");
    EXPECT_EQ(DocumentModified, 1);
    ExpectListsInStep();
  });
}

// One press of the Delete button. The indices in removed are those before the deletion; an empty
// set means that the question was declined and the document stays unmodified.
struct DeleteCase {
  const char* name;
  int section;
  int item;  // -1: the section itself
  std::string answer;
  std::vector<int> removed;  // line indices
  // The item that moves up into the gap is selected, so the index stays: 1 after deleting item 1.
  // After the last item, 8, it is the one before, 7. A deleted section leaves LB_ERR.
  int selection;             // afterwards, in the list deleted from
};
void PrintTo(const DeleteCase& c, std::ostream* os) {
  *os << c.name;
}

class DeleteLineTest : public PanelTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteLineTest, RemovesTheLinesAndRenumbersTheRest) {
  const DeleteCase& c = GetParam();
  RunOn(kEveryKindLines, [&] {
    ClickItem(SectionsList(), c.section);
    if (c.item >= 0) PickItem(DefinitionsList(), c.item);
    PressButton(IDC_DELETE);
    // Only a whole section is asked about; a single definition goes at once, and the check for no
    // open dialog below covers that.
    if (c.item < 0) {
      EXPECT_EQ(ModalMessage(), "Удалить весь раздел?");
      Answer(c.answer);
    }
    EXPECT_EQ(Modal(), 0);
    std::vector<std::string> lines;
    // Builds the expected text by skipping original indices, so removing several lines needs no
    // correction for shifted ones.
    for (int i = 0; i < static_cast<int>(kEveryKindLines.size()); ++i) {
      if (std::find(c.removed.begin(), c.removed.end(), i) == c.removed.end()) {
        lines.push_back(kEveryKindLines[i]);
      }
    }
    EXPECT_EQ(DocumentLines(), lines);
    EXPECT_EQ(Selection(CurrentList), c.selection);
    EXPECT_EQ(DocumentModified, c.removed.empty() ? 0 : 1);
    ExpectListsInStep();
    EXPECT_EQ(Button(IDC_DELETE).enabled, c.selection != LB_ERR);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Panel, DeleteLineTest,
    ::testing::Values(DeleteCase{"Definition", 0, 1, "", {4}, 1},
                      DeleteCase{"LastDefinition", 0, 8, "", {11}, 7},
                      DeleteCase{"BlankLine", 0, 4, "", {7}, 4},
                      DeleteCase{"Section", 0, -1, "OK", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, LB_ERR},
                      DeleteCase{"SectionDeclined", 0, -1, "Отмена", {}, 0},
                      DeleteCase{"EmptySection", 1, -1, "OK", {12}, LB_ERR},
                      DeleteCase{"LastSection", 3, -1, "OK", {16, 17, 18}, LB_ERR}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts from the second of the two lines of [last]. The selection falls back to item 0, then to
// none, and the header stays: 19 lines less 2 make 17.
TEST_F(PanelTest, DeletingEveryLineOfASectionLeavesNothingSelected) {
  RunOn(kEveryKindLines, [] {
    SelectDefinition(3, 1);
    PressButton(IDC_DELETE);
    EXPECT_EQ(Selection(DefinitionsList()), 0);
    PressButton(IDC_DELETE);
    EXPECT_EQ(Selection(DefinitionsList()), LB_ERR);
    EXPECT_TRUE(Items(DefinitionsList()).empty());
    EXPECT_FALSE(Button(IDC_DELETE).enabled);
    EXPECT_EQ(DocumentLineCount(), 17);
    ExpectListsInStep();
  });
}

TEST_F(PanelTest, DisableAndEnableADefinition) {
  RunOn({"[boot]", "shell=progman.exe", ";  shell=winfile.exe", "[next]", "a=1"}, [] {
    SelectDefinition(0, 0);
    EXPECT_EQ(Button(IDC_TOGGLE), (ButtonState{true, "&Отключить"}));
    PressButton(IDC_TOGGLE);
    EXPECT_EQ(DocumentLine(1), ";shell=progman.exe");
    EXPECT_EQ(Selection(DefinitionsList()), 0);
    EXPECT_EQ(Button(IDC_TOGGLE), (ButtonState{true, "&Включить"}));
    ClickItem(DefinitionsList(), 1);
    PressButton(IDC_TOGGLE);
    // Enabling drops the blanks after the semicolon along with it.
    EXPECT_EQ(DocumentLine(2), "shell=winfile.exe");
    EXPECT_EQ(Button(IDC_TOGGLE), (ButtonState{true, "&Отключить"}));
    EXPECT_EQ(DocumentModified, 1);
    ExpectListsInStep();
  });
}

TEST_F(PanelTest, DisableAndEnableASection) {
  RunOn({"[desktop]", "wallpaper=none", "", "; colours", "[next]", "a=1"}, [] {
    ClickItem(SectionsList(), 0);
    PressButton(IDC_TOGGLE);
    EXPECT_EQ(ModalMessage(), "Закомментировать весь раздел?");
    Answer("Отмена");
    EXPECT_EQ(DocumentLine(0), "[desktop]");
    EXPECT_EQ(DocumentModified, 0);
    PressButton(IDC_TOGGLE);
    Answer("OK");
    // The blank line becomes a lone ";", while the remark, a comment already, gets no second
    // semicolon. The next section is untouched.
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{";[desktop]", ";wallpaper=none", ";",
                                                         "; colours", "[next]", "a=1"}));
    EXPECT_EQ(Button(IDC_TOGGLE), (ButtonState{true, "&Включить"}));
    ExpectListsInStep();
    PressButton(IDC_TOGGLE);
    EXPECT_EQ(ModalMessage(), "Убрать комментарии со всего раздела?");
    Answer("OK");
    // The way back restores the text exactly: the lone ";" is a blank line again and the remark
    // remains a comment.
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"[desktop]", "wallpaper=none", "",
                                                         "; colours", "[next]", "a=1"}));
    EXPECT_EQ(Selection(SectionsList()), 0);
    ExpectListsInStep();
  });
}

// A list that can take no more items refuses the new line; the document follows it.
TEST_F(PanelTest, AListThatRefusesTheNewItemLeavesTheDocumentAsItWas) {
  // Set before the program starts, so that the limit already holds when the lists are first
  // filled.
  TestFaultListBoxCapacity(4);
  RunOn(kEveryKindLines, [] {
    // The definitions list of [boot] could take only four of its nine lines.
    EXPECT_EQ(Items(DefinitionsList()).size(), 4u);
    // The four headers fill the sections list exactly, so one more must be refused.
    ClickItem(SectionsList(), 1);
    PressButton(IDC_ADD);
    EXPECT_EQ(ModalMessage(), "Ошибка окна списка. Мало памяти?");
    Answer("OK");
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(DocumentLines(), kEveryKindLines);
    EXPECT_EQ(Items(SectionsList()).size(), 4u);
    // The line indices must be the old ones too: had the refused line left its shift behind,
    // [empty] would be at 13 instead of 12.
    EXPECT_EQ(ItemData(SectionsList()), (std::vector<int>{2, 12, 13, 16}));
    EXPECT_EQ(DocumentModified, 0);
    // The definitions list of ;[old] has room for two more.
    SelectDefinition(2, 0);
    PressButton(IDC_ADD);
    EXPECT_EQ(Modal(), 0);
    headless::Type("x=1");
    headless::Key(VK_RETURN);
    // The line just accepted is still selected, so the second one goes before it and "y=2" ends up
    // above "x=1".
    PressButton(IDC_ADD);
    headless::Type("y=2");
    headless::Key(VK_RETURN);
    EXPECT_EQ(Items(DefinitionsList()),
              (std::vector<std::string>{"y=2", "x=1", "old=1", "; old remark"}));
    // Two lines of the section and two added ones make four, so the third addition is refused and
    // only the two accepted lines remain in the document.
    PressButton(IDC_ADD);
    EXPECT_EQ(ModalMessage(), "Ошибка окна списка. Мало памяти?");
    Answer("OK");
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(DocumentLineCount(), static_cast<int>(kEveryKindLines.size()) + 2);
    EXPECT_EQ(DocumentLine(14), "y=2");
    ExpectListsInStep();
  });
}

}  // namespace

namespace {

// A list whose redrawing was left off would not paint again.
bool Repaints(HWND list, void (*change)()) {
  // Compares paint counts around the change. The callers click an item other than the selected
  // one, so that the list has something to redraw.
  int before = headless::PaintCount(list);
  change();
  return headless::PaintCount(list) > before;
}

TEST_F(PanelTest, ListsGoOnRedrawingAfterEveryToggle) {
  RunOn(kEveryKindLines, [] {
    // Declined: the sections list was switched off while the question was up.
    ClickItem(SectionsList(), 0);
    PressButton(IDC_TOGGLE);
    Answer("Отмена");
    EXPECT_TRUE(Repaints(SectionsList(), [] { ClickItem(SectionsList(), 3); }));
    // A section without lines, and one whose last line is a comment.
    ClickItem(SectionsList(), 1);
    PressButton(IDC_TOGGLE);
    Answer("OK");
    EXPECT_EQ(DocumentLine(12), ";[empty]");
    EXPECT_TRUE(Repaints(SectionsList(), [] { ClickItem(SectionsList(), 2); }));
    PressButton(IDC_TOGGLE);
    EXPECT_EQ(ModalMessage(), "Убрать комментарии со всего раздела?");
    Answer("OK");
    // The header loses its semicolon, but the remark that ends the section keeps its own; the
    // redrawing must be back on after such a line as well.
    EXPECT_EQ(DocumentLines()[13], "[old]");
    EXPECT_EQ(DocumentLines()[15], "; old remark");
    EXPECT_TRUE(Repaints(DefinitionsList(), [] { ClickItem(DefinitionsList(), 1); }));
    ExpectListsInStep();
  });
}

}  // namespace
