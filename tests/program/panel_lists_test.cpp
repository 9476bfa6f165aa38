// The two lists of the file panel: what they show, the line each item stands for, and how
// selecting a section refills the definitions list.
#include "tests/program/panel_fixture.h"

namespace {

// The expected contents of the definitions list once a section is selected. The two vectors run in
// parallel: items[i] is the text of document line data[i].
struct SectionCase {
  const char* name;
  int section;
  std::vector<std::string> items;
  std::vector<int> data;
};
void PrintTo(const SectionCase& c, std::ostream* os) {
  *os << c.name;
}

class SectionContents : public PanelTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionContents, ListsEveryLineUpToTheNextHeader) {
  const SectionCase& c = GetParam();
  RunOn(kEveryKindLines, [&] {
    EXPECT_EQ(Items(SectionsList()),
              (std::vector<std::string>{"[boot]", "[empty]", ";[old]", "[last]"}));
    EXPECT_EQ(ItemData(SectionsList()), (std::vector<int>{2, 12, 13, 16}));
    ClickItem(SectionsList(), c.section);
    EXPECT_EQ(Selection(SectionsList()), c.section);
    EXPECT_EQ(Items(DefinitionsList()), c.items);
    EXPECT_EQ(ItemData(DefinitionsList()), c.data);
    // Refilling the definitions list leaves nothing selected in it, even though a section is
    // selected.
    EXPECT_EQ(Selection(DefinitionsList()), LB_ERR);
    // Every item is the text of the line its data names.
    for (HWND list : {SectionsList(), DefinitionsList()}) {
      std::vector<std::string> items = Items(list);
      std::vector<int> data = ItemData(list);
      for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i], DocumentLine(data[i]));
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Panel, SectionContents,
    ::testing::Values(SectionCase{"Boot",
                                  0,
                                  {"shell=progman.exe", "mode=fast ; note", "; a remark",
                                   ";device=old.drv", "", "   ", ";", "=value", "[broken"},
                                  {3, 4, 5, 6, 7, 8, 9, 10, 11}},
                      SectionCase{"HeaderAfterHeader", 1, {}, {}},
                      SectionCase{"CommentedHeader", 2, {"old=1", "; old remark"}, {14, 15}},
                      SectionCase{"LastUpToTheEnd", 3, {"a=b", "c=d"}, {17, 18}}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines before the first header belong to no section, so a file made only of such lines leaves
// both lists empty, and the program must start without showing a message.
TEST_F(PanelTest, AFileWithoutHeadersShowsNothing) {
  RunOn({"; only", "key=value", ""}, [] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_TRUE(Items(SectionsList()).empty());
    EXPECT_TRUE(Items(DefinitionsList()).empty());
  });
}

// The first section is shown at start; arrows and clicks refill the definitions list.
TEST_F(PanelTest, ArrowKeysAndClicksRefillTheDefinitions) {
  RunOn(kEveryKindLines, [] {
    EXPECT_EQ(Selection(SectionsList()), 0);
    EXPECT_EQ(Items(DefinitionsList()).size(), 9u);
    EXPECT_EQ(GetFocus(), SectionsList());
    headless::Key(VK_DOWN);
    EXPECT_EQ(Selection(SectionsList()), 1);
    EXPECT_TRUE(Items(DefinitionsList()).empty());
    headless::Key(VK_DOWN);
    EXPECT_EQ(Items(DefinitionsList()), (std::vector<std::string>{"old=1", "; old remark"}));
    headless::Key(VK_END);
    EXPECT_EQ(ItemData(DefinitionsList()), (std::vector<int>{17, 18}));
    headless::Key(VK_HOME);
    EXPECT_EQ(ItemData(DefinitionsList()).front(), 3);
    ClickItem(SectionsList(), 2);
    EXPECT_EQ(ItemData(DefinitionsList()), (std::vector<int>{14, 15}));
    // Moving inside the definitions list leaves the sections list as it is.
    ClickItem(DefinitionsList(), 0);
    headless::Key(VK_DOWN);
    EXPECT_EQ(Selection(DefinitionsList()), 1);
    EXPECT_EQ(Selection(SectionsList()), 2);
    EXPECT_EQ(ItemData(DefinitionsList()), (std::vector<int>{14, 15}));
  });
}

// Which label is marked follows the list the commands act on.
int HighlightPixels(int labelId) {
  // Counts the pixels of the label that have exactly the system highlight colour. The tests
  // compare the count with zero only, so it doesn't matter how large the label is or how its text
  // is drawn.
  HWND label = GetDlgItem(Panel(), labelId);
  RECT r;
  GetClientRect(label, &r);
  HDC dc = GetDC(label);
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  int count = 0;
  for (int y = 0; y < r.bottom; ++y) {
    // The comparison gives 0 or 1, so adding it counts the matching pixels.
    for (int x = 0; x < r.right; ++x) count += GetPixel(dc, x, y) == highlight;
  }
  ReleaseDC(label, dc);
  return count;
}

TEST_F(PanelTest, TheMarkedLabelFollowsTheCurrentList) {
  RunOn(kEveryKindLines, [] {
    EXPECT_EQ(CurrentList, SectionsList());
    EXPECT_GT(HighlightPixels(IDC_SECTIONS_LABEL), 0);
    EXPECT_EQ(HighlightPixels(IDC_DEFS_LABEL), 0);
    // Tab moves the focus from the sections list to the definitions list, and both the current
    // list and the mark must go with it.
    headless::Key(VK_TAB);
    EXPECT_EQ(GetFocus(), DefinitionsList());
    EXPECT_EQ(CurrentList, DefinitionsList());
    EXPECT_EQ(HighlightPixels(IDC_SECTIONS_LABEL), 0);
    EXPECT_GT(HighlightPixels(IDC_DEFS_LABEL), 0);
    headless::SavePng(
        MainWin(), std::string(WRENFOLD_BINARY_DIR) + "/screenshots/panel_definitions_current.png");
    // The focus on a button leaves the current list as it was.
    headless::Key(VK_TAB);
    EXPECT_EQ(CurrentList, DefinitionsList());
    // The focus is on a button here, so it takes two steps back: the first returns to the
    // definitions list and the second reaches the sections list.
    headless::Key(VK_TAB, MK_SHIFT);
    headless::Key(VK_TAB, MK_SHIFT);
    EXPECT_EQ(GetFocus(), SectionsList());
    EXPECT_EQ(CurrentList, SectionsList());
    EXPECT_GT(HighlightPixels(IDC_SECTIONS_LABEL), 0);
    EXPECT_EQ(HighlightPixels(IDC_DEFS_LABEL), 0);
  });
}

}  // namespace
