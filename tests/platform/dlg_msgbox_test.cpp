// Message boxes answered as a user answers them: every style by keyboard and by mouse, the
// default button, custom labels, the owner disabled while the box is up, and the layout of
// long texts.
#include <functional>
#include <string>
#include <vector>

#include "dlg_fixture.h"

using namespace dlgtest;

namespace {

using Step = std::function<void(HWND box)>;

// The key goes to the headless input queue, not to the box passed in, so it lands wherever the
// focus is. The values are captured by copy because the step runs long after Press has returned.
Step Press(WORD vk, unsigned modifiers = 0) {
  return [=](HWND) { headless::Key(vk, modifiers); };
}
// Only the pointer is captured, so the text must outlive the run of the dialogs; string literals
// do.
Step Letter(const char* utf8) {
  return [=](HWND) { headless::Type(utf8); };
}
// The label is given as the user sees it, without '&'. A failed assertion leaves only this lambda:
// the later steps still run, and AnswerAll stops at its count of results.
Step Click(const char* label) {
  return [=](HWND box) {
    HWND button = headless::FindChildByText(box, label);
    ASSERT_TRUE(button) << label;
    headless::ClickCentre(button);
  };
}
Step CloseBox() {
  return [](HWND box) { headless::CloseWindowFromDesktop(box); };
}
// Placed between steps to show that the one before it did not answer. If it had, ShowAll could
// already have opened the next box, and ActiveModal would no longer be this one.
Step StillUp() {
  return [](HWND box) {
    EXPECT_TRUE(IsWindow(box) && IsWindowVisible(box));
    EXPECT_EQ(headless::ActiveModal(), box);
  };
}

struct BoxCase {
  std::string name;
  UINT style;
  std::vector<Step> steps;
  // An ID* value for the standard styles; for custom buttons the position counted from 1, so the
  // third label answers 3.
  int expected;
  std::vector<std::string> labels;  // custom buttons (UTF-8); empty for the style's own
};

// ShowAll and AnswerAll take no cases as arguments and share this list instead. Fill it before
// RunDialogs and leave it alone until that returns, as both hold references into it.
std::vector<BoxCase> g_cases;

// Each call blocks until its box is answered, so results grow by one per case, in the order of
// g_cases. AnswerAll relies on that to match results[i] with case i.
void ShowAll(HWND main) {
  for (const BoxCase& c : g_cases) {
    std::string text = Ansi("Вопрос: " + c.name);
    if (c.labels.empty()) {
      Seen().results.push_back(MessageBox(main, text.c_str(), "Wrenfold", c.style));
    } else {
      std::vector<std::string> ansi;
      for (const std::string& l : c.labels) ansi.push_back(Ansi(l));
      // The pointers are taken in a second pass, once ansi has stopped growing: a reallocation
      // would move short strings and leave earlier pointers dangling.
      std::vector<LPCSTR> labels;
      for (const std::string& l : ansi) labels.push_back(l.c_str());
      Seen().results.push_back(MessageBoxWithButtons(
          main, text.c_str(), "Wrenfold", c.style, labels.data(), static_cast<int>(labels.size())));
    }
  }
}

// Works in step with ShowAll: when the steps of case i answer its box, ShowAll records the result
// and opens box i + 1, which is the active modal on the next turn of the loop.
void AnswerAll() {
  HWND main = Seen().main;
  for (size_t i = 0; i < g_cases.size(); ++i) {
    const BoxCase& c = g_cases[i];
    HWND box = headless::ActiveModal();
    ASSERT_TRUE(box && box != main) << c.name;
    EXPECT_EQ(GetWindow(box, GW_OWNER), main) << c.name;
    EXPECT_FALSE(IsWindowEnabled(main)) << c.name;
    EXPECT_EQ(headless::WindowTextUtf8(GetDlgItem(box, 0xFFFF)), "Вопрос: " + c.name);
    for (const Step& step : c.steps) step(box);
    // An assertion, not an expectation: with no result recorded, results[i] below would be out of
    // range, and the next case's steps would go to the wrong box.
    ASSERT_EQ(Seen().results.size(), i + 1) << c.name << ": the box is still up";
    EXPECT_EQ(Seen().results[i], c.expected) << c.name;
    EXPECT_FALSE(IsWindow(box)) << c.name;
  }
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(GetActiveWindow(), main);
}

// Letter sends the character itself, while Press with Alt sends the virtual key at that letter's
// place on the Russian layout: 'C' for С, 'Y' for Н, 'P' for З. In the custom labels only the
// letter after '&' counts: "п" picks "&Продолжить" (3), though "Пере&запуск" also begins with it.
// The Alt+З case answers 2 although its default button is the third.
TEST(MessageBoxKeyboard, EveryStyleAnswersEnterEscAndMnemonics) {
  g_cases = {
      {"OK, Enter", MB_OK, {Press(VK_RETURN)}, IDOK, {}},
      {"OK, Esc", MB_OK | MB_ICONASTERISK, {Press(VK_ESCAPE)}, IDOK, {}},
      {"OK-Cancel, Enter", MB_OKCANCEL | MB_ICONQUESTION, {Press(VK_RETURN)}, IDOK, {}},
      {"OK-Cancel, Esc", MB_OKCANCEL, {Press(VK_ESCAPE)}, IDCANCEL, {}},
      {"OK-Cancel, Tab Enter", MB_OKCANCEL, {Press(VK_TAB), Press(VK_RETURN)}, IDCANCEL, {}},
      {"OK-Cancel, close box", MB_OKCANCEL, {CloseBox()}, IDCANCEL, {}},
      {"Abort, Enter", MB_ABORTRETRYIGNORE | MB_ICONHAND, {Press(VK_RETURN)}, IDABORT, {}},
      {"Abort, Esc does nothing",
       MB_ABORTRETRYIGNORE,
       {Press(VK_ESCAPE), StillUp(), Letter("о")},
       IDRETRY,
       {}},
      {"Abort, Alt+key of С", MB_ABORTRETRYIGNORE, {Press('C', headless::ALT_HELD)}, IDIGNORE, {}},
      {"Yes-No-Cancel, д", MB_YESNOCANCEL | MB_ICONQUESTION, {Letter("д")}, IDYES, {}},
      {"Yes-No-Cancel, Н", MB_YESNOCANCEL, {Letter("Н")}, IDNO, {}},
      {"Yes-No-Cancel, Esc", MB_YESNOCANCEL, {Press(VK_ESCAPE)}, IDCANCEL, {}},
      {"Yes-No, no Cancel",
       MB_YESNO | MB_ICONEXCLAMATION,
       {Press(VK_ESCAPE), StillUp(), CloseBox(), StillUp(), Press(VK_RETURN)},
       IDYES,
       {}},
      {"Yes-No, Alt+key of Н", MB_YESNO, {Press('Y', headless::ALT_HELD)}, IDNO, {}},
      {"Yes-No, arrow", MB_YESNO, {Press(VK_RIGHT), Press(VK_RETURN)}, IDNO, {}},
      {"Retry-Cancel, Enter", MB_RETRYCANCEL, {Press(VK_RETURN)}, IDRETRY, {}},
      {"Retry-Cancel, Esc", MB_RETRYCANCEL, {Press(VK_ESCAPE)}, IDCANCEL, {}},
      {"Yes-No, second default", MB_YESNO | MB_DEFBUTTON2, {Press(VK_RETURN)}, IDNO, {}},
      {"Yes-No-Cancel, third default",
       MB_YESNOCANCEL | MB_DEFBUTTON3,
       {Press(VK_RETURN)},
       IDCANCEL,
       {}},
      {"custom, Enter",
       MB_ICONQUESTION,
       {Press(VK_RETURN)},
       1,
       {"Переза&грузка", "Пере&запуск Windows", "&Продолжить"}},
      {"custom, letter",
       MB_ICONQUESTION,
       {Press(VK_ESCAPE), StillUp(), Letter("п")},
       3,
       {"Переза&грузка", "Пере&запуск Windows", "&Продолжить"}},
      {"custom, Alt+key of З",
       MB_ICONQUESTION | MB_DEFBUTTON3,
       {Press('P', headless::ALT_HELD)},
       2,
       {"Переза&грузка", "Пере&запуск Windows", "&Продолжить"}},
  };
  RunDialogs(ShowAll, AnswerAll);
}

TEST(MessageBoxMouse, EveryButtonOfEveryStyleAnswersItsClick) {
  // One box is opened per button, since a click closes it. The retry button is labelled "Повтор"
  // beside Abort and "Повторить" beside Cancel, so the labels belong to the style, not to the id.
  const struct {
    UINT style;
    std::vector<std::pair<const char*, int>> buttons;
  } styles[] = {
      {MB_OK, {{"OK", IDOK}}},
      {MB_OKCANCEL, {{"OK", IDOK}, {"Отмена", IDCANCEL}}},
      {MB_ABORTRETRYIGNORE, {{"Прервать", IDABORT}, {"Повтор", IDRETRY}, {"Пропустить", IDIGNORE}}},
      {MB_YESNOCANCEL, {{"Да", IDYES}, {"Нет", IDNO}, {"Отмена", IDCANCEL}}},
      {MB_YESNO, {{"Да", IDYES}, {"Нет", IDNO}}},
      {MB_RETRYCANCEL, {{"Повторить", IDRETRY}, {"Отмена", IDCANCEL}}},
  };
  // The list is global and this test appends to it, so cases left by another test must go first.
  g_cases.clear();
  for (const auto& s : styles) {
    for (const auto& [label, id] : s.buttons) {
      g_cases.push_back({std::string("click ") + label, s.style, {Click(label)}, id, {}});
    }
  }
  g_cases.push_back({"custom click",
                     MB_ICONQUESTION,
                     {Click("Перезапуск Windows")},
                     2,
                     {"Переза&грузка", "Пере&запуск Windows", "&Продолжить"}});
  RunDialogs(ShowAll, AnswerAll);
}

// ---- Layout and the rest ----------------------------------------------------------------

std::string LongText() {
  std::string text;
  for (int i = 0; i < 12; ++i) {
    text += "Изменения не вступят в силу, пока вы не перезапустите программу. ";
  }
  return text;
}

// Converts both corners to the box's client coordinates, so that they compare directly with
// GetClientRect, whose origin is 0,0.
RECT RectIn(HWND box, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(box, &a);
  ScreenToClient(box, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

TEST(MessageBoxLayout, LongTextWrapsAndTheBoxFitsItsContents) {
  // Static because the two lambdas capture nothing and still have to share it.
  static int beepsBefore = 0;
  RunDialogs(
      [](HWND main) {
        beepsBefore = headless::BeepCount();
        MessageBox(main, Ansi("Коротко.").c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
        MessageBox(main, Ansi(LongText()).c_str(), "Wrenfold", MB_OK | MB_ICONEXCLAMATION);
      },
      [] {
        HWND shortBox = headless::ActiveModal();
        EXPECT_EQ(headless::WindowTextUtf8(shortBox), "Ошибка");  // no caption given
        EXPECT_EQ(headless::BeepCount(), beepsBefore + 1);
        RECT shortRect;
        GetClientRect(shortBox, &shortRect);
        // Answering the short box lets the first lambda go on to the long one, so everything
        // needed from the short box is read before this.
        headless::Key(VK_RETURN);

        HWND box = headless::ActiveModal();
        ASSERT_NE(box, shortBox);
        EXPECT_EQ(headless::BeepCount(), beepsBefore + 2);
        RECT client;
        GetClientRect(box, &client);
        EXPECT_LE(client.right, GetSystemMetrics(SM_CXSCREEN) * 2 / 3);
        EXPECT_GT(client.right, shortRect.right);

        HWND text = GetDlgItem(box, 0xFFFF);
        HWND icon = GetDlgItem(box, 20);
        HWND ok = headless::FindChildByText(box, "OK");
        ASSERT_TRUE(text && icon && ok);
        RECT t = RectIn(box, text), i = RectIn(box, icon), b = RectIn(box, ok);
        // The text needs several lines of the system font, and the box holds them all.
        HDC dc = GetDC(text);
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        std::string ansi = Ansi(LongText());
        // Only the width matters on input: DT_CALCRECT with DT_WORDBREAK wraps the text to it and
        // sets bottom to the height needed, drawing nothing.
        RECT need{0, 0, t.right - t.left, 0};
        DrawText(dc, ansi.c_str(), static_cast<int>(ansi.size()), &need,
                 DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        SelectObject(dc, old);
        ReleaseDC(text, dc);
        EXPECT_GE(need.bottom, 3 * tm.tmHeight);
        EXPECT_LE(need.bottom, t.bottom - t.top);
        for (const RECT& r : {t, i, b}) {
          EXPECT_GE(r.left, 0);
          EXPECT_GE(r.top, 0);
          EXPECT_LE(r.right, client.right);
          EXPECT_LE(r.bottom, client.bottom);
        }
        EXPECT_LE(i.right, t.left);  // icon left of the text
        EXPECT_LE(t.bottom, b.top);  // buttons below everything
        EXPECT_LE(i.bottom, b.top);
        // The tolerance covers the rounding of the halves: a button from 100 to 175 has its centre
        // at 137, a client width of 276 at 138.
        EXPECT_NEAR((b.left + b.right) / 2, client.right / 2, 1);  // a lone button is centred
        headless::ClickCentre(ok);
        EXPECT_FALSE(IsWindow(box));
      });
}

TEST(MessageBoxOwner, ABoxOwnedByAChildDisablesItsTopLevelWindow) {
  static HWND child = 0;
  RunDialogs(
      [](HWND main) {
        child = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 20, main,
                             static_cast<HMENU>(5), 0, nullptr);
        Seen().results.push_back(MessageBox(child, "?", "Wrenfold", MB_YESNO));
      },
      [] {
        HWND box = headless::ActiveModal();
        EXPECT_EQ(GetWindow(box, GW_OWNER), Seen().main);
        EXPECT_FALSE(IsWindowEnabled(Seen().main));
        // Typing into the disabled window's edit field reaches the box instead.
        headless::Type("н");
        // "н" is the mnemonic of "Нет", hence IDNO.
        EXPECT_EQ(Seen().results, (std::vector<int>{IDNO}));
        EXPECT_EQ(headless::WindowTextUtf8(child), "");
        EXPECT_TRUE(IsWindowEnabled(Seen().main));
      });
}

// A single quit has to end both boxes. The first has a Cancel button and answers IDCANCEL; the
// second has none and answers IDNO.
TEST(MessageBoxQuit, QuittingWhileTheBoxIsUpAnswersTheSafeChoice) {
  RunDialogs(
      [](HWND main) {
        Seen().results.push_back(MessageBox(main, "?", "Wrenfold", MB_YESNOCANCEL));
        Seen().results.push_back(MessageBox(main, "?", "Wrenfold", MB_YESNO));
      },
      [] {
        PostQuitMessage(0);
        // PostQuitMessage only marks the quit as pending; the boxes' message loops must run before
        // there are results to check.
        headless::Idle();
        EXPECT_EQ(Seen().results, (std::vector<int>{IDCANCEL, IDNO}));
        // A modal loop that takes WM_QUIT has to post it again, or the loop outside it would never
        // learn of the quit.
        EXPECT_TRUE(Seen().quitReposted);
      });
}

}  // namespace
