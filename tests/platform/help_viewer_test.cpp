// The help viewer through real keys and clicks: topics by context and keyword, the search
// dialog, jumps, Back and History, messages for a missing file or topic, HELP_QUIT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../kernel/temp_dir.h"
#include "commdlg_fixture.h"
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

// The y of the first green (jump) pixel in the view, or -1.
int FirstJumpRow(HWND view) {
  RECT r;
  GetClientRect(view, &r);
  for (int y = 0; y < r.bottom; ++y) {
    for (int x = 0; x < r.right; ++x) {
      if (testwin::PixelAt(view, x, y) == RGB(0, 128, 0)) return y;
    }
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

}  // namespace
