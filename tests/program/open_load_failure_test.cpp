// A file that cannot be loaded leaves nothing that could be written over it: both lists are
// empty, and Save, Save As and the save question skip the document until a file loads.
#include <fstream>

#include "panel/panel.h"
#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

namespace fs = std::filesystem;

// A file of exactly size bytes: one section with one long definition.
std::string FileOfSize(size_t size) {
  std::string head = "[big]\r\nkey=";
  return head + std::string(size - head.size() - 2, 'v') + "\r\n";
}

struct FailureCase {
  const char* name;
  bool exists;
  std::string bytes;
  const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

const FailureCase FAILURES[] = {
    {"Missing", false, "", "Невозможно открыть файл."},
    {"TooLarge", true, FileOfSize(65536), "Файл слишком велик. Файлы .INI должны быть менее 64Кб."},
    {"ZeroByte", true, std::string("[a]\r\nx=1\r\n") + '\0' + "[b]\r\ny=2\r\n",
     "Ошибка чтения файла."},
};

// Everything that could write the document; none of it may touch the file.
void TryToWrite() {
  headless::Key('S', MK_CONTROL);
  EXPECT_EQ(Modal(), 0) << "Save: " << ModalMessage();
  headless::Key('A', MK_CONTROL);
  EXPECT_EQ(Modal(), 0) << "Save As: " << ModalMessage();
  if (Modal()) headless::Key(VK_ESCAPE);
  headless::CloseWindowFromDesktop(MainWin());
  EXPECT_EQ(Modal(), 0) << "close: " << ModalMessage();
  EXPECT_FALSE(headless::ProgramRunning());
}

class LoadFailure : public ProgramTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoadFailure, FromTheCommandLine) {
  const FailureCase& c = GetParam();
  std::string path = (dir / "bad.ini").string();
  if (c.exists) WriteFile("bad.ini", c.bytes);
  Run({path}, [&] {
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), c.message);
    headless::Key(VK_RETURN);
    EXPECT_EQ(headless::WindowTextUtf8(MainWin()), "Wrenfold -bad.ini");
    EXPECT_TRUE(Items(SectionsList()).empty());
    EXPECT_TRUE(Items(DefinitionsList()).empty());
    // A section added to the empty document makes it modified, yet it is no file's image.
    headless::ClickCentre(GetDlgItem(Panel(), IDC_ADD));
    ASSERT_NE(Editor(), 0);
    headless::Type("new");
    headless::Key(VK_RETURN);
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[new]"});
    EXPECT_TRUE(GreyItems(FILE_MENU_KEY, {IDM_SAVE}).empty()) << "modified";
    TryToWrite();
  });
  EXPECT_EQ(fs::exists(path), c.exists);
  if (c.exists) {
    EXPECT_EQ(ReadFile(path), c.bytes);
  }
  EXPECT_FALSE(fs::exists(dir / "~wrenfld.tmp"));
}

// The file shown before is replaced on disk by one that cannot load; Revert then finds it.
TEST_P(LoadFailure, OnRevertAfterAGoodFile) {
  const FailureCase& c = GetParam();
  std::string path = WriteFile("good.ini", "[one]\r\na=1\r\n[two]\r\nb=2\r\n");
  Run({path}, [&] {
    EditDefinition("a=1", "changed");
    fs::remove(path);
    if (c.exists) WriteFile("good.ini", c.bytes);
    headless::Key('R', MK_CONTROL);
    Answer("OK");
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), c.message);
    headless::Key(VK_RETURN);
    EXPECT_TRUE(Items(SectionsList()).empty()) << "nothing of the file shown before";
    EXPECT_TRUE(Items(DefinitionsList()).empty());
    TryToWrite();
  });
  EXPECT_EQ(fs::exists(path), c.exists);
  if (c.exists) {
    EXPECT_EQ(ReadFile(path), c.bytes);
  }
}

// Open and Revert stay available: once the file is mended, Revert loads it.
TEST_P(LoadFailure, RevertLoadsTheMendedFile) {
  const FailureCase& c = GetParam();
  std::string path = (dir / "bad.ini").string();
  if (c.exists) WriteFile("bad.ini", c.bytes);
  Run({path}, [&] {
    headless::Key(VK_RETURN);
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_OPEN, IDM_REVERT, IDM_SAVE}),
              std::vector<int>{IDM_SAVE});
    WriteFile("bad.ini", "[mended]\r\nok=1\r\n");
    headless::Key('R', MK_CONTROL);
    Answer("OK");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[mended]"});
    EditDefinition("ok=1", "2");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), "[mended]\r\nok=2\r\n");
}

INSTANTIATE_TEST_SUITE_P(Causes, LoadFailure, ::testing::ValuesIn(FAILURES),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

using LoadLimit = ProgramTest;

TEST_F(LoadLimit, LargestFileLoadsWhole) {
  std::string bytes = FileOfSize(65535);
  std::string path = WriteFile("big.ini", bytes);
  Run({path}, [&] {
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[big]"});
    ASSERT_EQ(Items(DefinitionsList()).size(), 1u);
    EXPECT_EQ(Items(DefinitionsList())[0].size(), 65535u - 9);
  });
}

}  // namespace
