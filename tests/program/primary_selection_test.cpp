// The X primary selection in the in-place editor: text the user selects becomes the
// desktop's primary selection, and a middle click pastes it at the point clicked; text
// that the document's code page cannot hold is refused with a beep.
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"

namespace {

class PrimarySelection : public ProgramTest {
 protected:
  // Opens the program on one definition and opens it for editing.
  void RunOnLine(const std::string& bytes, headless::Script script) {
    path = WriteFile("windows/test.ini", bytes);
    Run({path}, [&] {
      ClickItem(DefinitionsList(), 0);
      headless::Key(VK_RETURN);
      ASSERT_NE(Editor(), 0);
      script();
    });
  }
  std::string path;
};

// The x of the boundary before character index of the editor's text.
int XBefore(int index) {
  HDC dc = GetDC(Editor());
  HFONT font = static_cast<HFONT>(SendMessage(Editor(), WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font);
  char text[256] = {};
  GetWindowText(Editor(), text, sizeof text);
  SIZE size{};
  GetTextExtentPoint(dc, text, index, &size);
  SelectObject(dc, old);
  ReleaseDC(Editor(), dc);
  return 2 + size.cx;  // the editor's margin
}

TEST_F(PrimarySelection, TextSelectedWithTheKeyboardBecomesIt) {
  RunOnLine("[s]\r\nkey=value one\r\n", [&] {
    headless::SetDesktopPrimarySelection("before");
    // The value the editor preselects is the program's choice, not the user's.
    EXPECT_EQ(headless::DesktopPrimarySelection(), "before");
    headless::Key(VK_END);
    for (int i = 0; i < 3; ++i) headless::Key(VK_LEFT, MK_SHIFT);
    EXPECT_EQ(headless::DesktopPrimarySelection(), "one");
  });
}

TEST_F(PrimarySelection, TextSelectedWithTheMouseBecomesIt) {
  RunOnLine("[s]\r\nkey=value one\r\n", [&] {
    headless::MouseDown(Editor(), XBefore(4), 5);
    headless::MouseMove(Editor(), XBefore(9), 5);
    headless::MouseUp(Editor(), XBefore(9), 5);
    auto [start, end] = EditorSelection();
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 9);
    EXPECT_EQ(headless::DesktopPrimarySelection(), "value");
    // A double click selects a word.
    headless::DoubleClick(Editor(), XBefore(11), 5);
    EXPECT_EQ(headless::DesktopPrimarySelection(), "one");
  });
}

// A middle click pastes at the point clicked, the first line of it, in both code pages.
struct PasteCase {
  const char* name;
  std::string file;     // the document's bytes
  std::string primary;  // UTF-8
  std::string saved;    // the file after the edit is accepted and saved; "" when refused
};

void PrintTo(const PasteCase& c, std::ostream* os) {
  *os << c.name;
}

class MiddleClick : public PrimarySelection, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(MiddleClick, PastesThePrimarySelectionAtThePoint) {
  const PasteCase& c = GetParam();
  RunOnLine(c.file, [&] {
    headless::SetDesktopPrimarySelection(c.primary);
    int beeps = headless::BeepCount();
    headless::MiddleClick(Editor(), XBefore(4), 5);
    if (c.saved.empty()) {
      EXPECT_EQ(headless::BeepCount(), beeps + 1);
      EXPECT_EQ(EditorText(), DocumentText("key=value"));
    } else {
      EXPECT_EQ(headless::BeepCount(), beeps);
    }
    headless::Key(VK_RETURN);
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), c.saved.empty() ? c.file : c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MiddleClick,
    ::testing::Values(
        PasteCase{"Ascii", "[s]\r\nkey=value\r\n", "new ", "[s]\r\nkey=new value\r\n"},
        PasteCase{"AsciiLf", "[s]\nkey=value\n", "new ", "[s]\nkey=new value\n"},
        PasteCase{"FirstLineOnly", "[s]\r\nkey=value\r\n", "one\ntwo", "[s]\r\nkey=onevalue\r\n"},
        PasteCase{"Cyrillic1251", "[s]\r\nkey=value\r\n", "ключ",
                  "[s]\r\nkey=\xEA\xEB\xFE\xF7value\r\n"},
        PasteCase{"Outside1251", "[s]\r\nkey=value\r\n", "日本", ""},
        PasteCase{"OutsideInUtf8File", "[s]\r\nkey=value\r\nname=Ж\r\n", "日本",
                  "[s]\r\nkey=日本value\r\nname=Ж\r\n"}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

}  // namespace
