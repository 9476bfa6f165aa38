// Paths: 1251 to the file system's UTF-8, case-insensitive resolution, the OFSTRUCT path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "temp_dir.h"
#include "win/platform.h"

namespace {

std::string Ansi(const std::string& utf8) {
  return AnsiFromUtf8(utf8);
}

TEST(ResolvePath, FindsEachComponentWithoutRegardToCase) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "/Windows/Конфиг");
  dir.Write("Windows/Конфиг/System.INI", "x");
  struct Case {
    std::string asked;  // UTF-8, relative to the directory
    std::string found;
  };
  const Case cases[] = {
      {"windows/конфиг/system.ini", "Windows/Конфиг/System.INI"},
      {"WINDOWS/КОНФИГ/SYSTEM.INI", "Windows/Конфиг/System.INI"},
      {"Windows/Конфиг/System.INI", "Windows/Конфиг/System.INI"},
      {"windows\\конфиг\\system.ini", "Windows/Конфиг/System.INI"},
      // A missing last component stays as asked: a file about to be created.
      {"windows/конфиг/new.ini", "Windows/Конфиг/new.ini"},
      {"windows/нет/system.ini", "Windows/нет/system.ini"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolvePath(Ansi(dir.path() + "/" + c.asked)), dir.path() + "/" + c.found) << c.asked;
  }
}

TEST(ResolvePath, ExactNameWinsOverOtherCases) {
  TempDir dir;
  dir.Write("Win.ini", "upper");
  dir.Write("win.ini", "lower");
  dir.Write("WIN.INI", "capitals");
  EXPECT_EQ(ResolvePath(dir.path() + "/win.ini"), dir.path() + "/win.ini");
  EXPECT_EQ(ResolvePath(dir.path() + "/Win.ini"), dir.path() + "/Win.ini");
  // No exact match: of the matches the first in byte order, the same on every call.
  std::string chosen = ResolvePath(dir.path() + "/wIN.ini");
  EXPECT_EQ(chosen, dir.path() + "/WIN.INI");
}

// While held, a path is resolved and its links followed once: a file renamed into other
// letters, or a link pointed elsewhere meanwhile, changes nothing until the last release.
TEST(ResolvePath, HeldPathsAreResolvedOnceUntilTheLastRelease) {
  TempDir dir;
  dir.Write("Win.ini");
  dir.Write("a.ini", "a");
  dir.Write("b.ini", "b");
  const std::string link = dir.path() + "/link.ini";
  ASSERT_EQ(symlink("a.ini", link.c_str()), 0);
  const std::string asked = dir.path() + "/win.ini";

  HoldResolvedPaths();
  HoldResolvedPaths();
  EXPECT_EQ(ResolvePath(asked), dir.path() + "/Win.ini");
  dir.Write("new1.ini", "1");
  EXPECT_EQ(RenameFile((dir.path() + "/new1.ini").c_str(), link.c_str()), 0);
  std::filesystem::rename(dir.path() + "/Win.ini", dir.path() + "/WIN.ini");
  std::filesystem::remove(link);
  ASSERT_EQ(symlink("b.ini", link.c_str()), 0);
  ReleaseResolvedPaths();
  EXPECT_EQ(ResolvePath(asked), dir.path() + "/Win.ini");
  dir.Write("new2.ini", "2");
  EXPECT_EQ(RenameFile((dir.path() + "/new2.ini").c_str(), link.c_str()), 0);
  EXPECT_EQ(dir.Read("a.ini"), "2");
  ReleaseResolvedPaths();

  EXPECT_EQ(ResolvePath(asked), dir.path() + "/WIN.ini");
  dir.Write("new3.ini", "3");
  EXPECT_EQ(RenameFile((dir.path() + "/new3.ini").c_str(), link.c_str()), 0);
  EXPECT_EQ(dir.Read("b.ini"), "3");
  EXPECT_EQ(dir.Read("a.ini"), "2");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST(OpenFile, RecordHoldsTheRealFullPathInOem) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "/Настройки");
  dir.Write("Настройки/Win.INI", "[boot]\r\n");
  std::string lowered = Ansi(dir.path() + "/настройки/win.ini");
  OFSTRUCT of;
  HFILE file = OpenFile(lowered.c_str(), &of, OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(file, HFILE_ERROR);
  char text[16] = {};
  EXPECT_EQ(_lread(file, text, sizeof text), 8u);
  EXPECT_STREQ(text, "[boot]\r\n");
  EXPECT_EQ(_lclose(file), 0);

  std::string real = std::filesystem::canonical(dir.path() + "/Настройки/Win.INI").string();
  EXPECT_EQ(Utf8FromOem(of.szPathName), real);
  // 866 bytes of "Н" and "а": 0x8D and 0xA0.
  EXPECT_NE(std::string(of.szPathName).find("\x8D\xA0"), std::string::npos);
  // The program turns the record's path back into 1251.
  char ansi[sizeof of.szPathName];
  OemToAnsi(of.szPathName, ansi);
  EXPECT_EQ(std::string(ansi), Ansi(real));
}

// Opened again while paths are held, a full path known from before is taken without a walk
// over its components: it must still name the very file opened, whatever changed between.
TEST(OpenFile, AFullPathKnownFromBeforeNamesTheFileOpened) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "/a");
  std::filesystem::create_directories(dir.path() + "/b");
  dir.Write("a/x.ini", "[a]\r\n");
  dir.Write("b/x.ini", "[b]\r\n");
  const std::string real = std::filesystem::canonical(dir.path() + "/a/x.ini").string();
  auto open = [&](const std::string& path) {
    HoldResolvedPaths();
    OFSTRUCT of;
    HFILE file = OpenFile(path.c_str(), &of, OF_READ);
    char text[8] = {};
    if (file != HFILE_ERROR) {
      _lread(file, text, 3);
      _lclose(file);
    }
    ReleaseResolvedPaths();
    return std::make_pair(std::string(text), Utf8FromOem(of.szPathName));
  };
  for (int round = 0; round < 2; ++round) EXPECT_EQ(open(real), std::make_pair(std::string("[a]"), real));
  // The file at the path replaced by another: the other one is read and named.
  std::filesystem::rename(dir.path() + "/a/x.ini", dir.path() + "/a/old.ini");
  std::filesystem::copy_file(dir.path() + "/b/x.ini", dir.path() + "/a/x.ini");
  EXPECT_EQ(open(real), std::make_pair(std::string("[b]"), real));
  // The path turned into a link to another file: the link's file is read, and named by its
  // own full path.
  std::filesystem::remove(dir.path() + "/a/x.ini");
  std::filesystem::create_symlink(dir.path() + "/b/x.ini", dir.path() + "/a/x.ini");
  const std::string other = std::filesystem::canonical(dir.path() + "/b/x.ini").string();
  EXPECT_EQ(open(real), std::make_pair(std::string("[b]"), other));
}

TEST(OpenFile, ExistTestsWithoutKeepingTheFileOpen) {
  TempDir dir;
  dir.Write("a.ini", "");
  OFSTRUCT of;
  EXPECT_NE(OpenFile((dir.path() + "/A.INI").c_str(), &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(Utf8FromOem(of.szPathName), std::filesystem::canonical(dir.path() + "/a.ini"));
  EXPECT_EQ(OpenFile((dir.path() + "/b.ini").c_str(), &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 2);
}

TEST(OpenFile, RefusesDirectoriesAndMissingFiles) {
  TempDir dir;
  OFSTRUCT of;
  EXPECT_EQ(OpenFile(dir.path().c_str(), &of, OF_READ), HFILE_ERROR);
  EXPECT_EQ(_lopen(dir.path().c_str(), READ), HFILE_ERROR);
  EXPECT_EQ(OpenFile((dir.path() + "/none/x.ini").c_str(), &of, OF_READ), HFILE_ERROR);
}

TEST(OpenFile, FindsABareNameInTheWindowsDirectory) {
  TempDir dir;
  dir.Write("Padscrib.exe", "");
  // A program's name is tested for as a program: one that can run.
  chmod((dir.path() + "/Padscrib.exe").c_str(), 0755);
  setenv("WRENFOLD_WINDIR", dir.path().c_str(), 1);
  OFSTRUCT of;
  EXPECT_NE(OpenFile("padscrib.exe", &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(Utf8FromOem(of.szPathName), std::filesystem::canonical(dir.path() + "/Padscrib.exe"));
}

}  // namespace
