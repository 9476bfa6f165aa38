// The help viewer through real keys and clicks: topics by context and keyword, the search
// dialog, jumps, Back and History, messages for a missing file or topic, HELP_QUIT.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../kernel/temp_dir.h"
#include "commdlg_fixture.h"
#include "help/help_file.h"
#include "test_window.h"

namespace {

using testwin::Ansi;

constexpr int kTopicView = 20;
constexpr int kWordList = 102;
constexpr int kTopicList = 104;

const char kSample[] = R"(// a small help file for the viewer's tests
.file Справка пробы
.contents contents
.topic contents 10
.title Содержание пробы
Откройте {первый раздел|first} или {второй|second}.
.topic first 20
.title Первый раздел
.key load [windows]
.key общее
Текст первого раздела. {Дальше|second}.
.topic second 30
.title Второй раздел
.key общее
.key [386Enh] Раздел
Текст второго раздела.
.topic third 40
.title Третий раздел
.key общий вид
Текст третьего раздела.
)";

// A topic longer than the window, for scrolling and the screenshots.
std::string LongFile() {
  std::string text = ".file Справка пробы\n.topic long 50\n.title Длинный раздел\n.key длинный\n";
  for (int i = 1; i <= 12; ++i) {
    text += "Абзац " + std::to_string(i) +
            ": текст справки переносится по ширине окна, а {переход|other} подчеркнут "
            "зеленым. Еще немного слов, чтобы строка была длиннее окна.\n\n";
  }
  text += "  device=vdd.386\n  device=*vpicd\n.topic other\n.title Другой\n.key длинный\n";
  return text;
}

// A topic of count one-line paragraphs, the first with a jump: far taller than 2^31 pixels
// divided by the length of the scroll bar's track.
std::string HugeFile(int count) {
  std::string text = ".topic huge 60\n.title Огромный раздел\nНачало и {переход|huge}.\n\n";
  text.reserve(text.size() + 3 * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) text += "a\n\n";
  return text;
}

// The y of the first green (jump) pixel in the view, or -1.
int FirstJumpRow(HWND view) {
  RECT r;
  GetClientRect(view, &r);
  HDC dc = GetDC(view);  // one for the whole scan
  int found = -1;
  for (int y = 0; y < r.bottom && found < 0; ++y) {
    for (int x = 0; x < r.right; ++x) {
      if (GetPixel(dc, x, y) == RGB(0, 128, 0)) {
        found = y;
        break;
      }
    }
  }
  ReleaseDC(view, dc);
  return found;
}

int BarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }
int BarX(HWND view) {
  RECT r;
  GetClientRect(view, &r);
  return r.right - BarWidth() / 2;
}
// The top of the text area: just below the black line under the title.
int BodyTop(HWND view) {
  RECT r;
  GetClientRect(view, &r);
  for (int y = 0; y < r.bottom; ++y) {
    if (testwin::PixelAt(view, BarX(view), y) == RGB(0, 0, 0)) return y + 1;
  }
  return -1;
}

// Each test case runs in its own process: the Windows directory is a scratch folder with
// the sample file in it.
class HelpViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("sample.hlp", kSample);
    setenv("WRENFOLD_WINDIR", dir.path().c_str(), 1);
  }
  TempDir dir;
};

HWND Viewer() { return FindWindow("WrenfoldHelpWindow", nullptr); }

std::string ShownTitle() {
  HWND v = Viewer();
  return v ? headless::WindowTextUtf8(headless::FindChildById(v, kTopicView)) : "<no viewer>";
}

void Ask(UINT command, DWORD context, const std::string& keywordUtf8 = "",
         const char* file = "sample.hlp") {
  std::string keyword = Ansi(keywordUtf8);
  LPARAM data = command == HELP_CONTEXT ? static_cast<LPARAM>(context)
                                        : reinterpret_cast<LPARAM>(keyword.c_str());
  EXPECT_TRUE(WinHelp(cdtest::Main(), file, command, data));
  headless::Idle();
}

int Selected(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCURSEL, 0, 0));
}

// Clicks the first green (jump) pixel of the topic view.
void ClickFirstJump() {
  HWND view = headless::FindChildById(Viewer(), kTopicView);
  RECT r;
  GetClientRect(view, &r);
  for (int y = 0; y < r.bottom; ++y) {
    for (int x = 0; x < r.right; ++x) {
      if (testwin::PixelAt(view, x, y) == RGB(0, 128, 0)) {
        headless::Click(view, x, y);
        return;
      }
    }
  }
  ADD_FAILURE() << "no jump to be seen";
}

TEST_F(HelpViewer, ContextAndKeywordShowTheirTopicInOneReusedWindow) {
  cdtest::Run([] {
    struct Case {
      UINT command;
      DWORD context;
      std::string keyword;
      std::string title;
    };
    const Case cases[] = {
        {HELP_CONTEXT, 20, "", "Первый раздел"},
        {HELP_PARTIALKEY, 0, "LOAD [Windows]", "Первый раздел"},  // case does not matter
        {HELP_KEY, 0, "[386enh] раздел", "Второй раздел"},
        {HELP_PARTIALKEY, 0, "общий", "Третий раздел"},  // one keyword begins so
        {HELP_CONTENTS, 0, "", "Содержание пробы"},
    };
    HWND first = 0;
    for (const Case& c : cases) {
      Ask(c.command, c.context, c.keyword);
      ASSERT_NE(Viewer(), 0);
      if (first == 0) first = Viewer();
      EXPECT_EQ(Viewer(), first) << "one viewer, reused";
      EXPECT_EQ(ShownTitle(), c.title) << c.keyword << c.context;
      EXPECT_EQ(headless::ActiveModal(), Viewer()) << "no search dialog for one match";
    }
    EXPECT_EQ(headless::WindowTextUtf8(Viewer()), "Справка пробы");
    EXPECT_TRUE(IsWindow(cdtest::Main()));
  });
}

TEST_F(HelpViewer, AKeywordOfSeveralTopicsOpensTheSearchAtIt) {
  cdtest::Run([] {
    Ask(HELP_KEY, 0, "ОБЩЕЕ");
    HWND search = headless::ActiveModal();
    ASSERT_NE(search, Viewer());
    EXPECT_EQ(headless::WindowTextUtf8(search), "Поиск");
    HWND words = headless::FindChildById(search, kWordList);
    std::vector<std::string> all = headless::ListBoxItemsUtf8(words);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[Selected(search, kWordList)], "общее");
    EXPECT_EQ(headless::ListBoxItemsUtf8(headless::FindChildById(search, kTopicList)),
              (std::vector<std::string>{"Первый раздел", "Второй раздел"}));
    // Down in the topic list, then Перейти.
    headless::ClickCentre(headless::FindChildById(search, kTopicList));
    SendDlgItemMessage(search, kTopicList, LB_SETCURSEL, 0, 0);
    headless::Key(VK_DOWN);
    headless::ClickCentre(headless::FindChildByText(search, "Перейти"));
    EXPECT_FALSE(IsWindow(search));
    EXPECT_EQ(ShownTitle(), "Второй раздел");
  });
}

TEST_F(HelpViewer, AWordWithoutMatchOpensTheSearchAtTheNearestEntry) {
  cdtest::Run([] {
    Ask(HELP_PARTIALKEY, 0, "обх");
    HWND search = headless::ActiveModal();
    ASSERT_NE(search, Viewer());
    std::vector<std::string> all = headless::ListBoxItemsUtf8(headless::FindChildById(search, kWordList));
    EXPECT_EQ(all[Selected(search, kWordList)], "общее") << "the first entry after the word";
    EXPECT_TRUE(headless::ListBoxItemsUtf8(headless::FindChildById(search, kTopicList)).empty());
    EXPECT_FALSE(IsWindowEnabled(headless::FindChildByText(search, "Перейти")));
    // Typing moves the list; Enter shows the topics of the entry; Enter again goes there.
    headless::Key(VK_BACK);
    headless::Type("щий");
    EXPECT_EQ(all[Selected(search, kWordList)], "общий вид");
    headless::Key(VK_RETURN);
    EXPECT_EQ(headless::ListBoxItemsUtf8(headless::FindChildById(search, kTopicList)),
              (std::vector<std::string>{"Третий раздел"}));
    headless::Key(VK_RETURN);
    EXPECT_FALSE(IsWindow(search));
    EXPECT_EQ(ShownTitle(), "Третий раздел");

    // Esc leaves the topic that was shown.
    Ask(HELP_PARTIALKEY, 0, "");
    search = headless::ActiveModal();
    ASSERT_NE(search, Viewer());
    EXPECT_EQ(Selected(search, kWordList), 0);
    headless::Key(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(search));
    EXPECT_EQ(ShownTitle(), "Третий раздел");
  });
}

// A request that comes while the search dialog is up waits for it to close.
TEST_F(HelpViewer, ARequestDuringTheSearchWaitsForIt) {
  cdtest::Run([] {
    Ask(HELP_PARTIALKEY, 0, "");
    HWND search = headless::ActiveModal();
    ASSERT_NE(search, Viewer());
    EXPECT_EQ(ShownTitle(), "Содержание пробы");
    Ask(HELP_CONTEXT, 40);
    EXPECT_TRUE(IsWindow(search));
    EXPECT_EQ(ShownTitle(), "Содержание пробы");
    headless::Key(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(search));
    EXPECT_EQ(ShownTitle(), "Третий раздел");
    // HELP_QUIT while the dialog is up closes both.
    Ask(HELP_PARTIALKEY, 0, "");
    search = headless::ActiveModal();
    ASSERT_NE(search, Viewer());
    EXPECT_TRUE(WinHelp(cdtest::Main(), nullptr, HELP_QUIT, 0));
    headless::Idle();
    EXPECT_FALSE(IsWindow(search));
    EXPECT_EQ(Viewer(), 0);
    EXPECT_TRUE(IsWindow(cdtest::Main()));
  });
}

TEST_F(HelpViewer, JumpsByTabEnterAndClickAndBackReturns) {
  cdtest::Run([] {
    Ask(HELP_CONTEXT, 10);
    HWND view = headless::FindChildById(Viewer(), kTopicView);
    EXPECT_EQ(GetFocus(), view);
    EXPECT_EQ(SendMessage(view, WM_USER + 43, 0, 0), 2) << "two jumps";
    headless::Key(VK_TAB);
    headless::Key(VK_TAB);
    headless::Key(VK_TAB, MK_SHIFT);
    headless::Key(VK_RETURN);
    EXPECT_EQ(ShownTitle(), "Первый раздел");
    ClickFirstJump();
    EXPECT_EQ(ShownTitle(), "Второй раздел");
    HWND back = headless::FindChildByText(Viewer(), "Назад");
    headless::ClickCentre(back);
    EXPECT_EQ(ShownTitle(), "Первый раздел");
    headless::Key('Y', headless::ALT_HELD);  // Alt+Н, the key of Н on a Russian keyboard
    EXPECT_EQ(ShownTitle(), "Содержание пробы");
    EXPECT_FALSE(IsWindowEnabled(back)) << "nothing further back";
    headless::Key('C', headless::ALT_HELD);  // Alt+С: contents
    EXPECT_EQ(ShownTitle(), "Содержание пробы");

    // History lists what was seen, latest first, and goes there.
    headless::ClickCentre(headless::FindChildByText(Viewer(), "История"));
    HWND history = headless::ActiveModal();
    ASSERT_NE(history, Viewer());
    EXPECT_EQ(headless::ListBoxItemsUtf8(headless::FindChildById(history, 201)),
              (std::vector<std::string>{"Содержание пробы", "Содержание пробы", "Первый раздел",
                                        "Второй раздел", "Первый раздел", "Содержание пробы"}));
    SendDlgItemMessage(history, 201, LB_SETCURSEL, 3, 0);
    headless::Key(VK_RETURN);
    EXPECT_EQ(ShownTitle(), "Второй раздел");
  });
}

TEST_F(HelpViewer, AMissingFileOrTopicIsSaidInTheViewer) {
  cdtest::Run([] {
    Ask(HELP_CONTEXT, 20, "", "nosuch.hlp");
    EXPECT_EQ(ShownTitle(), "Файл справки не найден");
    EXPECT_FALSE(IsWindowEnabled(headless::FindChildByText(Viewer(), "Поиск")));
    EXPECT_TRUE(headless::SavePng(Viewer(), testwin::ScreenshotDir() + "/help_missing_file.png"));
    Ask(HELP_PARTIALKEY, 0, "load", "nosuch.hlp");
    EXPECT_EQ(ShownTitle(), "Файл справки не найден");
    EXPECT_EQ(headless::ActiveModal(), Viewer());

    Ask(HELP_CONTEXT, 999);
    EXPECT_EQ(ShownTitle(), "Раздел не найден");
    ClickFirstJump();  // the message offers the contents
    EXPECT_EQ(ShownTitle(), "Содержание пробы");

    // An empty or unreadable file, and a file that is not ours at all, do no harm.
    std::string binary("\x00\x01\xFF\xFE{|}\n.topic\n.title\n{", 20);
    TempDir other;
    other.Write("empty.hlp", "");
    other.Write("binary.hlp", binary);
    Ask(HELP_CONTENTS, 0, "", (other.path() + "/empty.hlp").c_str());
    EXPECT_EQ(ShownTitle(), "Файл справки пуст");
    Ask(HELP_CONTEXT, 1, "", (other.path() + "/binary.hlp").c_str());
    EXPECT_EQ(ShownTitle(), "Раздел не найден");
    EXPECT_TRUE(IsWindow(cdtest::Main()));
  });
}

TEST_F(HelpViewer, CtrlCCopiesTheTopicAsText) {
  cdtest::Run([] {
    Ask(HELP_CONTEXT, 20);
    headless::Key('C', MK_CONTROL);
    EXPECT_EQ(headless::DesktopClipboard(),
              "Первый раздел\n\nТекст первого раздела. Дальше.\n");
  });
}

TEST_F(HelpViewer, HelpOnHelpAndQuit) {
  cdtest::Run([] {
    Ask(HELP_HELPONHELP, 0);
    EXPECT_EQ(ShownTitle(), "Как пользоваться справкой") << "the viewer's own text";
    HWND viewer = Viewer();
    EXPECT_TRUE(IsWindowVisible(viewer));
    EXPECT_TRUE(WinHelp(cdtest::Main(), nullptr, HELP_QUIT, 0));
    headless::Idle();
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_EQ(Viewer(), 0);
    // Asked again, it comes back.
    Ask(HELP_CONTEXT, 30);
    EXPECT_EQ(ShownTitle(), "Второй раздел");
    EXPECT_TRUE(WinHelp(cdtest::Main(), nullptr, HELP_QUIT, 0));
  });
}

// The project's own files, found beside the program: the advisor's look-ups land on their
// topics directly, as do the program's contexts.
TEST_F(HelpViewer, TheAdvisorAndTheProgramsHelpLandOnTheirTopics) {
  cdtest::Run([] {
    struct Case {
      const char* file;
      UINT command;
      DWORD context;
      std::string keyword;
      std::string title;
    };
    const Case cases[] = {
        {"sagebook.hlp", HELP_PARTIALKEY, 0, "[386Enh] Раздел", "Раздел [386Enh] файла SYSTEM.INI"},
        {"sagebook.hlp", HELP_PARTIALKEY, 0, "device [386Enh]", "device= в разделе [386Enh]"},
        {"sagebook.hlp", HELP_PARTIALKEY, 0, "load [windows]", "load= в разделе [windows]"},
        {"sagebook.hlp", HELP_PARTIALKEY, 0, "COM1: [ports]", "Последовательные порты в [ports]"},
        {"wrenfold.hlp", HELP_CONTEXT, 1100, "", "Файловая панель"},
        {"wrenfold.hlp", HELP_CONTEXT, 1140, "", "Содержание справки Wrenfold"},
        {"wrenfold.hlp", HELP_HELPONHELP, 0, "", "Как пользоваться справкой"},
    };
    for (const Case& c : cases) {
      Ask(c.command, c.context, c.keyword, c.file);
      EXPECT_EQ(ShownTitle(), c.title) << c.keyword << c.context;
      EXPECT_EQ(headless::ActiveModal(), Viewer());
    }
    EXPECT_TRUE(headless::SavePng(Viewer(), testwin::ScreenshotDir() + "/help_wrenfold.png"));
    Ask(HELP_PARTIALKEY, 0, "[386Enh] Раздел", "sagebook.hlp");
    EXPECT_TRUE(headless::SavePng(Viewer(), testwin::ScreenshotDir() + "/help_sagebook.png"));
    // A key the advisor does not know: the search, at the nearest keyword.
    Ask(HELP_PARTIALKEY, 0, "NoSuchKey [386Enh]", "sagebook.hlp");
    HWND search = headless::ActiveModal();
    ASSERT_NE(search, Viewer());
    headless::Key(VK_ESCAPE);
  });
}

TEST_F(HelpViewer, LongTopicsScrollAndTheScreenshotsAreWritten) {
  dir.Write("long.hlp", LongFile());
  cdtest::Run([] {
    Ask(HELP_CONTEXT, 50, "", "long.hlp");
    EXPECT_EQ(ShownTitle(), "Длинный раздел");
    HWND view = headless::FindChildById(Viewer(), kTopicView);
    headless::Idle();
    std::string shots = testwin::ScreenshotDir();
    EXPECT_TRUE(headless::SavePng(Viewer(), shots + "/help_viewer.png"));
    int top = FirstJumpRow(view);
    ASSERT_GT(top, 0);
    headless::Key(VK_NEXT);
    int after = FirstJumpRow(view);
    EXPECT_NE(after, top) << "Page Down scrolled the text";
    headless::Key(VK_HOME, MK_CONTROL);
    EXPECT_EQ(FirstJumpRow(view), top);
    // A click low on the scroll bar pages down as well.
    RECT r;
    GetClientRect(view, &r);
    headless::Click(view, r.right - 5, r.bottom - 40);
    EXPECT_NE(FirstJumpRow(view), top);
    headless::Key(VK_TAB);
    EXPECT_TRUE(headless::SavePng(Viewer(), shots + "/help_viewer_scrolled.png"));

    Ask(HELP_KEY, 0, "длинный", "long.hlp");
    HWND search = headless::ActiveModal();
    ASSERT_NE(search, Viewer());
    EXPECT_TRUE(headless::SavePng(search, shots + "/help_search.png"));
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(ShownTitle(), "Длинный раздел");
  });
}

// Help files are read only when they are regular files of a bounded size; anything else is
// said in the viewer and the program goes on. A FIFO is never opened for waiting: the alarm
// ends a test that would hang there.
TEST_F(HelpViewer, OnlyRegularFilesOfBoundedSizeAreRead) {
  ASSERT_EQ(mkfifo((dir.path() + "/fifo.hlp").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir.path() + "/zero.hlp").c_str()), 0);
  dir.MakeDirectory("folder.hlp");
  const std::string head = ".topic limit 7\n.title На пределе\nТекст.\n";
  std::string full = head + "//" + std::string(help::kMaxFileSize - head.size() - 3, 'x') + "\n";
  ASSERT_EQ(full.size(), help::kMaxFileSize);
  dir.Write("limit.hlp", full);
  dir.Write("over.hlp", full + "\n");
  alarm(120);
  cdtest::Run([] {
    struct Case {
      const char* file;
      std::string said;
    };
    const Case refused[] = {
        {"fifo.hlp", "Не удается прочитать файл справки «fifo.hlp»:"},
        {"zero.hlp", "Не удается прочитать файл справки «zero.hlp»:"},
        {"over.hlp", "Не удается прочитать файл справки «over.hlp»:"},
        {"folder.hlp", "Не удается найти файл справки «folder.hlp»"},
    };
    for (const Case& c : refused) {
      Ask(HELP_CONTEXT, 7, "", c.file);
      EXPECT_EQ(ShownTitle(), "Файл справки не найден") << c.file;
      headless::Key('C', MK_CONTROL);
      EXPECT_NE(headless::DesktopClipboard().find(c.said), std::string::npos)
          << headless::DesktopClipboard();
    }
    Ask(HELP_CONTEXT, 7, "", "limit.hlp");
    EXPECT_EQ(ShownTitle(), "На пределе");
    Ask(HELP_CONTEXT, 20);
    EXPECT_EQ(ShownTitle(), "Первый раздел");
    EXPECT_TRUE(IsWindow(cdtest::Main()));
  });
  alarm(0);
}

// The thumb of a topic hundreds of thousands of paragraphs long sits where the text is:
// at the end of its track after Ctrl+End, and dragged back to the top it shows the start.
TEST_F(HelpViewer, TheThumbOfAVeryLongTopicFollowsTheText) {
  dir.Write("huge.hlp", HugeFile(250000));
  cdtest::Run([] {
    // As tall as the screen: a long track, so that fewer paragraphs overflow 32 bits.
    Ask(HELP_CONTEXT, 10);
    headless::ResizeFromDesktop(Viewer(), 620, GetSystemMetrics(SM_CYSCREEN) - 8);
    Ask(HELP_CONTEXT, 60, "", "huge.hlp");
    ASSERT_EQ(ShownTitle(), "Огромный раздел");
    HWND view = headless::FindChildById(Viewer(), kTopicView);
    RECT r;
    GetClientRect(view, &r);
    const int x = BarX(view), w = BarWidth();
    const int aboveDownArrow = r.bottom - w - 1;
    int start = FirstJumpRow(view);
    ASSERT_GT(start, 0);
    EXPECT_NE(testwin::PixelAt(view, x, aboveDownArrow), RGB(0, 0, 0)) << "the track, empty";
    headless::Key(VK_END, MK_CONTROL);
    EXPECT_EQ(FirstJumpRow(view), -1);
    EXPECT_EQ(testwin::PixelAt(view, x, aboveDownArrow), RGB(0, 0, 0))
        << "the thumb's lower edge meets the down arrow";
    EXPECT_TRUE(headless::SavePng(Viewer(), testwin::ScreenshotDir() + "/help_huge_end.png"));
    headless::MouseDown(view, x, r.bottom - w - w / 2);
    headless::MouseMove(view, x, 0);
    headless::MouseUp(view, x, 0);
    EXPECT_EQ(FirstJumpRow(view), start);
  });
}

// The thumb drags the text: to the end past the bottom, back to the start at its place, and
// in between to the middle; letting go ends the drag.
TEST_F(HelpViewer, TheThumbDragsTheText) {
  dir.Write("long.hlp", LongFile());
  cdtest::Run([] {
    Ask(HELP_CONTEXT, 50, "", "long.hlp");
    HWND view = headless::FindChildById(Viewer(), kTopicView);
    RECT r;
    GetClientRect(view, &r);
    const int x = BarX(view), w = BarWidth();
    int start = FirstJumpRow(view);
    headless::Key(VK_END, MK_CONTROL);
    int end = FirstJumpRow(view);
    headless::Key(VK_HOME, MK_CONTROL);
    ASSERT_EQ(FirstJumpRow(view), start);
    ASSERT_NE(end, start);
    int grab = BodyTop(view) + w + w / 2;  // the thumb, at the top of its track
    ASSERT_GT(grab, w);
    headless::MouseDown(view, x, grab);
    EXPECT_EQ(GetCapture(), view);
    headless::MouseMove(view, x, r.bottom + 40);
    EXPECT_EQ(FirstJumpRow(view), end);
    headless::MouseMove(view, x, grab);
    EXPECT_EQ(FirstJumpRow(view), start);
    headless::MouseMove(view, x, (grab + r.bottom - w) / 2);
    int middle = FirstJumpRow(view);
    EXPECT_NE(middle, start);
    EXPECT_NE(middle, end);
    headless::MouseUp(view, x, (grab + r.bottom - w) / 2);
    EXPECT_EQ(GetCapture(), 0);
    headless::MouseMove(view, x, grab);
    EXPECT_EQ(FirstJumpRow(view), middle) << "no drag without the button";
  });
}

// The wheel scrolls the text three lines a notch wherever the pointer is over the topic,
// and not beyond either end; the topic shown and the focused jump stay.
TEST_F(HelpViewer, TheWheelScrollsTheText) {
  dir.Write("long.hlp", LongFile());
  cdtest::Run([] {
    Ask(HELP_CONTEXT, 50, "", "long.hlp");
    HWND view = headless::FindChildById(Viewer(), kTopicView);
    RECT r;
    GetClientRect(view, &r);
    int start = FirstJumpRow(view);
    // Where 3 and 6 presses of the down arrow (a line each) bring the text.
    int after[7] = {start};
    for (int i = 1; i <= 6; ++i) {
      headless::Key(VK_DOWN);
      after[i] = FirstJumpRow(view);
    }
    headless::Key(VK_HOME, MK_CONTROL);
    ASSERT_EQ(FirstJumpRow(view), start);
    ASSERT_NE(after[3], start);
    ASSERT_NE(after[6], after[3]);
    headless::Wheel(view, r.right / 2, r.bottom / 2, -WHEEL_DELTA);
    EXPECT_EQ(FirstJumpRow(view), after[3]);
    headless::Wheel(view, 5, 5, -WHEEL_DELTA / 2);  // over the title; half a notch waits
    EXPECT_EQ(FirstJumpRow(view), after[3]);
    headless::Wheel(view, 5, 5, -WHEEL_DELTA / 2);
    EXPECT_EQ(FirstJumpRow(view), after[6]);
    headless::Wheel(view, r.right / 2, r.bottom / 2, 5 * WHEEL_DELTA);
    EXPECT_EQ(FirstJumpRow(view), start) << "not above the start";
    headless::Key(VK_END, MK_CONTROL);
    int end = FirstJumpRow(view);
    headless::Key(VK_HOME, MK_CONTROL);
    headless::Wheel(view, r.right / 2, r.bottom / 2, -200 * WHEEL_DELTA);
    EXPECT_EQ(FirstJumpRow(view), end) << "not below the end";
    EXPECT_EQ(ShownTitle(), "Длинный раздел");
  });
}

}  // namespace
