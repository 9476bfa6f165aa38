// The mouse wheel over the panel's lists: the list under the pointer scrolls, focused or
// not, and nothing is selected, refilled or edited by it.
#include "tests/program/panel_fixture.h"

namespace {

// Thirty sections of thirty keys each: both lists longer than they show.
std::vector<std::string> LongLists() {
  std::vector<std::string> lines;
  for (int s = 0; s < 30; ++s) {
    lines.push_back("[section" + std::to_string(s) + "]");
    for (int k = 0; k < 30; ++k) lines.push_back("key" + std::to_string(k) + "=" + std::to_string(s));
  }
  return lines;
}

int Top(HWND list) { return static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0)); }
int Notch(HWND list) {
  RECT r;
  GetClientRect(list, &r);
  int rows = r.bottom / static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  return rows < 3 ? rows : 3;
}

TEST_F(PanelTest, TheWheelScrollsTheListUnderThePointerAndSelectsNothing) {
  RunOn(LongLists(), [] {
    HWND sections = SectionsList(), defs = DefinitionsList();
    ASSERT_EQ(GetFocus(), sections);
    ASSERT_EQ(Selection(sections), 0);
    std::vector<std::string> shown = Items(defs);
    ASSERT_EQ(shown.size(), 30u);
    struct Turn {
      HWND list;
      int delta;
      int notches;  // the list's top afterwards, in notches
    };
    const Turn turns[] = {
        {defs, -WHEEL_DELTA, 1},  {defs, -2 * WHEEL_DELTA, 3}, {defs, WHEEL_DELTA, 2},
        {sections, -WHEEL_DELTA, 1}, {sections, WHEEL_DELTA, 0},
    };
    for (const Turn& t : turns) {
      headless::Wheel(t.list, 20, 5, t.delta);
      EXPECT_EQ(Top(t.list), t.notches * Notch(t.list)) << (t.list == defs ? "defs" : "sections");
    }
    EXPECT_EQ(GetFocus(), sections) << "the wheel takes no focus";
    EXPECT_EQ(CurrentList, sections);
    EXPECT_EQ(Selection(sections), 0);
    EXPECT_EQ(Selection(defs), LB_ERR);
    EXPECT_EQ(Items(defs), shown) << "not refilled";
    EXPECT_EQ(Button(IDC_DELETE).enabled, true);
  });
}

// The in-place editor scrolls with its item and keeps its text and the focus.
TEST_F(PanelTest, TheEditorScrollsWithItsItem) {
  RunOn(LongLists(), [] {
    SelectDefinition(0, 4);
    DoubleClickItem(DefinitionsList(), 4);
    ASSERT_NE(Editor(), 0);
    ReplaceEditorText("key4=changed");
    auto offset = [] {
      RECT itemRect, editorRect;
      SendMessage(DefinitionsList(), LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&itemRect));
      MapWindowPoints(DefinitionsList(), 0, reinterpret_cast<POINT*>(&itemRect), 2);
      GetWindowRect(Editor(), &editorRect);
      return std::vector<int>{editorRect.left - itemRect.left, editorRect.top - itemRect.top};
    };
    std::vector<int> before = offset();
    RECT r;
    GetClientRect(DefinitionsList(), &r);
    headless::Wheel(DefinitionsList(), 20, r.bottom - 4, -WHEEL_DELTA);
    ASSERT_GT(Top(DefinitionsList()), 0);
    EXPECT_EQ(offset(), before);
    headless::Wheel(DefinitionsList(), 20, r.bottom - 4, WHEEL_DELTA);
    EXPECT_EQ(Top(DefinitionsList()), 0);
    EXPECT_EQ(offset(), before);
    EXPECT_EQ(GetFocus(), Editor());
    EXPECT_EQ(EditorText(), "key4=changed");
    headless::Key(VK_RETURN);
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(DocumentLine(5), "key4=changed");
  });
}

}  // namespace
