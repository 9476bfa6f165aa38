// The temporary file of a save and its replacing of the target: names, locks, modes, links,
// read-only and special files, the in-place rewrite and its fault; content hashes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/krnl.h"
#include "temp_dir.h"
#include "win/platform.h"

namespace {

namespace fs = std::filesystem;

struct Created {
  HFILE file;
  std::string path;
};

Created Create(const std::string& target) {
  char chosen[300];
  HFILE file = CreateTemporaryFile(target.c_str(), "~wrenfld.tmp", chosen, sizeof chosen);
  return {file, file == HFILE_ERROR ? "" : chosen};
}

bool Locked(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  bool locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (fd >= 0) close(fd);
  return locked;
}

TEST(TemporaryFile, TakesTheNameWhenFreeLockedWithTheTargetsMode) {
  TempDir dir;
  std::string target = dir.Write("test.ini");
  chmod(target.c_str(), 0640);
  Created t = Create(target);
  ASSERT_NE(t.file, HFILE_ERROR);
  EXPECT_EQ(t.path, dir.path() + "/~wrenfld.tmp");
  struct stat st {};
  ASSERT_EQ(stat(t.path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(Locked(t.path));
  // A second instance gets a name of its own while the first holds its file.
  Created second = Create(target);
  ASSERT_NE(second.file, HFILE_ERROR);
  EXPECT_EQ(second.path, dir.path() + "/~wrenfld1.tmp");
  _lclose(second.file);
  _lclose(t.file);
  EXPECT_FALSE(Locked(t.path));
}

TEST(TemporaryFile, ALeftoverIsReplacedByANewFile) {
  TempDir dir;
  std::string target = dir.Write("test.ini");
  std::string leftover = dir.Write("~wrenfld.tmp", "old bytes");
  struct stat before {};
  stat(leftover.c_str(), &before);
  int keep = open(leftover.c_str(), O_RDONLY);  // keeps the old inode from being reused
  Created t = Create(target);
  ASSERT_NE(t.file, HFILE_ERROR);
  EXPECT_EQ(t.path, leftover);
  struct stat after {};
  stat(leftover.c_str(), &after);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, 0);
  _lclose(t.file);
  close(keep);
}

TEST(TemporaryFile, NoNameLeftFails) {
  TempDir dir;
  std::string target = dir.Write("test.ini");
  dir.MakeDirectory("~wrenfld.tmp");
  for (int i = 1; i < 100; ++i) dir.MakeDirectory("~wrenfld" + std::to_string(i) + ".tmp");
  EXPECT_EQ(Create(target).file, HFILE_ERROR);
}

TEST(FileWritable, RefusesReadOnlyAndSpecialFiles) {
  TempDir dir;
  std::string plain = dir.Write("plain.ini");
  std::string readOnly = dir.Write("ro.ini");
  chmod(readOnly.c_str(), 0444);
  std::string fifo = dir.path() + "/pipe.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_TRUE(FileWritable(plain.c_str()));
  EXPECT_TRUE(FileWritable((dir.path() + "/new.ini").c_str()));
  EXPECT_FALSE(FileWritable(readOnly.c_str()));
  EXPECT_FALSE(FileWritable(fifo.c_str()));
  EXPECT_FALSE(FileWritable("/dev/null"));
  EXPECT_FALSE(FileWritable(dir.path().c_str()));
}

TEST(ReplaceFile, AHardLinkedTargetIsRewrittenInPlace) {
  TempDir dir;
  std::string target = dir.Write("test.ini", "old and longer");
  fs::create_hard_link(target, dir.path() + "/other.ini");
  struct stat before {};
  stat(target.c_str(), &before);
  std::string temporary = dir.Write("~wrenfld.tmp", "new");
  ASSERT_EQ(ReplaceFile(temporary.c_str(), target.c_str()), 0);
  struct stat after {};
  stat(target.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(dir.Read("other.ini"), "new");
  EXPECT_FALSE(fs::exists(temporary));
}

TEST(ReplaceFile, AStoppedRewriteKeepsTheTemporaryFile) {
  TempDir dir;
  std::string target = dir.Write("test.ini", "old bytes");
  fs::create_hard_link(target, dir.path() + "/other.ini");
  std::string temporary = dir.Write("~wrenfld.tmp", "NEW BYTES");
  TestFaultRewriteStops(3);
  EXPECT_NE(ReplaceFile(temporary.c_str(), target.c_str()), 0);
  EXPECT_EQ(dir.Read("~wrenfld.tmp"), "NEW BYTES");
  EXPECT_EQ(dir.Read("test.ini"), "NEW bytes");  // where the rewrite stopped
  ASSERT_EQ(ReplaceFile(temporary.c_str(), target.c_str()), 0);
  EXPECT_EQ(dir.Read("other.ini"), "NEW BYTES");
}

// What a crash in the middle of a rewrite in place leaves beside the file, and what the next
// load does with it.
struct PendingCase {
  const char* name;
  void (*prepare)(const TempDir& dir);  // beside test.ini, which holds "torn"
  BOOL result;
  const char* file;  // test.ini afterwards
  bool pendingStays;
};

void PrintTo(const PendingCase& c, std::ostream* os) {
  *os << c.name;
}

int otherInstance = -1;  // an instance that is rewriting the file right now

const PendingCase PENDING_CASES[] = {
    {"Nothing", [](const TempDir&) {}, TRUE, "torn", false},
    {"OursIsCompleted", [](const TempDir& d) { d.Write("test.ini.wrenfold-rewrite", "whole"); },
     TRUE, "whole", false},
    {"HeldByAnInstanceSavingNow",
     [](const TempDir& d) {
       std::string pending = d.Write("test.ini.wrenfold-rewrite", "whole");
       otherInstance = open(pending.c_str(), O_RDONLY);
       flock(otherInstance, LOCK_EX);
     },
     FALSE, "torn", true},
    {"ALinkIsLeftAlone",
     [](const TempDir& d) {
       d.Write("victim.txt", "not ours");
       fs::create_symlink("victim.txt", d.path() + "/test.ini.wrenfold-rewrite");
     },
     FALSE, "torn", true},
    {"ADirectoryIsLeftAlone",
     [](const TempDir& d) { d.MakeDirectory("test.ini.wrenfold-rewrite"); }, FALSE, "torn", true},
};

class FinishRewrite : public ::testing::TestWithParam<PendingCase> {};

TEST_P(FinishRewrite, CompletesOnlyARewriteOfOurs) {
  const PendingCase& c = GetParam();
  TempDir dir;
  std::string target = dir.Write("test.ini", "torn");
  fs::create_hard_link(target, dir.path() + "/other.ini");
  c.prepare(dir);
  EXPECT_EQ(FinishInterruptedRewrite(target.c_str()), c.result);
  EXPECT_EQ(dir.Read("test.ini"), c.file);
  EXPECT_EQ(dir.Read("other.ini"), c.file);
  EXPECT_EQ(fs::exists(fs::symlink_status(dir.path() + "/test.ini.wrenfold-rewrite")),
            c.pendingStays);
  if (otherInstance >= 0) close(otherInstance);
}

INSTANTIATE_TEST_SUITE_P(Beside, FinishRewrite, ::testing::ValuesIn(PENDING_CASES),
                         [](const ::testing::TestParamInfo<PendingCase>& info) {
                           return std::string(info.param.name);
                         });

// A rewrite that fails gives the new bytes back to the temporary name: nothing waits to be
// completed behind the program's back.
TEST(ReplaceFile, AFailedRewriteLeavesNothingPending) {
  TempDir dir;
  std::string target = dir.Write("test.ini", "old bytes");
  fs::create_hard_link(target, dir.path() + "/other.ini");
  std::string temporary = dir.Write("~wrenfld.tmp", "NEW BYTES");
  TestFaultRewriteStops(3);
  EXPECT_NE(ReplaceFile(temporary.c_str(), target.c_str()), 0);
  EXPECT_FALSE(fs::exists(dir.path() + "/test.ini.wrenfold-rewrite"));
  ASSERT_EQ(ReplaceFile(temporary.c_str(), target.c_str()), 0);
  EXPECT_FALSE(fs::exists(dir.path() + "/test.ini.wrenfold-rewrite"));
  EXPECT_FALSE(fs::exists(temporary));
}

TEST(ReplaceFile, ARenameReplacesAPlainTargetAndRefusesAReadOnlyOne) {
  TempDir dir;
  std::string target = dir.Write("test.ini", "old");
  std::string temporary = dir.Write("~wrenfld.tmp", "new");
  ASSERT_EQ(ReplaceFile(temporary.c_str(), target.c_str()), 0);
  EXPECT_EQ(dir.Read("test.ini"), "new");
  std::string readOnly = dir.Write("ro.ini", "kept");
  chmod(readOnly.c_str(), 0444);
  temporary = dir.Write("~wrenfld.tmp", "new");
  EXPECT_NE(ReplaceFile(temporary.c_str(), readOnly.c_str()), 0);
  EXPECT_EQ(dir.Read("ro.ini"), "kept");
  EXPECT_TRUE(fs::exists(temporary));
}

TEST(OpenFile, RefusesAFifoWithoutWaitingForAWriter) {
  TempDir dir;
  std::string fifo = dir.path() + "/pipe.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  OFSTRUCT of{};
  EXPECT_EQ(OpenFile(fifo.c_str(), &of, OF_READ | OF_SHARE_DENY_WRITE), HFILE_ERROR);
  EXPECT_EQ(OpenFile("/dev/null", &of, OF_READ), HFILE_ERROR);
}

// XXH64 with seed 0: the published values, the same hash for a file read in blocks, and
// every single bit of the bytes and their length counting.
TEST(KrnlHash, IsXxh64AndCoversEveryByte) {
  const struct {
    std::string bytes;
    uint64_t hash;
  } known[] = {{"", 0xef46db3751d8e999ULL},
               {"a", 0xd24ec4f1a98c6e5bULL},
               {"abc", 0x44bc2cf5ad770999ULL},
               {"Nobody inspects the spammish repetition", 0xfbcea83c8a378bf1ULL}};
  for (const auto& k : known) {
    EXPECT_EQ(KrnlHashBytes(k.bytes.data(), static_cast<DWORD>(k.bytes.size())), k.hash)
        << k.bytes;
  }

  TempDir dir;
  for (size_t size : {0, 1, 31, 32, 33, 16383, 16384, 16385, 40000}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + size);
    std::string path = dir.Write("f.ini", bytes);
    HFILE file = _lopen(path.c_str(), READ);
    uint64_t hash = 0;
    ASSERT_TRUE(KrnlFileHash(file, &hash));
    _lclose(file);
    EXPECT_EQ(hash, KrnlHashBytes(bytes.data(), static_cast<DWORD>(size))) << size;
  }

  std::string bytes(100, 'x');
  std::set<uint64_t> seen = {KrnlHashBytes(bytes.data(), 100), KrnlHashBytes(bytes.data(), 99)};
  for (size_t i = 0; i < bytes.size() * 8; ++i) {
    std::string flipped = bytes;
    flipped[i / 8] = static_cast<char>(flipped[i / 8] ^ (1 << (i % 8)));
    EXPECT_TRUE(seen.insert(KrnlHashBytes(flipped.data(), 100)).second) << "bit " << i;
  }
}

}  // namespace
