// The GUI library's options dialog on its own: which pages it shows, the page it starts on,
// and what its button-bar page does with settings it does not know.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/gui.h"
#include "win/headless.h"
#include "win/resources.h"

namespace {

std::function<void(HWND)> g_start;

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

int TestWinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  GuiStartup();
  GuiRegisterInstance(instance);
  WNDCLASS wc = {};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = "GuiTestMain";
  RegisterClass(&wc);
  HWND main = CreateWindow("GuiTestMain", "Options", WS_OVERLAPPEDWINDOW, 20, 20, 640, 420, 0, 0,
                           instance, nullptr);
  ShowWindow(main, SW_SHOWNORMAL);
  UpdateWindow(main);
  if (g_start) g_start(main);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  GuiReleaseInstance(instance);
  GuiShutdown();
  return static_cast<int>(msg.wParam);
}

void RunOptions(std::function<void(HWND)> start, headless::Script script) {
  static const ResourceSet kNoResources{};
  g_start = std::move(start);
  headless::Run({"guitest"}, TestWinMain, &kNoResources, [&] {
    headless::Idle();
    script();
  });
}

HWND Frame() {
  HWND modal = headless::ActiveModal();
  char name[32] = {};
  GetClassName(modal, name, sizeof name);
  return lstrcmpi(name, "#32770") == 0 ? modal : 0;
}

// The page now shown: the visible child dialog of the frame.
HWND ShownPage(HWND frame) {
  for (HWND c = GetWindow(frame, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsWindowVisible(c) && headless::FindChildByText(c, "Показывать панель кнопок")) return c;
  }
  return 0;
}

bool Checked(HWND page, const std::string& text) {
  return SendMessage(headless::FindChildByText(page, text), BM_GETCHECK, 0, 0) != 0;
}

WORD first[5];
WORD second[5];
OptionsPageRecord pages[3];
OptionsDialogRecord record;

void Prepare(HWND main, WORD firstPage) {
  record = {};
  record.owner = main;
  record.instance = 1;
  record.pageCount = 3;
  record.pages = pages;
  record.firstPage = firstPage;
  pages[0] = {};
  pages[0].builtInPage = 999;  // no such page: left out
  pages[0].data = first;
  pages[1] = {};
  pages[1].builtInPage = GUI_PAGE_BUTTONBAR;
  pages[1].data = first;
  pages[2] = {};
  pages[2].builtInPage = GUI_PAGE_BUTTONBAR;
  pages[2].data = second;
}

TEST(GuiOptionsDialog, UnknownPagesAreLeftOutAndTheFirstPageIsChosen) {
  const WORD firstStart[5] = {1, 3, 1, 77, 1};
  const WORD secondStart[5] = {0, 1, 4, 88, 0};
  std::copy(std::begin(firstStart), std::end(firstStart), first);
  std::copy(std::begin(secondStart), std::end(secondStart), second);
  HWND shownFirst = 0;
  RunOptions([](HWND main) {
    Prepare(main, 1);  // the second of the pages shown
    GuiOptionsDialog(&record, 0, 0);
  }, [&] {
    HWND frame = Frame();
    ASSERT_NE(frame, 0);
    // The pages shown are the two button-bar pages; the changed words start cleared.
    EXPECT_EQ(first[4], 0);
    HWND page = ShownPage(frame);
    ASSERT_NE(page, 0);
    EXPECT_FALSE(Checked(page, "Показывать панель кнопок"));
    EXPECT_TRUE(Checked(page, "Текст"));
    EXPECT_TRUE(Checked(page, "Снизу"));
    headless::Key(VK_UP);  // the page list has the focus: the other page
    shownFirst = ShownPage(frame);
    EXPECT_NE(shownFirst, page);
    EXPECT_TRUE(Checked(shownFirst, "Рисунок и текст"));
    headless::ClickCentre(headless::FindChildByText(shownFirst, "Справа"));
    headless::Key(VK_TAB, MK_CONTROL);
    EXPECT_EQ(ShownPage(frame), page);
    headless::ClickCentre(headless::FindChildByText(page, "Показывать панель кнопок"));
    headless::ClickCentre(headless::FindChildByText(page, "OK"));
    EXPECT_EQ(Frame(), 0);
  });
  EXPECT_EQ((std::vector<WORD>(first, first + 5)), (std::vector<WORD>{1, 3, 3, 77, 1}));
  EXPECT_EQ((std::vector<WORD>(second, second + 5)), (std::vector<WORD>{1, 1, 4, 88, 1}));
}

// Values no button stands for check no button and are kept unless a button is picked.
TEST(GuiOptionsDialog, ValuesWithoutAButtonAreKept) {
  const WORD start[5] = {5, 7, 9, 0, 1};
  std::copy(std::begin(start), std::end(start), first);
  RunOptions([](HWND main) {
    Prepare(main, 7);  // no such page: the first is shown
    record.pageCount = 2;
    GuiOptionsDialog(&record, 0, 0);
    GuiOptionsDialog(&record, 0, 0);
  }, [&] {
    HWND frame = Frame();
    ASSERT_NE(frame, 0);
    HWND page = ShownPage(frame);
    ASSERT_NE(page, 0);
    EXPECT_TRUE(Checked(page, "Показывать панель кнопок"));
    for (const char* text : {"Текст", "Рисунок", "Рисунок и текст", "Сверху", "Слева", "Справа",
                             "Снизу"}) {
      EXPECT_FALSE(Checked(page, text)) << text;
    }
    headless::Key(VK_RETURN);
    EXPECT_EQ((std::vector<WORD>(first, first + 5)), (std::vector<WORD>{5, 7, 9, 0, 0}));
    frame = Frame();
    ASSERT_NE(frame, 0);
    page = ShownPage(frame);
    headless::ClickCentre(headless::FindChildByText(page, "Рисунок"));
    headless::Key(VK_RETURN);
    EXPECT_EQ(Frame(), 0);
  });
  EXPECT_EQ((std::vector<WORD>(first, first + 5)), (std::vector<WORD>{5, 2, 9, 0, 1}));
}

// More pages than the page list shows: the wheel scrolls the list and leaves the page shown,
// a click then chooses from the entries in view, and a page chosen by the keyboard is
// scrolled into view.
TEST(GuiOptionsDialog, TheWheelScrollsALongPageList) {
  static WORD words[8][5];
  static OptionsPageRecord many[8];
  constexpr int kPages = 8;
  RunOptions([](HWND main) {
    record = {};
    record.owner = main;
    record.instance = 1;
    record.pageCount = kPages;
    record.pages = many;
    for (int i = 0; i < kPages; ++i) {
      many[i] = {};
      many[i].builtInPage = GUI_PAGE_BUTTONBAR;
      many[i].data = words[i];
      words[i][0] = 1;
      words[i][1] = 1;
      words[i][2] = 1;
    }
    GuiOptionsDialog(&record, 0, 0);
  }, [] {
    HWND frame = Frame();
    ASSERT_NE(frame, 0);
    HWND list = GetDlgItem(frame, 100);
    ASSERT_NE(list, 0);
    std::vector<HWND> pageWindows;  // in the order of the records
    for (HWND c = GetWindow(frame, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (headless::FindChildByText(c, "Показывать панель кнопок")) pageWindows.push_back(c);
    }
    ASSERT_EQ(pageWindows.size(), static_cast<size_t>(kPages));
    auto shown = [&] {
      for (int i = 0; i < kPages; ++i) {
        if (IsWindowVisible(pageWindows[i])) return i;
      }
      return -1;
    };
    auto clickTopEntry = [&] { headless::Click(list, 20, 12); };
    ASSERT_EQ(shown(), 0);
    headless::Wheel(list, 20, 12, -WHEEL_DELTA);
    EXPECT_EQ(shown(), 0) << "the wheel chooses nothing";
    clickTopEntry();
    int step = shown();
    // The list shows fewer than three entries, so a notch turns its height.
    ASSERT_GT(step, 0);
    ASSERT_LT(step, 3);
    headless::Wheel(list, 20, 12, -10 * WHEEL_DELTA);
    clickTopEntry();
    EXPECT_EQ(shown(), kPages - step) << "not beyond the last entries";
    headless::Wheel(list, 20, 12, 10 * WHEEL_DELTA);
    clickTopEntry();
    EXPECT_EQ(shown(), 0) << "not above the first";
    headless::Key(VK_END);
    EXPECT_EQ(shown(), kPages - 1);
    clickTopEntry();
    EXPECT_EQ(shown(), kPages - step) << "the last page was scrolled into view";
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Frame(), 0);
  });
}

}  // namespace
