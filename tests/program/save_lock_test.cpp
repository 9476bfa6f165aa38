// Another program holds the file's lock (as `flock FILE sleep 30` does): a save, and the
// completion of an interrupted rewrite at the start, never wait for it in silence. After a
// moment they ask whether to try again; Cancel leaves the file, the document and any pending
// rewrite as they are, and stops what asked for the save.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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

std::string BusyText(const std::string& path) {
  return "Файл " + path + " занят другой программой. Повторить попытку?";
}

// An exclusive flock on path through a descriptor of its own, as another program takes it.
struct Holder {
  int fd = -1;
  void Take(const std::string& path) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  }
  void Release() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  ~Holder() { Release(); }
};

struct LockCase {
  const char* name;
  // What asks for the save; it ends with the busy question up (or with the steps before it
  // answered).
  std::function<void(const std::string& path)> ask;
};

void PrintTo(const LockCase& c, std::ostream* os) {
  *os << c.name;
}

void SaveKey(const std::string&) {
  headless::Key('S', MK_CONTROL);
}

// The close asks about the changes first; Yes saves.
void Close(const std::string& path) {
  headless::CloseWindowFromDesktop(MainWin());
  ASSERT_EQ(ModalMessage(), "Сохранить изменения в " + path + "?");
  Answer("Да");
}

void OpenWinIni(const std::string& path) {
  headless::Key('W', MK_CONTROL);  // Открыть win.ini
  ASSERT_EQ(ModalMessage(), "Сохранить изменения в " + path + "?");
  Answer("Да");
}

class SaveLocked : public ProgramTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(SaveLocked, AsksAndCancelLeavesAll) {
  std::string path = WriteFile("test.ini", LOADED);
  fs::create_directories(dir / "windows");
  std::ofstream(dir / "windows" / "win.ini", std::ios::binary) << "[windows]\r\n";
  Holder other;
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    other.Take(path);
    GetParam().ask(path);
    ASSERT_EQ(ModalMessage(), BusyText(path)) << "the save did not ask";
    Answer("Отмена");
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_TRUE(headless::ProgramRunning()) << "the close or open went on";
    EXPECT_EQ(ReadFile(path), LOADED);
    EXPECT_EQ(Items(DefinitionsList()), (std::vector<std::string>{"edit=you", "x=1"}));
    EXPECT_TRUE(GreyItems(FILE_MENU_KEY, {IDM_SAVE}).empty()) << "still modified";
    EXPECT_EQ(ReadFile(path), LOADED);
    for (const auto& entry : fs::directory_iterator(dir)) {
      EXPECT_NE(entry.path().filename().string().rfind("~wrenfld", 0), 0u)
          << "left " << entry.path();
    }

    // Asked again, once the other program lets go, Retry saves.
    GetParam().ask(path);
    ASSERT_EQ(ModalMessage(), BusyText(path));
    other.Release();
    Answer("Повторить");
    EXPECT_EQ(ReadFile(path), EDITED);
    if (headless::ProgramRunning()) {
      EXPECT_EQ(Modal(), 0) << ModalMessage();
    }
  });
  EXPECT_EQ(ReadFile(path), EDITED);
}

INSTANTIATE_TEST_SUITE_P(Asked, SaveLocked,
                         ::testing::Values(LockCase{"SaveKey", SaveKey}, LockCase{"Close", Close},
                                           LockCase{"OpenAnother", OpenWinIni}),
                         [](const ::testing::TestParamInfo<LockCase>& info) {
                           return std::string(info.param.name);
                         });

// A save of the file, which has a second link, is killed half way through its rewrite in
// place; another program then holds the file when the program starts again.
class StartLocked : public ProgramTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SaveAndCrash(const std::string& path) {
    pid_t child = fork();
    if (child == 0) {
      Run({path}, [&] {
        EditDefinition("edit=me", "you");
        TestFaultStopAt(TEST_STOP_REWRITING);
        headless::Key('S', MK_CONTROL);
      });
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the save did not stop half way";
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
};

TEST_P(StartLocked, TheCompletionAsks) {
  const bool retry = GetParam();
  std::string path = WriteFile("test.ini", LOADED);
  fs::create_hard_link(path, dir / "other.ini");
  SaveAndCrash(path);
  const std::string pending = path + ".wrenfold-rewrite";
  ASSERT_TRUE(fs::exists(pending));
  const std::string partial = ReadFile(path);
  ASSERT_NE(partial, LOADED);
  Holder other;
  other.Take(path);
  Run({path}, [&] {
    ASSERT_EQ(ModalMessage(), BusyText(path));
    if (retry) {
      other.Release();
      Answer("Повторить");
      EXPECT_EQ(Modal(), 0) << ModalMessage();
      EXPECT_EQ(Items(DefinitionsList()), (std::vector<std::string>{"edit=you", "x=1"}));
      return;
    }
    Answer("Отмена");
    // Nothing is opened: the Open dialog asks for a file, as when none is named.
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(headless::WindowTextUtf8(Modal()), "Открыть файл .ini");
    EXPECT_EQ(ReadFile(path), partial);
    EXPECT_TRUE(fs::exists(pending));
    headless::Key(VK_ESCAPE);
  });
  EXPECT_EQ(ReadFile(path), retry ? EDITED : partial);
  EXPECT_EQ(fs::exists(pending), !retry);
}

INSTANTIATE_TEST_SUITE_P(Answer, StartLocked, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Retry" : "Cancel");
                         });

}  // namespace
