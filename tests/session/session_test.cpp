// Runs random sessions, each in a process of its own, and reports any that broke an
// invariant with the seed that replays it. WRENFOLD_SESSIONS sets how many (200),
// WRENFOLD_SESSION_SEED the first seed (sessions take the seeds from it upwards), and
// WRENFOLD_SESSION_JOBS how many run at once (1).
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "document/document.h"
#include "panel/panel.h"
#include "resources/resources.h"
#include "shell/shell.h"
#include "tests/program/program_fixture.h"
#include "tests/program/shell_helpers.h"
#include "tests/session/session.h"

namespace {

// Lives in memory shared by the test and its forked sessions; atomic because several sessions may
// add to it at once.
struct Totals {
  std::atomic<long> sessions, actions, saves, reloads, boxes;
};

// An unset or empty variable gives the fallback, while text that does not start with a number
// gives 0, as strtol does.
long Setting(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

void Require(bool condition, const std::string& what) {
  if (!condition) throw SessionFault(what);
}

// Reads the live windows, so callers first make sure that the program is still running.
std::string DescribeState() {
  std::string text = "file " + Utf8(CurrentPath) + (DocumentModified ? ", modified" : "") +
                     ", current list " +
                     (CurrentList == SectionsList() ? "sections" : "definitions") +
                     ", section " + std::to_string(Selection(SectionsList())) + ", line " +
                     std::to_string(Selection(DefinitionsList())) +
                     (Editor() ? ", editing \"" + headless::WindowTextUtf8(Editor()) + "\"" : "") +
                     "\ndocument:";
  int index = 0;
  for (const std::string& line : DocumentTexts()) text += "\n  " + std::to_string(index++) + " " + DocumentText(line);
  return text;
}

void PlayActions(Session& s, int planned) {
  // Checks the freshly loaded state before any action; this also records the lines that later undo
  // checks compare with.
  CheckInvariants(s);
  for (int i = 0; i < planned && headless::ProgramRunning(); ++i) {
    int action = PickAction(s);
    s.log.push_back(std::to_string(i + 1) + ". " + ActionName(action));
    // Taken before the action, because a save, a load or closing the program changes these values.
    bool unsaved = DocumentModified && DocumentLoaded;
    int saves = s.saves;
    // These flags and the pending save describe one action only. A name left from an earlier
    // action would allow a file to change without a save.
    s.asked = s.loaded = s.saved = false;
    s.pendingSaveFile.clear();
    RunAction(s, action);
    // Must come before the checks, which demand that no box is up.
    AnswerBoxes(s);
    ++s.actions;
    if (Setting("WRENFOLD_SESSION_TRACE", 0) && headless::ProgramRunning()) {
      std::fprintf(stderr, "after %s: %s\n", s.log.back().c_str(), DescribeState().c_str());
    }
    // Changes are gone if the program ended or another document was loaded. Without a save, that
    // is allowed only after a question: a modified document, Ctrl+O and a file chosen with no
    // question asked sets loaded but not asked, and fails.
    if (unsaved && !s.saved && s.saves == saves && (!headless::ProgramRunning() || s.loaded)) {
      Require(s.asked, "unsaved changes were dropped without the save question");
    }
    CheckInvariants(s);
  }
}

// One session in this process; returns the exit code for it.
int RunSession(unsigned seed, Totals* totals) {
  // The documents, the first file, the number of actions and the actions themselves are drawn from
  // this one session, in order. An added or moved draw therefore changes what an existing seed
  // replays.
  Session s(seed);
  // The process id keeps sessions that run at once apart; the directory is emptied first in case
  // an earlier process had the same id.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("wrenfold-session-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "windows");
  std::filesystem::create_directories(dir / "config");
  // Set before the program starts, and only in this forked process, so other sessions keep their
  // own directories.
  setenv("WRENFOLD_WINDIR", (dir / "windows").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  setenv("WRENFOLD_BACKEND", "headless", 1);
  s.windowsDir = (dir / "windows").string();
  for (const char* name : {"a.ini", "b.ini", "c.ini"}) {
    std::string bytes = RandomDocument(s);
    std::ofstream(s.windowsDir + "/" + name, std::ios::binary) << bytes;
    s.files.push_back(name);
    s.onDisk[name] = bytes;
  }
  // A copy, because onDisk follows each save while the report must show the files as the session
  // began.
  std::map<std::string, std::string> original = s.onDisk;
  // From 10 to 50 actions; closing the program ends the session sooner.
  int planned = 10 + s.Pick(41);
  std::string fault;
  std::string start = s.OneOf(s.files);
  s.log.push_back("0. start on " + start);
  headless::Run({s.windowsDir + "/" + start}, WinMain, ProgramResources(), [&] {
    try {
      PlayActions(s, planned);
    } catch (const SessionFault& broken) {
      fault = broken.what();
      if (headless::ProgramRunning()) fault += "\n" + DescribeState();
    }
  });
  if (fault.empty()) {
    try {
      // One more look once the program has ended, for anything written as it shut down. The last
      // action's pending save still counts.
      CheckFilesOnDisk(s);
    } catch (const SessionFault& broken) {
      fault = broken.what();
    }
  }
  // Test failures recorded in this process do not reach the parent, which sees only the exit code,
  // so they are turned into a fault.
  if (fault.empty() && ::testing::Test::HasFailure()) fault = "a check of a helper failed (see above)";
  std::filesystem::remove_all(dir);
  totals->sessions += 1;
  totals->actions += s.actions;
  totals->saves += s.saves;
  totals->reloads += s.reloads;
  totals->boxes += s.boxes;
  if (fault.empty()) return 0;
  std::string report = "session " + std::to_string(seed) + " broke an invariant: " + fault +
                       "\nits actions:\n";
  for (const std::string& line : s.log) report += "  " + line + "\n";
  for (const auto& [name, bytes] : original) report += name + ": " + Visible(Utf8(bytes)) + "\n";
  report += "replay: WRENFOLD_SESSION_SEED=" + std::to_string(seed) + " WRENFOLD_SESSIONS=1\n";
  std::fputs(report.c_str(), stderr);
  return 1;
}

}  // namespace

TEST(RandomSessions, KeepTheDocumentTheListsAndTheFilesInStep) {
  long first = Setting("WRENFOLD_SESSION_SEED", 20261220);
  long count = Setting("WRENFOLD_SESSIONS", 200);
  long parallel = std::max(1L, Setting("WRENFOLD_SESSION_JOBS", 1));
  // Mapped before the first fork so that every child shares the same pages; ordinary memory would
  // give each child a private copy and leave the parent's totals at zero.
  void* shared = mmap(nullptr, sizeof(Totals), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  Totals* totals = new (shared) Totals{};

  std::map<pid_t, long> running;
  std::vector<long> failed;
  // Waits for one child to end. A non-zero exit code and an end by a signal both count as
  // failures, recorded under the seed that the child ran.
  auto reap = [&] {
    int status = 0;
    pid_t pid = wait(&status);
    if (pid <= 0) return;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed.push_back(running[pid]);
    running.erase(pid);
  };
  for (long i = 0; i < count; ++i) {
    while (static_cast<long>(running.size()) >= parallel) reap();
    // Text still buffered would be copied into the child and printed a second time when it exits.
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child must leave here, or it would go on with the loop and fork sessions of its own.
    // With a first seed of 100, the third child runs seed 102.
    if (pid == 0) std::exit(RunSession(static_cast<unsigned>(first + i), totals));
    running[pid] = first + i;
  }
  while (!running.empty()) reap();

  std::printf("%ld sessions, %ld actions, %ld saves checked, %ld reloads compared, %ld boxes answered\n",
              totals->sessions.load(), totals->actions.load(), totals->saves.load(),
              totals->reloads.load(), totals->boxes.load());
  std::string seeds;
  for (long seed : failed) seeds += " " + std::to_string(seed);
  EXPECT_TRUE(failed.empty()) << failed.size() << " sessions failed, seeds:" << seeds
                              << "\nreplay one with WRENFOLD_SESSION_SEED=<seed> WRENFOLD_SESSIONS=1";
  EXPECT_EQ(totals->sessions.load(), count - static_cast<long>(failed.size()))
      << "a session ended without reporting";
  munmap(shared, sizeof(Totals));
}
