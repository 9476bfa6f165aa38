// Opening what the outside world hands the program: files that are no regular files, names
// that differ only in letter case, a UTF-8 byte-order mark, and the command line's key.
#include <sys/stat.h>

#include "panel/panel.h"
#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

namespace fs = std::filesystem;

// Only regular files are documents: the open neither hangs nor shows an empty document that
// a save would put in the place of the device.
struct SpecialCase {
  const char* name;
  bool fifo;  // a FIFO made in the scratch directory; else the device below
  const char* device;
};

void PrintTo(const SpecialCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenSpecialFile : public ProgramTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(OpenSpecialFile, IsRefused) {
  const SpecialCase& c = GetParam();
  std::string path = c.fifo ? (dir / "pipe.ini").string() : c.device;
  if (c.fifo) {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  }
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  Run({path}, [&] {
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Невозможно открыть файл.");
    headless::Key(VK_RETURN);
    EXPECT_TRUE(Items(SectionsList()).empty());
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_FALSE(fs::exists(dir / "~wrenfld.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, OpenSpecialFile,
                         ::testing::Values(SpecialCase{"Fifo", true, nullptr},
                                           SpecialCase{"CharacterDevice", false, "/dev/null"}),
                         [](const ::testing::TestParamInfo<SpecialCase>& info) {
                           return std::string(info.param.name);
                         });

// The file named is the one shown and saved; only a name that no file has exactly finds one
// regardless of case.
struct CaseCase {
  const char* name;
  bool bothExist;  // Test.ini and test.ini, else only test.ini
  const char* given;
  const char* shown;  // the one section of the file shown
  const char* saved;  // the file that takes the save
};

void PrintTo(const CaseCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenLetterCase : public ProgramTest, public ::testing::WithParamInterface<CaseCase> {};

TEST_P(OpenLetterCase, KeepsTheNameAsGiven) {
  const CaseCase& c = GetParam();
  const std::string upper = "[upper]\r\nwho=me\r\n";
  const std::string lower = "[lower]\r\nwho=me\r\n";
  if (c.bothExist) WriteFile("Test.ini", upper);
  WriteFile("test.ini", lower);
  Run({(dir / c.given).string()}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{c.shown});
    EditDefinition("who=me", "saved");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  std::string expected = std::string(c.shown) + "\r\nwho=saved\r\n";
  EXPECT_EQ(ReadFile((dir / c.saved).string()), expected);
  if (c.bothExist) {
    std::string other = std::string(c.saved) == "Test.ini" ? "test.ini" : "Test.ini";
    EXPECT_EQ(ReadFile((dir / other).string()), std::string(c.saved) == "Test.ini" ? lower : upper);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, OpenLetterCase,
    ::testing::Values(CaseCase{"CapitalOfTwo", true, "Test.ini", "[upper]", "Test.ini"},
                      CaseCase{"SmallOfTwo", true, "test.ini", "[lower]", "test.ini"},
                      CaseCase{"NoExactName", false, "TEST.INI", "[lower]", "test.ini"}),
    [](const ::testing::TestParamInfo<CaseCase>& info) { return std::string(info.param.name); });

// The byte-order mark is no part of the first line, and a save writes it back in front.
TEST_F(ProgramTest, ByteOrderMarkIsKeptApart) {
  const std::string bom = "\xEF\xBB\xBF";
  std::string path = WriteFile("bom.ini", bom + "[windows]\r\nload=\r\n[other]\r\nx=1\r\n");
  Run({path + ",windows,load"}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), (std::vector<std::string>{"[windows]", "[other]"}));
    EXPECT_EQ(Selection(SectionsList()), 0);
    EXPECT_EQ(Items(DefinitionsList()), std::vector<std::string>{"load="});
    EXPECT_EQ(Selection(DefinitionsList()), 0);
    EXPECT_EQ(Editor(), 0) << "the key exists: nothing is added";
    EditDefinition("load=", "app.exe");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(Visible(ReadFile(path)),
            Visible(bom + "[windows]\r\nload=app.exe\r\n\r\n[other]\r\nx=1\r\n"));
}

// The command line's key is found as a whole key name, without regard to blanks and case,
// among the active definitions of the section.
const std::string KEYS =
    "[s]\r\n"
    "runtime=1\r\n"
    ";run=0\r\n"
    "run=2\r\n"
    "  Key = 1\r\n"
    ";only=0\r\n"
    "[t]\r\n"
    "only=9\r\n";

struct KeyCase {
  const char* name;
  const char* key;
  const char* selected;  // the selected definition
  bool added;            // the key was added and is being edited
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenKeyField : public ProgramTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(OpenKeyField, FindsTheWholeKeyName) {
  const KeyCase& c = GetParam();
  std::string path = WriteFile("keys.ini", KEYS);
  Run({path + ",s," + c.key}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    int selected = Selection(DefinitionsList());
    ASSERT_GE(selected, 0);
    EXPECT_EQ(Items(DefinitionsList())[static_cast<size_t>(selected)], c.selected);
    EXPECT_EQ(Editor() != 0, c.added);
    EXPECT_EQ(Items(DefinitionsList()).size(), c.added ? 6u : 5u);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Keys, OpenKeyField,
    ::testing::Values(KeyCase{"NotAPrefix", "run", "run=2", false},
                      KeyCase{"BlanksAndCaseDoNotCount", "key", "  Key = 1", false},
                      KeyCase{"BlanksInTheFieldDoNotCount", " RUNTIME ", "runtime=1", false},
                      KeyCase{"PrefixOfAKeyIsAdded", "runt", "runt=", true},
                      KeyCase{"OnlyCommentedIsAdded", "only", "only=", true}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
