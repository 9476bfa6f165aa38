// The Sort button: sections by their headers, the lines of each section by key with its
// pure comments on top, checked by the lists and by the bytes a save then writes.
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"

namespace {

struct SortCase {
  const char* name;
  std::string loaded;
  std::vector<std::string> sections;  // the sections list afterwards (UTF-8)
  std::string saved;
};
void PrintTo(const SortCase& c, std::ostream* os) {
  *os << c.name;
}

class SortBytes : public PanelTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortBytes, SortsAndSavesTheNewOrder) {
  const SortCase& c = GetParam();
  path = WriteFile("windows/test.ini", c.loaded);
  Run({path}, [&] {
    EXPECT_EQ(DocumentModified, 0);
    PressButton(IDC_SORT);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(DocumentModified, 1);
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE}), std::vector<int>{});
    EXPECT_EQ(Items(SectionsList()), c.sections);
    EXPECT_EQ(Selection(SectionsList()), c.sections.empty() ? LB_ERR : 0);
    ExpectListsInStep();
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Visible(ReadFile(path)), Visible(c.saved));
  });
}

INSTANTIATE_TEST_SUITE_P(
    Files, SortBytes,
    ::testing::Values(
        SortCase{"AlreadyInOrder",
                 "[a]\r\nx=1\r\n\r\n[b]\r\n; note\r\ny=2\r\n; later\r\n",
                 {"[a]", "[b]"},
                 "[a]\r\nx=1\r\n\r\n[b]\r\n; note\r\n; later\r\ny=2\r\n"},
        SortCase{"NamesDifferingInCaseKeepTheirOrder",
                 "[B]\r\n[b]\r\nx=1\r\n[a]\r\n[A]\r\n",
                 {"[a]", "[A]", "[B]", "[b]"},
                 "[a]\r\n\r\n[A]\r\n\r\n[B]\r\n\r\n[b]\r\nx=1\r\n"},
        SortCase{"CommentedHeadersCarryTheirLines",
                 "[zeta]\r\nz=1\r\n;[beta]\r\nb=2\r\n[alpha]\r\na=1\r\n; [gamma]\r\ng=3\r\n",
                 {"[alpha]", ";[beta]", "; [gamma]", "[zeta]"},
                 "[alpha]\r\na=1\r\n\r\n;[beta]\r\nb=2\r\n\r\n; "
                 "[gamma]\r\ng=3\r\n\r\n[zeta]\r\nz=1\r\n"},
        SortCase{"CommentedDefinitionSortsByItsKey",
                 "[s]\r\nb=1\r\na=2\r\n;a=1\r\n",
                 {"[s]"},
                 "[s]\r\n;a=1\r\na=2\r\nb=1\r\n"},
        SortCase{"EqualKeysReversed",
                 "[s]\r\nA=1\r\na=1\r\nb=1\r\nB=1\r\n",
                 {"[s]"},
                 "[s]\r\na=1\r\nA=1\r\nB=1\r\nb=1\r\n"},
        SortCase{"BlankLinesAndLoneSemicolonsDropped",
                 "[b]\r\nx=1\r\n\r\n   \r\n;\r\n ; \r\ny=2\r\n[a]\r\n\r\n",
                 {"[a]", "[b]"},
                 "[a]\r\n\r\n[b]\r\nx=1\r\ny=2\r\n"},
        SortCase{"KeysFromTheFirstNonBlank",
                 "[s]\r\n  zz=1\r\n\xFF=1\r\n=v\r\n[broken\r\n\xE0=1\r\nkey\r\n",
                 {"[s]"},
                 "[s]\r\n=v\r\n[broken\r\nkey\r\n  zz=1\r\n\xE0=1\r\n\xFF=1\r\n"},
        SortCase{"LinesBeforeTheFirstHeaderStayOnTop",
                 "; top\r\n\r\nz=9\r\na=1\r\n[b]\r\nx=1\r\n[a]\r\ny=1\r\n",
                 {"[a]", "[b]"},
                 "; top\r\n\r\nz=9\r\na=1\r\n\r\n[a]\r\ny=1\r\n\r\n[b]\r\nx=1\r\n"},
        SortCase{"NoHeaderAtAll", "z=2\r\n\r\n; c\r\na=1\r\n", {}, "z=2\r\n\r\n; c\r\na=1\r\n"}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

// Whatever was selected before, the first section is selected afterwards, and both lists
// name lines by their new places.
TEST_F(PanelTest, SortSelectsTheFirstSectionAndRenumbers) {
  RunOn(kEveryKindLines, [] {
    SelectDefinition(3, 1);
    EXPECT_EQ(CurrentList, DefinitionsList());
    PressButton(IDC_SORT);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()),
              (std::vector<std::string>{"[boot]", "[empty]", "[last]", ";[old]"}));
    EXPECT_EQ(ItemData(SectionsList()), (std::vector<int>{2, 9, 10, 13}));
    EXPECT_EQ(Selection(SectionsList()), 0);
    EXPECT_EQ(Items(DefinitionsList()),
              (std::vector<std::string>{"; a remark", "=value", "[broken", ";device=old.drv",
                                        "mode=fast ; note", "shell=progman.exe"}));
    EXPECT_EQ(ItemData(DefinitionsList()), (std::vector<int>{3, 4, 5, 6, 7, 8}));
    ExpectListsInStep();
    EXPECT_EQ(DocumentLines().front(), "; preamble");
    // The definitions list has no selection now: nothing there for Edit or Delete.
    EXPECT_FALSE(Button(IDC_EDIT).enabled);
    EXPECT_FALSE(Button(IDC_DELETE).enabled);
    headless::SavePng(MainWin(), std::string(WRENFOLD_BINARY_DIR) + "/screenshots/sorted.png");
    ClickItem(SectionsList(), 3);
    EXPECT_EQ(Items(DefinitionsList()), (std::vector<std::string>{"; old remark", "old=1"}));
    ExpectListsInStep();
  });
}

// A second sort changes nothing more, and the document stays modified.
TEST_F(PanelTest, SortingTwiceGivesTheSameDocument) {
  RunOn(kEveryKindLines, [] {
    PressButton(IDC_SORT);
    std::vector<std::string> once = DocumentLines();
    PressButton(IDC_SORT);
    EXPECT_EQ(DocumentLines(), once);
    EXPECT_EQ(DocumentModified, 1);
  });
}

// While a line is edited the Sort button is grey, so a pending edit never meets a sort.
TEST_F(PanelTest, SortIsGreyWhileEditing) {
  RunOn(kEveryKindLines, [] {
    DoubleClickItem(SectionsList(), 0);
    ASSERT_NE(Editor(), 0);
    EXPECT_FALSE(Button(IDC_SORT).enabled);
    PressButton(IDC_SORT);
    EXPECT_EQ(DocumentLines()[2], "[boot]");
    EXPECT_EQ(DocumentModified, 0);
  });
}

}  // namespace

namespace {

// After a file failed to load the document is empty and Sort is grey; the lines added then
// are sorted as in any document, and make it modified.
TEST_F(PanelTest, SortAfterAFailedLoadActsOnTheLinesAdded) {
  path = WriteFile("windows/test.ini", std::string("[b]\r\nx=1\r\n") + '\0' + "[a]\r\n");
  Run({path}, [] {
    ASSERT_NE(Modal(), 0);
    headless::Key(VK_RETURN);
    EXPECT_FALSE(Button(IDC_SORT).enabled);
    EXPECT_EQ(DocumentLineCount(), 0);
    for (const char* name : {"b", "a"}) {
      PressButton(IDC_ADD);
      headless::Type(name);
      headless::Key(VK_RETURN);
    }
    ASSERT_EQ(Editor(), 0);
    EXPECT_TRUE(Button(IDC_SORT).enabled);
    EXPECT_EQ(Items(SectionsList()), (std::vector<std::string>{"[a]", "[b]"}))
        << "each added before the selected one";
    ClickItem(SectionsList(), 0);
    PressButton(IDC_ADD);
    headless::Type("c");
    headless::Key(VK_RETURN);
    PressButton(IDC_SORT);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), (std::vector<std::string>{"[a]", "[b]", "[c]"}));
    EXPECT_EQ(DocumentModified, 1);
  });
}

}  // namespace

namespace {

// The buttons follow the new selection: a commented-out header now first offers «&Включить».
TEST_F(PanelTest, SortComputesTheButtonsForTheNewSelection) {
  RunOn({"[b]", "x=1", ";[a]", "y=2"}, [] {
    ClickItem(SectionsList(), 0);
    EXPECT_EQ(Button(IDC_TOGGLE), (ButtonState{true, "&Отключить"}));
    PressButton(IDC_SORT);
    EXPECT_EQ(Items(SectionsList()), (std::vector<std::string>{";[a]", "[b]"}));
    EXPECT_EQ(Button(IDC_TOGGLE), (ButtonState{true, "&Включить"}));
    EXPECT_EQ(Button(IDC_EDIT), (ButtonState{true, "Пр&авка"}));
    EXPECT_EQ(Button(IDC_DELETE).enabled, true);
    EXPECT_EQ(Button(IDC_SORT).enabled, true);
  });
}

}  // namespace
