// Timers fire when their time has come, as WM_TIMER or through their procedure.
#include "core_fixture.h"

namespace {

// Moves a simulated clock forward with headless::AdvanceTime and counts what the timers deliver,
// so nothing depends on real time. Window timers are counted from the log by TimerMessages,
// procedure timers by TimerProc in g_procCalls. That counter is not reset, so its expected values
// hold for a single test using it.
int g_procCalls = 0;
void CALLBACK TimerProc(HWND, UINT message, UINT id, DWORD) {
  if (message == WM_TIMER && id != 0) ++g_procCalls;
}

// For WM_TIMER the wParam is the timer's id, which keeps other timers out of the count.
size_t TimerMessages(UINT id) {
  size_t n = 0;
  for (const auto& s : coretest::OfMessage(WM_TIMER))
    if (s.wParam == id) ++n;
  return n;
}

TEST(CoreTimer, FiresWhenDueAndStopsWhenKilled) {
  HWND top = 0;
  coretest::RunProgram([&] { top = coretest::TopLevel("T"); },
                       [&] {
                         EXPECT_EQ(SetTimer(top, 7, 100, nullptr), 7u);
                         coretest::ClearLog();
                         headless::AdvanceTime(50);
                         EXPECT_EQ(TimerMessages(7), 0u);
                         // The clock stands at 110, past the first due time of 100.
                         headless::AdvanceTime(60);
                         EXPECT_EQ(TimerMessages(7), 1u);
                         headless::AdvanceTime(250);  // due again at 210 and 310
                         EXPECT_EQ(TimerMessages(7), 3u);
                         EXPECT_TRUE(KillTimer(top, 7));
                         headless::AdvanceTime(1000);
                         EXPECT_EQ(TimerMessages(7), 3u);
                         // The timer is already gone, so a second kill reports failure.
                         EXPECT_FALSE(KillTimer(top, 7));
                       });
}

TEST(CoreTimer, ProcedureTimersCallTheProcedure) {
  coretest::RunProgram([&] { coretest::TopLevel("T"); },
                       [&] {
                         // Without a window the id passed in is ignored; the returned one is
                         // needed to kill the timer.
                         UINT id = SetTimer(0, 0, 30, TimerProc);
                         EXPECT_NE(id, 0u);
                         // A period of 30 fits three times into 95, at 30, 60 and 90.
                         headless::AdvanceTime(95);
                         EXPECT_EQ(g_procCalls, 3);
                         KillTimer(0, id);
                         headless::AdvanceTime(100);
                         EXPECT_EQ(g_procCalls, 3);
                       });
}

TEST(CoreTimer, DestroyedWindowsTimersGoWithThem) {
  HWND top = 0, child = 0;
  coretest::RunProgram(
      [&] {
        top = coretest::TopLevel("T");
        child = coretest::ChildOf(top, 1, 0, 0, 10, 10);
      },
      [&] {
        SetTimer(child, 1, 10, nullptr);
        SetTimer(top, 2, 10, nullptr);
        // Both timers are running by now, so the single message after 15 ms shows that only the
        // child's was removed.
        DestroyWindow(child);
        coretest::ClearLog();
        headless::AdvanceTime(15);
        auto timers = coretest::OfMessage(WM_TIMER);
        ASSERT_EQ(timers.size(), 1u);
        EXPECT_EQ(timers[0].hwnd, top);
      });
}

}  // namespace
