// ExitWindows ends the program's own session: every top-level window is asked, one refusal
// stops it, and agreement ends the process with the profile cache written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_window.h"
#include "win/headless.h"
#include "win/platform.h"

namespace {

// Private message that makes the window procedure call ExitWindows from within the program's own
// message loop.
constexpr UINT kEndSession = WM_USER + 7;

struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
};
// Both session messages in order of arrival, from both windows; the refusal test counts them after
// the run.
std::vector<Seen> g_seen;
HWND g_main = 0, g_other = 0;
bool g_otherRefuses = false;
// Starts as neither TRUE nor FALSE, so a FALSE afterwards can only come from ExitWindows having
// returned.
BOOL g_exitResult = -1;
std::string g_profile;

LRESULT SessionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_QUERYENDSESSION:
      g_seen.push_back({hwnd, message, wParam});
      // Only the other window can refuse, and only when the flag is set; the main window agrees in
      // either test.
      return hwnd == g_other && g_otherRefuses ? 0 : 1;
    case WM_ENDSESSION:
      g_seen.push_back({hwnd, message, wParam});
      // What a death test can see of it.
      std::fprintf(stderr, "endsession %s %d\n", hwnd == g_main ? "main" : "other", wParam);
      return 0;
    case kEndSession:
      // Written just before ExitWindows, so the agreement test can check that ending the process
      // still gets this entry to disk.
      WritePrivateProfileString("Wrenfold Options", "Font", "4 ", g_profile.c_str());
      g_exitResult = ExitWindows(EW_RESTARTWINDOWS, 0);
      return 0;
    case WM_DESTROY:
      // Both windows share this procedure, so only the main one may end the message loop.
      if (hwnd == g_main) PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

int SessionWinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  testwin::RegisterMainClass(instance, "SessionTest", SessionProc);
  g_main = CreateWindow("SessionTest", "Main", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, 0, 0,
                        instance, nullptr);
  g_other = CreateWindow("SessionTest", "Other", WS_OVERLAPPEDWINDOW, 50, 50, 300, 200, 0, 0,
                         instance, nullptr);
  ShowWindow(g_main, SW_SHOWNORMAL);
  ShowWindow(g_other, SW_SHOWNORMAL);
  return testwin::MessageLoop();
}

void RunSession() {
  testwin::Run("session", SessionWinMain, [] {
    // Posted rather than sent: the script goes on at once, and the message is handled by the
    // program's loop while Idle runs.
    PostMessage(g_main, kEndSession, 0, 0);
    headless::Idle();
  });
}

std::string TempProfile() {
  return (std::filesystem::temp_directory_path() /
          ("wrenfold-session-" + std::to_string(getpid()) + ".ini"))
      .string();
}

TEST(ExitWindows, OneRefusalKeepsEveryoneRunning) {
  g_otherRefuses = true;
  g_profile = TempProfile();
  RunSession();
  EXPECT_EQ(g_exitResult, FALSE);
  int asked = 0, toldNo = 0, toldYes = 0;
  for (const Seen& s : g_seen) {
    if (s.message == WM_QUERYENDSESSION) ++asked;
    if (s.message == WM_ENDSESSION) (s.wParam ? toldYes : toldNo)++;
  }
  // The order of asking is left open: if the other window is asked first, its refusal may leave
  // the main one unasked.
  EXPECT_GE(asked, 1);
  EXPECT_EQ(toldYes, 0);
  EXPECT_EQ(toldNo, asked);  // everyone asked hears that the session goes on
  std::filesystem::remove(g_profile);
}

TEST(ExitWindows, AgreementEndsTheProcessAfterTellingEveryWindow) {
  // Named before EXPECT_EXIT, since getpid() in the child process would give a different file from
  // the one read back here. Exit code 3 there marks an ExitWindows that returned, and the pattern
  // accepts the two windows in either order.
  std::string profile = TempProfile();
  std::filesystem::remove(profile);
  EXPECT_EXIT(
      {
        g_otherRefuses = false;
        g_profile = profile;
        RunSession();
        std::fprintf(stderr, "ExitWindows returned\n");
        std::exit(3);
      },
      testing::ExitedWithCode(0), "endsession (main|other) 1\nendsession (main|other) 1\n");
  // The cached profile write reached the disk on the way out.
  std::ifstream in(profile, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Read in binary, so the CR LF line ends and the blank after 4 are compared exactly.
  EXPECT_EQ(written, "[Wrenfold Options]\r\nFont=4 \r\n");
  std::filesystem::remove(profile);
}

}  // namespace
