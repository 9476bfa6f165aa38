// Accepting an in-place edit: which texts each list takes, the question before a header is
// renamed, and what a refusal leaves.
#include <algorithm>

#include "tests/program/panel_fixture.h"

namespace {

const std::string k212 =
    "Заголовки разделов должны стоять в квадратных скобках, например, [Раздел].";
const std::string k213 = "Определения должны иметь форму: Ключ=Значение.";
const std::string k216 = "Вы уверены, что нужно изменить имя раздела?";

struct AcceptCase {
  const char* name;
  int section;
  int item;  // -1: the header itself
  std::string typed;
  std::string question;  // asked before the text is taken, or ""
  std::string answer;    // to the question
  std::string refusal;   // the message of a refusal, or ""
  std::string result;    // the line afterwards
};
void PrintTo(const AcceptCase& c, std::ostream* os) {
  *os << c.name;
}

class EditAccept : public PanelTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(EditAccept, TakesOnlyTextsThatFitTheList) {
  const AcceptCase& c = GetParam();
  RunOn(kEveryKindLines, [&] {
    ClickItem(SectionsList(), c.section);
    HWND list = c.item < 0 ? SectionsList() : DefinitionsList();
    int item = c.item < 0 ? c.section : c.item;
    if (c.item >= 0) PickItem(list, item);
    DoubleClickItem(list, item);
    ASSERT_NE(Editor(), 0);
    int line = ItemData(list)[item];
    std::string before = DocumentLine(line);
    int sectionsBefore = Selection(SectionsList());
    ReplaceEditorText(c.typed);
    headless::Key(VK_RETURN);
    if (!c.question.empty()) {
      EXPECT_EQ(ModalMessage(), c.question);
      Answer(c.answer);
    }
    if (!c.refusal.empty()) {
      EXPECT_EQ(ModalMessage(), c.refusal);
      Answer("OK");
      EXPECT_EQ(Modal(), 0);
      ASSERT_NE(Editor(), 0);
      EXPECT_EQ(EditorText(), c.typed);
      EXPECT_EQ(GetFocus(), Editor());
      EXPECT_EQ(Button(IDC_EDIT).text, "П&ринять");
      EXPECT_EQ(DocumentModified, 0);
    } else {
      EXPECT_EQ(Modal(), 0);
      EXPECT_EQ(Editor(), 0);
      EXPECT_EQ(Button(IDC_EDIT).text, "Пр&авка");
      EXPECT_EQ(Button(IDC_ADD).text, "Доб&авить");
      EXPECT_EQ(DocumentModified, c.result == before ? 0 : 1);
      EXPECT_EQ(Selection(list), item);
      EXPECT_EQ(GetFocus(), list);
    }
    EXPECT_EQ(Items(list)[item], c.result);
    EXPECT_EQ(ItemData(list)[item], line);
    EXPECT_EQ(DocumentLine(line), c.result);
    EXPECT_EQ(DocumentLineCount(), static_cast<int>(kEveryKindLines.size()));
    EXPECT_EQ(Selection(SectionsList()), sectionsBefore);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Panel, EditAccept,
    ::testing::Values(
        AcceptCase{"HeaderWithoutBrackets", 0, -1, "boot", "", "", k212, "[boot]"},
        AcceptCase{"DefinitionAsHeader", 0, -1, "key=value", "", "", k212, "[boot]"},
        AcceptCase{"CommentedHeader", 0, -1, ";[old]", k216, "OK", "", ";[old]"},
        AcceptCase{"LetterCaseAsksNothing", 0, -1, "[BOOT]", "", "", "", "[BOOT]"},
        AcceptCase{"RenameAskedAndDone", 0, -1, "[386enh]", k216, "OK", "", "[386enh]"},
        AcceptCase{"RenameAskedAndCancelled", 0, -1, "[386enh]", k216, "Отмена", "", "[boot]"},
        AcceptCase{"KeyWithoutEquals", 0, 0, "key", "", "", k213, "shell=progman.exe"},
        AcceptCase{"LeadingEquals", 0, 0, "=value", "", "", k213, "shell=progman.exe"},
        AcceptCase{"HeaderAsDefinition", 0, 0, "[boot]", "", "", k213, "shell=progman.exe"},
        AcceptCase{"CommentedHeaderAsDefinition", 0, 2, "; [x]", "", "", k213, "; a remark"},
        AcceptCase{"Empty", 0, 0, "", "", "", "", ""},
        AcceptCase{"Blanks", 0, 0, "   ", "", "", "", "   "},
        AcceptCase{"LoneSemicolon", 0, 0, ";", "", "", "", ";"},
        AcceptCase{"Remark", 0, 0, "; Примечание", "", "", "", "; Примечание"},
        AcceptCase{"KeyWithoutValue", 0, 0, "key=", "", "", "", "key="},
        AcceptCase{"Definition", 3, 1, "c=Значение", "", "", "", "c=Значение"},
        AcceptCase{"InCommentedSection", 2, 1, "new=1", "", "", "", "new=1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelTest, AcceptingAnUnchangedEditorTouchesNothing) {
  RunOn(kEveryKindLines, [] {
    for (int item : {0, 4}) {
      SelectDefinition(0, item);
      DoubleClickItem(DefinitionsList(), item);
      ASSERT_NE(Editor(), 0);
      headless::Key(VK_RETURN);
      EXPECT_EQ(Editor(), 0);
      EXPECT_EQ(Modal(), 0);
    }
    EXPECT_EQ(DocumentModified, 0);
    EXPECT_EQ(Items(DefinitionsList())[0], "shell=progman.exe");
    HMENU file = GetSubMenu(GetMenu(MainWin()), 0);
    SendMessage(MainWin(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    EXPECT_TRUE(GetMenuState(file, IDM_SAVE, MF_BYCOMMAND) & MF_GRAYED);
  });
}

TEST_F(PanelTest, EscCancelsAnEditAndTheTextIsDropped) {
  RunOn(kEveryKindLines, [] {
    SelectDefinition(0, 0);
    headless::Key(VK_RETURN);
    headless::Type("other");
    EXPECT_EQ(EditorText(), "shell=other");
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(Items(DefinitionsList())[0], "shell=progman.exe");
    EXPECT_EQ(DocumentLine(3), "shell=progman.exe");
    EXPECT_EQ(DocumentModified, 0);
    EXPECT_EQ(Selection(DefinitionsList()), 0);  // Esc with the editor open keeps the item
    // The Add button cancels in the same way.
    headless::Key(VK_RETURN);
    headless::Type("x");
    PressButton(IDC_ADD);
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(DocumentLine(3), "shell=progman.exe");
    EXPECT_EQ(Items(DefinitionsList()).size(), 9u);
  });
}

std::vector<COLORREF> BarPixels() {
  RECT r;
  GetClientRect(ButtonBarWindow, &r);
  HDC dc = GetDC(ButtonBarWindow);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < r.bottom; ++y) {
    for (int x = 0; x < r.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  }
  ReleaseDC(ButtonBarWindow, dc);
  return pixels;
}

// The columns of the button bar that look different between two pictures of it.
std::pair<int, int> ChangedColumns(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  RECT r;
  GetClientRect(ButtonBarWindow, &r);
  int first = r.right, last = -1;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    int x = static_cast<int>(i % r.right);
    first = std::min(first, x);
    last = std::max(last, x);
  }
  return {first, last};
}

TEST_F(PanelTest, AnAcceptedEditMarksTheDocumentAndEnablesSave) {
  RunOn(kEveryKindLines, [] {
    std::vector<COLORREF> before = BarPixels();
    HMENU file = GetSubMenu(GetMenu(MainWin()), 0);
    SendMessage(MainWin(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    EXPECT_TRUE(GetMenuState(file, IDM_SAVE, MF_BYCOMMAND) & MF_GRAYED);
    SelectDefinition(0, 0);
    headless::Key(VK_RETURN);
    headless::Type("winfile.exe");
    headless::Key(VK_RETURN);
    EXPECT_EQ(DocumentLine(3), "shell=winfile.exe");
    EXPECT_EQ(DocumentModified, 1);
    SendMessage(MainWin(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    EXPECT_FALSE(GetMenuState(file, IDM_SAVE, MF_BYCOMMAND) & MF_GRAYED);
    // Only the second button of the bar, Save, changed its look.
    auto [first, last] = ChangedColumns(before, BarPixels());
    EXPECT_LE(first, last);
    EXPECT_GT(first, ButtonSize.cx / 2);
    EXPECT_LT(last, 2 * ButtonSize.cx + ButtonSize.cx / 2);
    // The edit reaches the file.
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(DocumentModified, 0);
  });
  std::string bytes = ReadFile(path);
  EXPECT_NE(bytes.find("\r\nshell=winfile.exe\r\n"), std::string::npos);
}

// While the editor holds a text that its list refuses, neither list can take the editor's
// place: the selections and the current list stay.
TEST_F(PanelTest, ARefusedTextKeepsTheSelectionsAndTheCurrentList) {
  RunOn(kEveryKindLines, [] {
    SelectDefinition(0, 1);
    headless::Key(VK_RETURN);
    ReplaceEditorText("key");
    // A click on another section: the focus change and the selection each refuse.
    ClickItem(SectionsList(), 3);
    EXPECT_EQ(ModalMessage(), k213);
    headless::SavePng(Modal(), std::string(WRENFOLD_BINARY_DIR) + "/screenshots/edit_refusal.png");
    Answer("OK");
    if (Modal()) {
      EXPECT_EQ(ModalMessage(), k213);
      Answer("OK");
    }
    EXPECT_EQ(Modal(), 0);
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(EditorText(), "key");
    EXPECT_EQ(CurrentList, DefinitionsList());
    EXPECT_EQ(Selection(DefinitionsList()), 1);
    EXPECT_EQ(Selection(SectionsList()), 0);
    EXPECT_EQ(ItemData(DefinitionsList()).front(), 3);
    EXPECT_EQ(GetFocus(), Editor());
    // Another line of the same list.
    ClickItem(DefinitionsList(), 0);
    while (Modal()) {
      EXPECT_EQ(ModalMessage(), k213);
      Answer("OK");
    }
    EXPECT_EQ(Selection(DefinitionsList()), 1);
    EXPECT_EQ(EditedItem, 1);
    ASSERT_NE(Editor(), 0);
    // Once the text fits, the click goes through.
    ReplaceEditorText("key=1");
    ClickItem(SectionsList(), 3);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(DocumentLine(4), "key=1");
    EXPECT_EQ(Selection(SectionsList()), 3);
    EXPECT_EQ(ItemData(DefinitionsList()), (std::vector<int>{17, 18}));
    EXPECT_EQ(CurrentList, SectionsList());
  });
}

// A double click on another section while a line's text is refused: the second click moves
// the sections list's selection after the first refusal; it goes back to the section on show.
TEST_F(PanelTest, ARefusedTextKeepsTheSectionOnShowAfterADoubleClick) {
  RunOn(kEveryKindLines, [] {
    SelectDefinition(0, 1);
    headless::Key(VK_RETURN);
    ReplaceEditorText("key");
    DoubleClickItem(SectionsList(), 3);
    for (int boxes = 0; Modal() && boxes < 6; ++boxes) {
      EXPECT_EQ(ModalMessage(), k213);
      Answer("OK");
    }
    EXPECT_EQ(Modal(), 0);
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(CurrentList, DefinitionsList());
    EXPECT_EQ(Selection(SectionsList()), 0);
    EXPECT_EQ(ItemData(DefinitionsList()).front(), 3);
    ExpectListsInStep();
  });
}

// The same from the sections list with a double click on a line: neither click may make the
// definitions list current, or open an editor there, while the sections list still holds
// the refused editor.
TEST_F(PanelTest, ARefusedHeaderKeepsTheSectionsListCurrent) {
  RunOn(kEveryKindLines, [] {
    ClickItem(SectionsList(), 0);
    headless::Key(VK_RETURN);
    ReplaceEditorText("boot");
    DoubleClickItem(DefinitionsList(), 1);
    int boxes = 0;
    while (Modal() && boxes < 4) {
      EXPECT_EQ(ModalMessage(), k212);
      Answer("OK");
      ++boxes;
    }
    EXPECT_EQ(Modal(), 0);
    EXPECT_GE(boxes, 1);
    EXPECT_EQ(CurrentList, SectionsList());
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(GetParent(Editor()), SectionsList());
    EXPECT_EQ(EditorText(), "boot");
    EXPECT_EQ(GetFocus(), Editor());
    EXPECT_EQ(Selection(SectionsList()), 0);
    EXPECT_EQ(ItemData(DefinitionsList()).front(), 3);
    EXPECT_EQ(Button(IDC_ADD).text, "Отмена");
  });
}

}  // namespace

namespace {

const std::string k204 = "Невозможно выделить достаточно памяти.";

// No storage for a longer text: the line keeps its text and the editor the user's.
TEST_F(PanelTest, NoStorageForTheNewTextKeepsTheEditorOpen) {
  RunOn(kEveryKindLines, [] {
    SelectDefinition(0, 0);
    headless::Key(VK_RETURN);
    headless::Type("a much longer program name.exe");
    TestFaultAllocFails(true);
    headless::Key(VK_RETURN);
    EXPECT_EQ(ModalMessage(), k204);
    Answer("OK");
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(GetFocus(), Editor());
    EXPECT_EQ(EditorText(), "shell=a much longer program name.exe");
    EXPECT_EQ(DocumentLine(3), "shell=progman.exe");
    EXPECT_EQ(Items(DefinitionsList())[0], "shell=progman.exe");
    EXPECT_EQ(Selection(DefinitionsList()), 0);
    EXPECT_EQ(DocumentModified, 1);
    ExpectListsInStep();
    // With storage to be had, the same text is taken.
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(DocumentLine(3), "shell=a much longer program name.exe");
    ExpectListsInStep();
  });
}

TEST_F(PanelTest, NoStorageForANewLineChangesNothing) {
  RunOn(kEveryKindLines, [] {
    SelectDefinition(0, 1);
    TestFaultAllocFails(true);
    PressButton(IDC_ADD);
    EXPECT_EQ(ModalMessage(), k204);
    Answer("OK");
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(DocumentLines(), kEveryKindLines);
    EXPECT_EQ(DocumentModified, 0);
    ExpectListsInStep();
  });
}

}  // namespace
