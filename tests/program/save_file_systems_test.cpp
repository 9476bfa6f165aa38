// Saving where the file system stands in the way or takes a detour: a directory that may not
// be written, a directory put where the file was, a path through a linked directory, and a
// file on another file system than the link that names it.
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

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

// A run of the program in a child process, which first makes itself ready (a user of its own,
// a mount of its own) and reports what the script saw through a pipe.
struct Child {
  pid_t pid = -1;
  int reports = -1;
};

Child StartChild(const std::function<bool()>& ready, const std::function<std::string()>& script) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  Child child;
  child.pid = fork();
  if (child.pid == 0) {
    close(fds[0]);
    std::string report = ready() ? script() : "not ready";
    if (write(fds[1], report.data(), report.size()) < 0) _exit(4);
    _exit(0);
  }
  close(fds[1]);
  child.reports = fds[0];
  return child;
}

// Waits for the child's end; what it reported.
std::string Finish(Child& child) {
  std::string report;
  char buffer[1024];
  for (ssize_t n; (n = read(child.reports, buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<size_t>(n));
  }
  close(child.reports);
  int status = 0;
  waitpid(child.pid, &status, 0);
  return report;
}

constexpr uid_t NOBODY = 65534;

bool BecomeNobody() {
  return setgid(NOBODY) == 0 && setuid(NOBODY) == 0;
}

// What the box on top says, or "saved" when none is up and the document is clean.
std::string SaveOutcome() {
  if (Modal() != 0) {
    std::string message = ModalMessage();
    headless::Key(VK_RETURN);
    return message;
  }
  return GreyItems(FILE_MENU_KEY, {IDM_SAVE}) == std::vector<int>{IDM_SAVE} ? "saved"
                                                                            : "still modified";
}

// A user who may write the file but not its directory (as root, who writes every directory,
// cannot be): the save rewrites the file in place, its new bytes first kept in a private copy
// in the state directory; killed half way, the next start completes it from there. A file
// the user may not write is refused, saying so.
TEST_F(SaveFileSystem, UserWhoMayNotWriteTheDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
  fs::path locked = dir / "locked";
  std::string path = WriteFile("locked/test.ini", LOADED);
  std::string theirs = WriteFile("locked/theirs.ini", LOADED);
  ASSERT_EQ(chown(path.c_str(), NOBODY, NOBODY), 0);
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  for (const char* own : {"state", "config", "home"}) {
    fs::create_directories(dir / own);
    ASSERT_EQ(chown((dir / own).c_str(), NOBODY, NOBODY), 0);
  }
  setenv("HOME", (dir / "home").c_str(), 1);
  const fs::path state = dir / "state" / "wrenfold";

  Child crashed = StartChild(BecomeNobody, [&] {
    Run({path}, [&] {
      EditDefinition("edit=me", "you");
      TestFaultStopAt(TEST_STOP_REWRITING);
      headless::Key('S', MK_CONTROL);
    });
    return std::string("the save did not stop");
  });
  int status = 0;
  ASSERT_EQ(waitpid(crashed.pid, &status, WUNTRACED), crashed.pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the save did not stop half way";
  std::vector<std::string> copies;
  for (const auto& entry : fs::directory_iterator(state)) {
    copies.push_back(entry.path().filename().string());
    struct stat st {};
    lstat(entry.path().c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, NOBODY);
  }
  EXPECT_EQ(copies.size(), 1u);
  kill(crashed.pid, SIGKILL);
  Finish(crashed);
  ASSERT_NE(ReadFile(path), LOADED);

  Child next = StartChild(BecomeNobody, [&] {
    std::string outcome;
    Run({path}, [&] {
      if (Modal() != 0) {
        outcome = "a box at the start: " + ModalMessage();
        return;
      }
      outcome = Items(DefinitionsList()).front() + "; ";
      EditDefinition("edit=you", "again");
      headless::Key('S', MK_CONTROL);
      outcome += SaveOutcome();
    });
    return outcome;
  });
  EXPECT_EQ(Finish(next), "edit=you; saved");
  EXPECT_EQ(ReadFile(path), "[a]\r\nedit=again\r\nx=1\r\n");
  EXPECT_TRUE(fs::is_empty(state));
  EXPECT_EQ(Names(locked), (std::vector<std::string>{"test.ini", "theirs.ini"}));

  Child refused = StartChild(BecomeNobody, [&] {
    std::string outcome;
    Run({theirs}, [&] {
      EditDefinition("edit=me", "you");
      headless::Key('S', MK_CONTROL);
      outcome = SaveOutcome();
    });
    return outcome;
  });
  EXPECT_EQ(Finish(refused), "Нет прав на запись в файл " + theirs + ".");
  EXPECT_EQ(ReadFile(theirs), LOADED);
}

// A file on a file system mounted read-only is refused, saying so; nothing is written.
TEST_F(SaveFileSystem, FileOnAReadOnlyMountIsRefusedSayingSo) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  fs::path mounted = dir / "mounted";
  fs::create_directories(mounted);
  std::string path = (mounted / "test.ini").string();
  // The mount is the child's own, and ends with it.
  Child child = StartChild(
      [&] {
        bool ok = unshare(CLONE_NEWNS) == 0;
        ok = ok && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        ok = ok && mount("wrenfold", mounted.c_str(), "tmpfs", 0, nullptr) == 0;
        ok = ok && static_cast<bool>(std::ofstream(path, std::ios::binary) << LOADED);
        ok = ok && mount(nullptr, mounted.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        return ok;
      },
      [&] {
        std::string outcome;
        Run({path}, [&] {
          EditDefinition("edit=me", "you");
          headless::Key('S', MK_CONTROL);
          outcome = SaveOutcome();
          outcome += " | " + ReadFile(path);
          for (const auto& entry : fs::directory_iterator(mounted)) {
            outcome += " " + entry.path().filename().string();
          }
        });
        return outcome;
      });
  std::string outcome = Finish(child);
  if (outcome == "not ready") GTEST_SKIP() << "no mount of our own here";
  EXPECT_EQ(outcome, "Файл " + path + " находится на диске, доступном только для чтения. | " +
                         LOADED + " test.ini");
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
