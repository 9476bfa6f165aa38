// What the command line and the Open dialog do with names the program cannot hold as they
// are: names with characters that code page 1251 lacks, names with commas, and paths longer
// than 255 characters. Such a file is refused with a message that says why, or opened under
// its own name; never is another file opened in its place.
#include <unistd.h>

#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

const std::string REAL = "[real]\r\nk=v\r\n";
const std::string DECOY = "[decoy]\r\nk=v\r\n";
const std::string NO_FORM_TAIL =
    ": в его пути есть знаки, которых нет в кодировке Windows (1251). Вместо них показан "
    "знак ?.";
const std::string TOO_LONG =
    "Невозможно открыть файл: путь к нему слишком длинный. Путь должен быть не длиннее 255 "
    "знаков.";

// Runs script with the current directory in sub (a directory of dir).
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& path) {
    EXPECT_NE(getcwd(previous_, sizeof previous_), nullptr);
    EXPECT_EQ(chdir(path.c_str()), 0);
  }
  ~InDirectory() { EXPECT_EQ(chdir(previous_), 0); }

 private:
  char previous_[4096];
};

// A name that the conversion to 1251 would turn into the decoy's name beside it.
struct NoFormCase {
  const char* name;
  const char* onDisk;  // UTF-8, or bytes that are no UTF-8
  const char* decoy;
  const char* shown;  // the name in the message
};

void PrintTo(const NoFormCase& c, std::ostream* os) {
  *os << c.name;
}

class NameWithoutForm : public ProgramTest, public ::testing::WithParamInterface<NoFormCase> {};

TEST_P(NameWithoutForm, IsRefusedAndNoOtherFileIsOpened) {
  const NoFormCase& c = GetParam();
  std::string path = WriteFile(c.onDisk, REAL);
  std::string decoy = WriteFile(c.decoy, DECOY);
  Run({path}, [&] {
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(),
              "Невозможно открыть файл " + dir.string() + "/" + c.shown + NO_FORM_TAIL);
    EXPECT_TRUE(Items(SectionsList()).empty());
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold");
    headless::Key(VK_RETURN);
    // No file is open: the program asks for one, as without a name.
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(headless::WindowTextUtf8(Modal()), "Открыть файл .ini");
    headless::Key(VK_ESCAPE);
    EXPECT_FALSE(headless::ProgramRunning());
  });
  EXPECT_EQ(ReadFile(path), REAL);
  EXPECT_EQ(ReadFile(decoy), DECOY);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameWithoutForm,
    ::testing::Values(NoFormCase{"ByteThatIsNoUtf8", "\xffwin.ini", "win.ini", "?win.ini"},
                      NoFormCase{"Emoji", "a\xF0\x9F\x98\x80.ini", "a.ini", "a?.ini"},
                      NoFormCase{"Japanese", "日本.ini", ".ini", "??.ini"},
                      NoFormCase{"OverlongUtf8", "\xC1\x81.ini", "A.ini", "?.ini"},
                      NoFormCase{"InTheDirectory", "日本/test.ini", "test.ini",
                                 "?"
                                 "?/test.ini"}),
    [](const ::testing::TestParamInfo<NoFormCase>& info) { return std::string(info.param.name); });

using OpenFileNames = ProgramTest;

// A relative name whose full path 1251 cannot hold: the file would be saved under another
// name.
TEST_F(OpenFileNames, AFileInACurrentDirectoryWithout1251FormIsRefused) {
  std::string path = WriteFile("日本/test.ini", REAL);
  InDirectory here(dir / "日本");
  Run({"test.ini"}, [&] {
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Невозможно открыть файл test.ini" + NO_FORM_TAIL);
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0);
    EXPECT_TRUE(Items(SectionsList()).empty());
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), REAL);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            3);  // windows, config and 日本: nothing was written beside them
}

// A section or key that 1251 cannot hold is neither chosen nor added in another spelling.
TEST_F(OpenFileNames, ASectionWithout1251FormIsRefusedAndNothingIsAdded) {
  std::string path = WriteFile("test.ini", "[Boot]\r\nshell=x\r\n[a]\r\n");
  Run({path + ",a\xF0\x9F\x98\x80,shell"}, [&] {
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(),
              "Невозможно выбрать a?: в имени есть знаки, которых нет в кодировке Windows "
              "(1251). Вместо них показан знак ?.");
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), (std::vector<std::string>{"[Boot]", "[a]"}));
    EXPECT_EQ(Selection(SectionsList()), 0);
    EXPECT_EQ(Editor(), 0);
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE}), std::vector<int>{IDM_SAVE});
  });
}

// A file whose name holds commas: the whole name when the file exists, and always in the
// form "-- name" (the restart's and the desktop's).
struct CommaCase {
  const char* name;
  std::vector<std::string> (*args)(const std::string& path);
};

void PrintTo(const CommaCase& c, std::ostream* os) {
  *os << c.name;
}

class NameWithComma : public ProgramTest, public ::testing::WithParamInterface<CommaCase> {};

TEST_P(NameWithComma, OpensThatFile) {
  std::string path = WriteFile("a,b.ini", REAL);
  WriteFile("a", DECOY);
  Run(GetParam().args(path), [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -a,b.ini");
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[real]"});
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE}), std::vector<int>{IDM_SAVE});
  });
  EXPECT_EQ(ReadFile(path), REAL);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, NameWithComma,
    ::testing::Values(
        CommaCase{"Whole", [](const std::string& p) { return std::vector<std::string>{p}; }},
        CommaCase{"AfterDoubleDash",
                  [](const std::string& p) {
                    return std::vector<std::string>{"--", p};
                  }},
        CommaCase{"AfterDoubleDashInOneArgument",
                  [](const std::string& p) { return std::vector<std::string>{"-- " + p}; }}),
    [](const ::testing::TestParamInfo<CommaCase>& info) { return std::string(info.param.name); });

// "-- name" names that file even when it is gone: it is not opened, and neither is the file
// before the comma.
TEST_F(OpenFileNames, AMissingFileAfterDoubleDashIsNotSplitAtItsComma) {
  std::string decoy = WriteFile("a", DECOY);
  Run({"--", (dir / "a,b.ini").string()}, [&] {
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Невозможно открыть файл.");
    headless::Key(VK_RETURN);
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -a,b.ini (не открыт)");
    EXPECT_TRUE(Items(SectionsList()).empty());
  });
  EXPECT_EQ(ReadFile(decoy), DECOY);
}

// A name of 255 bytes, the most Linux allows, given relative to the current directory: the
// full path is longer than the program holds.
TEST_F(OpenFileNames, ALongFullPathIsRefusedAsTooLong) {
  std::string name = std::string(251, 'n') + ".ini";
  std::string path = WriteFile(name, REAL);
  InDirectory here(dir);
  Run({name}, [&] {
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), TOO_LONG);
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_TRUE(Items(SectionsList()).empty());
  });
  EXPECT_EQ(ReadFile(path), REAL);
}

// The Open dialog's choice of a file whose path is too long: said so, and asked again.
TEST_F(OpenFileNames, ALongPathChosenInTheOpenDialogIsRefusedAsTooLong) {
  std::string folder(100, 'd');
  std::string name = std::string(200, 'f') + ".ini";
  std::string path = WriteFile("windows/" + folder + "/" + name, REAL);
  ASSERT_GT(path.size(), 255u);
  Run({}, [&] {
    ChooseFile(folder);
    ChooseFile(name);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), TOO_LONG);
    headless::Key(VK_RETURN);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(headless::WindowTextUtf8(Modal()), "Открыть файл .ini");
    headless::Key(VK_ESCAPE);
    EXPECT_FALSE(headless::ProgramRunning());
  });
  EXPECT_EQ(ReadFile(path), REAL);
}

}  // namespace
