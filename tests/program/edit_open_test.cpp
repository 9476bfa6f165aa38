// Opening the in-place editor: where it lies, what it holds, what is preselected, and that
// it follows its item when the window is resized.
#include "tests/program/panel_fixture.h"

namespace {

enum class Opener { DoubleClick, EditButton, EnterKey };

struct OpenCase {
  const char* name;
  int section;  // the section selected first
  int item;     // -1: the section itself is edited
  Opener opener;
  std::string selected;  // the preselected text
  int start, end;
};
void PrintTo(const OpenCase& c, std::ostream* os) {
  *os << c.name;
}

class EditOpen : public PanelTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(EditOpen, LaysTheEditorOverTheItemWithItsTextAndPreselection) {
  const OpenCase& c = GetParam();
  RunOn(kEveryKindLines, [&] {
    ClickItem(SectionsList(), c.section);
    HWND list = SectionsList();
    int item = c.section;
    if (c.item >= 0) {
      list = DefinitionsList();
      item = c.item;
      PickItem(list, item);
    }
    switch (c.opener) {
      case Opener::DoubleClick:
        DoubleClickItem(list, item);
        break;
      case Opener::EditButton:
        PressButton(IDC_EDIT);
        break;
      case Opener::EnterKey:
        headless::Key(VK_RETURN);
        break;
    }
    HWND editor = Editor();
    ASSERT_NE(editor, 0);
    EXPECT_EQ(GetParent(editor), list);
    EXPECT_TRUE(IsWindowVisible(editor));
    EXPECT_EQ(GetFocus(), editor);
    EXPECT_EQ(EditedItem, item);
    EXPECT_EQ(EditorText(), Items(list)[item]);
    EXPECT_EQ(EditorSelection(), std::make_pair(c.start, c.end));
    std::string text = Items(list)[item];
    EXPECT_EQ(text.substr(c.start, c.end - c.start), c.selected);

    // The editor covers the item, a little taller than it.
    RECT itemRect, editorRect;
    SendMessage(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&itemRect));
    GetWindowRect(editor, &editorRect);
    MapWindowPoints(0, list, reinterpret_cast<POINT*>(&editorRect), 2);
    int quarter = (itemRect.bottom - itemRect.top) / 4;
    EXPECT_EQ(editorRect.left, itemRect.left - GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(editorRect.right, itemRect.right + GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(editorRect.top, itemRect.top - quarter);
    EXPECT_EQ(editorRect.bottom, itemRect.bottom + quarter);
    EXPECT_EQ(SendMessage(editor, WM_GETFONT, 0, 0), SendMessage(list, WM_GETFONT, 0, 0));
  });
}

INSTANTIATE_TEST_SUITE_P(
    Panel, EditOpen,
    ::testing::Values(OpenCase{"HeaderName", 0, -1, Opener::DoubleClick, "boot", 1, 5},
                      OpenCase{"HeaderByButton", 3, -1, Opener::EditButton, "last", 1, 5},
                      OpenCase{"CommentedHeader", 2, -1, Opener::EnterKey, "[old]", 1, 6},
                      OpenCase{"Value", 0, 0, Opener::DoubleClick, "progman.exe", 6, 17},
                      OpenCase{"ValueUpToRemark", 0, 1, Opener::EnterKey, "fast ", 5, 10},
                      OpenCase{"Remark", 0, 2, Opener::EditButton, " a remark", 1, 10},
                      OpenCase{"CommentedDefinition", 0, 3, Opener::DoubleClick, "device=old.drv",
                               1, 15},
                      OpenCase{"EmptyLine", 0, 4, Opener::DoubleClick, "", 0, 0},
                      OpenCase{"NoEquals", 0, 8, Opener::EnterKey, "[broken", 0, 7},
                      OpenCase{"LeadingEquals", 0, 7, Opener::EditButton, "value", 1, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelTest, NoSelectionOpensNothing) {
  RunOn(kEveryKindLines, [] {
    ClickItem(SectionsList(), 0);
    headless::Key(VK_TAB);  // the definitions list, nothing selected in it
    headless::Key(VK_RETURN);
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(Button(IDC_EDIT).text, "Пр&авка");
  });
}

// The editor stays over its item when the panel is laid out anew.
TEST_F(PanelTest, TheEditorFollowsItsItemOnResize) {
  RunOn(kEveryKindLines, [] {
    SelectDefinition(0, 2);
    DoubleClickItem(DefinitionsList(), 2);
    ASSERT_NE(Editor(), 0);
    auto offset = [] {
      RECT itemRect, editorRect;
      SendMessage(DefinitionsList(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&itemRect));
      MapWindowPoints(DefinitionsList(), 0, reinterpret_cast<POINT*>(&itemRect), 2);
      GetWindowRect(Editor(), &editorRect);
      return std::vector<int>{editorRect.left - itemRect.left, editorRect.top - itemRect.top,
                              editorRect.right - itemRect.right,
                              editorRect.bottom - itemRect.bottom};
    };
    std::vector<int> before = offset();
    RECT listBefore;
    GetWindowRect(DefinitionsList(), &listBefore);
    RECT window;
    GetWindowRect(MainWin(), &window);
    headless::ResizeFromDesktop(MainWin(), window.right - window.left + 120,
                                window.bottom - window.top + 160);
    RECT listAfter;
    GetWindowRect(DefinitionsList(), &listAfter);
    ASSERT_NE(listAfter.top, listBefore.top);  // the list did move
    ASSERT_GT(listAfter.right - listAfter.left, listBefore.right - listBefore.left);
    EXPECT_EQ(offset(), before);
    // A minimized window lays the panel out with no room; restored, the editor is back.
    headless::MinimizeFromDesktop(MainWin());
    headless::RestoreFromDesktop(MainWin());
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(offset(), before);
    headless::SavePng(MainWin(),
                      std::string(WRENFOLD_BINARY_DIR) + "/screenshots/panel_editor_open.png");
    EXPECT_EQ(GetFocus(), Editor());
  });
}

}  // namespace
