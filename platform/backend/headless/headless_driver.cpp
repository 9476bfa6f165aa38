// The headless driver: runs the program with a script beside it. The two threads take
// turns: the program runs until it would wait for input, then the script runs until its
// next driver call has injected input, and so on.
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "backend/headless/headless_state.h"
#include "kernel/own_files.h"
#include "user/input.h"
#include "user/restart.h"
#include "user/wm.h"
#include "win/headless.h"

namespace platform {
void PrepareProgram(const ResourceSet* resources);
std::string CommandLine(int argc, char** argv);
// Must equal the constant of the same name in platform_main.cpp: PrepareProgram installs the
// resources under that one, while Run passes this one to WinMain.
constexpr HINSTANCE kProgramInstance = 0x0001;
}  // namespace platform

namespace headless {
namespace {

using headless_impl::Shared;
using headless_impl::State;

// Set for the length of a Run. The hand-over state is one object per process, so a second Run
// inside the first is refused with -1.
bool g_running = false;

// Gives the program its turn and waits until it is idle again (or has ended).
void HandOver() {
  State& s = Shared();
  std::unique_lock lock(s.mutex);
  if (!s.programRunning) return;
  s.scriptTurn = false;
  s.cv.notify_all();
  // The program's thread sets scriptTurn at its next idle. If it ends instead, Run clears
  // programRunning, so the call that closed the program returns too.
  s.cv.wait(lock, [&] { return s.scriptTurn || !s.programRunning; });
}

HWND InputTop() {
  HWND active = GetActiveWindow();
  if (active) return active;
  auto& tops = wm::TopLevels();
  return tops.empty() ? 0 : tops.front();
}

// The top-level window and the point in its drawn area of a client point of hwnd.
HWND TopPoint(HWND hwnd, int x, int y, int* tx, int* ty) {
  HWND top = wm::TopLevelOf(hwnd);
  // tx and ty stay unset here, so callers must test for 0 before they use them.
  if (!top) return 0;
  POINT p{x, y};
  // For example, if the client point lands at screen (115, 150) and the window's corner is at
  // (100, 120), the result is (15, 30).
  ClientToScreen(hwnd, &p);
  RECT r;
  GetWindowRect(top, &r);
  *tx = p.x - r.left;
  *ty = p.y - r.top;
  return top;
}

void Modifiers(unsigned modifiers, bool down) {
  HWND top = InputTop();
  if (down) {
    if (modifiers & MK_SHIFT) input::Key(top, VK_SHIFT, true);
    if (modifiers & MK_CONTROL) input::Key(top, VK_CONTROL, true);
    if (modifiers & ALT_HELD) input::Key(top, VK_MENU, true);
  } else {
    // Released in the reverse order of pressing, as nested keys are.
    if (modifiers & ALT_HELD) input::Key(top, VK_MENU, false);
    if (modifiers & MK_CONTROL) input::Key(top, VK_CONTROL, false);
    if (modifiers & MK_SHIFT) input::Key(top, VK_SHIFT, false);
  }
}

// The text a desktop keyboard (US layout) types with the key, as SDL reports it.
std::string KeyText(WORD vk, unsigned modifiers) {
  // A key held with Ctrl or Alt is a command and types nothing.
  if (modifiers & (MK_CONTROL | ALT_HELD)) return {};
  bool shift = (modifiers & MK_SHIFT) != 0;
  // Unshifted 'C' is 67 - 65 + 97 = 99, which is 'c'.
  if (vk >= 'A' && vk <= 'Z') return std::string(1, static_cast<char>(shift ? vk : vk - 'A' + 'a'));
  if (vk >= '0' && vk <= '9' && !shift) return std::string(1, static_cast<char>(vk));
  if (vk == VK_SPACE) return " ";
  // Shifted digits and punctuation give no text; a script enters such characters with Type.
  return {};
}

}  // namespace

// WinMain runs on the calling thread and the script on a second one. The result is WinMain's; an
// exception from either side is rethrown here once both have finished.
int Run(const std::vector<std::string>& args, WinMainPtr winMain, const ResourceSet* resources,
        Script script) {
  State& s = Shared();
  if (g_running) return -1;
  g_running = true;
  backend::SetCurrent(backend::CreateHeadlessBackend());
  backend::Current()->Start();
  platform::PrepareProgram(resources);
  {
    std::lock_guard lock(s.mutex);
    s.driven = true;
    s.scriptDone = false;
    // Set before the script's thread exists: its first wait would otherwise find no program
    // running and start the script at once.
    s.programRunning = true;
    s.scriptTurn = false;
    // WaitForEvents compares against this, so that a wait on the script's own thread returns
    // instead of waiting for itself.
    s.guiThread = std::this_thread::get_id();
  }
  std::exception_ptr error;
  std::thread scriptThread([&] {
    ownfiles::LeaveCleanupSignalsToTheProgram();
    {
      std::unique_lock lock(s.mutex);
      // The script starts at the program's first idle. If the program ends without ever idling,
      // the script still runs, but its input calls then do nothing.
      s.cv.wait(lock, [&] { return s.scriptTurn || !s.programRunning; });
    }
    try {
      if (script) script();
    } catch (...) {
      // An exception that left the thread's function would terminate the process, so it is kept
      // for Run to rethrow.
      error = std::current_exception();
    }
    std::lock_guard lock(s.mutex);
    s.scriptDone = true;
    // Lets a program parked in WaitForEvents go on. With scriptDone set, each later idle posts a
    // quit message until WinMain returns.
    s.scriptTurn = false;
    s.cv.notify_all();
  });

  std::vector<std::string> argvStore;
  argvStore.push_back("wrenfold");
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken only after argvStore has its final size, because growing it could move
  // the strings.
  for (auto& a : argvStore) argv.push_back(a.data());
  std::string commandLine = platform::CommandLine(static_cast<int>(argv.size()), argv.data());
  platform::RememberStart("", args);
  int code = -1;
  std::exception_ptr programError;
  try {
    code = winMain(platform::kProgramInstance, 0, commandLine.data(), SW_SHOWNORMAL);
  } catch (...) {
    // Held back until the join below: unwinding past a joinable std::thread would terminate the
    // process.
    programError = std::current_exception();
  }
  // programRunning is still true, so a script waiting in HandOver does not wake until the windows
  // are gone.
  wm::DestroyAllWindows();
  wm::ResetQueue();

  {
    std::lock_guard lock(s.mutex);
    s.programRunning = false;
    s.scriptTurn = true;
    s.cv.notify_all();
  }
  // Waits for the rest of the script, however long it takes after the program's end.
  scriptThread.join();
  {
    std::lock_guard lock(s.mutex);
    s.driven = false;
  }
  g_running = false;
  // When both sides threw, the program's exception wins and the script's is dropped.
  if (programError) std::rethrow_exception(programError);
  if (error) std::rethrow_exception(error);
  return code;
}

bool ProgramRunning() {
  std::lock_guard lock(Shared().mutex);
  return Shared().programRunning;
}

// Injects nothing; it just lets the program work until it next waits.
void Idle() {
  HandOver();
}

// The whole stroke is injected before the single hand-over. Ctrl+S gives Control down, S down, S
// up, Control up and no text.
void Key(WORD virtualKey, unsigned modifiers) {
  if (!ProgramRunning()) return;
  Modifiers(modifiers, true);
  HWND top = InputTop();
  input::Key(top, virtualKey, true);
  std::string text = KeyText(virtualKey, modifiers);
  if (!text.empty()) input::Text(top, text);
  input::Key(top, virtualKey, false);
  Modifiers(modifiers, false);
  HandOver();
}

void KeyDown(WORD virtualKey) {
  if (!ProgramRunning()) return;
  input::Key(InputTop(), virtualKey, true);
  HandOver();
}

void KeyUp(WORD virtualKey) {
  if (!ProgramRunning()) return;
  input::Key(InputTop(), virtualKey, false);
  HandOver();
}

// Sends text alone, with no key presses around it.
void Type(const std::string& utf8) {
  if (!ProgramRunning()) return;
  input::Text(InputTop(), utf8);
  HandOver();
}

namespace {

void Press(HWND hwnd, int x, int y, bool down, bool up, int times,
           input::Button button = input::Button::Left) {
  if (!ProgramRunning()) return;
  int tx, ty;
  HWND top = TopPoint(hwnd, x, y, &tx, &ty);
  if (!top) return;
  input::MouseMove(top, tx, ty);
  // With both flags set and times at 2 the order is down, up, down, up.
  for (int i = 0; i < times; ++i) {
    if (down) input::MouseButton(top, tx, ty, button, true);
    if (up) input::MouseButton(top, tx, ty, button, false);
  }
  HandOver();
}

}  // namespace

void Click(HWND hwnd, int x, int y) {
  wm::ForgetLastClick();  // a separate click, however soon after the last one
  Press(hwnd, x, y, true, true, 1);
}

void MiddleClick(HWND hwnd, int x, int y) {
  wm::ForgetLastClick();
  Press(hwnd, x, y, true, true, 1, input::Button::Middle);
}

void DropFiles(HWND top, const std::vector<std::string>& utf8Paths) {
  if (!ProgramRunning()) return;
  // The desktop offers a drop only to a window that says it takes one.
  if (AcceptsDrops(top)) input::FilesDropped(top, utf8Paths);
  HandOver();
}

void DoubleClick(HWND hwnd, int x, int y) {
  // Keeps the first press from pairing with an earlier click. Virtual time stands still between
  // the two presses that follow.
  wm::ForgetLastClick();
  Press(hwnd, x, y, true, true, 2);
}

// Unlike Click, leaves the last click remembered.
void MouseDown(HWND hwnd, int x, int y) {
  Press(hwnd, x, y, true, false, 1);
}
void MouseUp(HWND hwnd, int x, int y) {
  Press(hwnd, x, y, false, true, 1);
}

void MouseMove(HWND hwnd, int x, int y) {
  if (!ProgramRunning()) return;
  int tx, ty;
  HWND top = TopPoint(hwnd, x, y, &tx, &ty);
  if (!top) return;
  input::MouseMove(top, tx, ty);
  HandOver();
}

void Wheel(HWND hwnd, int x, int y, int delta) {
  if (!ProgramRunning()) return;
  int tx, ty;
  HWND top = TopPoint(hwnd, x, y, &tx, &ty);
  if (!top) return;
  input::MouseMove(top, tx, ty);
  input::MouseWheel(top, tx, ty, delta);
  HandOver();
}

void ClickCentre(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  Click(hwnd, r.right / 2, r.bottom / 2);
}

// This and the other desktop requests below pass top on unchanged, so it must be the top-level
// window itself, not a child.
void CloseWindowFromDesktop(HWND top) {
  if (!ProgramRunning()) return;
  input::CloseRequested(top);
  HandOver();
}

void ResizeFromDesktop(HWND top, int width, int height) {
  if (!ProgramRunning()) return;
  input::Resized(top, width, height);
  HandOver();
}

void MinimizeFromDesktop(HWND top) {
  if (!ProgramRunning()) return;
  input::Minimized(top);
  HandOver();
}

void MaximizeFromDesktop(HWND top) {
  if (!ProgramRunning()) return;
  input::Maximized(top);
  HandOver();
}

void RestoreFromDesktop(HWND top) {
  if (!ProgramRunning()) return;
  input::Restored(top);
  HandOver();
}

void AdvanceTime(unsigned milliseconds) {
  // Time passes timer by timer, so that each due timer fires in its turn.
  uint64_t left = milliseconds;
  // With 250 ms to pass and a timer every 100 ms, the steps are 100, 100 and 50. The limit ends
  // the loop if a timer stays due at 0 ms and no time passes.
  for (int steps = 0; steps < 100000; ++steps) {
    if (!ProgramRunning()) {
      // The clock still moves by the full amount after the program has ended.
      Shared().now += left;
      return;
    }
    int next = wm::MillisecondsToNextTimer();
    uint64_t step =
        next < 0 || static_cast<uint64_t>(next) > left ? left : static_cast<uint64_t>(next);
    Shared().now += step;
    left -= step;
    // Comes before the test for the end, so timers due at the last moment get their turn, and
    // AdvanceTime(0) still hands over once.
    HandOver();
    if (left == 0) return;
  }
  Shared().now += left;
  HandOver();
}

}  // namespace headless
