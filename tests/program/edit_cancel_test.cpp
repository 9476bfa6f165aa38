// Cancelling: Esc and the Add button close the editor, and offer to delete a new section
// that was never named or a definition that was never finished.
#include "tests/program/panel_fixture.h"

namespace {

const std::string k306 = "Удалить пустой раздел?";
const std::string k308 = "Удалить незаконченное определение?";

const std::vector<std::string> kUnfinished = {
    "[s]",    // 0
    "key=",   // 1
    "key",    // 2
    "",       // 3
    "  ",     // 4
    "key=1",  // 5
    "; c",    // 6
    ";key=",  // 7
    "[t]",    // 8
    "x=1",    // 9
};

struct UnfinishedCase {
  const char* name;
  int item;
  bool editorOpen;     // Esc with the editor open, or with the item only selected
  std::string answer;  // to 308, or "" when it is not asked
};
void PrintTo(const UnfinishedCase& c, std::ostream* os) {
  *os << c.name;
}

class UnfinishedDefinition : public PanelTest,
                             public ::testing::WithParamInterface<UnfinishedCase> {};

TEST_P(UnfinishedDefinition, IsOfferedForDeletionOnEsc) {
  const UnfinishedCase& c = GetParam();
  RunOn(kUnfinished, [&] {
    SelectDefinition(0, c.item);
    if (c.editorOpen) {
      headless::Key(VK_RETURN);
      ASSERT_NE(Editor(), 0);
      headless::Type("typed");  // the offer looks at the line, not at the editor
    }
    headless::Key(VK_ESCAPE);
    if (c.answer.empty()) {
      EXPECT_EQ(Modal(), 0);
    } else {
      EXPECT_EQ(ModalMessage(), k308);
      Answer(c.answer);
      EXPECT_EQ(Modal(), 0);
    }
    EXPECT_EQ(Editor(), 0);
    bool deleted = c.answer == "Да";
    std::vector<std::string> lines = kUnfinished;
    if (deleted) lines.erase(lines.begin() + 1 + c.item);
    int next = deleted ? 7 : 8;  // the line of [t]
    std::vector<std::string> expectedItems(lines.begin() + 1, lines.begin() + next);
    std::vector<int> expectedData;
    for (int i = 1; i < next; ++i) expectedData.push_back(i);
    EXPECT_EQ(Items(DefinitionsList()), expectedItems);
    EXPECT_EQ(ItemData(DefinitionsList()), expectedData);
    EXPECT_EQ(ItemData(SectionsList()), (std::vector<int>{0, deleted ? 7 : 8}));
    EXPECT_EQ(DocumentLineCount(), static_cast<int>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(DocumentLine(static_cast<int>(i)), lines[i]);
    EXPECT_EQ(DocumentModified, deleted ? 1 : 0);
    // Closing the editor leaves the item at its place selected (after a deletion, the one
    // that followed); an Esc with no edit open clears the selection after the offer.
    int expectedSelection = c.editorOpen ? c.item : LB_ERR;
    EXPECT_EQ(Selection(DefinitionsList()), expectedSelection);
    EXPECT_EQ(Selection(SectionsList()), 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Panel, UnfinishedDefinition,
                         ::testing::Values(UnfinishedCase{"KeyAndEqualsDeleted", 0, true, "Да"},
                                           UnfinishedCase{"KeyAndEqualsKept", 0, true, "Нет"},
                                           UnfinishedCase{"KeyOnly", 1, false, "Да"},
                                           UnfinishedCase{"Empty", 2, true, "Да"},
                                           UnfinishedCase{"Blanks", 3, false, "Да"},
                                           UnfinishedCase{"Finished", 4, true, ""},
                                           UnfinishedCase{"Remark", 5, true, ""},
                                           UnfinishedCase{"CommentedKey", 6, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EmptySectionCase {
  const char* name;
  std::vector<std::string> lines;
  bool add;            // a new section made with Add before [boot]
  std::string answer;  // to 306, or "" when it is not asked
};
void PrintTo(const EmptySectionCase& c, std::ostream* os) {
  *os << c.name;
}

class EmptySection : public PanelTest, public ::testing::WithParamInterface<EmptySectionCase> {};

TEST_P(EmptySection, IsOfferedForDeletionOnEsc) {
  const EmptySectionCase& c = GetParam();
  RunOn(c.lines, [&] {
    std::vector<std::string> sections = Items(SectionsList());
    std::vector<int> data = ItemData(SectionsList());
    ClickItem(SectionsList(), 0);
    if (c.add) {
      PressButton(IDC_ADD);
      ASSERT_NE(Editor(), 0);
      EXPECT_EQ(EditorText(), "[]");
      EXPECT_EQ(EditorSelection(), std::make_pair(1, 1));
      EXPECT_EQ(Items(SectionsList())[0], "[]");
    }
    headless::Key(VK_ESCAPE);
    if (c.answer.empty()) {
      EXPECT_EQ(Modal(), 0);
    } else {
      EXPECT_EQ(ModalMessage(), k306);
      Answer(c.answer);
      EXPECT_EQ(Modal(), 0);
    }
    EXPECT_EQ(Editor(), 0);
    bool deleted = c.answer == "OK";
    std::vector<std::string> lines = c.lines;
    if (c.add && !deleted) {
      lines.insert(lines.begin() + data[0], "[]");
      sections.insert(sections.begin(), "[]");
      for (int& d : data) ++d;
      data.insert(data.begin(), data[0] - 1);
    } else if (!c.add && deleted) {
      // The header and the lines it lists go.
      int end = data.size() > 1 ? data[1] : static_cast<int>(lines.size());
      lines.erase(lines.begin() + data[0], lines.begin() + end);
      sections.erase(sections.begin());
      int removed = end - data[0];
      data.erase(data.begin());
      for (int& d : data) d -= removed;
    }
    EXPECT_EQ(Items(SectionsList()), sections);
    EXPECT_EQ(ItemData(SectionsList()), data);
    EXPECT_EQ(DocumentLineCount(), static_cast<int>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(DocumentLine(static_cast<int>(i)), lines[i]);
    // A new header taken away again leaves the document as it was loaded.
    EXPECT_EQ(DocumentModified, c.add != deleted ? 1 : 0);
    if (deleted || !c.add) {
      EXPECT_EQ(Selection(SectionsList()), LB_ERR);
      EXPECT_TRUE(Items(DefinitionsList()).empty());
    } else {
      EXPECT_EQ(Selection(SectionsList()), 0);  // the editor closed; the new header stays
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Panel, EmptySection,
    ::testing::Values(
        EmptySectionCase{"NewSectionDeleted", {"; top", "[boot]", "a=1"}, true, "OK"},
        EmptySectionCase{"NewSectionKept", {"; top", "[boot]", "a=1"}, true, "Отмена"},
        EmptySectionCase{"NewSectionBeforeHeader", {"[boot]", "a=1"}, true, "OK"},
        EmptySectionCase{"LoadedWithLines", {"[]", "; remark", "", "[b]", "x=1"}, false, "OK"},
        EmptySectionCase{"LoadedBeforeDefinition", {"[]", "a=1", "[b]"}, false, ""},
        // A definition further down makes the section no empty one.
        EmptySectionCase{"LoadedWithADefinitionLater", {"[]", "; c", "a=1", "[b]"}, false, ""},
        EmptySectionCase{"BlankInside", {"[ ]", "; remark", "[b]"}, false, ""},
        EmptySectionCase{"Named", {"[boot]", "", "[b]"}, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelTest, EscWithNoEditClearsTheSelection) {
  RunOn(kEveryKindLines, [] {
    SelectDefinition(0, 1);
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(Selection(DefinitionsList()), LB_ERR);
    EXPECT_EQ(Selection(SectionsList()), 0);
    EXPECT_EQ(Items(DefinitionsList()).size(), 9u);
    ClickItem(SectionsList(), 3);
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Selection(SectionsList()), LB_ERR);
    EXPECT_TRUE(Items(DefinitionsList()).empty());
    EXPECT_EQ(DocumentLineCount(), static_cast<int>(kEveryKindLines.size()));
    EXPECT_EQ(DocumentModified, 0);
  });
}

}  // namespace
