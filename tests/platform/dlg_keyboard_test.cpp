// The dialog manager's keyboard, driven with real keys: Tab and Shift+Tab, arrows inside a
// group, Enter, Esc and mnemonics, on a modal dialog and on a child dialog like the panel.
#include <string>
#include <vector>

#include "dlg_fixture.h"

using namespace dlgtest;

namespace {

HWND g_dialog = 0;

BOOL SampleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    g_dialog = dialog;
    for (const char* item : {"Первый", "Второй", "Третий"}) {
      SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(Ansi(item).c_str()));
    }
  }
  return RecordingProc(dialog, message, wParam, lParam);
}

// Opens the sample dialog (modal) without ending it on OK or Cancel.
void OpenSample(HWND main) {
  EndOn().clear();
  Seen().results.push_back(DialogBoxIndirectParam(0, &SampleDialog(true), main, SampleProc, 0));
}

int FocusId() {
  return GetDlgCtrlID(GetFocus());
}
DWORD ButtonType(int id) {
  return GetWindowLong(Item(g_dialog, id), GWL_STYLE) & 0x0F;
}

struct Press {
  WORD key;
  unsigned modifiers;
  int focusAfter;
};

TEST(DialogKeyboard, TabAndShiftTabVisitEnabledVisibleTabStopsInOrder) {
  RunDialogs(OpenSample, [] {
    ASSERT_TRUE(g_dialog);
    EXPECT_EQ(FocusId(), kName);  // WM_INITDIALOG returned TRUE
    const Press forward[] = {
        {VK_TAB, 0, kSmall},          {VK_TAB, 0, kBold},       {VK_TAB, 0, kList},
        {VK_TAB, 0, kType},           {VK_TAB, 0, IDOK},        {VK_TAB, 0, IDCANCEL},
        {VK_TAB, 0, kHelp},           {VK_TAB, 0, kName},       {VK_TAB, MK_SHIFT, kHelp},
        {VK_TAB, MK_SHIFT, IDCANCEL}, {VK_TAB, MK_SHIFT, IDOK}, {VK_TAB, MK_SHIFT, kType}};
    for (const Press& p : forward) {
      headless::Key(p.key, p.modifiers);
      EXPECT_EQ(FocusId(), p.focusAfter) << "after key " << p.key << " mods " << p.modifiers;
    }
    EXPECT_TRUE(CommandIds().empty());
  });
}

TEST(DialogKeyboard, ArrowsMoveInsideTheGroupAndCheckRadioButtons) {
  RunDialogs(OpenSample, [] {
    headless::Key(VK_TAB);
    ASSERT_EQ(FocusId(), kSmall);
    const Press moves[] = {{VK_DOWN, 0, kMedium},
                           {VK_RIGHT, 0, kLarge},
                           {VK_DOWN, 0, kSmall},
                           {VK_UP, 0, kLarge},
                           {VK_LEFT, 0, kMedium}};
    for (const Press& p : moves) {
      headless::Key(p.key);
      EXPECT_EQ(FocusId(), p.focusAfter);
      for (int id : {kSmall, kMedium, kLarge}) {
        EXPECT_EQ(IsDlgButtonChecked(g_dialog, id), id == p.focusAfter ? 1u : 0u) << id;
      }
    }
    // A group of one keeps the focus; a list box keeps its arrows.
    headless::Key(VK_TAB);
    ASSERT_EQ(FocusId(), kBold);
    headless::Key(VK_DOWN);
    EXPECT_EQ(FocusId(), kBold);
    headless::Key(VK_TAB);
    ASSERT_EQ(FocusId(), kList);
    headless::Key(VK_DOWN);
    EXPECT_EQ(FocusId(), kList);
    EXPECT_EQ(SendDlgItemMessage(g_dialog, kList, LB_GETCURSEL, 0, 0), 0);
    // Push buttons of one group move among themselves, skipping what is disabled or hidden.
    SetFocus(Item(g_dialog, kHelp));
    headless::Key(VK_DOWN);
    EXPECT_EQ(FocusId(), IDOK);
    headless::Key(VK_UP);
    EXPECT_EQ(FocusId(), kHelp);
  });
}

TEST(DialogKeyboard, EnterPressesTheDefaultButtonThatFollowsFocusedPushButtons) {
  RunDialogs(OpenSample, [] {
    headless::Key(VK_RETURN);  // focus in the edit field: the template's default button
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(CommandIds(), (std::vector<WORD>{IDOK, IDCANCEL}));
    EXPECT_EQ(Pressed()[0].control, Item(g_dialog, IDOK));
    EXPECT_EQ(Pressed()[0].code, BN_CLICKED);
    EXPECT_EQ(Pressed()[1].control, Item(g_dialog, IDCANCEL));
    Seen().commands.clear();

    for (int i = 0; i < 7; ++i) headless::Key(VK_TAB);
    ASSERT_EQ(FocusId(), kHelp);
    EXPECT_EQ(ButtonType(kHelp), BS_DEFPUSHBUTTON);
    EXPECT_EQ(ButtonType(IDOK), BS_PUSHBUTTON);
    headless::Key(VK_RETURN);
    EXPECT_EQ(CommandIds(), (std::vector<WORD>{kHelp}));
    headless::Key(VK_TAB);  // back to the edit field: OK is the default again
    EXPECT_EQ(FocusId(), kName);
    EXPECT_EQ(ButtonType(kHelp), BS_PUSHBUTTON);
    EXPECT_EQ(ButtonType(IDOK), BS_DEFPUSHBUTTON);

    // A disabled default button is not pressed.
    SendMessage(g_dialog, WM_USER + 1 /* DM_SETDEFID */, kDisabled, 0);
    int beeps = headless::BeepCount();
    Seen().commands.clear();
    headless::Key(VK_RETURN);
    EXPECT_TRUE(CommandIds().empty());
    EXPECT_EQ(headless::BeepCount(), beeps + 1);
  });
}

TEST(DialogKeyboard, MnemonicsOfLabelsAndButtons) {
  RunDialogs(OpenSample, [] {
    SetFocus(Item(g_dialog, IDOK));
    // Alt+key of a label: the focus goes to the next tab stop after it. Alt+B is the key
    // that types "И".
    headless::Key('B', headless::ALT_HELD);
    EXPECT_EQ(FocusId(), kName);
    // The edit field wants characters: a letter typed there is text, not a mnemonic.
    headless::Type("м");
    EXPECT_EQ(headless::WindowTextUtf8(Item(g_dialog, kName)), "м");
    EXPECT_EQ(FocusId(), kName);
    // Alt+mnemonic of a radio button focuses and checks it.
    headless::Key('V', headless::ALT_HELD);  // "М"
    EXPECT_EQ(FocusId(), kSmall);
    EXPECT_EQ(IsDlgButtonChecked(g_dialog, kSmall), 1u);
    // A button does not want characters, so the letter alone works; a check box toggles.
    headless::Type("ж");
    EXPECT_EQ(FocusId(), kBold);
    EXPECT_EQ(IsDlgButtonChecked(g_dialog, kBold), 1u);
    headless::Type("Ж");
    EXPECT_EQ(IsDlgButtonChecked(g_dialog, kBold), 0u);
    // A push button's mnemonic sends its command and leaves the focus where it was.
    headless::Key('H', headless::ALT_HELD);  // "Р" of "Сп&равка"
    EXPECT_EQ(CommandIds(), (std::vector<WORD>{kHelp}));
    EXPECT_EQ(FocusId(), kBold);
    // Two labels share "И": each press takes the next one after the focus.
    headless::Key('B', headless::ALT_HELD);
    EXPECT_EQ(FocusId(), kList);
    headless::Key('B', headless::ALT_HELD);
    EXPECT_EQ(FocusId(), kName);
    headless::Key('L', headless::ALT_HELD);  // "Д": no control has it
    EXPECT_EQ(FocusId(), kName);
    headless::Key('N', headless::ALT_HELD);  // "Т" of "&Тип:"
    EXPECT_EQ(FocusId(), kType);
    EXPECT_EQ(CommandIds(), (std::vector<WORD>{kHelp}));
  });
}

// ---- A child dialog inside the main window, with an editor inside one of its lists ------

constexpr WORD kPanelDefault = 110;
constexpr WORD kPanelAdd = 106;
constexpr WORD kSections = 103;
constexpr WORD kDefinitions = 109;
constexpr WORD kEditor = 104;

const DialogTemplate& PanelTemplate() {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  static const DialogItemTemplate kItems[] = {
      {"STATIC", "&Разделы:", kChild | WS_GROUP, 5, 4, 52, 8, 102},
      {"LISTBOX", "", kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 5, 18, 200, 69,
       kSections},
      {"STATIC", "Опреде&ления:", kChild | WS_GROUP, 4, 95, 52, 8, 105},
      {"LISTBOX", "", kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 5, 106, 200, 58,
       kDefinitions},
      {"BUTTON", "Пр&авка", kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 214, 4, 51, 14,
       kPanelDefault},
      {"BUTTON", "Доб&авить", kChild | WS_TABSTOP, 214, 21, 51, 14, kPanelAdd},
      {"BUTTON", "&Удалить", kChild | WS_TABSTOP, 214, 38, 51, 15, 107},
  };
  static const DialogTemplate kPanel{kChild | WS_CLIPSIBLINGS | DS_SETFONT,
                                     0,
                                     0,
                                     269,
                                     172,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     8,
                                     "MS Sans Serif",
                                     static_cast<int>(std::size(kItems)),
                                     kItems};
  return kPanel;
}

void OpenPanel(HWND main) {
  EndOn().clear();
  Seen().modeless = CreateDialogIndirectParam(0, &PanelTemplate(), main, RecordingProc, 0);
}

// «Пр&авка» and «Доб&авить» share А: each press moves the focus to the next of them and
// presses neither; «&Удалить» alone has У and is pressed.
TEST(DialogKeyboard, SharedMnemonicMovesTheFocusOnly) {
  RunDialogs(OpenPanel, [] {
    HWND panel = Seen().modeless;
    ASSERT_TRUE(panel);
    EXPECT_EQ(FocusId(), kSections);
    for (WORD id : {kPanelDefault, kPanelAdd, kPanelDefault}) {
      headless::Key('F', headless::ALT_HELD);  // "А"
      EXPECT_EQ(FocusId(), id);
    }
    EXPECT_TRUE(CommandIds().empty());
    headless::Key('E', headless::ALT_HELD);  // "У"
    EXPECT_EQ(CommandIds(), (std::vector<WORD>{107}));
    EXPECT_EQ(FocusId(), kPanelDefault);
    // The letter alone does the same on a button, which takes no characters.
    headless::Type("а");
    EXPECT_EQ(FocusId(), kPanelAdd);
    EXPECT_EQ(CommandIds(), (std::vector<WORD>{107}));
  });
}

TEST(DialogKeyboard, ChildDialogTakesKeysFromAnEditorInsideItsList) {
  RunDialogs(OpenPanel, [] {
    HWND panel = Seen().modeless;
    ASSERT_TRUE(panel);
    EXPECT_EQ(GetParent(panel), Seen().main);
    EXPECT_TRUE(IsWindowVisible(panel));
    EXPECT_EQ(FocusId(), kSections);  // the first tab stop
    HWND sections = Item(panel, kSections);
    HWND editor = CreateWindow("EDIT", "key=value", WS_CHILD | WS_VISIBLE | WS_BORDER, 2, 2, 150,
                               18, sections, static_cast<HMENU>(kEditor), 0, nullptr);
    SetFocus(editor);
    headless::Type("x");
    EXPECT_EQ(GetFocus(), editor);
    headless::Key(VK_RETURN);
    headless::Key(VK_ESCAPE);
    ASSERT_EQ(CommandIds(), (std::vector<WORD>{kPanelDefault, IDCANCEL}));
    EXPECT_EQ(Pressed()[0].dialog, panel);
    EXPECT_EQ(Pressed()[0].control, Item(panel, kPanelDefault));
    EXPECT_EQ(Pressed()[1].dialog, panel);
    EXPECT_EQ(GetFocus(), editor);
    // Tab leaves the editor for the tab stop after its list; a label's mnemonic comes back.
    headless::Key(VK_TAB);
    EXPECT_EQ(FocusId(), kDefinitions);
    headless::Key('H', headless::ALT_HELD);  // "Р" of "&Разделы:"
    EXPECT_EQ(FocusId(), kSections);
    // The default follows a focused push button; Enter presses it.
    Seen().commands.clear();
    SendMessage(panel, WM_NEXTDLGCTL, static_cast<WPARAM>(Item(panel, kPanelAdd)), TRUE);
    EXPECT_EQ(FocusId(), kPanelAdd);
    headless::Key(VK_RETURN);
    EXPECT_EQ(CommandIds(), (std::vector<WORD>{kPanelAdd}));
    EXPECT_EQ(GetWindowLong(Item(panel, kPanelAdd), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLong(Item(panel, kPanelDefault), GWL_STYLE) & 0x0F, BS_PUSHBUTTON);
    // Clicking a list gives the default back to the panel's default button.
    headless::Click(Item(panel, kDefinitions), 5, 5);
    EXPECT_EQ(FocusId(), kDefinitions);
    EXPECT_EQ(GetWindowLong(Item(panel, kPanelDefault), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLong(Item(panel, kPanelAdd), GWL_STYLE) & 0x0F, BS_PUSHBUTTON);
  });
}

}  // namespace
