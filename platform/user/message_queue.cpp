// The one message queue of the program: posted messages, input, generated WM_PAINT and
// WM_TIMER, and the hand-over to the back-end when there is nothing to do.
//
// Keyboard text pairs with key presses like this: the back-end's text events become
// WM_CHAR messages queued right behind the key press that typed them (input::Text), and
// TranslateMessage adds WM_CHAR only for the keys that type no text: Enter, Esc,
// Backspace, Tab and the Ctrl+letter control characters. Alt+letter and Alt+digit become
// WM_SYSCHAR with the lower-case Latin character of the key.
#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include "access/access.h"
#include "backend/backend.h"
#include "user/wm.h"
#include "win/user.h"

namespace wm {
namespace {

// An entry is either a message or an action. A non-empty action marks the second kind, and its msg
// is then blank, so code that walks the queue tests action before it reads msg.
struct Entry {
  MSG msg;
  std::function<void()> action;  // desktop events that must run in queue order
};

std::deque<Entry> g_queue;
// Quitting is a flag and not a queue entry, so messages already posted are handed out before
// WM_QUIT.
bool g_quitPending = false;
int g_quitCode = 0;
int g_sendDepth = 0;
// Two views of the keyboard. The sync table changes when a message leaves the queue, so
// GetKeyState answers as of the message being handled; the async table changes only through
// SetAsyncKey. In both, 0x80 means held and bit 0 is the toggle.
std::array<BYTE, 256> g_syncKeys{};
std::array<BYTE, 256> g_asyncKeys{};
DWORD g_messageTime = 0;
POINT g_cursor{0, 0};

// A timer is identified by the pair of hwnd and id. The due field is an absolute time on the clock
// of Now(), in 64 bits, so it does not wrap as the DWORD message times do.
struct Timer {
  HWND hwnd;
  UINT id;
  UINT period;
  TimerProcPtr proc;
  uint64_t due;
};
std::vector<Timer> g_timers;
UINT g_nextTimerId = 1;

uint64_t Now() {
  if (backend::Backend* b = backend::Current()) return b->NowMilliseconds();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The back-end's wait, during which the accessibility bridge is served too.
void WaitForInput(backend::Backend& b, int timeoutMs) {
  a11y::BeforeWait(timeoutMs);
  b.WaitForEvents(timeoutMs);
  a11y::AfterWait();
}

// The range 0 to 0 means no filtering, as in the Windows API.
bool InRange(UINT message, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

bool ForWindow(HWND msgWindow, HWND filter) {
  if (!filter) return true;
  return msgWindow == filter || IsChild(filter, msgWindow);
}

WORD g_lastKeyDown = 0;
HWND g_lastKeyDownTop = 0;  // the top-level window the last key went down in

// Must run once for each message that leaves the queue, in queue order; a skipped release would
// leave its key held in g_syncKeys.
void ApplyKeyTransition(const MSG& m) {
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN || m.message == WM_LBUTTONDOWN ||
      m.message == WM_RBUTTONDOWN) {
    // A mouse press resets the last key to 0, so a key counts as the last one only while no button
    // press has followed it. Releases change neither variable.
    g_lastKeyDown = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN ? m.wParam : 0;
    g_lastKeyDownTop = m.hwnd ? wm::TopLevelOf(m.hwnd) : 0;
  }
  auto set = [](WORD vk, bool down) {
    BYTE& k = g_syncKeys[vk & 0xFF];
    // Auto-repeat must not flip the toggle, hence the test of the held bit. From 0x00 a press
    // gives 0x81, a repeat leaves 0x81, the release gives 0x01, and the next press gives 0x80.
    if (down && !(k & 0x80)) k ^= 1;  // toggle on each press
    k = static_cast<BYTE>((k & 1) | (down ? 0x80 : 0));
  };
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      set(m.wParam, true);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      set(m.wParam, false);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      set(VK_LBUTTON, true);
      break;
    case WM_LBUTTONUP:
      set(VK_LBUTTON, false);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      set(VK_RBUTTON, true);
      break;
    case WM_RBUTTONUP:
      set(VK_RBUTTON, false);
      break;
    default:
      break;
  }
}

// Runs the desktop actions waiting at the head of the queue.
void RunHeadActions() {
  while (!g_queue.empty() && g_queue.front().action) {
    // The action is moved out and its entry popped before the call, because the action may post to
    // the queue or fetch messages itself and must not find itself still at the head.
    std::function<void()> a = std::move(g_queue.front().action);
    g_queue.pop_front();
    a();
  }
}

// Sources are tried in a fixed order: queued messages, quit, painting, then timers. Only when all
// of them have nothing does it turn to the back-end, and after that every source is tried again.
// False means that a poll found nothing or that there is no back-end.
bool FetchMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove, bool wait) {
  bool polled = false;
  for (;;) {
    RunHeadActions();
    for (auto it = g_queue.begin(); it != g_queue.end();) {
      // An action behind a message that the filter passes over stays in place; it runs once it
      // reaches the head.
      if (it->action) {
        ++it;
        continue;
      }
      const MSG& m = it->msg;
      if (m.hwnd && !Find(m.hwnd)) {
        // The key still went down or up, even if its window is gone.
        SyncKeyState(m);
        it = g_queue.erase(it);
        continue;
      }
      if (ForWindow(m.hwnd, filter) && InRange(m.message, first, last)) {
        *msg = m;
        if (remove) {
          // m refers into the erased entry, so from here on only the copy in *msg may be used. A
          // peek without removal leaves the key state alone, and the later removal applies the
          // transition once.
          g_queue.erase(it);
          SyncKeyState(*msg);
        }
        g_messageTime = msg->time;
        return true;
      }
      ++it;
    }
    // The window filter does not hold back a quit, but a message range that excludes WM_QUIT does,
    // and the flag then stays set for a later call.
    if (g_quitPending && InRange(WM_QUIT, first, last)) {
      *msg =
          MSG{0, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0, static_cast<DWORD>(Now()), g_cursor};
      if (remove) g_quitPending = false;
      return true;
    }
    // WM_PAINT is made on demand and never removed here, whatever the remove argument says: it
    // comes back for as long as FindWindowToPaint reports the window.
    if (InRange(WM_PAINT, first, last)) {
      if (HWND h = FindWindowToPaint(filter)) {
        Window* w = Find(h);
        if (w->ncPending) {
          PaintNonClientNow(h);
          continue;  // the window may have nothing else to paint
        }
        *msg = MSG{h, WM_PAINT, 0, 0, static_cast<DWORD>(Now()), g_cursor};
        return true;
      }
    }
    if (InRange(WM_TIMER, first, last) && TakeDueTimer(filter, msg, remove)) return true;
    // Reached only when there is nothing left to hand out, so finished drawing is presented before
    // the wait.
    PresentDirty();
    backend::Backend* b = backend::Current();
    if (!b) return false;
    if (!wait) {
      // A peek polls the back-end once with a zero timeout and goes round again to see what that
      // brought; the second time it gives up.
      if (polled) return false;
      polled = true;
      WaitForInput(*b, 0);
      continue;
    }
    WaitForInput(*b, MillisecondsToNextTimer());
  }
}

}  // namespace

void RemoveMessagesFor(HWND hwnd) {
  for (auto it = g_queue.begin(); it != g_queue.end();) {
    if (!it->action && it->msg.hwnd == hwnd) {
      // A key typed into the window still goes up: Shift must not stay held.
      SyncKeyState(it->msg);
      it = g_queue.erase(it);
    } else {
      ++it;
    }
  }
}

void KillTimersFor(HWND hwnd) {
  std::erase_if(g_timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
}

// Returns -1 without timers and 0 when one is due or overdue. With now at 1200 and the nearest due
// at 1500 the result is 300; the cap keeps a distant time within an int.
int MillisecondsToNextTimer() {
  if (g_timers.empty()) return -1;
  uint64_t now = Now();
  uint64_t next = UINT64_MAX;
  for (const Timer& t : g_timers) next = std::min(next, t.due);
  return next <= now ? 0 : static_cast<int>(std::min<uint64_t>(next - now, 0x7FFFFFFF));
}

bool TakeDueTimer(HWND filter, MSG* msg, bool remove) {
  uint64_t now = Now();
  Timer* best = nullptr;
  for (Timer& t : g_timers) {
    if (t.due > now || !ForWindow(t.hwnd, filter)) continue;
    // The longest overdue timer wins, so a short period cannot starve the others; on equal times
    // the one set first goes first.
    if (!best || t.due < best->due) best = &t;
  }
  if (!best) return false;
  *msg = MSG{best->hwnd,
             WM_TIMER,
             static_cast<WPARAM>(best->id),
             reinterpret_cast<LPARAM>(best->proc),
             static_cast<DWORD>(now),
             g_cursor};
  // Counted from now and not from the old due time, so missed ticks are dropped. A timer with
  // period 100 that was due at 1000 and is taken at 1350 is next due at 1450.
  if (remove) best->due = now + best->period;  // peeking leaves it due
  return true;
}

void SyncKeyState(const MSG& msg) {
  ApplyKeyTransition(msg);
}

void SetAsyncKey(WORD vk, bool down) {
  BYTE& k = g_asyncKeys[vk & 0xFF];
  if (down && !(k & 0x80)) k ^= 1;
  k = static_cast<BYTE>((k & 1) | (down ? 0x80 : 0));
}

bool AsyncKeyDown(WORD vk) {
  return (g_asyncKeys[vk & 0xFF] & 0x80) != 0;
}

// Sets only the held bit and keeps the toggle, unlike a key press that arrives as a message.
void SetSyncKey(WORD vk, bool down) {
  BYTE& k = g_syncKeys[vk & 0xFF];
  k = static_cast<BYTE>((k & 1) | (down ? 0x80 : 0));
}

void PostInput(const MSG& msg) {
  // Mouse moves to the same window collapse into the latest one.
  if ((msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) && !g_queue.empty() &&
      !g_queue.back().action && g_queue.back().msg.message == msg.message &&
      g_queue.back().msg.hwnd == msg.hwnd) {
    // Only the last entry is replaced, so a move never jumps over a click, a key or an action
    // queued after the earlier move.
    g_queue.back().msg = msg;
    return;
  }
  g_queue.push_back(Entry{msg, nullptr});
}

void PostAction(std::function<void()> action) {
  g_queue.push_back(Entry{MSG{}, std::move(action)});
}

DWORD MessageTime() {
  return static_cast<DWORD>(Now());
}
// The time of the last message taken or peeked from the queue; generated paint, timer and quit
// messages do not change it.
DWORD LastMessageTime() {
  return g_messageTime;
}
void SetCursorPosition(POINT p) {
  g_cursor = p;
}
POINT CursorPosition() {
  return g_cursor;
}
bool QueueHasInput() {
  for (const Entry& e : g_queue)
    if (!e.action) return true;
  return !g_queue.empty();
}

bool HasWork() {
  if (!g_queue.empty() || g_quitPending) return true;
  if (FindWindowToPaint(0)) return true;
  return MillisecondsToNextTimer() == 0;
}

int SendDepth() {
  return g_sendDepth;
}

// Key tables, cursor position and the timer id counter survive the reset.
void ResetQueue() {
  g_queue.clear();
  g_quitPending = false;
  g_timers.clear();
}
WORD LastKeyDown() {
  return g_lastKeyDown;
}
HWND LastKeyDownTop() {
  return g_lastKeyDownTop;
}
void ForgetLastKeyDown() {
  g_lastKeyDown = 0;
}

}  // namespace wm

short GetKeyState(int virtualKey) {
  BYTE k = wm::g_syncKeys[virtualKey & 0xFF];
  // A held key sets the high bits, which makes the short negative, so callers test for < 0. A
  // stored 0x81 becomes 0xFF81: held, with the toggle on.
  return static_cast<short>(((k & 0x80) ? 0xFF80 : 0) | (k & 1));
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == 0xFFFF) {
    // The broadcast works on a copy of the list and looks each window up again, since an earlier
    // window's procedure may destroy a later one.
    std::vector<HWND> tops = wm::TopLevels();
    for (HWND t : tops)
      if (wm::Find(t)) SendMessage(t, message, wParam, lParam);
    return 0;
  }
  wm::Window* w = wm::Find(hwnd);
  if (!w || !w->proc) return 0;
  if (message == WM_PAINT) ++w->paintCount;
  ++wm::g_sendDepth;
  // The procedure may destroy its own window, so w must not be used after this call.
  LRESULT r = w->proc(hwnd, message, wParam, lParam);
  --wm::g_sendDepth;
  return r;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == 0xFFFF) {
    for (HWND t : wm::TopLevels()) PostMessage(t, message, wParam, lParam);
    return TRUE;
  }
  // Window 0 is accepted: such a message can be fetched, but DispatchMessage drops it unless it is
  // a timer with a procedure.
  if (hwnd && !wm::Find(hwnd)) return FALSE;
  wm::g_queue.push_back(
      wm::Entry{MSG{hwnd, message, wParam, lParam, wm::MessageTime(), wm::g_cursor}, nullptr});
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  wm::g_quitPending = true;
  wm::g_quitCode = exitCode;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  MSG m{};
  if (!wm::FetchMessage(&m, hwnd, first, last, true, true)) {
    // No back-end to wait on: nothing can ever arrive.
    m = MSG{0, WM_QUIT, 0, 0, 0, POINT{0, 0}};
  }
  if (msg) *msg = m;
  return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  MSG m{};
  if (!wm::FetchMessage(&m, hwnd, first, last, (remove & PM_REMOVE) != 0, false)) return FALSE;
  if (msg) *msg = m;
  return TRUE;
}

// Waits at most once and returns TRUE even when the wait brought nothing, so callers must check
// the queue again.
BOOL WaitMessage() {
  if (wm::HasWork()) return TRUE;
  wm::PresentDirty();
  if (backend::Backend* b = backend::Current()) wm::WaitForInput(*b, wm::MillisecondsToNextTimer());
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    // The key state is that of the message just removed, so this is right only when the caller
    // translates a message before fetching the next.
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    int ch = -1;
    WORD vk = msg->wParam;
    if (vk == VK_RETURN)
      ch = ctrl ? 0x0A : 0x0D;
    else if (vk == VK_ESCAPE)
      ch = 0x1B;
    else if (vk == VK_BACK)
      ch = ctrl ? 0x7F : 0x08;
    else if (vk == VK_TAB && !ctrl)
      ch = 0x09;
    else if (ctrl && vk >= 'A' && vk <= 'Z')
      ch = vk - 'A' + 1;
    if (ch >= 0) {
      // Placed at the front so that the character is fetched before any input queued after its
      // key. Ctrl+A gives 1 and Ctrl+Z gives 26.
      wm::g_queue.push_front(wm::Entry{
          MSG{msg->hwnd, WM_CHAR, static_cast<WPARAM>(ch), msg->lParam, msg->time, msg->pt},
          nullptr});
    }
    return TRUE;
  }
  if (msg->message == WM_SYSKEYDOWN) {
    WORD vk = msg->wParam;
    // Bit 29 of lParam tells that Alt was held. Alt+F arrives as 0x46 and becomes 0x66, a
    // lower-case f; in menu mode this WM_SYSCHAR is what reaches the mnemonic search.
    bool alt = (msg->lParam & (1 << 29)) != 0;
    int ch = -1;
    if (alt && vk >= 'A' && vk <= 'Z')
      ch = vk - 'A' + 'a';
    else if (alt && vk >= '0' && vk <= '9')
      ch = vk;
    else if (alt && vk == VK_SPACE)
      ch = ' ';
    if (ch >= 0) {
      wm::g_queue.push_front(wm::Entry{
          MSG{msg->hwnd, WM_SYSCHAR, static_cast<WPARAM>(ch), msg->lParam, msg->time, msg->pt},
          nullptr});
    }
    return TRUE;
  }
  return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // Tested before the window, because a timer set without a window has hwnd 0 and only its
  // procedure to call.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TimerProcPtr>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (!msg->hwnd) return 0;
  wm::Window* w = wm::Find(msg->hwnd);
  if (!w || !w->proc) return 0;
  if (msg->message == WM_PAINT) {
    ++w->paintCount;
    HWND h = msg->hwnd;
    unsigned serial = w->beginSerial;
    LRESULT r = w->proc(h, msg->message, msg->wParam, msg->lParam);
    // A window procedure that never began painting would be asked again and again.
    if (wm::Window* after = wm::Find(h)) {
      if (after->beginSerial == serial) ValidateRect(h, nullptr);
    }
    return r;
  }
  return w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL InSendMessage() {
  // Only sends from another task count, and this program is the only task.
  return FALSE;
}

UINT SetTimer(HWND hwnd, UINT id, UINT milliseconds, TimerProcPtr proc) {
  if (hwnd && !wm::Find(hwnd)) return 0;
  // Without a window the caller's id is ignored and a fresh one is handed out, so the caller must
  // keep the returned id for KillTimer.
  if (!hwnd) id = wm::g_nextTimerId++;
  // A period of 0 would leave the timer due again the moment it is taken, so it becomes 1.
  UINT period = milliseconds ? milliseconds : 1;
  uint64_t due = wm::Now() + period;
  for (wm::Timer& t : wm::g_timers) {
    // Setting an existing timer again restarts its period and replaces its procedure instead of
    // adding a second one.
    if (t.hwnd == hwnd && t.id == id) {
      t.period = period;
      t.proc = proc;
      t.due = due;
      return id ? id : 1;
    }
  }
  wm::g_timers.push_back(wm::Timer{hwnd, id, period, proc, due});
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  auto before = wm::g_timers.size();
  std::erase_if(wm::g_timers, [&](const wm::Timer& t) { return t.hwnd == hwnd && t.id == id; });
  // Due timers are generated at fetch time and are not queued, so this removes only WM_TIMER
  // messages that were posted. The result tells whether a timer existed, not whether a message was
  // removed.
  for (auto it = wm::g_queue.begin(); it != wm::g_queue.end();) {
    if (!it->action && it->msg.message == WM_TIMER && it->msg.hwnd == hwnd && it->msg.wParam == id)
      it = wm::g_queue.erase(it);
    else
      ++it;
  }
  return wm::g_timers.size() != before ? TRUE : FALSE;
}
