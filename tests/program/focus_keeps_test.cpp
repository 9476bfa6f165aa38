// The keyboard never dies in the panel: a button that goes grey while it has the focus hands
// it to the current list, and every modal box gives the focus back to the control that had
// it, however that control got it.
#include "tests/program/panel_fixture.h"

namespace {

const std::vector<std::string> kTwoSections = {"[a]", "x=1", "[b]", "y=2", "z=3"};

// Deleting with the Delete button leaves nothing selected in the list it acted on, so the
// button goes grey under the focus.
struct DeleteCase {
  const char* name;
  bool definitions;  // delete the only line of [a] instead of the section [b]
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
  *os << c.name;
}

class GreyedUnderFocus : public PanelTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(GreyedUnderFocus, TheFocusGoesToTheCurrentList) {
  const bool definitions = GetParam().definitions;
  RunOn(kTwoSections, [&] {
    HWND list = definitions ? DefinitionsList() : SectionsList();
    if (definitions) {
      SelectDefinition(0, 0);
    } else {
      ClickItem(SectionsList(), 1);
    }
    PressButton(IDC_DELETE);
    if (!definitions) Answer("OK");
    ASSERT_EQ(Modal(), 0);
    ASSERT_EQ(Selection(list), -1);
    ASSERT_FALSE(Button(IDC_DELETE).enabled);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(CurrentList, list);
    // Tab goes on from the list, and the arrows work in the sections list.
    headless::Key(VK_TAB);
    EXPECT_EQ(GetFocus(), definitions ? GetDlgItem(Panel(), IDC_ADD) : DefinitionsList());
    headless::Key(VK_TAB, MK_SHIFT);
    EXPECT_EQ(GetFocus(), list);
    if (definitions) headless::Key(VK_TAB, MK_SHIFT);
    ASSERT_EQ(GetFocus(), SectionsList());
    headless::Key(VK_DOWN);
    EXPECT_EQ(Selection(SectionsList()), definitions ? 1 : 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Lists, GreyedUnderFocus,
                         ::testing::Values(DeleteCase{"Section", false},
                                           DeleteCase{"LastLineOfSection", true}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) {
                           return std::string(info.param.name);
                         });

// A modal box opened from the keyboard; closed again with Esc.
struct BoxCase {
  const char* name;
  WORD key;
  unsigned modifiers;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
  *os << c.name;
}

class BoxReturnsFocus : public PanelTest, public ::testing::WithParamInterface<BoxCase> {};

// The focus reached by a click, by Tab and by the program itself (after a deletion) comes
// back after the box.
TEST_P(BoxReturnsFocus, ToTheControlThatHadIt) {
  const BoxCase& box = GetParam();
  RunOn(kTwoSections, [&] {
    auto roundTrip = [&](const char* where, HWND expected) {
      SCOPED_TRACE(where);
      ASSERT_EQ(GetFocus(), expected);
      headless::Key(box.key, box.modifiers);
      HWND modal = Modal();
      ASSERT_NE(modal, 0);
      headless::Key(VK_ESCAPE);
      ASSERT_EQ(Modal(), 0);
      EXPECT_EQ(GetFocus(), expected);
    };
    ClickItem(SectionsList(), 0);
    ClickItem(DefinitionsList(), 0);
    roundTrip("clicked definitions list", DefinitionsList());
    headless::Key(VK_TAB);
    roundTrip("tabbed to the Edit button", GetDlgItem(Panel(), IDC_EDIT));
    headless::Key(VK_TAB, MK_SHIFT);
    headless::Key(VK_TAB, MK_SHIFT);
    roundTrip("tabbed back to the sections list", SectionsList());
    ClickItem(DefinitionsList(), 0);
    PressButton(IDC_DELETE);
    roundTrip("after deleting the last line", DefinitionsList());
  });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, BoxReturnsFocus,
                         ::testing::Values(BoxCase{"Options", 'C', MK_CONTROL},
                                           BoxCase{"Open", 'O', MK_CONTROL}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) {
                           return std::string(info.param.name);
                         });

// The panel's questions: the focus is where it was when the box was answered.
TEST_F(PanelTest, QuestionsGiveTheFocusBack) {
  RunOn(kTwoSections, [&] {
    ClickItem(SectionsList(), 1);
    headless::Key('E', headless::ALT_HELD);  // &Удалить: "Удалить весь раздел?"
    ASSERT_NE(Modal(), 0);
    headless::Key(VK_ESCAPE);
    ASSERT_EQ(Modal(), 0);
    EXPECT_EQ(GetFocus(), SectionsList());
    HWND toggle = GetDlgItem(Panel(), IDC_TOGGLE);
    // Backwards, so that the sections list stays the current one.
    for (int i = 0; i < 10 && GetFocus() != toggle; ++i) headless::Key(VK_TAB, MK_SHIFT);
    ASSERT_EQ(GetFocus(), toggle);
    headless::Key(VK_SPACE);  // "Закомментировать весь раздел?"
    ASSERT_NE(Modal(), 0);
    headless::Key(VK_ESCAPE);
    ASSERT_EQ(Modal(), 0);
    EXPECT_EQ(GetFocus(), toggle);
    EXPECT_EQ(DocumentLines(), kTwoSections);
  });
}

}  // namespace
