// A save that fails says why, leaves the file on disk as it was and the document modified;
// once the cause is gone, the next save goes through without asking about outside changes.
#include <functional>

#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

namespace fs = std::filesystem;

const std::string LOADED = "[a]\r\nedit=me\r\nx=1\r\n";
const std::string EDITED = "[a]\r\nedit=you\r\nx=1\r\n";

enum class Left { NotLookedAt, Nothing, TheDocument };

struct FaultCase {
  const char* name;
  std::function<void(const fs::path& dir)> arm;
  std::function<void(const fs::path& dir)> clear;
  const char* message;
  Left temporary;  // what stays at ~wrenfld.tmp after the failure
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveFault : public ProgramTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SaveFault, LeavesTheFileAndTheChanges) {
  const FaultCase& c = GetParam();
  std::string path = WriteFile("test.ini", LOADED);
  fs::path temporary = dir / "~wrenfld.tmp";
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    c.arm(dir);
    headless::Key('S', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(headless::WindowTextUtf8(Modal()), "Wrenfold");
    EXPECT_EQ(ModalMessage(), c.message);
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(ReadFile(path), LOADED);
    if (c.temporary == Left::TheDocument) {
      EXPECT_EQ(ReadFile(temporary.string()), EDITED);
    } else if (c.temporary == Left::Nothing) {
      EXPECT_FALSE(fs::exists(temporary));
    }
    EXPECT_TRUE(GreyItems(FILE_MENU_KEY, {IDM_SAVE}).empty()) << "still modified";

    c.clear(dir);
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE}), std::vector<int>{IDM_SAVE});
  });
  EXPECT_EQ(ReadFile(path), EDITED);
  EXPECT_FALSE(fs::exists(temporary));
}

void Nothing(const fs::path&) {}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFault,
    ::testing::Values(
        // A full disk: the partial temporary file is removed.
        FaultCase{"ShortWrite", [](const fs::path&) { TestFaultShortWrite(7); }, Nothing,
                  "Ошибка записи файла. Диск полон?", Left::Nothing},
        FaultCase{"RenameFails", [](const fs::path&) { TestFaultRenameFails(true); }, Nothing,
                  "Невозможно переименовать временный файл в оригинальный.", Left::TheDocument},
        // A file with another hard link is rewritten in place; the rewrite fails before its
        // first byte, as a full disk makes it: the new bytes wait in the temporary file.
        FaultCase{"InPlaceRewriteStops",
                  [](const fs::path& d) {
                    fs::create_hard_link(d / "test.ini", d / "other.ini");
                    TestFaultRewriteStops(0);
                  },
                  Nothing, "Ошибка записи файла. Диск полон?", Left::TheDocument}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
