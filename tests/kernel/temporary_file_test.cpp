// The temporary file of a save and its replacing of the target: names, locks, modes, links,
// read-only and special files, the in-place rewrite and its fault; content hashes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>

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

// Puts the temporary file's bytes in place of target, as a save does.
ReplaceResult Replace(const std::string& temporary, const std::string& target) {
  std::string bytes = ReadFile(temporary);
  int fd = open(temporary.c_str(), O_WRONLY);
  ReplaceResult result = ReplaceFile(temporary.c_str(), fd, target.c_str(), HFILE_ERROR,
                                     bytes.data(), static_cast<DWORD>(bytes.size()));
  if (fd >= 0) close(fd);
  return result;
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

// Anyone who may write the directory can take all numbered names: past them comes a name
// nobody can foresee, made as exclusively, and nothing that stood at the others is touched.
TEST(TemporaryFile, AllNumberedNamesTakenGiveAnUnforeseeableName) {
  TempDir dir;
  std::string target = dir.Write("test.ini");
  std::string victim = dir.Write("victim.txt", "not ours");
  for (int i = 0; i < 100; ++i) {
    std::string name = i == 0 ? "~wrenfld.tmp" : "~wrenfld" + std::to_string(i) + ".tmp";
    std::string path = dir.path() + "/" + name;
    switch (i % 4) {
      case 0:
        dir.MakeDirectory(name);
        break;
      case 1:
        fs::create_symlink("victim.txt", path);
        break;
      case 2:
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        break;
      default:
        dir.Write(name, "another user's");
        // Another user's file, as root can make one; for anyone else a file held by another
        // instance stands for it.
        if (geteuid() == 0) {
          ASSERT_EQ(chown(path.c_str(), 4321, 4321), 0);
        } else {
          int held = open(path.c_str(), O_RDONLY);
          flock(held, LOCK_EX);
        }
    }
  }
  Created first = Create(target);
  ASSERT_NE(first.file, HFILE_ERROR);
  Created second = Create(target);
  ASSERT_NE(second.file, HFILE_ERROR);
  const std::regex unforeseeable(R"(~wrenfld[A-Za-z0-9]{6}\.tmp)");
  for (const Created* c : {&first, &second}) {
    EXPECT_EQ(fs::path(c->path).parent_path(), fs::path(dir.path()));
    EXPECT_TRUE(std::regex_match(fs::path(c->path).filename().string(), unforeseeable)) << c->path;
  }
  EXPECT_NE(first.path, second.path);
  EXPECT_TRUE(Locked(first.path));
  EXPECT_FALSE(fs::is_symlink(first.path));
  _lclose(first.file);
  _lclose(second.file);
  EXPECT_EQ(dir.Read("victim.txt"), "not ours");
  EXPECT_EQ(dir.Read("~wrenfld3.tmp"), "another user's");
  EXPECT_TRUE(fs::is_directory(dir.path() + "/~wrenfld.tmp"));
  EXPECT_TRUE(fs::is_fifo(dir.path() + "/~wrenfld2.tmp"));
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
  ASSERT_EQ(Replace(temporary, target), REPLACE_DONE);
  struct stat after {};
  stat(target.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(dir.Read("other.ini"), "new");
  EXPECT_FALSE(fs::exists(temporary));
}

// Stopped half way twice (the rewrite and its second try), the file holds the first part of
// the bytes, and the pending copy all of them until the next completion.
TEST(ReplaceFile, ARewriteStoppedHalfWayKeepsItsPendingCopy) {
  TempDir dir;
  std::string target = dir.Write("test.ini", "old bytes");
  fs::create_hard_link(target, dir.path() + "/other.ini");
  std::string temporary = dir.Write("~wrenfld.tmp", "NEW BYTES");
  TestFaultRewriteStops(3, 2);
  EXPECT_EQ(Replace(temporary, target), REPLACE_INCOMPLETE);
  EXPECT_EQ(dir.Read("test.ini"), "NEW");  // emptied, and written up to where it stopped
  const std::string pending = target + ".wrenfold-rewrite";
  ASSERT_TRUE(fs::exists(pending));
  EXPECT_EQ(dir.Read("test.ini.wrenfold-rewrite").substr(0, 9), "NEW BYTES");
  EXPECT_FALSE(fs::exists(temporary)) << "the copy holds the bytes, a second one is no use";
  char named[300];
  ASSERT_TRUE(PendingRewritePath(target.c_str(), named, sizeof named));
  EXPECT_EQ(std::string(named), pending);
  EXPECT_EQ(FinishInterruptedRewrite(target.c_str()), TRUE);
  EXPECT_EQ(dir.Read("other.ini"), "NEW BYTES");
  EXPECT_FALSE(fs::exists(pending));
  EXPECT_FALSE(PendingRewritePath(target.c_str(), named, sizeof named));
}

// Stopped half way once, the second try from the pending copy completes it.
TEST(ReplaceFile, ARewriteStoppedHalfWayOnceIsTriedAgain) {
  TempDir dir;
  std::string target = dir.Write("test.ini", "old bytes");
  fs::create_hard_link(target, dir.path() + "/other.ini");
  std::string temporary = dir.Write("~wrenfld.tmp", "NEW BYTES");
  TestFaultRewriteStops(3);
  EXPECT_EQ(Replace(temporary, target), REPLACE_DONE);
  EXPECT_EQ(dir.Read("other.ini"), "NEW BYTES");
  EXPECT_FALSE(fs::exists(target + ".wrenfold-rewrite"));
}

const std::string OLD = "old bytes of the file";
const std::string NEW = "[a]\r\nthe new bytes of the save, longer than the old ones\r\n";

// A rewrite in place of target cut short half way, as a crash leaves it: a child process
// saves NEW over target and is killed in the middle of the rewrite.
void CrashHalfWayThroughRewrite(const std::string& target, const std::string& bytes = NEW) {
  pid_t child = fork();
  if (child == 0) {
    char chosen[300];
    HFILE temporary = CreateTemporaryFile(target.c_str(), "~wrenfld.tmp", chosen, sizeof chosen);
    if (_lwrite(temporary, bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size() ||
        !FlushFile(temporary)) {
      _exit(2);
    }
    TestFaultStopAt(TEST_STOP_REWRITING);
    ReplaceFile(chosen, temporary, target.c_str(), HFILE_ERROR, bytes.data(),
                static_cast<DWORD>(bytes.size()));
    _exit(3);  // the rewrite did not stop
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the rewrite did not stop half way";
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
}

void SetModified(const std::string& path, const struct timespec& time) {
  struct timespec times[2] = {{0, UTIME_OMIT}, time};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void Flip(const std::string& path, off_t at) {
  int fd = open(path.c_str(), O_RDWR);
  char c = 0;
  pread(fd, &c, 1, at);
  c = static_cast<char>(c ^ 0x20);
  pwrite(fd, &c, 1, at);
  close(fd);
}

// What stands beside test.ini (which has a second link, other.ini) before it is opened again,
// and what the next start does with it.
struct PendingCase {
  const char* name;
  bool crash;  // a rewrite of OLD to NEW was cut short half way first
  // What else happened; before is test.ini as it was before the rewrite.
  void (*prepare)(const TempDir& dir, const struct stat& before);
  BOOL result;
  std::string file;  // test.ini afterwards ("" for the torn state the crash left)
  bool pendingStays;
};

void PrintTo(const PendingCase& c, std::ostream* os) {
  *os << c.name;
}

int otherInstance = -1;  // an instance that is rewriting the file right now

const char PENDING[] = "test.ini.wrenfold-rewrite";

std::string PendingPath(const TempDir& d) {
  return d.path() + "/" + PENDING;
}

void NoMore(const TempDir&, const struct stat&) {}

const PendingCase PENDING_CASES[] = {
    {"Nothing", false, NoMore, TRUE, OLD, false},
    {"HalfWayIsCompleted", true, NoMore, TRUE, NEW, false},
    // Killed after the copy was made and before the file was touched.
    {"NotYetBegunIsCompleted", true,
     [](const TempDir& d, const struct stat& before) {
       std::ofstream(d.path() + "/test.ini", std::ios::binary | std::ios::trunc) << OLD;
       SetModified(d.path() + "/test.ini", before.st_mtim);
     },
     TRUE, NEW, false},
    {"RewrittenCompletelyIsOnlyRemoved", true,
     [](const TempDir& d, const struct stat&) {
       std::ofstream(d.path() + "/test.ini", std::ios::binary | std::ios::trunc) << NEW;
     },
     TRUE, NEW, false},
    // Another program wrote the file after the crash: its bytes win.
    {"ChangedByAnotherProgramIsLeftAlone", true,
     [](const TempDir& d, const struct stat&) {
       std::ofstream(d.path() + "/test.ini", std::ios::binary | std::ios::trunc) << "other's";
     },
     FALSE, "other's", true},
    // The bytes of before, but written again since: no state the rewrite leaves.
    {"OldBytesWithAnotherTimeAreLeftAlone", true,
     [](const TempDir& d, const struct stat& before) {
       std::ofstream(d.path() + "/test.ini", std::ios::binary | std::ios::trunc) << OLD;
       struct timespec later = before.st_mtim;
       later.tv_sec += 5;
       SetModified(d.path() + "/test.ini", later);
     },
     FALSE, OLD, true},
    {"AnotherFileAtThePathIsLeftAlone", true,
     [](const TempDir& d, const struct stat&) {
       std::string torn = d.Read("test.ini");
       fs::remove(d.path() + "/test.ini");
       d.Write("test.ini", torn);
       fs::remove(d.path() + "/other.ini");
       fs::create_hard_link(d.path() + "/test.ini", d.path() + "/other.ini");
     },
     FALSE, "", true},
    {"AChangedByteOfTheCopyIsLeftAlone", true,
     [](const TempDir& d, const struct stat&) { Flip(PendingPath(d), 30); }, FALSE, "", true},
    {"AChangedTrailerIsLeftAlone", true,
     [](const TempDir& d, const struct stat&) {
       Flip(PendingPath(d), static_cast<off_t>(NEW.size()) + 16);  // the size before
     },
     FALSE, "", true},
    {"TheCopyOfAnotherFileIsLeftAlone", true,
     [](const TempDir& d, const struct stat&) {
       std::string b = d.Write("b.ini", OLD);
       fs::create_hard_link(b, d.path() + "/b2.ini");
       fs::remove(PendingPath(d));
       CrashHalfWayThroughRewrite(b);
       fs::rename(d.path() + "/b.ini.wrenfold-rewrite", PendingPath(d));
       d.Write("test.ini", d.Read("b.ini"));  // even with the same torn bytes
     },
     FALSE, "", true},
    {"AnEmptyFileIsLeftAlone", false,
     [](const TempDir& d, const struct stat&) { d.Write(PENDING, ""); }, FALSE, OLD, true},
    {"AHugeFileIsLeftAlone", false,
     [](const TempDir& d, const struct stat&) {
       std::string pending = d.Write(PENDING, NEW);
       truncate(pending.c_str(), off_t{300} << 20);
     },
     FALSE, OLD, true},
    {"HeldByAnInstanceSavingNow", true,
     [](const TempDir& d, const struct stat&) {
       otherInstance = open(PendingPath(d).c_str(), O_RDONLY);
       flock(otherInstance, LOCK_EX);
     },
     FALSE, "", true},
    {"ACopyWithASecondLinkIsLeftAlone", true,
     [](const TempDir& d, const struct stat&) {
       fs::create_hard_link(PendingPath(d), d.path() + "/elsewhere");
     },
     FALSE, "", true},
    {"ALinkIsLeftAlone", false,
     [](const TempDir& d, const struct stat&) {
       d.Write("victim.txt", NEW);
       fs::create_symlink("victim.txt", PendingPath(d));
     },
     FALSE, OLD, true},
    {"ADirectoryIsLeftAlone", false,
     [](const TempDir& d, const struct stat&) { d.MakeDirectory(PENDING); }, FALSE, OLD, true},
};

class FinishRewrite : public ::testing::TestWithParam<PendingCase> {};

TEST_P(FinishRewrite, CompletesOnlyARewriteOfOursThatIsStillCurrent) {
  const PendingCase& c = GetParam();
  TempDir dir;
  setenv("XDG_STATE_HOME", (dir.path() + "/state").c_str(), 1);
  std::string target = dir.Write("test.ini", OLD);
  fs::create_hard_link(target, dir.path() + "/other.ini");
  struct stat before {};
  stat(target.c_str(), &before);
  if (c.crash) {
    CrashHalfWayThroughRewrite(target);
    ASSERT_TRUE(fs::exists(PendingPath(dir)));
    ASSERT_EQ(dir.Read("test.ini"), NEW.substr(0, NEW.size() / 2));
  }
  c.prepare(dir, before);
  std::string expected = c.file.empty() ? dir.Read("test.ini") : c.file;
  std::string pendingBytes =
      fs::is_regular_file(PendingPath(dir)) && fs::file_size(PendingPath(dir)) < 4096
          ? dir.Read(PENDING)
          : "";
  EXPECT_EQ(FinishInterruptedRewrite(target.c_str()), c.result);
  EXPECT_EQ(dir.Read("test.ini"), expected);
  EXPECT_EQ(dir.Read("other.ini"), expected);
  EXPECT_EQ(fs::exists(fs::symlink_status(PendingPath(dir))), c.pendingStays);
  if (c.pendingStays && !pendingBytes.empty()) {
    EXPECT_EQ(dir.Read(PENDING), pendingBytes);
  }
  if (otherInstance >= 0) close(otherInstance);
  EXPECT_EQ(fs::file_size(target), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Beside, FinishRewrite, ::testing::ValuesIn(PENDING_CASES),
                         [](const ::testing::TestParamInfo<PendingCase>& info) {
                           return std::string(info.param.name);
                         });

// The copy is read through the one descriptor opened without following a link: a link to
// another file swapped in at its name, again and again while the copy is looked at, is never
// followed, and the other file never reaches the target.
TEST(FinishRewrite, ALinkSwappedInIsNeverFollowed) {
  TempDir dir;
  setenv("XDG_STATE_HOME", (dir.path() + "/state").c_str(), 1);
  std::string target = dir.Write("test.ini", OLD);
  fs::create_hard_link(target, dir.path() + "/other.ini");
  CrashHalfWayThroughRewrite(target);
  const std::string copy = dir.Read(PENDING);
  const std::string torn = dir.Read("test.ini");
  const std::string victim = NEW.substr(0, NEW.size() / 2) + "and the victim's own bytes";
  dir.Write("victim.txt", victim);
  const std::string pending = PendingPath(dir);
  const std::string decoy = dir.path() + "/decoy";
  for (int round = 0; round < 100; ++round) {
    std::ofstream(target, std::ios::binary | std::ios::trunc) << torn;
    fs::remove(pending);
    dir.Write(PENDING, copy);
    fs::remove(decoy);
    fs::create_symlink("victim.txt", decoy);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
      while (!stop) renameat2(AT_FDCWD, pending.c_str(), AT_FDCWD, decoy.c_str(), RENAME_EXCHANGE);
    });
    FinishInterruptedRewrite(target.c_str());
    stop = true;
    swapper.join();
    std::string now = dir.Read("test.ini");
    ASSERT_TRUE(now == NEW || now == torn) << "round " << round << ": " << now;
    ASSERT_EQ(dir.Read("victim.txt"), victim);
  }
}

// Without room for the copy beside the file, it is kept in the state directory, and the next
// start completes the rewrite from there.
TEST(FinishRewrite, ACopyInTheStateDirectoryIsCompleted) {
  TempDir dir;
  setenv("XDG_STATE_HOME", (dir.path() + "/state").c_str(), 1);
  std::string target = dir.Write("test.ini", OLD);
  fs::create_hard_link(target, dir.path() + "/other.ini");
  dir.Write("victim.txt", "not ours");
  fs::create_symlink("victim.txt", PendingPath(dir));
  struct stat st {};
  stat(target.c_str(), &st);
  CrashHalfWayThroughRewrite(target);
  ASSERT_EQ(dir.Read("test.ini"), NEW.substr(0, NEW.size() / 2));
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(dir.path() + "/state/wrenfold")) {
    kept.push_back(entry.path().filename().string());
    EXPECT_EQ(entry.status().permissions(), fs::perms(0600));
  }
  EXPECT_EQ(kept, std::vector<std::string>{"rewrite-" + [&] {
              char dev[32];
              std::snprintf(dev, sizeof dev, "%llx", static_cast<unsigned long long>(st.st_dev));
              return std::string(dev);
            }() + "-" + std::to_string(st.st_ino)});
  EXPECT_EQ(fs::status(dir.path() + "/state/wrenfold").permissions(), fs::perms(0700));
  FinishInterruptedRewrite(target.c_str());
  EXPECT_EQ(dir.Read("test.ini"), NEW);
  EXPECT_EQ(dir.Read("other.ini"), NEW);
  EXPECT_TRUE(fs::is_empty(dir.path() + "/state/wrenfold"));
  EXPECT_EQ(dir.Read("victim.txt"), "not ours");
  EXPECT_TRUE(fs::is_symlink(PendingPath(dir)));
}

// A rewrite that fails gives the new bytes back to the temporary name: nothing waits to be
// completed behind the program's back.
TEST(ReplaceFile, AFailedRewriteLeavesNothingPending) {
  TempDir dir;
  std::string target = dir.Write("test.ini", "old bytes");
  fs::create_hard_link(target, dir.path() + "/other.ini");
  std::string temporary = dir.Write("~wrenfld.tmp", "NEW BYTES");
  TestFaultRewriteStops(0);  // before the file is touched
  EXPECT_EQ(Replace(temporary, target), REPLACE_WRITE_FAILED);
  EXPECT_FALSE(fs::exists(dir.path() + "/test.ini.wrenfold-rewrite"));
  EXPECT_EQ(dir.Read("test.ini"), "old bytes");
  EXPECT_EQ(dir.Read("~wrenfld.tmp"), "NEW BYTES");
  ASSERT_EQ(Replace(temporary, target), REPLACE_DONE);
  EXPECT_FALSE(fs::exists(dir.path() + "/test.ini.wrenfold-rewrite"));
  EXPECT_FALSE(fs::exists(temporary));
}

TEST(ReplaceFile, ARenameReplacesAPlainTargetAndRefusesAReadOnlyOne) {
  TempDir dir;
  std::string target = dir.Write("test.ini", "old");
  std::string temporary = dir.Write("~wrenfld.tmp", "new");
  ASSERT_EQ(Replace(temporary, target), REPLACE_DONE);
  EXPECT_EQ(dir.Read("test.ini"), "new");
  std::string readOnly = dir.Write("ro.ini", "kept");
  chmod(readOnly.c_str(), 0444);
  temporary = dir.Write("~wrenfld.tmp", "new");
  EXPECT_EQ(Replace(temporary, readOnly), REPLACE_REFUSED);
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

// A save reads the locked file for its hash without writing its access time: that would be
// one more change for the flush of the save to carry to the disk.
TEST(LockFileAt, ReadingTheLockedFileLeavesItsAccessTime) {
  TempDir dir;
  const std::string bytes = "[a]\r\nk=v\r\n";
  std::string path = dir.Write("win.ini", bytes);
  // An access time before the modification time is one that a read would move on.
  timespec times[2] = {{1000000000, 0}, {1700000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  HFILE lock = KrnlLockFile(path.c_str());
  ASSERT_NE(lock, HFILE_ERROR);
  uint64_t hash = 0;
  EXPECT_TRUE(KrnlFileHash(lock, &hash));
  _lclose(lock);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
  EXPECT_EQ(hash, KrnlHashBytes(bytes.data(), static_cast<DWORD>(bytes.size())));
}

// The same hash for the same bytes however a file is read, a different one for 64 KB that
// differ in one byte, and every single bit of the bytes and their length counting.
TEST(KrnlHash, TellsContentsApartAndCoversEveryByte) {
  std::string image(65535, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>("k=v\r\n"[i % 5]);
  std::string same = image;
  std::string other = image;
  other[40000] = 'w';
  const uint64_t imageHash = KrnlHashBytes(image.data(), static_cast<DWORD>(image.size()));
  EXPECT_EQ(imageHash, KrnlHashBytes(same.data(), static_cast<DWORD>(same.size())));
  EXPECT_NE(imageHash, KrnlHashBytes(other.data(), static_cast<DWORD>(other.size())));

  TempDir dir;
  for (size_t size : {0, 1, 31, 32, 33, 16383, 16384, 16385, 40000, 65535, 65536, 65537}) {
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
