// Lines up to the file limit of 65,535 bytes: added from the command line, commented out
// and edited in place, with lengths past what a signed 16-bit number holds.
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"

namespace {

struct LongFieldCase {
  const char* name;
  const char* file;    // the file's bytes
  const char* before;  // the fields between the path and the long one
  size_t length;
  char letter;
  std::string expectedLine;  // the line the field became, before any typing
};

void PrintTo(const LongFieldCase& c, std::ostream* os) {
  *os << c.name;
}

class LongCommandLineField : public ProgramTest,
                             public ::testing::WithParamInterface<LongFieldCase> {};

TEST_P(LongCommandLineField, BecomesItsLine) {
  const LongFieldCase& c = GetParam();
  std::string path = WriteFile("empty.ini", c.file);
  std::string field(c.length, c.letter);
  Run({path + c.before + field}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    std::vector<std::string> lines = DocumentLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().size(), c.expectedLine.size());
    EXPECT_TRUE(lines.back() == c.expectedLine);
    if (Editor()) headless::Key(VK_RETURN);
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  std::string saved = ReadFile(path);
  EXPECT_TRUE(saved == c.file + c.expectedLine + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, LongCommandLineField,
    ::testing::Values(
        LongFieldCase{"Section32765", "", ",", 32765, 's', "[" + std::string(32765, 's') + "]"},
        LongFieldCase{"Section65531", "", ",", 65531, 's', "[" + std::string(65531, 's') + "]"},
        LongFieldCase{"Key32765", "[s]\r\n", ",s,", 32765, 'k', std::string(32765, 'k') + "="},
        LongFieldCase{"Key50000", "[s]\r\n", ",s,", 50000, 'k', std::string(50000, 'k') + "="}),
    [](const ::testing::TestParamInfo<LongFieldCase>& info) {
      return std::string(info.param.name);
    });

class LongDefinition : public PanelTest, public ::testing::WithParamInterface<size_t> {};

// Disable puts a ';' in front: the line grows by one past its own storage.
TEST_P(LongDefinition, IsDisabledAndEnabled) {
  std::string definition = "k=" + std::string(GetParam(), 'v');
  RunOn({"[s]", definition}, [&] {
    headless::Key(VK_TAB);
    headless::Key(VK_HOME);
    ASSERT_EQ(CurrentList, DefinitionsList());
    PressButton(IDC_TOGGLE);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_TRUE(DocumentLine(1) == ";" + definition);
    EXPECT_EQ(Button(IDC_TOGGLE).text, "&Включить");
    headless::Key('S', MK_CONTROL);
    EXPECT_TRUE(ReadFile(path) == "[s]\r\n;" + definition + "\r\n");
    PressButton(IDC_TOGGLE);
    EXPECT_TRUE(DocumentLine(1) == definition);
  });
}

// The value "v" is deleted in the editor: the line stays longer than 32,767 characters.
TEST_P(LongDefinition, IsEditedInPlace) {
  std::string key(GetParam(), 'k');
  RunOn({"[s]", key + "=v"}, [&] {
    headless::Key(VK_TAB);
    headless::Key(VK_HOME);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    headless::Key(VK_BACK);
    headless::Key(VK_RETURN);
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_TRUE(DocumentLine(1) == key + "=");
    EXPECT_TRUE(Items(DefinitionsList()) == std::vector<std::string>{key + "="});
  });
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongDefinition,
                         ::testing::Values(size_t{32765}, size_t{32767}, size_t{50000}));

// The editor takes at least as many characters as the line has, so typing over the value of
// a line longer than 256 characters replaces it.
TEST_F(PanelTest, TypingOverTheValueOfALongLine) {
  std::string key(300, 'k');
  RunOn({"[s]", key + "=old"}, [&] {
    headless::Key(VK_TAB);
    headless::Key(VK_HOME);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    headless::Type("new");
    EXPECT_TRUE(EditorText() == key + "=new");
    headless::Key(VK_RETURN);
    EXPECT_TRUE(DocumentLine(1) == key + "=new");
  });
}

}  // namespace
