/*
 * Lets a fuzzer's thread drive a program that runs on a second thread of the same process.
 * StartProgram launches that thread once; from then on OnProgram hands over one job at a time
 * through pendingJob and jobDone, which jobMutex guards and jobChanged signals. ServeJobs, the
 * script given to headless::Run, runs the job and reports back. A job can in turn push a call into
 * a window timer, read or dismiss message boxes, and compare the list boxes with the document. A
 * property that does not hold ends in Fail, which aborts.
 */
#include "tests/fuzz/fuzz_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "document/document.h"
#include "document/line_kind.h"
#include "panel/panel.h"
#include "resources/resources.h"
#include "shell/shell.h"
#include "tests/support/list_box.h"
#include "win/headless.h"

namespace fuzz {
namespace {

std::mutex jobMutex;
std::condition_variable jobChanged;
// Points at the caller's own function object; it stays valid because OnProgram returns only after
// jobDone is set. Null means no job is waiting.
const std::function<void()>* pendingJob = nullptr;
bool jobDone = false;
bool started = false;

void ServeJobs() {
  for (;;) {
    std::unique_lock lock(jobMutex);
    jobChanged.wait(lock, [] { return pendingJob != nullptr; });
    const std::function<void()>* job = pendingJob;
    // The job runs unlocked. pendingJob is cleared afterwards, together with setting jobDone under
    // the lock; left set, it would make the loop run the same job again.
    lock.unlock();
    (*job)();
    lock.lock();
    pendingJob = nullptr;
    jobDone = true;
    jobChanged.notify_all();
  }
}

}  // namespace

const std::string& ScratchDir() {
  // Never destroyed: the exit handlers below still need it.
  static const std::string* dir = [] {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("wrenfold-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path / "windows");
    std::filesystem::create_directories(path / "config" / "wrenfold");
    auto* made = new std::string(path.string());
    // Exit handlers run in reverse order: once StartProgram has registered its own, that one runs
    // first and leaves through _exit, so this one serves a process that did not start the program.
    std::atexit([] { std::filesystem::remove_all(ScratchDir()); });
    return made;
  }();
  return *dir;
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Inputs follow each other faster than the clock moves: a time of its own for every
  // version makes each one a change that readers notice.
  static long version = 0;
  ++version;
  // Version 1 is stamped 1000000000 s and 1 ns, version 2 one nanosecond later; the division
  // carries into the seconds, so the nanoseconds stay below 1000000000. The stream above is closed
  // by now, so no late write replaces the stamp.
  timespec times[2] = {{1000000000 + version / 1000000000, version % 1000000000},
                       {1000000000 + version / 1000000000, version % 1000000000}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void StartProgram(const std::string& path, std::string_view bytes) {
  if (started) return;
  started = true;
  const std::string& dir = ScratchDir();
  setenv("WRENFOLD_WINDIR", (dir + "/windows").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
  setenv("WRENFOLD_BACKEND", "headless", 1);
  WriteBytes(path, bytes);
  // The fuzzer ends with exit(): the program's threads are still parked then, so the
  // process leaves at once instead of running destructors under them.
  std::atexit([] {
    std::filesystem::remove_all(ScratchDir());
    std::fflush(nullptr);
    _exit(0);
  });
  std::thread([path] { headless::Run({path}, WinMain, ProgramResources(), ServeJobs); }).detach();
  // The first job runs once the program has started and waits for input.
  OnProgram([] {});
}

// A job must not call this itself: it would wait for ServeJobs, which is still busy with that job.
void OnProgram(const std::function<void()>& job) {
  std::unique_lock lock(jobMutex);
  jobDone = false;
  pendingJob = &job;
  jobChanged.notify_all();
  jobChanged.wait(lock, [] { return jobDone; });
}

namespace {

const std::function<void()>* timerCall = nullptr;
constexpr UINT kCallTimer = 0x7E01;

void CallFromTimer(HWND window, UINT, UINT id, DWORD) {
  KillTimer(window, id);
  const std::function<void()>* call = timerCall;
  // Cleared before the call runs, so that OnProgramThread finds null even while the call still
  // waits in a box it has shown.
  timerCall = nullptr;
  if (call) (*call)();
}

}  // namespace

void OnProgramThread(const std::function<void()>& call) {
  timerCall = &call;
  SetTimer(MainWindow, kCallTimer, 1, CallFromTimer);
  headless::AdvanceTime(1);
  FUZZ_CHECK(timerCall == nullptr, "the program ran the call");
}

bool BoxShown() {
  HWND modal = headless::ActiveModal();
  return modal != 0 && modal != MainWindow;
}

std::string BoxMessage() {
  std::string text;
  HWND box = headless::ActiveModal();
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[16] = {};
    GetClassName(child, name, sizeof name);
    if (lstrcmpi(name, "STATIC") != 0 || (GetWindowLong(child, GWL_STYLE) & 0x0F) == SS_ICON) continue;
    char part[512] = {};
    GetWindowText(child, part, sizeof part);
    text += part;
  }
  return text;
}

void DismissBoxes() {
  for (int round = 0; BoxShown(); ++round) {
    // Round 0 sends Esc, round 1 Enter, and so on; a box still up after 20 keys is reported
    // instead of looping on.
    FUZZ_CHECK(round < 20, "a box does not go away");
    headless::Key(round % 2 ? VK_RETURN : VK_ESCAPE);
  }
}

void CheckListsInStep() {
  std::vector<std::string> lines;
  for (LineNode* node = Document.head; node; node = node->next) lines.push_back(node->text);
  FUZZ_CHECK(lines.size() == Document.count, "the line count is right");
  std::vector<std::string> headers;
  std::vector<int> headerLines;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (ClassifyLine(lines[i].c_str()) & LINE_SECTION) {
      headers.push_back(lines[i]);
      headerLines.push_back(static_cast<int>(i));
    }
  }
  HWND sections = GetDlgItem(PanelWindow, IDC_SECTIONS);
  FUZZ_CHECK(testsupport::ListBoxTexts(sections) == headers, "the sections list holds exactly the headers");
  FUZZ_CHECK(testsupport::ListBoxData(sections) == headerLines, "each header item has its line index");

  std::vector<std::string> body;
  std::vector<int> bodyLines;
  LRESULT selected = SendMessage(sections, LB_GETCURSEL, 0, 0);
  if (selected != LB_ERR) {
    for (size_t i = static_cast<size_t>(headerLines[static_cast<size_t>(selected)]) + 1;
         i < lines.size(); ++i) {
      if (ClassifyLine(lines[i].c_str()) & LINE_SECTION) break;
      body.push_back(lines[i]);
      bodyLines.push_back(static_cast<int>(i));
    }
  }
  HWND definitions = GetDlgItem(PanelWindow, IDC_DEFS);
  FUZZ_CHECK(testsupport::ListBoxTexts(definitions) == body, "the definitions list holds the selected section");
  FUZZ_CHECK(testsupport::ListBoxData(definitions) == bodyLines, "each definition item has its line index");
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "property broken: %s\n", what.c_str());
  // abort skips the exit handlers, so the _exit(0) among them cannot turn the failure into a
  // success.
  std::abort();
}

}  // namespace fuzz
