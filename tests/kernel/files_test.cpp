// File services: reading and writing, faults, renaming, deleting, size and stamp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/krnl.h"
#include "temp_dir.h"
#include "win/platform.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(Files, WriteSeekReadAndTruncate) {
  TempDir dir;
  std::string path = dir.path() + "/data.ini";
  HFILE file = _lcreat(path.c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lwrite(file, "0123456789", 10), 10u);
  EXPECT_EQ(_llseek(file, 4, 0), 4);
  char buffer[8] = {};
  EXPECT_EQ(_lread(file, buffer, 3), 3u);
  EXPECT_STREQ(buffer, "456");
  EXPECT_EQ(_llseek(file, -2, 2), 8);
  EXPECT_EQ(_llseek(file, -1, 1), 7);
  // Writing nothing ends the file where it stands.
  EXPECT_EQ(_lwrite(file, "", 0), 0u);
  EXPECT_EQ(FileSizeOf(file), 7u);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(ReadFile(path), "0123456");

  // _lcreat empties an existing file.
  file = _lcreat(path.c_str(), 0);
  EXPECT_EQ(FileSizeOf(file), 0u);
  _lclose(file);
}

TEST(Files, ShortWriteFaultIsTakenOnce) {
  TempDir dir;
  std::string path = dir.path() + "/short.ini";
  HFILE file = _lcreat(path.c_str(), 0);
  TestFaultShortWrite(3);
  EXPECT_EQ(_lwrite(file, "abcdef", 6), 3u);
  EXPECT_EQ(_lwrite(file, "XY", 2), 2u);
  _lclose(file);
  EXPECT_EQ(ReadFile(path), "abcXY");
}

TEST(Files, OpenModes) {
  TempDir dir;
  std::string path = dir.Write("m.ini", "abc");
  HFILE reading = _lopen(path.c_str(), READ);
  ASSERT_NE(reading, HFILE_ERROR);
  EXPECT_EQ(_lwrite(reading, "x", 1), static_cast<UINT>(HFILE_ERROR));
  _lclose(reading);
  HFILE writing = _lopen(path.c_str(), WRITE);
  EXPECT_EQ(_lwrite(writing, "x", 1), 1u);
  _lclose(writing);
  EXPECT_EQ(ReadFile(path), "xbc");
  EXPECT_EQ(_lopen((dir.path() + "/none.ini").c_str(), READ), HFILE_ERROR);
}

// A file the program could not hold by its name is not opened, and the record says why: a
// marked name, a full path without a 1251 form (only its existence is answered), a full
// path longer than the record holds.
TEST(Files, NamesTheProgramCannotHoldAreNotOpened) {
  TempDir dir;
  dir.Write("\x1A.ini");
  dir.MakeDirectory("\xE6\x97\xA5");
  dir.Write("\xE6\x97\xA5/test.ini");
  std::string longName(251, 'n');
  dir.Write(longName + ".ini");
  struct Case {
    std::string path;
    UINT style;
    WORD error;  // 0: opened
  };
  const std::string ansiDir = AnsiFromUtf8(dir.path());
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir((dir.path() + "/\xE6\x97\xA5").c_str()), 0);
  const Case cases[] = {
      {ansiDir + "/\x1A.ini", OF_READ, ERROR_INVALID_NAME},
      {ansiDir + "/\x1A.ini", OF_EXIST, ERROR_INVALID_NAME},
      {"test.ini", OF_READ, ERROR_INVALID_NAME},
      {"test.ini", OF_EXIST, 0},
      {ansiDir + "/" + longName + ".ini", OF_READ, ERROR_FILENAME_EXCED_RANGE},
      {ansiDir + "/" + longName + ".ini", OF_EXIST, ERROR_FILENAME_EXCED_RANGE},
  };
  for (const Case& c : cases) {
    OFSTRUCT of;
    HFILE file = OpenFile(c.path.c_str(), &of, c.style);
    if (c.error == 0) {
      EXPECT_NE(file, HFILE_ERROR) << c.path;
    } else {
      EXPECT_EQ(file, HFILE_ERROR) << c.path;
      EXPECT_EQ(of.nErrCode, c.error) << c.path;
    }
    if (file != HFILE_ERROR && !(c.style & OF_EXIST)) _lclose(file);
  }
  EXPECT_EQ(chdir(previous), 0);
}

TEST(RenameFile, ReplacesTheTargetKeepingItsMode) {
  TempDir dir;
  std::string target = dir.Write("win.ini", "old");
  std::string temp = dir.Write("~wrenfld.tmp", "new");
  chmod(target.c_str(), 0640);
  chmod(temp.c_str(), 0666);
  EXPECT_EQ(KrnlRenameFile(temp.c_str(), target.c_str()), 0);
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST(RenameFile, ATargetThatIsALinkStaysALink) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "/real");
  std::string real = dir.Write("real/system.ini", "old");
  chmod(real.c_str(), 0600);
  std::string link = dir.path() + "/system.ini";
  ASSERT_EQ(symlink("real/system.ini", link.c_str()), 0);
  std::string temp = dir.Write("~wrenfld.tmp", "new");
  EXPECT_EQ(RenameFile(temp.c_str(), link.c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(real), "new");
  EXPECT_EQ(ModeOf(real), 0600u);
}

TEST(RenameFile, FailsWhenFaultedOrMissing) {
  TempDir dir;
  std::string target = dir.Write("a.ini", "old");
  std::string temp = dir.Write("b.tmp", "new");
  TestFaultRenameFails(true);
  EXPECT_NE(KrnlRenameFile(temp.c_str(), target.c_str()), 0);
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(ReadFile(temp), "new");
  // The fault is taken once.
  EXPECT_EQ(KrnlRenameFile(temp.c_str(), target.c_str()), 0);
  EXPECT_NE(KrnlRenameFile((dir.path() + "/none").c_str(), target.c_str()), 0);
}

TEST(DeleteFile, RemovesAFileFoundWithoutRegardToCase) {
  TempDir dir;
  std::string path = dir.Write("Old.INI", "");
  KrnlDeleteFile((dir.path() + "/old.ini").c_str());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_NE(DeleteFile(path.c_str()), 0);
}

// The stamp of a file: KrnlFileDateTime's words after a given modification time.
std::pair<WORD, WORD> StampAt(const std::string& path, time_t seconds, long nanoseconds) {
  timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  OFSTRUCT of;
  HFILE file = KrnlOpenFile(path.c_str(), &of, OF_READ | OF_SHARE_DENY_WRITE);
  EXPECT_NE(file, HFILE_ERROR);
  WORD date = 0;
  WORD time = 0;
  KrnlFileDateTime(file, &date, &time);
  _lclose(file);
  return {date, time};
}

TEST(KrnlFileDateTime, ARewriteWithinTheSameSecondDiffers) {
  TempDir dir;
  std::string path = dir.Write("win.ini", "[a]\r\n");
  const time_t second = 1700000000;
  auto first = StampAt(path, second, 100000000);
  EXPECT_EQ(StampAt(path, second, 100000000), first);  // unchanged file, same words
  dir.Write("win.ini", "[b]\r\n");
  EXPECT_NE(StampAt(path, second, 100000001), first);
  EXPECT_NE(StampAt(path, second, 900000000), first);
  EXPECT_NE(StampAt(path, second + 1, 100000000), first);
}

// The stamp in one look is the words and the size as the separate calls give them.
TEST(KrnlFileDateTime, TheStampAtOnceAgreesWithItsParts) {
  TempDir dir;
  const struct {
    std::string bytes;
    time_t seconds;
    long nanoseconds;
  } cases[] = {{"", 1700000000, 1}, {"[a]\r\n", 1700000000, 999999999}, {std::string(70000, 'x'), 1, 0}};
  for (const auto& c : cases) {
    std::string path = dir.Write("stamp.ini", c.bytes);
    StampAt(path, c.seconds, c.nanoseconds);
    HFILE file = _lopen(path.c_str(), READ);
    ASSERT_NE(file, HFILE_ERROR);
    WORD date = 0, time = 0, dateAtOnce = 1, timeAtOnce = 1;
    DWORD size = 1;
    KrnlFileDateTime(file, &date, &time);
    KrnlFileStamp(file, &dateAtOnce, &timeAtOnce, &size);
    _lclose(file);
    EXPECT_EQ(dateAtOnce, date) << c.bytes.size();
    EXPECT_EQ(timeAtOnce, time) << c.bytes.size();
    EXPECT_EQ(size, c.bytes.size());
  }
}

TEST(KrnlFileDateTime, AnActualRewriteChangesTheWords) {
  TempDir dir;
  std::string path = dir.Write("win.ini", "a");
  OFSTRUCT of;
  HFILE file = KrnlOpenFile(path.c_str(), &of, 0x20);
  WORD date = 0;
  WORD time = 0;
  KrnlFileDateTime(file, &date, &time);
  int64_t before = FileModifiedNanoseconds(file);
  _lclose(file);
  // Rewrite until the file system's clock has moved on (its step is a few milliseconds).
  int64_t after = before;
  for (int tries = 0; tries < 100000 && after == before; ++tries) {
    dir.Write("win.ini", "b");
    file = KrnlOpenFile(path.c_str(), &of, 0x20);
    after = FileModifiedNanoseconds(file);
    if (after == before) _lclose(file);
  }
  ASSERT_NE(after, before);
  WORD date2 = 0;
  WORD time2 = 0;
  KrnlFileDateTime(file, &date2, &time2);
  EXPECT_EQ(KrnlFileSize(file), 1u);
  _lclose(file);
  EXPECT_TRUE(date2 != date || time2 != time);
}

}  // namespace

// Across file systems the replacement is copied into a temporary file beside the target
// first: a new file of its own, whatever stands at the names it might take.
struct AcrossCase {
  const char* name;
  const char* planted;  // a name beside the target that a victim is linked under, or ""
  bool hardLink;
};

void PrintTo(const AcrossCase& c, std::ostream* os) {
  *os << c.name;
}

class RenameAcross : public ::testing::TestWithParam<AcrossCase> {};

TEST_P(RenameAcross, CopiesIntoANewFileOfItsOwn) {
  const AcrossCase& c = GetParam();
  TempDir here;
  const std::filesystem::path away = "/dev/shm/wrenfold-across-" + std::to_string(getpid());
  struct stat a {};
  struct stat b {};
  if (stat(here.path().c_str(), &a) != 0 || stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev) {
    GTEST_SKIP() << "no second file system beside the scratch directory";
  }
  std::filesystem::create_directories(away);
  const std::string target = (away / "a.ini").string();
  const std::string victim = (away / "victim.txt").string();
  std::ofstream(target, std::ios::binary) << "old";
  std::ofstream(victim, std::ios::binary) << "not the program's";
  chmod(target.c_str(), 0604);
  std::vector<std::string> names{"a.ini", "victim.txt"};
  if (*c.planted) {
    const std::filesystem::path at = away / c.planted;
    if (c.hardLink) {
      std::filesystem::create_hard_link(victim, at);
    } else {
      std::filesystem::create_symlink(victim, at);
    }
    names.push_back(c.planted);
  }
  std::string temp = here.Write("~wrenfld.tmp", "new");
  EXPECT_EQ(RenameFile(temp.c_str(), target.c_str()), 0);
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(ModeOf(target), 0604u);
  EXPECT_EQ(ReadFile(victim), "not the program's");
  EXPECT_FALSE(std::filesystem::exists(temp));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(away)) {
    left.push_back(entry.path().filename());
  }
  std::sort(left.begin(), left.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(left, names);
  std::filesystem::remove_all(away);
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, RenameAcross,
    ::testing::Values(AcrossCase{"NothingInTheWay", "", false},
                      AcrossCase{"HardLinkAtTheTemporaryName", "~wrenfld.tmp", true},
                      AcrossCase{"LinkAtTheTemporaryName", "~wrenfld.tmp", false},
                      AcrossCase{"HardLinkAtTheTargetsNameWithASuffix", "a.ini.wrenfold-tmp",
                                 true}),
    [](const ::testing::TestParamInfo<AcrossCase>& info) { return std::string(info.param.name); });
