// The text inside the in-place editor: the Edit menu's commands, the typing limit, and
// lines longer than any buffer of the program.
#include "tests/program/panel_fixture.h"

namespace {

void EditMenu(WORD key) {
  headless::Key('G', headless::ALT_HELD);  // Правка
  headless::Key(key);
}

TEST_F(PanelTest, EditMenuCommandsActOnTheEditor) {
  RunOn(kEveryKindLines, [] {
    SelectDefinition(0, 0);
    headless::Key(VK_RETURN);
    ASSERT_EQ(EditorSelection(), std::make_pair(6, 17));
    headless::Key('X', MK_CONTROL);  // Cut
    EXPECT_EQ(EditorText(), "shell=");
    EXPECT_EQ(headless::DesktopClipboard(), "progman.exe");
    headless::Key('Z', MK_CONTROL);  // Undo
    EXPECT_EQ(EditorText(), "shell=progman.exe");
    headless::Key(VK_HOME);
    headless::Key(VK_END, MK_SHIFT);
    EditMenu('R');  // Копировать
    EXPECT_EQ(headless::DesktopClipboard(), "shell=progman.exe");
    EXPECT_EQ(EditorText(), "shell=progman.exe");
    headless::SetDesktopClipboard("Значение");
    headless::Key(VK_END);
    EditMenu('D');  // Вклеить
    EXPECT_EQ(EditorText(), "shell=progman.exeЗначение");
    // Delete takes the character after the caret, and beeps at the end of the text.
    int beeps = headless::BeepCount();
    headless::Key(VK_HOME);
    headless::Key(VK_DELETE);
    EXPECT_EQ(EditorText(), "hell=progman.exeЗначение");
    EXPECT_EQ(headless::BeepCount(), beeps);
    EditMenu('E');  // Удалить, from the menu
    EXPECT_EQ(EditorText(), "ell=progman.exeЗначение");
    headless::Key(VK_END);
    headless::Key(VK_DELETE);
    EXPECT_EQ(EditorText(), "ell=progman.exeЗначение");
    EXPECT_EQ(headless::BeepCount(), beeps + 1);
    headless::Key(VK_HOME, MK_SHIFT);
    headless::Key(VK_DELETE);
    EXPECT_EQ(EditorText(), "");
    EXPECT_EQ(headless::BeepCount(), beeps + 1);
    headless::Type("shell=winfile.exe");
    headless::Key(VK_RETURN);
    EXPECT_EQ(DocumentLine(3), "shell=winfile.exe");
  });
}

TEST_F(PanelTest, TheEditorTakesAtMost256TypedCharacters) {
  RunOn(kEveryKindLines, [] {
    SelectDefinition(3, 0);
    headless::Key(VK_RETURN);
    std::string text = "k=" + std::string(254, 'v');
    ReplaceEditorText(text + "X");  // the 257th character
    EXPECT_EQ(EditorText(), text);
    headless::Key(VK_RETURN);
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(DocumentLine(17), text);
    EXPECT_EQ(Items(DefinitionsList())[0], text);
    // A longer text again goes to new storage; the line after it is untouched.
    headless::Key(VK_RETURN);
    ReplaceEditorText("k=short");
    headless::Key(VK_RETURN);
    headless::Key(VK_RETURN);
    headless::Key(VK_END);
    headless::Type("er and longer");
    headless::Key(VK_RETURN);
    EXPECT_EQ(DocumentLine(17), "k=shorter and longer");
    EXPECT_EQ(DocumentLine(18), "c=d");
  });
}

TEST_F(PanelTest, ALineLongerThanAnyBufferIsEditedWhole) {
  std::string value;
  for (int i = 0; i < 700; ++i) value += static_cast<char>('0' + i % 10);
  std::vector<std::string> lines = kEveryKindLines;
  lines[17] = "long=" + value + "END";
  RunOn(lines, [&] {
    SelectDefinition(3, 0);
    EXPECT_EQ(Items(DefinitionsList())[0], lines[17]);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(EditorText(), lines[17]);
    EXPECT_EQ(EditorSelection(), std::make_pair(5, static_cast<int>(lines[17].size())));
    headless::Key(VK_END);
    headless::Type("z");  // over the typing limit already
    EXPECT_EQ(EditorText(), lines[17]);
    headless::Key(VK_BACK);
    headless::Key(VK_RETURN);
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(Modal(), 0);
    std::string edited = "long=" + value + "EN";
    EXPECT_EQ(DocumentLine(17), edited);
    EXPECT_EQ(Items(DefinitionsList())[0], edited);
    headless::Key('S', MK_CONTROL);
  });
  EXPECT_NE(ReadFile(path).find("\r\nlong=" + value + "EN\r\nc=d"), std::string::npos);
}

}  // namespace
