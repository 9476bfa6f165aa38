// Saving where the file system stands in the way or takes a detour: a directory that may not
// be written, a directory put where the file was, a path through a linked directory, and a
// file on another file system than the link that names it.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "shell/shell.h"
#include "tests/program/shell_helpers.h"

namespace {

namespace fs = std::filesystem;

const std::string LOADED = "[a]\r\nedit=me\r\nx=1\r\n";
const std::string EDITED = "[a]\r\nedit=you\r\nx=1\r\n";

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Root may write into any directory: for root the directory is made immutable as well.
bool SetImmutable(const fs::path& dir, bool on) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return ok;
}

using SaveFileSystem = ProgramTest;

// No temporary file can be made beside a file in a directory that may not be written: the
// file is rewritten in place, and the directory gains nothing.
TEST_F(SaveFileSystem, FileInADirectoryThatMayNotBeWrittenIsRewrittenInPlace) {
  fs::path locked = dir / "locked";
  std::string path = WriteFile("locked/test.ini", LOADED);
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  if (geteuid() == 0 && !SetImmutable(locked, true)) {
    chmod(locked.c_str(), 0755);
    GTEST_SKIP() << "root writes into any directory that is not immutable";
  }
  struct stat before {};
  stat(path.c_str(), &before);
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(GreyItems(FILE_MENU_KEY, {IDM_SAVE}), std::vector<int>{IDM_SAVE}) << "saved";
  });
  if (geteuid() == 0) SetImmutable(locked, false);
  chmod(locked.c_str(), 0755);
  struct stat after {};
  stat(path.c_str(), &after);
  EXPECT_EQ(ReadFile(path), EDITED);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(Names(locked), std::vector<std::string>{"test.ini"});
  EXPECT_TRUE(fs::is_empty(dir / "state" / "wrenfold")) << "the pending copy is gone";
}

// A directory now stands at the path: it is no file to save over, so the save is refused and
// the directory and what it holds stay; once it is gone the save creates the file again.
TEST_F(SaveFileSystem, DirectoryInTheFilesPlaceIsLeftAlone) {
  std::string path = WriteFile("test.ini", LOADED);
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    fs::remove(path);
    fs::create_directory(path);
    std::ofstream(path + "/inside.txt") << "kept";
    headless::Key('S', MK_CONTROL);
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Невозможно переименовать временный файл в оригинальный.");
    headless::Key(VK_RETURN);
    EXPECT_EQ(Modal(), 0);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(ReadFile(path + "/inside.txt"), "kept");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"config", "test.ini", "windows"}));
    EXPECT_TRUE(GreyItems(FILE_MENU_KEY, {IDM_SAVE}).empty()) << "still modified";

    fs::remove_all(path);
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
  });
  EXPECT_EQ(ReadFile(path), EDITED);
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"config", "test.ini", "windows"}));
}

// The link stays a link, the file in the linked directory takes the new bytes, and no
// temporary file stays on either side. With a second hard link the file is rewritten in
// place, which goes the same way.
class SaveThroughLink : public ProgramTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveThroughLink, PathThroughALinkedDirectory) {
  const bool hardLinked = GetParam();
  std::string real = WriteFile("real/test.ini", LOADED);
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  if (hardLinked) fs::create_hard_link(real, dir / "real" / "other.ini");
  fs::create_directory_symlink("real", dir / "through");
  std::string path = (dir / "through" / "test.ini").string();
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EditDefinition("edit=you", "again");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << "the second save asks nothing: " << ModalMessage();
  });
  const std::string again = "[a]\r\nedit=again\r\nx=1\r\n";
  EXPECT_TRUE(fs::is_symlink(dir / "through"));
  EXPECT_EQ(ReadFile(real), again);
  EXPECT_EQ(fs::status(real).permissions(), fs::perms(0640));
  std::vector<std::string> expected{"test.ini"};
  if (hardLinked) {
    EXPECT_EQ(ReadFile((dir / "real" / "other.ini").string()), again);
    expected.insert(expected.begin(), "other.ini");
  }
  EXPECT_EQ(Names(dir / "real"), expected);
}

INSTANTIATE_TEST_SUITE_P(Links, SaveThroughLink, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "TwoHardLinks" : "OneLink");
                         });

// A second writable file system (a tmpfs) beside the scratch directory, or "".
fs::path OtherFileSystem(const fs::path& dir) {
  const fs::path other = "/dev/shm";
  struct stat here {};
  struct stat there {};
  if (stat(dir.c_str(), &here) != 0 || stat(other.c_str(), &there) != 0 ||
      here.st_dev == there.st_dev || access(other.c_str(), W_OK) != 0) {
    return {};
  }
  return other / ("wrenfold-" + std::to_string(getpid()));
}

// The file lies on another file system than the link that names it: the new bytes reach it,
// the link stays, and neither directory keeps a temporary file. Opened through the link, or
// saved onto the link with Save As, where the temporary file is made beside the link.
class SaveAcross : public ProgramTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveAcross, FileOnAnotherFileSystemThanItsLink) {
  const bool saveAs = GetParam();
  const fs::path away = OtherFileSystem(dir);
  if (away.empty()) GTEST_SKIP() << "no second writable file system beside the scratch directory";
  fs::create_directories(away);
  std::ofstream(away / "test.ini", std::ios::binary) << (saveAs ? "[old]\r\n" : LOADED);
  ASSERT_EQ(chmod((away / "test.ini").c_str(), 0604), 0);
  std::string link = (dir / "link.ini").string();
  fs::create_symlink(away / "test.ini", link);
  std::string opened = saveAs ? WriteFile("test.ini", LOADED) : link;
  Run({opened}, [&] {
    EditDefinition("edit=me", "you");
    if (saveAs) {
      headless::Key('A', MK_CONTROL);
      ASSERT_NE(Modal(), 0);
      ChooseFile(link);
      // The overwrite question, then the one about a file that is not the one loaded.
      for (int question = 0; question < 2 && Modal() != 0; ++question) Answer("Да");
    } else {
      headless::Key('S', MK_CONTROL);
    }
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EditDefinition("edit=you", "again");
    headless::Key('S', MK_CONTROL);
    EXPECT_EQ(Modal(), 0) << "the second save asks nothing: " << ModalMessage();
  });
  const std::string again = "[a]\r\nedit=again\r\nx=1\r\n";
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(link), again);
  EXPECT_EQ(fs::status(away / "test.ini").permissions(), fs::perms(0604));
  EXPECT_EQ(Names(away), std::vector<std::string>{"test.ini"});
  std::vector<std::string> expected{"config", "link.ini", "windows"};
  if (saveAs) {
    expected.insert(expected.begin() + 2, "test.ini");
    EXPECT_EQ(ReadFile(opened), LOADED);
  }
  EXPECT_EQ(Names(dir), expected);
  fs::remove_all(away);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, SaveAcross, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "SaveAsOntoTheLink" : "OpenedByTheLink");
                         });

}  // namespace
