// A file with LF line ends is read in Linux habits ('#' comments, an inline ';' only behind a
// blank, its own comment mark, no layout added by a save, values edited without their
// blanks); the same lines with CR LF keep the Windows rules. Each case runs on both twins.
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"

namespace {

// The lines with this line end after each.
std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + end;
  return bytes;
}

// The parameter: whether the file is the LF twin.
class LineHabits : public PanelTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool Linux() const { return GetParam(); }
  std::string End() const { return Linux() ? "\n" : "\r\n"; }
  int RunOnTwin(const std::vector<std::string>& lines, headless::Script script) {
    path = WriteFile("windows/test.ini", Joined(lines, End()));
    return Run({path}, std::move(script));
  }
};

std::string TwinName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Lf" : "CrLf";
}

const ButtonState kDisable = {true, "&Отключить"};
const ButtonState kEnable = {true, "&Включить"};

const std::vector<std::string> kDesktopEntry = {
    "# Desktop entry for X",            // 0
    "[Desktop Entry]",                  // 1
    "Name=C# editor",                   // 2
    "MimeType=text/plain;text/x-ini;",  // 3
    "#Compress=yes",                    // 4
    "#",                                // 5
    "#[old]",                           // 6
    "x=1",                              // 7
    "[Journal]",                        // 8
    "Storage=auto",                     // 9
};

TEST_P(LineHabits, ListsAndButtonsReadTheHashMark) {
  RunOnTwin(kDesktopEntry, [&] {
    if (Linux()) {
      EXPECT_EQ(Items(SectionsList()),
                (std::vector<std::string>{"[Desktop Entry]", "#[old]", "[Journal]"}));
      EXPECT_EQ(Items(DefinitionsList()),
                (std::vector<std::string>{"Name=C# editor", "MimeType=text/plain;text/x-ini;",
                                          "#Compress=yes", "#"}));
    } else {
      EXPECT_EQ(Items(SectionsList()), (std::vector<std::string>{"[Desktop Entry]", "[Journal]"}));
      EXPECT_EQ(Items(DefinitionsList()),
                (std::vector<std::string>{"Name=C# editor", "MimeType=text/plain;text/x-ini;",
                                          "#Compress=yes", "#", "#[old]", "x=1"}));
    }
    ExpectListsInStep();
    SelectDefinition(0, 0);
    EXPECT_EQ(Button(IDC_TOGGLE), kDisable) << "a value with '#' is a definition";
    SelectDefinition(0, 1);
    EXPECT_EQ(Button(IDC_TOGGLE), kDisable) << "a value with ';' is a definition";
    SelectDefinition(0, 2);
    EXPECT_EQ(Button(IDC_TOGGLE), Linux() ? kEnable : kDisable);
    SelectDefinition(0, 3);
    // A lone '#' is a blank comment in a Linux file, other text in a Windows one: neither
    // is a definition to disable.
    EXPECT_EQ(Button(IDC_TOGGLE), (ButtonState{false, Linux() ? "&Включить" : "&Отключить"}));
    ClickItem(SectionsList(), 1);
    EXPECT_EQ(Button(IDC_TOGGLE), Linux() ? kEnable : kDisable);
  });
}

TEST_P(LineHabits, TypeAheadPassesOverCommentedHeaders) {
  RunOnTwin({"[a]", "#[old]", "[other]", "k=v"}, [&] {
    ClickItem(SectionsList(), 0);
    headless::Type("o");
    EXPECT_EQ(Items(SectionsList())[static_cast<size_t>(Selection(SectionsList()))], "[other]");
    EXPECT_EQ(Items(DefinitionsList()), std::vector<std::string>{"k=v"});
  });
}

// Disable writes the file's own mark; Enable takes away whichever mark a line has.
struct MarkCase {
  const char* name;
  std::vector<std::string> comments;  // lines before the section
  char linuxMark;                     // what Disable writes in the LF twin
};
void PrintTo(const MarkCase& c, std::ostream* os) {
  *os << c.name;
}

class CommentMark : public ProgramTest,
                    public ::testing::WithParamInterface<std::tuple<MarkCase, bool>> {};

TEST_P(CommentMark, DisableWritesTheFilesMark) {
  const auto& [c, linux] = GetParam();
  std::vector<std::string> lines = c.comments;
  for (const char* line : {"[s]", "Storage=auto", "#hash=1", ";semi=1"}) lines.push_back(line);
  const std::string end = linux ? "\n" : "\r\n";
  std::string path = WriteFile("windows/test.ini", Joined(lines, end));
  const char mark = linux ? c.linuxMark : ';';
  const size_t first = c.comments.size() + 1;
  Run({path}, [&] {
    ASSERT_EQ(Items(SectionsList()), std::vector<std::string>{"[s]"});
    SelectDefinition(0, 0);
    PressButton(IDC_TOGGLE);
    EXPECT_EQ(DocumentLine(static_cast<int>(first)), std::string(1, mark) + "Storage=auto");
    EXPECT_EQ(Button(IDC_TOGGLE), kEnable);
    PressButton(IDC_TOGGLE);
    EXPECT_EQ(DocumentLine(static_cast<int>(first)), "Storage=auto");
    // "#hash=1" is a commented definition only in a Linux file; in a Windows file it is a
    // definition with the key "#hash", which Disable comments out.
    SelectDefinition(0, 1);
    EXPECT_EQ(Button(IDC_TOGGLE), linux ? kEnable : kDisable);
    PressButton(IDC_TOGGLE);
    EXPECT_EQ(DocumentLine(static_cast<int>(first + 1)), linux ? "hash=1" : ";#hash=1");
    SelectDefinition(0, 2);
    PressButton(IDC_TOGGLE);
    EXPECT_EQ(DocumentLine(static_cast<int>(first + 2)), "semi=1");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  std::vector<std::string> saved = c.comments;
  for (const char* line : {"[s]", "Storage=auto"}) saved.push_back(line);
  saved.push_back(linux ? "hash=1" : ";#hash=1");
  saved.push_back("semi=1");
  std::string expected = Joined(saved, end);
  // The Windows twin gets its empty line before the header (after the file's first lines).
  if (!linux && !c.comments.empty() &&
      !(ClassifyLine(c.comments.back().c_str(), HABITS_WINDOWS) & LINE_BLANK)) {
    expected.insert(Joined(c.comments, end).size(), end);
  }
  EXPECT_EQ(Visible(ReadFile(path)), Visible(expected));
}

const MarkCase kMarkCases[] = {
    {"NoComments", {}, '#'},
    {"HashComments", {"# a systemd unit", "#Compress=yes"}, '#'},
    {"MoreSemicolons", {"; php.ini", ";extension=x", "# one"}, ';'},
    {"AsManyOfEach", {"; one", "# one"}, '#'},
    {"OnlyLoneHashes", {"#", "  #"}, '#'},
    {"OnlyLoneSemicolons", {";", " ;"}, ';'},
    {"MarksInsideLinesDoNotCount", {"a=;", "b=;", "c=#"}, '#'},
};

INSTANTIATE_TEST_SUITE_P(Files, CommentMark,
                         ::testing::Combine(::testing::ValuesIn(kMarkCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Lf" : "CrLf");
                         });

TEST_P(LineHabits, SectionDisabledAndEnabledWithTheFilesMark) {
  RunOnTwin({"[a]", "x=1", "[Journal]", "Storage=auto", "", "; note", "#Compress=yes"}, [&] {
    ClickItem(SectionsList(), 1);
    PressButton(IDC_TOGGLE);
    ASSERT_EQ(ModalMessage(), "Закомментировать весь раздел?");
    Answer("OK");
    const std::string m = Linux() ? "#" : ";";
    const std::vector<std::string> disabled = {"[a]",
                                               "x=1",
                                               m + "[Journal]",
                                               m + "Storage=auto",
                                               m,
                                               "; note",
                                               Linux() ? "#Compress=yes" : ";#Compress=yes"};
    EXPECT_EQ(DocumentLines(), disabled);
    EXPECT_EQ(Items(SectionsList()), (std::vector<std::string>{"[a]", m + "[Journal]"}));
    PressButton(IDC_TOGGLE);
    ASSERT_EQ(ModalMessage(), "Убрать комментарии со всего раздела?");
    Answer("OK");
    // A commented-out definition is enabled with its section, in a Linux file also one
    // with '#'.
    EXPECT_EQ(DocumentLines(),
              (std::vector<std::string>{"[a]", "x=1", "[Journal]", "Storage=auto", "", "; note",
                                        Linux() ? "Compress=yes" : "#Compress=yes"}));
    ExpectListsInStep();
  });
}

TEST_P(LineHabits, SortTakesHashLinesForComments) {
  RunOnTwin({"[b]", "z=1", "#Compress=yes", "# about b", "", "[a]", "y=1", "#"}, [&] {
    PressButton(IDC_SORT);
    if (Linux()) {
      // '#' remarks first, a commented definition by its key, the lone '#' dropped, and an
      // empty line before the second header, as a save of a Windows file would put it.
      EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"[a]", "y=1", "", "[b]", "# about b",
                                                           "#Compress=yes", "z=1"}));
    } else {
      EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"[a]", "#", "y=1", "[b]", "# about b",
                                                           "#Compress=yes", "z=1"}));
    }
    ExpectListsInStep();
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  const std::string saved =
      Linux() ? "[a]\ny=1\n\n[b]\n# about b\n#Compress=yes\nz=1\n"
              : "[a]\r\n#\r\ny=1\r\n\r\n[b]\r\n# about b\r\n#Compress=yes\r\nz=1\r\n";
  EXPECT_EQ(Visible(ReadFile(path)), Visible(saved));
}

// A new section stands apart from its neighbours: in the Windows file the save puts the
// empty lines, in the Linux file the Add itself. Both files then read the same.
TEST_P(LineHabits, AddedSectionKeepsAnEmptyLineFromItsNeighbours) {
  RunOnTwin({"[a]", "x=1", "[b]", "y=2"}, [&] {
    ClickItem(SectionsList(), 1);
    PressButton(IDC_ADD);
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"[a]", "x=1", "[]", "[b]", "y=2"}));
    headless::Type("new");
    headless::Key(VK_RETURN);
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    if (Linux()) {
      EXPECT_EQ(DocumentLines(),
                (std::vector<std::string>{"[a]", "x=1", "", "[new]", "", "[b]", "y=2"}));
    } else {
      EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"[a]", "x=1", "[new]", "[b]", "y=2"}));
    }
    EXPECT_EQ(Items(SectionsList()), (std::vector<std::string>{"[a]", "[new]", "[b]"}));
    EXPECT_EQ(Selection(SectionsList()), 1);
    ExpectListsInStep();
    // A line added at the section's end goes before the empty line that parts it from [b].
    headless::Key(VK_TAB);
    ASSERT_EQ(CurrentList, DefinitionsList());
    PressButton(IDC_ADD);
    ASSERT_NE(Editor(), 0);
    headless::Type("k=v");
    headless::Key(VK_RETURN);
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    ExpectListsInStep();
    // The last section too, added with nothing selected.
    ClickItem(SectionsList(), 0);
    headless::Key(VK_ESCAPE);
    PressButton(IDC_ADD);
    headless::Type("end");
    headless::Key(VK_RETURN);
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    ExpectListsInStep();
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(
      Visible(ReadFile(path)),
      Visible(Joined({"[a]", "x=1", "", "[new]", "k=v", "", "[b]", "y=2", "", "[end]"}, End())));
}

TEST_P(LineHabits, CancelledNewSectionLeavesTheFileAsItWas) {
  RunOnTwin({"[a]", "x=1", "[b]", "y=2"}, [&] {
    ClickItem(SectionsList(), 1);
    PressButton(IDC_ADD);
    ASSERT_NE(Editor(), 0);
    headless::Key(VK_ESCAPE);
    ASSERT_EQ(ModalMessage(), "Удалить пустой раздел?");
    Answer("OK");
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"[a]", "x=1", "[b]", "y=2"}));
    ExpectListsInStep();
  });
}

// The command line's section field: a commented header is found as such; a missing
// section is added before the selected one, apart from it in a Linux file.
TEST_P(LineHabits, CommandLineFindsACommentedHeader) {
  path =
      WriteFile("windows/test.ini", Joined({"[Journal]", "#Compress=yes", "#[old]", "x=1"}, End()));
  Run({path + ",old"}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    // A missing section goes before the selected one, the first.
    const std::vector<std::string> headers = Linux()
                                                 ? std::vector<std::string>{"[Journal]", "#[old]"}
                                                 : std::vector<std::string>{"[old]", "[Journal]"};
    EXPECT_EQ(Items(SectionsList()), headers);
    EXPECT_EQ(Selection(SectionsList()), Linux() ? 1 : 0);
    EXPECT_EQ(DocumentModified, Linux() ? 0 : 1);
  });
}

TEST_P(LineHabits, CommandLineAddsASectionApart) {
  path = WriteFile("windows/test.ini", Joined({"[Journal]", "#Compress=yes", "x=1"}, End()));
  Run({path + ",new"}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    std::vector<std::string> lines = {"[new]", "[Journal]", "#Compress=yes", "x=1"};
    if (Linux()) lines.insert(lines.begin() + 1, "");
    EXPECT_EQ(DocumentLines(), lines);
    ExpectListsInStep();
  });
}

// The command line's key: a commented-out definition is no key of the section.
TEST_P(LineHabits, CommandLineKeyPassesOverCommentedDefinitions) {
  path = WriteFile("windows/test.ini",
                   Joined({"[Journal]", "#Compress=yes", "Storage = auto"}, End()));
  Run({path + ",Journal,#Compress"}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    if (Linux()) {
      ASSERT_NE(Editor(), 0) << "no active key #Compress: it is added";
      EXPECT_EQ(EditorText(), "#Compress=");
    } else {
      EXPECT_EQ(Editor(), 0);
      EXPECT_EQ(Selection(DefinitionsList()), 0);
    }
  });
}

// A key that is found is preselected for editing as the in-place editor does it.
TEST_P(LineHabits, CommandLineKeyEditedWithoutItsBlanks) {
  path = WriteFile("windows/test.ini",
                   Joined({"[Journal]", "#Compress=yes", "Storage = auto"}, End()));
  Run({path + ",Journal,storage"}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(Selection(DefinitionsList()), 1);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(EditorSelection(), Linux() ? std::make_pair(10, 14) : std::make_pair(9, 14));
  });
}

// The value's preselection in the in-place editor: in a Linux file without the blanks
// around it and without an inline comment; in a Windows file from the '=' to the first ';'.
struct SelectionCase {
  const char* line;
  std::pair<int, int> windows;
  std::pair<int, int> linux;
};

TEST_P(LineHabits, ValuePreselectionLeavesTheBlanks) {
  const SelectionCase cases[] = {
      {"x = True", {3, 8}, {4, 8}},
      {"version=6              ; IPv6", {8, 23}, {8, 9}},
      {"MimeType=text/plain;text/x-ini;", {9, 19}, {9, 31}},
      {"key =   ", {5, 8}, {8, 8}},
      {"a=b ;c", {2, 4}, {2, 3}},
      {"k=  v\tw  \t", {2, 10}, {4, 7}},
      {"#Compress=yes", {10, 13}, {1, 13}},
      {"; note = x", {1, 10}, {1, 10}},
      {"word ; x=y", {5, 9}, {0, 4}},  // Windows: from behind the "=" back to the ";"
  };
  std::vector<std::string> lines = {"[a]"};
  for (const SelectionCase& c : cases) lines.push_back(c.line);
  RunOnTwin(lines, [&] {
    ClickItem(DefinitionsList(), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
      // From the keyboard: the list scrolls, and an item out of view cannot be clicked.
      headless::Key(VK_HOME);
      for (size_t k = 0; k < i; ++k) headless::Key(VK_DOWN);
      ASSERT_EQ(Selection(DefinitionsList()), static_cast<int>(i));
      headless::Key(VK_RETURN);
      ASSERT_NE(Editor(), 0) << cases[i].line;
      EXPECT_EQ(EditorSelection(), Linux() ? cases[i].linux : cases[i].windows)
          << cases[i].line << " / " << EditorText();
      headless::Key(VK_ESCAPE);
      ASSERT_EQ(Editor(), 0);
    }
  });
}

TEST_P(LineHabits, EditedValuesKeepTheirBlanks) {
  RunOnTwin({"[a]", "x = True", "version=6              ; IPv6", "y=1"}, [&] {
    EditDefinition("x = True", "CHANGED");
    EditDefinition("version=6              ; IPv6", "CHANGED");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  const std::vector<std::string> saved =
      Linux() ? std::vector<std::string>{"[a]", "x = CHANGED",
                                         "version=CHANGED              ; IPv6", "y=1"}
              : std::vector<std::string>{"[a]", "x =CHANGED", "version=CHANGED; IPv6", "y=1"};
  EXPECT_EQ(Visible(ReadFile(path)), Visible(Joined(saved, End())));
}

// A CR inside a line of a Linux file is part of its text: shown, edited around and saved
// back as it was.
TEST_F(PanelTest, CarriageReturnInsideALinuxLineStaysText) {
  path = WriteFile("windows/test.ini", "[a]\nval=x\r y ; z\n#c=\r1\nk=v\n");
  Run({path}, [&] {
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"[a]", "val=x\r y ; z", "#c=\r1", "k=v"}));
    SelectDefinition(0, 1);
    EXPECT_EQ(Button(IDC_TOGGLE), kEnable);
    SelectDefinition(0, 0);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(EditorSelection(), std::make_pair(4, 8));
    headless::Key(VK_ESCAPE);
    EditDefinition("k=v", "w");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(Visible(ReadFile(path)), Visible("[a]\nval=x\r y ; z\n#c=\r1\nk=w\n"));
}

INSTANTIATE_TEST_SUITE_P(Twins, LineHabits, ::testing::Bool(), TwinName);

}  // namespace
