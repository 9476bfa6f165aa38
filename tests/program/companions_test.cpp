// Edit as text, Compare and Tuner start their companion programs on the open file: the
// editor found at start-up (padscrib, else notepad, each in the Windows directory or along
// PATH, through win.ini's [programs] or a Linux stand-in), the comparison tool and the
// tuner. Nothing is ever started from the current directory.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "document/document.h"
#include "shell/shell.h"
#include "support/gui.h"
#include "tests/program/companion_helpers.h"
#include "tests/program/shell_helpers.h"

namespace {

const std::string LOADED = "[a]\r\nedit=me\r\nx=1\r\n";
// Blanks, Cyrillic and capitals: the started program gets the path as one argument.
const std::string FILE_NAME = "Мои файлы/Win Настройки.ini";

// Clicks the middle of button index of the bar along the top.
void ClickButton(int index) {
  int x = 1 + index * (ButtonSize.cx + 1) + ButtonSize.cx / 2;
  headless::Click(ButtonBarWindow, x, 1 + ButtonSize.cy / 2);
}

// A command as the menu hands it to the main window ("&Сравнение файлов..." shares its
// mnemonic with "&Сохранить", so the keyboard would only highlight it).
void Command(WORD id) {
  PostMessage(MainWin(), WM_COMMAND, id, 0);
  headless::Idle();
}

constexpr int EDITOR_BUTTON = 3;
constexpr int TUNER_BUTTON = 4;

struct EditorCase {
  const char* name;
  const char* directory;  // where the copy is installed, relative to the scratch directory
  const char* program;    // its name there; "" for no editor at all
};

void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

class EditorSearch : public CompanionTest, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(EditorSearch, EditorButtonStartsTheEditorFoundOnTheFile) {
  const EditorCase& c = GetParam();
  std::string path = WriteFile(FILE_NAME, LOADED);
  if (*c.program) Install(c.directory, c.program);
  Run({path}, [&] {
    ClickButton(EDITOR_BUTTON);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    if (*c.program) {
      EXPECT_EQ(Started(c.program), std::vector<std::string>{path});
    } else {
      EXPECT_EQ(EditorCommand[0], '\0');
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Editors, EditorSearch,
    ::testing::Values(EditorCase{"Padscrib", "windows", "padscrib.exe"},
                      EditorCase{"PadscribOnPath", "bin", "PADSCRIB"},
                      EditorCase{"Notepad", "windows", "notepad"},
                      EditorCase{"StandIn", "bin", "mousepad"},
                      EditorCase{"None", "", ""}),
    [](const ::testing::TestParamInfo<EditorCase>& info) { return std::string(info.param.name); });

class ProgramsSection : public CompanionTest {};

TEST_F(ProgramsSection, PointsNotepadAtAnyProgram) {
  std::string path = WriteFile(FILE_NAME, LOADED);
  std::string editor = Install("tools", "my editor");
  Install("bin", "mousepad");  // a stand-in that the section comes before
  WriteFile("windows/win.ini", "[windows]\r\nload=\r\n\r\n[programs]\r\nnotepad.exe=" + editor + "\r\n");
  Run({path}, [&] {
    EXPECT_EQ(std::string(EditorCommand), "notepad.exe ");
    headless::Key('X', headless::ALT_HELD);  // Edit as text
    EXPECT_EQ(Started("my editor"), std::vector<std::string>{path});
    EXPECT_FALSE(HasStarted("mousepad"));
  });
}

TEST_F(CompanionTest, PadscribComesBeforeNotepad) {
  std::string path = WriteFile(FILE_NAME, LOADED);
  Install("windows", "notepad.exe");
  Install("bin", "padscrib");
  Run({path}, [&] {
    EXPECT_EQ(std::string(EditorCommand), "padscrib.exe ");
    headless::Key('X', headless::ALT_HELD);
    EXPECT_EQ(Started("padscrib"), std::vector<std::string>{path});
    EXPECT_FALSE(HasStarted("notepad.exe"));
  });
}

// With no editor the button is disabled, and Edit as text asks its save question and
// then does nothing.
TEST_F(CompanionTest, WithoutAnEditorEditAsTextOnlyAsksTheSaveQuestion) {
  std::string path = WriteFile(FILE_NAME, LOADED);
  Install("windows", "twinlook.exe");
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    ClickButton(EDITOR_BUTTON);
    EXPECT_EQ(Modal(), 0) << "a disabled button runs nothing";
    headless::Key('A', headless::ALT_HELD);  // File
    headless::Type("п");                     // &Править текст...
    ASSERT_NE(Modal(), 0);
    EXPECT_EQ(ModalMessage(), "Сохранить изменения в " + path + "?");
    Answer("Нет");
    EXPECT_EQ(Modal(), 0);
    EXPECT_TRUE(headless::ProgramRunning());
  });
  EXPECT_EQ(ReadFile(path), LOADED);
}

// A modified document is offered for saving first; Cancel starts nothing, Yes saves and
// starts the editor on the saved file.
TEST_F(CompanionTest, EditAsTextAsksToSaveFirst) {
  std::string path = WriteFile(FILE_NAME, LOADED);
  Install("windows", "padscrib.exe");
  Install("windows", "twinlook.exe");
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    headless::Key('X', headless::ALT_HELD);
    ASSERT_NE(Modal(), 0);
    EXPECT_NE(ModalMessage().find("Сохранить изменения в "), std::string::npos) << ModalMessage();
    Answer("Отмена");
    EXPECT_EQ(Modal(), 0);
    // Something that surely starts, to be sure the editor did not start before it.
    Command(IDM_COMPARE);
    EXPECT_TRUE(Started("twinlook.exe").has_value());
    EXPECT_FALSE(HasStarted("padscrib.exe")) << "Cancel started the editor";
    EXPECT_EQ(ReadFile(path), LOADED);

    headless::Key('X', headless::ALT_HELD);
    ASSERT_NE(Modal(), 0);
    Answer("Да");
    EXPECT_EQ(ReadFile(path), "[a]\r\nedit=you\r\nx=1\r\n");
    EXPECT_EQ(Started("padscrib.exe"), std::vector<std::string>{path});
  });
}

// The editor's window is told the program's help file, but only Padscrib's.
std::vector<std::string> frameMessages;
UINT helpFileMessage = 0;

LRESULT QEditFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (helpFileMessage && message == helpFileMessage) {
    frameMessages.push_back(std::to_string(wParam) + " " +
                            reinterpret_cast<const char*>(lParam));
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

HWND OpenQEditFrame() {
  WNDCLASS wc = {};
  wc.lpfnWndProc = QEditFrameProc;
  wc.lpszClassName = "QEditFrame";
  RegisterClass(&wc);
  helpFileMessage = RegisterWindowMessage("PADSCRIB_HELP_FILENAME");
  return CreateWindow("QEditFrame", "Padscrib", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, 0,
                      nullptr);
}

struct FrameCase {
  const char* name;
  const char* program;
  bool told;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class EditorFrame : public CompanionTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(EditorFrame, OnlyPadscribHearsOfTheHelpFile) {
  std::string path = WriteFile("test.ini", LOADED);
  Install("windows", GetParam().program);
  Run({path}, [&] {
    ASSERT_NE(OpenQEditFrame(), 0);
    headless::Key('X', headless::ALT_HELD);
    EXPECT_TRUE(Started(GetParam().program).has_value());
    if (GetParam().told) {
      EXPECT_EQ(frameMessages, std::vector<std::string>{"0 wrenfold.hlp"});
    } else {
      EXPECT_TRUE(frameMessages.empty());
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorFrame,
                         ::testing::Values(FrameCase{"Padscrib", "padscrib.exe", true},
                                           FrameCase{"Notepad", "notepad.exe", false}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                           return std::string(info.param.name);
                         });

// Compare starts the tool on the open file without a save question, and with nothing
// after its blank when no file is open.
TEST_F(CompanionTest, CompareStartsTheToolOnTheFile) {
  std::string path = WriteFile(FILE_NAME, LOADED);
  Install("windows", "twinlook.exe");
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    Command(IDM_COMPARE);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(Started("twinlook.exe"), std::vector<std::string>{path});
    CurrentPath[0] = '\0';
    Command(IDM_COMPARE);
    EXPECT_EQ(Started("twinlook.exe"), std::vector<std::string>{});
  });
  EXPECT_EQ(ReadFile(path), LOADED);
}

struct CompareCase {
  const char* name;
  const char* directory;
  const char* program;
  bool throughPrograms;  // named by win.ini's [programs] as twinlook.exe
  bool twoFiles;         // a stand-in that compares two files
};

void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

class CompareTool : public CompanionTest, public ::testing::WithParamInterface<CompareCase> {};

// A stand-in comparison tool compares the file on disk with the document as a save would
// write it, held in a private file while the tool runs; twinlook itself, found by name or
// through [programs], gets the path alone.
TEST_P(CompareTool, ShowsTheUnsavedChangesWhereTheToolComparesTwoFiles) {
  const CompareCase& c = GetParam();
  std::string path = WriteFile(FILE_NAME, LOADED);
  std::string tool = Install(c.directory, c.program);
  if (!c.twoFiles) Install("bin", "meld");  // a stand-in they come before
  if (c.throughPrograms) WriteFile("windows/win.ini", "[programs]\r\ntwinlook.exe=" + tool + "\r\n");
  std::filesystem::create_directories(dir / "tmp");
  setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  HoldStarted();
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    Command(IDM_COMPARE);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    std::optional<std::vector<std::string>> args = Started(c.program);
    ASSERT_TRUE(args.has_value()) << "the tool did not start";
    if (!c.twoFiles) {
      EXPECT_EQ(*args, std::vector<std::string>{path});
      ReleaseStarted();
      return;
    }
    ASSERT_EQ(args->size(), 2u);
    EXPECT_EQ((*args)[0], path);
    const std::string& unsaved = (*args)[1];
    struct stat st;
    ASSERT_EQ(lstat(unsaved.c_str(), &st), 0) << unsaved;
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadFile(unsaved), "[a]\r\nedit=you\r\nx=1\r\n");
    EXPECT_EQ(std::filesystem::path(unsaved).parent_path(), dir / "tmp");
    ReleaseStarted();
    EXPECT_TRUE(Disappears(unsaved)) << "the file outlived the tool";
  });
  EXPECT_EQ(ReadFile(path), LOADED);
  EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
  if (!c.twoFiles) {
    EXPECT_FALSE(HasStarted("meld"));
  }
}

// The process whose child has this argument; 0 when none.
pid_t ParentOfProcessWith(const std::string& argument) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    if (all.find(argument + '\0') == std::string::npos) continue;
    std::ifstream status(entry.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("PPid:", 0) == 0) return static_cast<pid_t>(std::stol(line.substr(5)));
    }
  }
  return 0;
}

bool HeldElsewhere(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return held;
}

using CompareWatcher = CompanionTest;

// The process that removes the copy once the tool ends holds it meanwhile; killed, it leaves
// the copy, and the next start of the program removes it.
TEST_F(CompareWatcher, ACopyWhoseWatcherWasKilledGoesAtTheNextStart) {
  std::string path = WriteFile(FILE_NAME, LOADED);
  Install("bin", "meld");
  std::filesystem::create_directories(dir / "tmp");
  setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  HoldStarted();
  // The next start, in a process that has not run the program yet; it waits for a byte.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t next = fork();
  if (next == 0) {
    close(go[1]);
    char c;
    if (read(go[0], &c, 1) != 1) _exit(5);
    Run({path}, [] {});
    _exit(0);
  }
  close(go[0]);
  std::string unsaved;
  Run({path}, [&] {
    EditDefinition("edit=me", "you");
    Command(IDM_COMPARE);
    std::optional<std::vector<std::string>> args = Started("meld");
    ASSERT_TRUE(args.has_value() && args->size() == 2u) << "the tool did not get two files";
    unsaved = (*args)[1];
    EXPECT_TRUE(HeldElsewhere(unsaved)) << "nobody holds the copy while the tool runs";
    pid_t watcher = ParentOfProcessWith(unsaved);
    ASSERT_GT(watcher, 1);
    ASSERT_EQ(kill(watcher, SIGKILL), 0);
    for (int i = 0; i < 2000 && HeldElsewhere(unsaved); ++i) usleep(10000);
    ReleaseStarted();
  });
  ASSERT_FALSE(unsaved.empty());
  EXPECT_TRUE(std::filesystem::exists(unsaved)) << "removed without its watcher";
  ASSERT_EQ(write(go[1], "g", 1), 1);
  close(go[1]);
  int status = 0;
  ASSERT_EQ(waitpid(next, &status, 0), next);
  EXPECT_FALSE(std::filesystem::exists(unsaved)) << "the next start left the copy";
}

INSTANTIATE_TEST_SUITE_P(
    Tools, CompareTool,
    ::testing::Values(CompareCase{"Meld", "bin", "meld", false, true},
                      CompareCase{"Kompare", "bin", "kompare", false, true},
                      CompareCase{"Kdiff3", "bin", "kdiff3", false, true},
                      CompareCase{"TwinlookByName", "windows", "twinlook.exe", false, false},
                      CompareCase{"TwinlookThroughPrograms", "tools", "diffuse", true, false}),
    [](const ::testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });


TEST_F(CompanionTest, TunerButtonIsGreyWithoutATuner) {
  std::string path = WriteFile("test.ini", LOADED);
  Install("bin", "meld");
  Run({path}, [&] {
    WatchCommands();
    ClickButton(TUNER_BUTTON);
    EXPECT_TRUE(WatchedCommands().empty()) << "the button sent " << WatchedCommands().front();
  });
}

// Starting the program inside an unpacked folder runs none of the folder's programs; its
// documents still open by their bare names.
TEST_F(CompanionTest, ProgramsInTheStartDirectoryAreNeverRun) {
  std::string path = WriteFile("unpacked/test.ini", LOADED);
  const char* planted[] = {"PadScrib.EXE", "notepad", "twinlook", "knobwise.exe"};
  for (const char* name : planted) Install("unpacked", name);
  Install("windows", "twinlook.exe");  // the one Compare may start
  ASSERT_EQ(chdir((dir / "unpacked").c_str()), 0);
  Run({"test.ini"}, [&] {
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[a]"});
    EXPECT_EQ(std::string(EditorCommand), "");
    WatchCommands();
    ClickButton(EDITOR_BUTTON);
    ClickButton(TUNER_BUTTON);
    EXPECT_TRUE(WatchedCommands().empty()) << "Editor and Tuner have nothing to start";
    headless::Key('X', headless::ALT_HELD);
    headless::Key('U', headless::ALT_HELD);
    Command(IDM_COMPARE);
    EXPECT_EQ(Started("twinlook.exe"), std::vector<std::string>{path});
    for (const char* name : planted) EXPECT_FALSE(HasStarted(name)) << name;
  });
}

// A win.ini too large to open as a document is not read for its [programs] section.
TEST_F(CompanionTest, AHugeWinIniIsNotReadForPrograms) {
  std::string path = WriteFile("test.ini", LOADED);
  std::string editor = Install("tools", "editor");
  std::string winIni = WriteFile("windows/win.ini", "[programs]\r\nnotepad.exe=" + editor + "\r\n");
  ASSERT_EQ(truncate(winIni.c_str(), off_t{1} << 30), 0);
  Run({path}, [&] {
    EXPECT_EQ(Items(SectionsList()), std::vector<std::string>{"[a]"});
    EXPECT_EQ(std::string(EditorCommand), "");
  });
  EXPECT_EQ(std::filesystem::file_size(winIni), uintmax_t{1} << 30);
}

// The tuner takes no argument, from its button and from Alt+U alike.
TEST_F(CompanionTest, TunerStartsWithoutArgument) {
  std::string path = WriteFile("test.ini", LOADED);
  Install("windows", "KnobWise.exe");
  Install("bin", "winecfg");
  Run({path}, [&] {
    ClickButton(TUNER_BUTTON);
    EXPECT_EQ(Started("KnobWise.exe"), std::vector<std::string>{});
    headless::Key('U', headless::ALT_HELD);
    EXPECT_EQ(Started("KnobWise.exe"), std::vector<std::string>{});
    EXPECT_FALSE(HasStarted("winecfg"));
  });
}

TEST_F(CompanionTest, TunerStandInIsWinecfg) {
  std::string path = WriteFile("test.ini", LOADED);
  Install("bin", "winecfg");
  Run({path}, [&] {
    headless::Key('U', headless::ALT_HELD);
    EXPECT_EQ(Started("winecfg"), std::vector<std::string>{});
  });
}

}  // namespace

// A start whose search answers still hold searches before the first paint, so the bar is
// drawn as it stays; a change along PATH sends the search after the paint again.
TEST_F(CompanionTest, KeptSearchAnswersAreTakenBeforeThePaint) {
  setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  std::string path = WriteFile("test.ini", LOADED);
  Install("windows", "KnobWise.exe");
  // The answers are kept only for directories unchanged for a few seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  Run({path}, [&] { EXPECT_STREQ(EditorCommand, ""); });
  Run({path}, [&] {
    EXPECT_TRUE(CompanionsKnown());
    EXPECT_STREQ(EditorCommand, "");
    Install("bin", "notepad");
    EXPECT_FALSE(CompanionsKnown()) << "a new program on PATH went unseen";
  });
  unsetenv("XDG_CACHE_HOME");
}

// The search of the very first start is kept, also where that start itself has just changed a
// searched directory (in a fresh home, the Windows directory is the home, where the start
// makes the cache directory).
TEST_F(CompanionTest, TheFirstStartsSearchIsKeptForTheSecond) {
  setenv("XDG_CACHE_HOME", (dir / "windows" / ".cache").c_str(), 1);
  std::string path = WriteFile("test.ini", LOADED);
  Install("windows", "KnobWise.exe");  // the Windows directory changed just now
  Run({path}, [&] { EXPECT_TRUE(CompanionsKnown()) << "the first start's search was not kept"; });
  Run({path}, [&] { EXPECT_TRUE(CompanionsKnown()); });
  unsetenv("XDG_CACHE_HOME");
}
