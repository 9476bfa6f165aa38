// The bytes a save writes: the file's line end after every line (CR LF; LF or CR alone in a
// file that has no CR LF), an empty line before a header unless it starts the file or
// follows a blank line, everything else exactly as loaded.
#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

struct BytesCase {
  const char* name;
  std::string loaded;
  std::string saved;
};

void PrintTo(const BytesCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveBytes : public ProgramTest, public ::testing::WithParamInterface<BytesCase> {};

// The saved file, opened again and saved after another edit, keeps its form: only the
// edited line changes.
TEST_P(SaveBytes, WritesTheDocumentExactly) {
  const BytesCase& c = GetParam();
  std::string path = WriteFile("test.ini", c.loaded);
  std::string resaved = c.saved;
  resaved.replace(resaved.find("edit=you"), 8, "edit=again");
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Visible(ReadFile(path)), Visible(c.saved));
    // Saved: Save is grey again, and closing asks nothing.
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE}), std::vector<int>{IDM_SAVE});

    headless::Key('O', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    ChooseFile("test.ini");
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    EditDefinition("edit=you", "again");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Visible(ReadFile(path)), Visible(resaved));
    headless::CloseWindowFromDesktop(MainWin());
    EXPECT_FALSE(headless::ProgramRunning());
  });
  EXPECT_FALSE(std::filesystem::exists(dir / "~wrenfld.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveBytes,
    ::testing::Values(
        BytesCase{"HeadersInARow", "[a]\r\nedit=me\r\n[b]\r\n[c]\r\nx=1\r\n",
                  "[a]\r\nedit=you\r\n\r\n[b]\r\n\r\n[c]\r\nx=1\r\n"},
        BytesCase{"AfterBlankAndLoneSemicolon",
                  "[a]\r\nedit=me\r\n\r\n[b]\r\n;\r\n[c]\r\n  \r\n[d]\r\n; note\r\n[e]\r\n",
                  "[a]\r\nedit=you\r\n\r\n[b]\r\n;\r\n[c]\r\n  \r\n[d]\r\n; note\r\n\r\n[e]\r\n"},
        BytesCase{"CommentedHeader", "[a]\r\nedit=me\r\n;[old]\r\nx=1\r\n",
                  "[a]\r\nedit=you\r\n\r\n;[old]\r\nx=1\r\n"},
        // LF alone: empty lines stay (one at the start too), lone CRs stay in their lines,
        // and no empty line is added before a header.
        BytesCase{"LinefeedsOnly", "\n[a]\nedit=me\n\n\n[b]\n[c]\nx=\r1\n\xC8\xEC\xFF=\xE2",
                  "\n[a]\nedit=you\n\n\n[b]\n[c]\nx=\r1\n\xC8\xEC\xFF=\xE2\n"},
        // The Windows files above as Linux files: comments and headers stay as they stand.
        BytesCase{"LinefeedsHeadersInARow", "[a]\nedit=me\n[b]\n[c]\nx=1\n",
                  "[a]\nedit=you\n[b]\n[c]\nx=1\n"},
        BytesCase{"LinefeedsCommentsBeforeHeaders",
                  "# Desktop entry for X\n[a]\nedit=me\n;[old]\nx=1\n#[older]\n; note\n[e]",
                  "# Desktop entry for X\n[a]\nedit=you\n;[old]\nx=1\n#[older]\n; note\n[e]\n"},
        BytesCase{"CarriageReturnsOnly", "[a]\redit=me\r\r\r[b]\r[c]\rx=1",
                  "[a]\redit=you\r\r\r[b]\r\r[c]\rx=1\r"},
        // Any CR LF makes a Windows file: LF alone ends a line, runs of it give no lines.
        BytesCase{"CarriageReturnLinefeedAndLinefeeds", "[a]\nedit=me\n\n\n[b]\r\nx=1\n\r\n",
                  "[a]\r\nedit=you\r\n\r\n[b]\r\nx=1\r\n\r\n"},
        // An LF file whose last line ends in CR: with LF that CR would become a CR LF.
        BytesCase{"LinefeedsAndACarriageReturnAtTheEnd", "[a]\nedit=me\n\nx=1\r",
                  "[a]\r\nedit=you\r\n\r\nx=1\r\r\n"},
        BytesCase{"LinesBeforeTheFirstHeader", "; top\r\nv=1\r\n[a]\r\nedit=me\r\n",
                  "; top\r\nv=1\r\n\r\n[a]\r\nedit=you\r\n"},
        BytesCase{"EmptyLineAtTheStart", "\r\n[a]\r\nedit=me\r\n", "\r\n[a]\r\nedit=you\r\n"},
        BytesCase{"StrayCarriageReturns", "[a]\r\nedit=me\r\nx=1\r\r\ny=\r2\r\n",
                  "[a]\r\nedit=you\r\nx=1\r\r\ny=\r2\r\n"},
        BytesCase{"CodePageBytesUntouched",
                  "[a]\r\nedit=me\r\n\xC8\xEC\xFF=\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5\r\n",
                  "[a]\r\nedit=you\r\n\xC8\xEC\xFF=\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5\r\n"}),
    [](const ::testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.name); });

// A line longer than any buffer of the program is shown, edited and written whole.
TEST_F(SaveBytes, LongLineStaysWhole) {
  std::string value(700, 'v');
  value.replace(350, 3, "mid");
  std::string line = "long=" + value + "end";
  std::string path = WriteFile("test.ini", "[a]\r\n" + line + "\r\nx=1\r\n");
  Run({path}, [&] {
    ASSERT_EQ(Items(DefinitionsList()), (std::vector<std::string>{line, "x=1"}));
    DoubleClickItem(DefinitionsList(), 0);
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(headless::WindowTextUtf8(Editor()), line);
    headless::Key(VK_END);
    headless::Key(VK_BACK);  // the text is past the typing limit; it can still shrink
    headless::Key(VK_RETURN);
    ASSERT_EQ(Editor(), 0);
    EXPECT_EQ(Items(DefinitionsList())[0], line.substr(0, line.size() - 1));
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), "[a]\r\n" + line.substr(0, line.size() - 1) + "\r\nx=1\r\n");
}

}  // namespace
