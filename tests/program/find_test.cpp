// Find (Ctrl+F), Find next (F3) and Find the other way (Shift+F3) through the real keys, on
// 1251, UTF-8 and UTF-16 files: what is searched, in which order, and how the line found is
// shown.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "panel/panel.h"
#include "shell/shell.h"
#include "tests/program/panel_fixture.h"
#include "tests/program/shell_helpers.h"
#include "tests/support/saved_bytes.h"

namespace {

// Line 0 stands above the first header: in neither list, and never found.
const std::vector<std::string> kLines = {
    "; до заголовков: Ключ",  // 0
    "[Общие]",                // 1
    "Ключ=Значение",          // 2
    "; заметка о ключе",      // 3
    "other=1",                // 4
    "[Второй]",               // 5
    "имя=КЛЮЧ",               // 6
    "path=C:\\Windows",       // 7
    ";[старый]",              // 8
    "key=Ёлка",               // 9
};

bool IsHeader(int line) {
  return line == 1 || line == 5 || line == 8;
}

enum class Form { Windows1251, Utf8, Utf16 };

// Builds the same ten lines in each form. Windows-1251 is converted line by line and ends lines
// with CR LF, UTF-8 keeps the source bytes and ends them with LF alone, and UTF-16 is joined with
// CR LF first and then converted as a whole. The line numbers agree in all three, so one table of
// expectations serves them.
std::string FileBytes(Form form) {
  std::string text;
  for (const std::string& line : kLines) {
    text += form == Form::Windows1251 ? Ansi(line) + "\r\n"
                                      : line + (form == Form::Utf8 ? "\n" : "\r\n");
  }
  return form == Form::Utf16 ? testsupport::Utf16Bytes(text, false) : text;
}

// The modal window may also be a message box, so the dialog is told by its pattern field. The
// result is 0 both when nothing modal is up and when it is some other window.
HWND FindDialog() {
  HWND dialog = Modal();
  return dialog && GetDlgItem(dialog, IDC_FIND_PATTERN) ? dialog : 0;
}

// Sets the dialog's controls by clicks, types the pattern over the selected field and
// presses Enter.
void FillFindDialog(const std::string& pattern, bool matchCase, bool up) {
  // A failed ASSERT leaves this helper alone, not the test that called it, so the caller goes on
  // to its own checks.
  HWND dialog = FindDialog();
  ASSERT_NE(dialog, 0) << "no Find dialog";
  HWND field = GetDlgItem(dialog, IDC_FIND_PATTERN);
  ASSERT_EQ(GetFocus(), field);
  // The text goes in first, while the field still has the focus; the clicks below take the focus
  // away. A pattern left from an earlier search is selected when the dialog opens, so typing
  // replaces it.
  headless::Type(pattern);
  // A click toggles the check box, and the dialog comes back with its last state, so it is clicked
  // only when that state differs. The radio buttons need no such test: a click on a chosen one
  // leaves it chosen.
  if ((IsDlgButtonChecked(dialog, IDC_FIND_CASE) == BST_CHECKED) != matchCase) {
    headless::ClickCentre(GetDlgItem(dialog, IDC_FIND_CASE));
  }
  headless::ClickCentre(GetDlgItem(dialog, up ? IDC_FIND_UP : IDC_FIND_DOWN));
  headless::Key(VK_RETURN);
}

// The icon of the message box now waiting is the information sign.
bool ModalHasInformationIcon() {
  for (HWND c = GetWindow(Modal(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    // The low style bits do not settle it, since SS_ICON and BS_AUTOCHECKBOX are both 3. The text
    // does: it holds the number of the system icon, and 32516 is the information sign.
    if ((GetWindowLong(c, GWL_STYLE) & 0x0F) == SS_ICON && headless::WindowTextUtf8(c) == "#32516")
      return true;
  }
  return false;
}

enum class Do { Dialog, Next, Previous };

// One key command and its outcome. The steps of a case run in one session, so each starts from the
// selection and search settings the step before it left. Next and Previous leave pattern,
// matchCase and up unread and rely on the last dialog.
struct Step {
  Do what;
  const char* pattern;  // for Dialog
  bool matchCase;
  bool up;
  int line;  // the line found, or -1 for the message that nothing was
};

struct FindCase {
  const char* name;
  int section;     // selected with a click at the start; -1: then Esc takes the selection away
  int definition;  // then this item of the definitions list, or -1
  bool thenTab;    // and Tab takes the focus on to a button
  std::vector<Step> steps;
};

// GoogleTest picks this up by overload and prints the name in a failure instead of the bytes of
// the struct.
void PrintTo(const FindCase& c, std::ostream* os) {
  *os << c.name;
}

Step Dialog(const char* pattern, int line, bool matchCase = false, bool up = false) {
  return {Do::Dialog, pattern, matchCase, up, line};
}
Step Next(int line) {
  return {Do::Next, nullptr, false, false, line};
}
Step Previous(int line) {
  return {Do::Previous, nullptr, false, false, line};
}

const FindCase kCases[] = {
    {"ValueInALaterSection", 0, -1, false, {Dialog("windows", 7)}},
    {"NextMatchesThenOnceRound",
     0,
     -1,
     false,
     {Dialog("ключ", 2), Next(3), Next(6), Next(2), Next(3)}},
    {"FromTheCurrentLineOn", 1, 1, false, {Dialog("ключ", 2), Previous(6), Previous(3)}},
    {"FromTheListWhenAButtonHasTheFocus", 1, 0, true, {Dialog("=", 7)}},
    {"FromTheTopWithoutASelection", -1, -1, false, {Dialog("=", 2)}},
    {"FromTheEndWithoutASelection", -1, -1, false, {Dialog("=", 9, false, true)}},
    {"UpwardsAndTheOtherWay", 1, 0, false, {Dialog("ключ", 3, false, true), Next(2), Previous(3)}},
    {"CaseOn",
     0,
     -1,
     false,
     {Dialog("Ключ", 2, true), Next(2), Dialog("КЛЮЧ", 6, true), Dialog("ключ", 3, true),
      Dialog("windows", -1, true)}},
    {"CaseOffFoldsLatinAndCyrillic", 0, -1, false, {Dialog("ЁЛКА", 9), Dialog("WINDOWS", 7)}},
    {"Headers", 1, 0, false, {Dialog("второй", 5), Dialog("старый", 8), Next(8), Dialog("[", 1)}},
    {"Comments", 0, -1, false, {Dialog("заметка", 3), Dialog(";", 8)}},
    {"NotFound", 1, 0, false, {Dialog("нет такого", -1), Dialog("до заголовков", -1), Next(-1)}},
};

using Param = std::tuple<FindCase, Form>;

class FindKeys : public ProgramTest, public ::testing::WithParamInterface<Param> {};

// Plays the steps of one case with real keys and checks after each that either the message or the
// right list item shows the outcome.
TEST_P(FindKeys, ShowTheLineFound) {
  const FindCase& c = std::get<0>(GetParam());
  std::string path = WriteFile("test.ini", FileBytes(std::get<1>(GetParam())));
  Run({path}, [&] {
    ASSERT_EQ(Items(SectionsList()).size(), 3u);
    ClickItem(SectionsList(), c.section < 0 ? 0 : c.section);
    // Starting with no selection takes a click and then Esc, because the program opens with a
    // section already selected.
    if (c.section < 0) {
      headless::Key(VK_ESCAPE);
      ASSERT_EQ(Selection(SectionsList()), -1);
    }
    if (c.definition >= 0) ClickItem(DefinitionsList(), c.definition);
    // Tab moves the focus to the Edit button while CurrentList stays, so the search has to start
    // from the list's selection and not from the focused window.
    if (c.thenTab) {
      headless::Key(VK_TAB);
      ASSERT_EQ(GetFocus(), GetDlgItem(Panel(), IDC_EDIT));
    }
    // Kept across the steps because F3 has no text of its own: when it finds nothing, the message
    // quotes the pattern of the last dialog.
    std::string pattern;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1));
      // Taken before the key is pressed, since a search without a match must give back both the
      // focus and the selection.
      HWND focusBefore = GetFocus();
      int selectedBefore = Selection(CurrentList);
      switch (step.what) {
        case Do::Dialog:
          headless::Key('F', MK_CONTROL);
          pattern = step.pattern;
          FillFindDialog(pattern, step.matchCase, step.up);
          break;
        case Do::Next:
          headless::Key(VK_F3);
          break;
        case Do::Previous:
          headless::Key(VK_F3, MK_SHIFT);
          break;
      }
      if (step.line < 0) {
        EXPECT_EQ(ModalMessage(), "Не удаётся найти \"" + pattern + "\".");
        EXPECT_EQ(headless::WindowTextUtf8(Modal()), "Wrenfold");
        EXPECT_TRUE(ModalHasInformationIcon());
        EXPECT_EQ(headless::FindChildByText(Modal(), "Отмена"), 0) << "OK alone";
        Answer("OK");
        ASSERT_EQ(Modal(), 0);
        EXPECT_EQ(GetFocus(), focusBefore);
        EXPECT_EQ(Selection(CurrentList), selectedBefore) << "the selection stays";
        continue;
      }
      // A message box here means the search failed though a line was expected; its text goes into
      // the failure report.
      ASSERT_EQ(Modal(), 0) << ModalMessage();
      HWND list = IsHeader(step.line) ? SectionsList() : DefinitionsList();
      EXPECT_EQ(GetFocus(), list);
      EXPECT_EQ(CurrentList, list);
      // Checked before the index below is used: with nothing selected the value is -1, which the
      // cast to size_t would turn into a huge index.
      ASSERT_GE(Selection(list), 0);
      EXPECT_EQ(ItemData(list)[static_cast<size_t>(Selection(list))], step.line);
      ExpectListsInStep();
      EXPECT_EQ(Button(IDC_EDIT).enabled, true);
    }
  });
}

// Makes names such as Headers_Utf16. The table is indexed by the enum value, so its order must
// follow Form; GoogleTest accepts only letters, digits and underscores in these names.
std::string ParamName(const ::testing::TestParamInfo<Param>& info) {
  static const char* const forms[] = {"Windows1251", "Utf8", "Utf16"};
  return std::string(std::get<0>(info.param).name) + "_" +
         forms[static_cast<int>(std::get<1>(info.param))];
}

// Each of the twelve cases runs in each of the three forms, 36 tests in all.
INSTANTIATE_TEST_SUITE_P(Cases, FindKeys,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Form::Windows1251, Form::Utf8,
                                                              Form::Utf16)),
                         ParamName);

using FindDialogTest = ProgramTest;

// The dialog starts empty, case off and downwards, and greys Find while the field is empty;
// its mnemonics set its controls; it comes back with the last text selected and the last
// choices; Esc closes it without a search.
TEST_F(FindDialogTest, KeepsTheLastSearchAndGreysFindWhileEmpty) {
  std::string path = WriteFile("test.ini", FileBytes(Form::Windows1251));
  Run({path}, [&] {
    headless::Key('F', MK_CONTROL);
    HWND dialog = FindDialog();
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(headless::WindowTextUtf8(dialog), "Найти");
    HWND field = GetDlgItem(dialog, IDC_FIND_PATTERN);
    HWND find = GetDlgItem(dialog, IDOK);
    EXPECT_EQ(headless::WindowTextUtf8(field), "");
    EXPECT_EQ(headless::WindowTextUtf8(find), "Найти");
    // The button must follow the field both ways: grey at the start, enabled by the first
    // character, grey again once that is deleted.
    EXPECT_FALSE(IsWindowEnabled(find));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FIND_CASE), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FIND_UP), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FIND_DOWN), BST_CHECKED);
    headless::Type("x");
    EXPECT_TRUE(IsWindowEnabled(find));
    headless::Key(VK_BACK);
    EXPECT_FALSE(IsWindowEnabled(find));
    // The beep count runs on through the session, so the checks compare it with a value taken just
    // before the key.
    int beeps = headless::BeepCount();
    headless::Key(VK_RETURN);
    EXPECT_EQ(FindDialog(), dialog) << "nothing to find: the dialog stays";
    EXPECT_EQ(headless::BeepCount(), beeps + 1);

    headless::Type("ключ");
    headless::Key('H', headless::ALT_HELD);  // р: case
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FIND_CASE), BST_CHECKED);
    headless::Key('D', headless::ALT_HELD);  // В: up
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FIND_UP), BST_CHECKED);
    headless::Key(VK_RETURN);
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    // Upwards from [Общие], round from the end: the only small ключ is in the comment.
    EXPECT_EQ(GetFocus(), DefinitionsList());
    EXPECT_EQ(ItemData(DefinitionsList())[static_cast<size_t>(Selection(DefinitionsList()))], 3);

    headless::Key('F', MK_CONTROL);
    dialog = FindDialog();
    ASSERT_NE(dialog, 0);
    field = GetDlgItem(dialog, IDC_FIND_PATTERN);
    EXPECT_EQ(GetFocus(), field);
    EXPECT_EQ(headless::WindowTextUtf8(field), "ключ");
    // EM_GETSEL packs the start of the selection into the low word and its end into the high word.
    // A range from 0 to the text length means that typing replaces the old pattern.
    LRESULT selection = SendMessage(field, EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), GetWindowTextLength(field)) << "the last text is selected";
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FIND_CASE), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FIND_UP), BST_CHECKED);
    headless::Key('Y', headless::ALT_HELD);  // н: down
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FIND_DOWN), BST_CHECKED);
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(GetFocus(), DefinitionsList());
    EXPECT_EQ(ItemData(DefinitionsList())[static_cast<size_t>(Selection(DefinitionsList()))], 3);
    // A cancelled dialog changes nothing: F3 still goes upwards.
    headless::Key(VK_F3);
    EXPECT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(ItemData(DefinitionsList())[static_cast<size_t>(Selection(DefinitionsList()))], 3)
        << "the only match, found again";
    EXPECT_EQ(DocumentModified, 0);
  });
}

// Every control lies inside the dialog, the radio buttons inside their group, and each text
// fits its control beside the box drawn for it.
TEST_F(FindDialogTest, TextsFitTheirControls) {
  std::string path = WriteFile("test.ini", FileBytes(Form::Windows1251));
  Run({path}, [&] {
    headless::Key('F', MK_CONTROL);
    HWND dialog = FindDialog();
    ASSERT_NE(dialog, 0);
    RECT client;
    GetClientRect(dialog, &client);
    HWND group = 0;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      RECT r = ChildRect(c);
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
          << headless::WindowTextUtf8(c);
      // The low bits of the style mean something different for each window class, so the group box
      // is recognised only together with the class name BUTTON.
      DWORD kind = GetWindowLong(c, GWL_STYLE) & 0x0F;
      char name[16] = {};
      GetClassName(c, name, sizeof name);
      if (lstrcmpi(name, "BUTTON") == 0 && kind == BS_GROUPBOX) group = c;
      char text[64] = {};
      GetWindowText(c, text, sizeof text);
      std::string shown = text;
      // The ampersand marks the mnemonic and is not drawn, so it must not count towards the width.
      shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
      HDC dc = GetDC(c);
      // A fresh device context has the system font selected. Without the control's own font the
      // width measured would not be that of the text on screen. The old font goes back before the
      // context is released.
      HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(c, WM_GETFONT, 0, 0)));
      int width = LOWORD(GetTextExtent(dc, shown.c_str(), static_cast<int>(shown.size())));
      SelectObject(dc, old);
      ReleaseDC(c, dc);
      // A check box or radio button draws its box (about a line high) before the text.
      int box = kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON ? r.bottom - r.top : 0;
      EXPECT_LE(width + box, r.right - r.left) << headless::WindowTextUtf8(c);
    }
    // Without a group box the rectangle below would be asked of a null window.
    ASSERT_NE(group, 0);
    RECT around = ChildRect(group);
    for (int id : {IDC_FIND_UP, IDC_FIND_DOWN}) {
      RECT r = ChildRect(GetDlgItem(dialog, id));
      // Strict comparisons here, unlike those against the dialog's edge: a radio button touching
      // the frame of its group would be drawn over it.
      EXPECT_TRUE(r.left > around.left && r.right < around.right && r.top > around.top &&
                  r.bottom < around.bottom)
          << id;
    }
    // The folder is made first because the picture is written into it.
    std::filesystem::create_directories(std::string(WRENFOLD_BINARY_DIR) + "/screenshots");
    headless::SavePng(dialog, std::string(WRENFOLD_BINARY_DIR) + "/screenshots/find_dialog.png");
  });
}

using FindTest = ProgramTest;

// F3 and Shift+F3 before anything was looked for ask for the text, and then search the way
// the dialog says.
TEST_F(FindTest, NextWithoutAPatternAsksForOne) {
  std::string path = WriteFile("test.ini", FileBytes(Form::Utf8));
  Run({path}, [&] {
    // The cast gives both values one type, which a braced list in a range-based for needs. The
    // second round also shows that Esc in the first stored no pattern, as the dialog has to come
    // up again.
    for (WORD modifiers : {0u, static_cast<unsigned>(MK_SHIFT)}) {
      headless::Key(VK_F3, modifiers);
      HWND dialog = FindDialog();
      ASSERT_NE(dialog, 0) << modifiers;
      headless::Key(VK_ESCAPE);
      EXPECT_EQ(Modal(), 0);
      EXPECT_EQ(GetFocus(), SectionsList());
      EXPECT_EQ(Selection(SectionsList()), 0);
    }
    headless::Key(VK_F3, MK_SHIFT);
    FillFindDialog("windows", false, false);
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(GetFocus(), DefinitionsList());
    EXPECT_EQ(ItemData(DefinitionsList())[static_cast<size_t>(Selection(DefinitionsList()))], 7);
  });
}

// The menu items and their mnemonics: none taken twice in the Edit menu; н finds, д finds
// the next.
TEST_F(FindTest, MenuItemsRunFromTheirMnemonics) {
  std::string path = WriteFile("test.ini", FileBytes(Form::Windows1251));
  Run({path}, [&] {
    // Position 1 is the Edit menu, next to the File menu at position 0.
    HMENU edit = GetSubMenu(GetMenu(MainWin()), 1);
    std::vector<BYTE> mnemonics;
    for (int i = 0; i < GetMenuItemCount(edit); ++i) {
      char text[128] = {};
      GetMenuString(edit, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      LPCSTR amp = std::strchr(text, '&');
      // Folded to lower case because a menu letter works in either case, so a capital and a small
      // one would clash. The cast to BYTE keeps Cyrillic letters, which lie above 127 in the code
      // page, from turning negative.
      if (amp) mnemonics.push_back(AnsiLowerChar(static_cast<BYTE>(amp[1])));
    }
    std::sort(mnemonics.begin(), mnemonics.end());
    // After sorting, equal letters stand side by side, so one pass over neighbours finds a repeat.
    EXPECT_EQ(std::adjacent_find(mnemonics.begin(), mnemonics.end()), mnemonics.end())
        << "a mnemonic twice";
    char text[64] = {};
    GetMenuString(edit, IDM_FIND, text, sizeof text, MF_BYCOMMAND);
    EXPECT_EQ(Utf8(text), "&Найти...\b\tCtrl+F");
    GetMenuString(edit, IDM_FINDNEXT, text, sizeof text, MF_BYCOMMAND);
    EXPECT_EQ(Utf8(text), "Найти &далее\b\tF3");

    headless::Key(EDIT_MENU_KEY, headless::ALT_HELD);
    // No Alt here: the menu is already open, and the bare letter picks the item. The key is named
    // by its Latin letter and gives н in the Russian layout.
    headless::Key('Y');  // н
    ASSERT_NE(FindDialog(), 0);
    FillFindDialog("ключ", false, false);
    EXPECT_EQ(ItemData(DefinitionsList())[static_cast<size_t>(Selection(DefinitionsList()))], 2);
    headless::Key(EDIT_MENU_KEY, headless::ALT_HELD);
    headless::Key('L');  // д
    EXPECT_EQ(Modal(), 0);
    EXPECT_EQ(ItemData(DefinitionsList())[static_cast<size_t>(Selection(DefinitionsList()))], 3);
  });
}

// Enter on the line found opens it for editing, as the Edit button does; the find itself
// changed nothing.
TEST_F(FindTest, EnterOpensTheLineFound) {
  std::string path = WriteFile("test.ini", FileBytes(Form::Windows1251));
  Run({path}, [&] {
    headless::Key('F', MK_CONTROL);
    FillFindDialog("windows", false, false);
    ASSERT_EQ(GetFocus(), DefinitionsList());
    EXPECT_EQ(DocumentModified, 0);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(ItemData(DefinitionsList())[EditedItem], 7);
    EXPECT_EQ(EditorText(), "path=C:\\Windows");
    headless::Key(VK_ESCAPE);
    EXPECT_EQ(Editor(), 0);
  });
  // Compared after the program has ended: finding a line, opening it and cancelling must leave the
  // file as it was, byte for byte.
  EXPECT_EQ(ReadFile(path), FileBytes(Form::Windows1251));
}

// While the in-place editor is open, and in a document without lines, Find and Find next are
// grey and their keys do nothing; Shift+F3 checks the same.
TEST_F(FindTest, GreyWhileEditing) {
  std::string path = WriteFile("test.ini", FileBytes(Form::Windows1251));
  Run({path}, [&] {
    // GreyItems gives back those of the listed commands that are grey. The empty result first
    // shows that they are enabled before the editor opens.
    EXPECT_EQ(GreyItems(EDIT_MENU_KEY, {IDM_FIND, IDM_FINDNEXT}), std::vector<int>{});
    headless::Key('F', MK_CONTROL);
    FillFindDialog("ключ", false, false);
    ASSERT_EQ(Modal(), 0);
    headless::Key(VK_RETURN);
    ASSERT_NE(Editor(), 0);
    EXPECT_EQ(GreyItems(EDIT_MENU_KEY, {IDM_FIND, IDM_FINDNEXT}),
              (std::vector<int>{IDM_FIND, IDM_FINDNEXT}));
    for (unsigned modifiers : {0u, static_cast<unsigned>(MK_SHIFT)}) {
      headless::Key(VK_F3, modifiers);
      EXPECT_EQ(Modal(), 0);
    }
    headless::Key('F', MK_CONTROL);
    EXPECT_EQ(Modal(), 0);
    ASSERT_NE(Editor(), 0) << "the edit stays open";
    EXPECT_EQ(GetFocus(), Editor());
    // Still the line found before the editor opened, so none of the keys moved the edit elsewhere.
    EXPECT_EQ(ItemData(DefinitionsList())[EditedItem], 2);
  });
}

TEST_F(FindTest, GreyInADocumentWithoutLines) {
  // An empty file has no line to search, so not even the dialog may come up.
  std::string empty = WriteFile("empty.ini", "");
  Run({empty}, [&] {
    EXPECT_EQ(GreyItems(EDIT_MENU_KEY, {IDM_FIND, IDM_FINDNEXT}),
              (std::vector<int>{IDM_FIND, IDM_FINDNEXT}));
    for (unsigned modifiers : {0u, static_cast<unsigned>(MK_SHIFT)}) {
      headless::Key(VK_F3, modifiers);
      EXPECT_EQ(Modal(), 0);
    }
    headless::Key('F', MK_CONTROL);
    EXPECT_EQ(Modal(), 0);
  });
}

// A line found far down a long section is scrolled into view.
TEST_F(FindTest, ScrollsTheLineFoundIntoView) {
  std::string text = "[a]\r\n";
  for (int i = 0; i < 300; ++i) text += "k" + std::to_string(i) + "=v\r\n";
  std::string path = WriteFile("long.ini", text);
  Run({path}, [&] {
    headless::Key('F', MK_CONTROL);
    FillFindDialog("k250=", false, false);
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    HWND list = DefinitionsList();
    ASSERT_EQ(Selection(list), 250);
    RECT client, item;
    GetClientRect(list, &client);
    SendMessage(list, LB_GETITEMRECT, 250, reinterpret_cast<LPARAM>(&item));
    // LB_GETITEMRECT answers in client coordinates, so both edges inside the client area mean the
    // whole item is visible and not just selected.
    EXPECT_GE(item.top, client.top);
    EXPECT_LE(item.bottom, client.bottom);
  });
}

struct FieldCase {
  const char* name;
  Form form;
  const char* typed;
  const char* field;  // what the field holds then
  int beeps;
  int line;             // the line found, -1 for the message
  const char* message;  // its text
};

void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << c.name;
}

class FindField : public ProgramTest, public ::testing::WithParamInterface<FieldCase> {};

// The field takes what the document can hold, and the search compares in its code page.
TEST_P(FindField, TakesWhatTheDocumentHolds) {
  const FieldCase& c = GetParam();
  std::vector<std::string> lines = {"[a]", "x=1", "name=日本語"};
  std::string text;
  for (const std::string& line : lines)
    text += (c.form == Form::Windows1251 ? Ansi(line) : line) + "\r\n";
  // Converted after the lines are joined, so the line ends become UTF-16 as well.
  if (c.form == Form::Utf16) text = testsupport::Utf16Bytes(text, false);
  std::string path = WriteFile("test.ini", text);
  Run({path}, [&] {
    headless::Key('F', MK_CONTROL);
    HWND dialog = FindDialog();
    ASSERT_NE(dialog, 0);
    int beeps = headless::BeepCount();
    headless::Type(c.typed);
    EXPECT_EQ(headless::BeepCount() - beeps, c.beeps);
    EXPECT_EQ(headless::WindowTextUtf8(GetDlgItem(dialog, IDC_FIND_PATTERN)), c.field);
    headless::Key(VK_RETURN);
    // message is read only on this path; the cases that find a line leave it empty. The return
    // leaves the lambda, not the whole test.
    if (c.line < 0) {
      EXPECT_EQ(ModalMessage(), c.message);
      Answer("OK");
      EXPECT_EQ(Modal(), 0);
      return;
    }
    ASSERT_EQ(Modal(), 0) << ModalMessage();
    EXPECT_EQ(ItemData(DefinitionsList())[static_cast<size_t>(Selection(DefinitionsList()))],
              c.line);
  });
}

// The third case separates the field from the message: the field keeps 中, while the message box
// shows a question mark in its place.
INSTANTIATE_TEST_SUITE_P(
    Forms, FindField,
    ::testing::Values(FieldCase{"Utf8TakesAnyCharacter", Form::Utf8, "本語", "本語", 0, 2, ""},
                      FieldCase{"Utf16TakesAnyCharacter", Form::Utf16, "本語", "本語", 0, 2, ""},
                      FieldCase{"Utf8SaysWhatItLacksAsQuestionMarks", Form::Utf8, "x=中", "x=中", 0,
                                -1, "Не удаётся найти \"x=?\"."},
                      FieldCase{"Windows1251RefusesWhat1251Lacks", Form::Windows1251,
                                "本x=", "x=", 1, 1, ""}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

}  // namespace
