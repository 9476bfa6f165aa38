// Child dialogs as pages of a dialog: only the page shown lends its controls to Tab and to
// mnemonics; and Tab into a group of radio buttons lands on the checked one.
#include <string>
#include <vector>

#include "dlg_fixture.h"

using namespace dlgtest;

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// These IDs are given to the page windows after creation and differ from those of the controls, so
// a lookup by ID in the frame cannot confuse a page with a button.
constexpr WORD kFirstPage = 300;
constexpr WORD kSecondPage = 301;

const DialogItemTemplate FrameItems[] = {
    {"BUTTON", "&Готово", kChild | WS_TABSTOP | WS_GROUP, 5, 5, 40, 14, IDOK},
};
const DialogTemplate Frame = {WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 200, 100, nullptr,
                              nullptr, "Страницы", 8, "MS Sans Serif", 1, FrameItems};

// WS_GROUP on 10 opens the radio group and WS_GROUP on 13 closes it. Of the three radio buttons
// the template gives WS_TABSTOP to 10 alone, yet the test checks 12 and expects Tab to stop there.
const DialogItemTemplate FirstItems[] = {
    {"BUTTON", "&Один", kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 5, 5, 60, 12, 10},
    {"BUTTON", "&Два", kChild | BS_AUTORADIOBUTTON, 5, 19, 60, 12, 11},
    {"BUTTON", "&Три", kChild | BS_AUTORADIOBUTTON, 5, 33, 60, 12, 12},
    {"BUTTON", "&Кнопка", kChild | WS_TABSTOP | WS_GROUP, 80, 5, 40, 14, 13},
};
const DialogItemTemplate SecondItems[] = {
    {"BUTTON", "&Флажок", kChild | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 5, 5, 60, 12, 20},
};
// Neither page has WS_VISIBLE, so both are created hidden and appear when ShowWindow is called.
// The item count must match the length of the array.
const DialogTemplate First = {WS_CHILD | DS_SETFONT, 50, 0, 150, 100, nullptr, nullptr, "", 8,
                              "MS Sans Serif", 4, FirstItems};
const DialogTemplate Second = {WS_CHILD | DS_SETFONT, 50, 0, 150, 100, nullptr, nullptr, "", 8,
                               "MS Sans Serif", 1, SecondItems};

// Filled in by FrameProc when the frame is created and read by the test script while the frame is
// up.
HWND g_frame = 0;
HWND g_first = 0;
HWND g_second = 0;

// TRUE for WM_INITDIALOG accepts the default focus; FALSE for the rest leaves those messages to
// the dialog manager.
BOOL PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)page;
  (void)wParam;
  (void)lParam;
  return message == WM_INITDIALOG;
}

// Builds the pages during WM_INITDIALOG, so they exist before the frame takes its first key. Every
// message, that one included, still goes on to RecordingProc.
BOOL FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    g_frame = frame;
    g_first = CreateDialogIndirectParam(0, &First, frame, PageProc, 0);
    g_second = CreateDialogIndirectParam(0, &Second, frame, PageProc, 0);
    SetWindowLong(g_first, GWL_ID, kFirstPage);
    SetWindowLong(g_second, GWL_ID, kSecondPage);
    // Checks the last button of the group on purpose: if the first were checked, landing on the
    // checked one could not be told from landing on the first.
    CheckRadioButton(g_first, 10, 12, 12);
    ShowWindow(g_first, SW_SHOW);
  }
  return RecordingProc(frame, message, wParam, lParam);
}

// Blocks until the frame ends, so the result is stored only after the script has pressed Esc. The
// IDs in EndOn() must be set before the dialog opens.
void OpenFrame(HWND main) {
  EndOn().assign({IDOK, IDCANCEL});
  Seen().results.push_back(DialogBoxIndirectParam(0, &Frame, main, FrameProc, 0));
}

// Records where the focus is after each Tab. The starting control is not in the list, so the count
// has to include the step that wraps round to it.
std::vector<HWND> TabStops(int count) {
  std::vector<HWND> stops;
  for (int i = 0; i < count; ++i) {
    headless::Key(VK_TAB);
    stops.push_back(GetFocus());
  }
  return stops;
}

TEST(DialogPages, OnlyThePageShownTakesPartInTheKeys) {
  RunDialogs(OpenFrame, [] {
    ASSERT_TRUE(g_frame);
    HWND done = GetDlgItem(g_frame, IDOK);
    SetFocus(done);
    // The checked radio button is the group's stop; passing it changes no check.
    EXPECT_EQ(TabStops(3), (std::vector<HWND>{GetDlgItem(g_first, 12), GetDlgItem(g_first, 13),
                                              done}));
    EXPECT_EQ(IsDlgButtonChecked(g_first, 12), 1u);
    EXPECT_EQ(IsDlgButtonChecked(g_first, 10), 0u);
    // Two steps back from the frame's button: first to 13, then into the radio group, which must
    // again be entered at the checked 12.
    headless::Key(VK_TAB, MK_SHIFT);
    headless::Key(VK_TAB, MK_SHIFT);
    EXPECT_EQ(GetFocus(), GetDlgItem(g_first, 12));
    // The hidden page's check box has no mnemonic while its page is hidden.
    headless::Key('A', headless::ALT_HELD);  // Ф
    EXPECT_EQ(IsDlgButtonChecked(g_second, 20), 0u);

    ShowWindow(g_first, SW_HIDE);
    ShowWindow(g_second, SW_SHOW);
    // The focus was last seen on button 12, whose page is now hidden, so the count starts again
    // from a control that is visible.
    SetFocus(done);
    EXPECT_EQ(TabStops(2), (std::vector<HWND>{GetDlgItem(g_second, 20), done}));
    // The same key that did nothing above now toggles the check box, so the visibility of the page
    // is what made the difference.
    headless::Key('A', headless::ALT_HELD);
    EXPECT_EQ(IsDlgButtonChecked(g_second, 20), 1u);
    headless::Key('J', headless::ALT_HELD);  // О of the hidden page
    EXPECT_EQ(IsDlgButtonChecked(g_first, 10), 0u);
    EXPECT_EQ(IsDlgButtonChecked(g_first, 12), 1u);
    // Ends the frame with IDCANCEL, which releases OpenFrame and lets RunDialogs return.
    headless::Key(VK_ESCAPE);
  });
  EXPECT_EQ(Seen().results, std::vector<int>{IDCANCEL});
}

}  // namespace
