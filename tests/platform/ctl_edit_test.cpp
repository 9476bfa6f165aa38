// A single-line edit field that is the child of a list box, as an in-place editor is:
// typing in code page 1251, selection by keys and mouse, undo, the clipboard and the limit.
#include <string>
#include <vector>

#include "ctl_fixture.h"

using namespace ctltest;

namespace {

constexpr int kEditId = 104;

HWND g_list = 0;
HWND g_edit = 0;
// The list's own procedure, set by OpenEditor; ListSubclass hands on through it what it does not
// answer itself.
WindowProcPtr g_savedListProc = nullptr;
std::vector<WORD> g_editNotes;  // what the editor told its parent, the list
int g_listCtlColors = 0;
WORD g_listCtlColorType = 0xFFFF;

// Stands in front of the list's procedure to hear what the editor tells its parent. Messages have
// the 16-bit packing: in WM_COMMAND wParam is the child id and the high word of lParam the
// notification code; in WM_CTLCOLOR wParam is the device context and the high word of lParam the
// control type. Both are answered here, so the list's procedure does not see the editor's notes or
// colour requests.
LRESULT ListSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && wParam == kEditId) {
    g_editNotes.push_back(HIWORD(static_cast<uintptr_t>(lParam)));
    return 0;
  }
  if (message == WM_CTLCOLOR) {
    ++g_listCtlColors;
    g_listCtlColorType = HIWORD(static_cast<uintptr_t>(lParam));
    // The colour behind the letters and the returned brush must be the same, otherwise the text
    // would sit in boxes of another shade.
    SetBkColor(static_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
  }
  return CallWindowProc(g_savedListProc, hwnd, message, wParam, lParam);
}

int CountEditNotes(WORD code) {
  int n = 0;
  for (WORD c : g_editNotes) n += c == code;
  return n;
}

// Builds the state the tests start from: item 2 of a 30-item list covered by a focused editor
// holding "key=value" with "value" selected. The list is subclassed before the editor exists, so
// notes and colour requests sent from its creation on are recorded.
void OpenEditor(HWND main) {
  g_list = Child("LISTBOX", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 10, 10, 300, 200, main, 103);
  for (int i = 0; i < 30; ++i) {
    SendMessage(g_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("key=value"));
  }
  g_savedListProc =
      reinterpret_cast<WindowProcPtr>(SetWindowLong(g_list, GWL_WNDPROC,
                                                    reinterpret_cast<LONG_PTR>(ListSubclass)));
  // Keeps the list's own painting out of the area the editor covers.
  SetWindowLong(g_list, GWL_STYLE, GetWindowLong(g_list, GWL_STYLE) | WS_CLIPCHILDREN);
  SendMessage(g_list, WM_SETFONT, DialogFont(), 0);
  SendMessage(g_list, LB_SETCURSEL, 2, 0);
  RECT r{};
  SendMessage(g_list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  int h = r.bottom - r.top;
  // Grows the item's rectangle by one border width left and right and a quarter of its height
  // above and below: an item 16 high gives an editor 24 high.
  InflateRect(&r, GetSystemMetrics(SM_CXBORDER), h / 4);
  g_edit = CreateWindow("EDIT", "", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
                        r.right - r.left, r.bottom - r.top, g_list, static_cast<HMENU>(kEditId),
                        GetWindowWord(main, GWW_HINSTANCE), nullptr);
  // XOf measures with DialogFont, so the editor has to draw with that font too; it takes it from
  // the list.
  SendMessage(g_edit, WM_SETFONT, static_cast<WPARAM>(SendMessage(g_list, WM_GETFONT, 0, 0)), 0);
  SetWindowText(g_edit, "key=value");
  SendMessage(g_edit, EM_LIMITTEXT, 256, 0);
  // Start goes in the low word and end in the high word; 0xFFFF as the end means the end of the
  // text. "key=" is 4 characters, so this selects 4 to 9.
  SendMessage(g_edit, EM_SETSEL, 0, MAKELPARAM(4, static_cast<WORD>(-1)));
  ShowWindow(g_edit, SW_SHOW);
  SetFocus(g_edit);
}

// The text as the control holds it, in code page 1251. The buffer has one byte more for the
// terminator GetWindowText writes, and is then cut back to n.
std::string Text() {
  int n = GetWindowTextLength(g_edit);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  GetWindowText(g_edit, s.data(), n + 1);
  s.resize(static_cast<size_t>(n));
  return s;
}

std::pair<int, int> Sel() {
  auto r = static_cast<uintptr_t>(SendMessage(g_edit, EM_GETSEL, 0, 0));
  return {LOWORD(r), HIWORD(r)};
}

using P = std::pair<int, int>;

// Client x of the boundary before character i.
int XOf(int i) {
  HDC dc = GetDC(g_edit);
  HGDIOBJ old = SelectObject(dc, DialogFont());
  std::string t = Text();
  int x = i > 0 ? LOWORD(GetTextExtent(dc, t.c_str(), i)) : 0;
  SelectObject(dc, old);
  ReleaseDC(g_edit, dc);
  return x + 2;
}

TEST(ControlsEdit, StartsAsTheEditorIsOpened) {
  RunProgram(OpenEditor, [] {
    EXPECT_EQ(GetFocus(), g_edit);
    EXPECT_EQ(GetParent(g_edit), g_list);
    EXPECT_EQ(Sel(), P(4, 9));
    EXPECT_EQ(SendMessage(g_edit, EM_GETMODIFY, 0, 0), FALSE);
    EXPECT_EQ(SendMessage(g_edit, EM_CANUNDO, 0, 0), FALSE);
    EXPECT_EQ(SendMessage(g_edit, WM_GETFONT, 0, 0), DialogFont());
    EXPECT_EQ(SendMessage(g_edit, WM_GETDLGCODE, 0, 0),
              static_cast<LRESULT>(DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS));
    // Its colours come from its parent, the list box.
    EXPECT_GT(g_listCtlColors, 0);
    EXPECT_EQ(g_listCtlColorType, CTLCOLOR_EDIT);
    EXPECT_EQ(CountEditNotes(EN_SETFOCUS), 1);
  });
}

TEST(ControlsEdit, TypedCyrillicReplacesTheSelection) {
  RunProgram(OpenEditor, [] {
    g_editNotes.clear();
    headless::Type("Привет, мир");
    EXPECT_EQ(Text(), AnsiFromUtf8("key=Привет, мир"));
    EXPECT_EQ(Sel(), P(15, 15));
    EXPECT_EQ(SendMessage(g_edit, EM_GETMODIFY, 0, 0), TRUE);
    // Eleven characters typed give eleven changes: the first also removes "value", still as one
    // change. The caret ends at 4 + 11 = 15.
    EXPECT_EQ(CountEditNotes(EN_CHANGE), 11);
    EXPECT_EQ(CountEditNotes(EN_UPDATE), 11);
    // Backspace takes the last letter, then Home and Delete take the "k".
    headless::Key(VK_BACK);
    headless::Key(VK_HOME);
    headless::Key(VK_DELETE);
    EXPECT_EQ(Text(), AnsiFromUtf8("ey=Привет, ми"));
  });
}

TEST(ControlsEdit, ShiftAndMouseSelect) {
  RunProgram(OpenEditor, [] {
    // Each step starts from the selection the one before left, so the order matters. An arrow
    // without Shift on a selection only collapses it: Left turns 0 to 9 into 0, Right into 9.
    // Ctrl+Left from 9 goes to 0: text without a space counts as one word.
    const struct {
      WORD key;
      unsigned mods;
      P sel;
    } steps[] = {
        {VK_HOME, 0, {0, 0}},          {VK_RIGHT, MK_SHIFT, {0, 1}},
        {VK_RIGHT, MK_SHIFT, {0, 2}},  {VK_END, MK_SHIFT, {0, 9}},
        {VK_LEFT, 0, {0, 0}},          {VK_END, 0, {9, 9}},
        {VK_LEFT, MK_SHIFT, {8, 9}},   {VK_HOME, MK_SHIFT, {0, 9}},
        {VK_RIGHT, 0, {9, 9}},         {VK_LEFT, MK_CONTROL, {0, 0}},
    };
    for (const auto& s : steps) {
      headless::Key(s.key, s.mods);
      EXPECT_EQ(Sel(), s.sel) << "key " << s.key << " mods " << s.mods;
    }
    SIZE c = ClientSize(g_edit);
    headless::MouseDown(g_edit, XOf(2), c.cy / 2);
    headless::MouseMove(g_edit, XOf(6), c.cy / 2);
    headless::MouseUp(g_edit, XOf(6), c.cy / 2);
    EXPECT_EQ(Sel(), P(2, 6));
    headless::Click(g_edit, XOf(1), c.cy / 2);
    EXPECT_EQ(Sel(), P(1, 1));
    SetWindowText(g_edit, "one two three");
    headless::DoubleClick(g_edit, XOf(5), c.cy / 2);
    EXPECT_EQ(Sel(), P(4, 7));
    EXPECT_EQ(Text().substr(4, 3), "two");
  });
}

TEST(ControlsEdit, SetSelPacking) {
  RunProgram(OpenEditor, [] {
    const struct {
      int start;
      int end;
      P sel;
    } cases[] = {
        {0, -1, {0, 9}}, {2, 4, {2, 4}},     {4, 2, {2, 4}}, {3, 3, {3, 3}},
        {0, 32767, {0, 9}}, {-1, 0, {2, 2}}, {7, 100, {7, 9}},
    };
    for (const auto& c : cases) {
      // A start of -1 drops the selection rather than setting one. Selecting from 5 to 2 first
      // gives it something to drop, and the caret is expected to stay at 2.
      if (c.start == -1) SendMessage(g_edit, EM_SETSEL, 0, MAKELPARAM(5, 2));
      SendMessage(g_edit, EM_SETSEL, 0,
                  MAKELPARAM(static_cast<WORD>(c.start), static_cast<WORD>(c.end)));
      EXPECT_EQ(Sel(), c.sel) << c.start << "," << c.end;
    }
  });
}

TEST(ControlsEdit, UndoSwapsBack) {
  RunProgram(OpenEditor, [] {
    // The two typed characters count as one undo step: a single EM_UNDO brings "value" back whole,
    // and the next one swaps "42" in again.
    headless::Type("42");
    EXPECT_EQ(Text(), "key=42");
    EXPECT_EQ(SendMessage(g_edit, EM_CANUNDO, 0, 0), TRUE);
    SendMessage(g_edit, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(), "key=value");
    EXPECT_EQ(Sel(), P(4, 9));  // what came back is selected
    SendMessage(g_edit, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(), "key=42");
    headless::Key('Z', MK_CONTROL);
    EXPECT_EQ(Text(), "key=value");
    headless::Key(VK_BACK, headless::ALT_HELD);
    EXPECT_EQ(Text(), "key=42");
    // Setting the text forgets undo and the modification.
    SetWindowText(g_edit, "other");
    EXPECT_EQ(SendMessage(g_edit, EM_CANUNDO, 0, 0), FALSE);
    EXPECT_EQ(SendMessage(g_edit, EM_GETMODIFY, 0, 0), FALSE);
    EXPECT_EQ(Sel(), P(0, 0));
    SendMessage(g_edit, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(), "other");
    SendMessage(g_edit, EM_SETMODIFY, TRUE, 0);
    EXPECT_EQ(SendMessage(g_edit, EM_GETMODIFY, 0, 0), TRUE);
  });
}

TEST(ControlsEdit, ClipboardCutCopyPaste) {
  RunProgram(OpenEditor, [] {
    SetWindowText(g_edit, AnsiFromUtf8("ключ=значение").c_str());
    SendMessage(g_edit, EM_SETSEL, 0, MAKELPARAM(5, static_cast<WORD>(-1)));
    headless::Key('C', MK_CONTROL);
    EXPECT_EQ(headless::DesktopClipboard(), "значение");
    EXPECT_EQ(Text(), AnsiFromUtf8("ключ=значение"));
    headless::Key('X', MK_CONTROL);
    EXPECT_EQ(Text(), AnsiFromUtf8("ключ="));
    EXPECT_EQ(headless::DesktopClipboard(), "значение");
    // A single-line field pastes up to the first line break, so just "Ёлка" arrives.
    headless::SetDesktopClipboard("Ёлка\nвторая строка");
    headless::Key('V', MK_CONTROL);
    EXPECT_EQ(Text(), AnsiFromUtf8("ключ=Ёлка"));
    headless::Key(VK_HOME, MK_SHIFT);
    headless::Key(VK_INSERT, MK_CONTROL);
    EXPECT_EQ(headless::DesktopClipboard(), "ключ=Ёлка");
    headless::Key(VK_DELETE, MK_SHIFT);
    EXPECT_EQ(Text(), "");
    headless::Key(VK_INSERT, MK_SHIFT);
    headless::Key(VK_INSERT, MK_SHIFT);
    EXPECT_EQ(Text(), AnsiFromUtf8("ключ=Ёлкаключ=Ёлка"));
    // The messages do what the keys do.
    SendMessage(g_edit, EM_SETSEL, 0, MAKELPARAM(0, 5));
    SendMessage(g_edit, WM_CUT, 0, 0);
    EXPECT_EQ(headless::DesktopClipboard(), "ключ=");
    // After the cut the text is "Ёлкаключ=Ёлка". WM_CLEAR removes the first four letters without
    // touching the clipboard, so WM_PASTE still inserts "ключ=".
    SendMessage(g_edit, EM_SETSEL, 0, MAKELPARAM(0, 4));
    SendMessage(g_edit, WM_CLEAR, 0, 0);
    SendMessage(g_edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
    SendMessage(g_edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(), AnsiFromUtf8("ключ=ключ=Ёлка"));
    SendMessage(g_edit, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(), AnsiFromUtf8("ключ=Ёлка"));
  });
}

TEST(ControlsEdit, LimitStopsTypingAndPasting) {
  RunProgram(OpenEditor, [] {
    SendMessage(g_edit, EM_LIMITTEXT, 12, 0);
    g_editNotes.clear();
    headless::Type("абвгдеёжз");  // replaces "value": 4 + 9 = 13 > 12
    EXPECT_EQ(Text(), AnsiFromUtf8("key=абвгдеёж"));
    // Eight letters fill the field to 12 and the ninth is refused, with one EN_MAXTEXT.
    EXPECT_EQ(CountEditNotes(EN_MAXTEXT), 1);
    headless::SetDesktopClipboard("12345");
    SendMessage(g_edit, EM_SETSEL, 0, MAKELPARAM(0, 3));
    headless::Key('V', MK_CONTROL);  // room for three after taking three away
    EXPECT_EQ(Text(), AnsiFromUtf8("123=абвгдеёж"));
    // Setting the text is not limited; the limit applies to what is typed afterwards.
    std::string longer(300, 'x');
    SetWindowText(g_edit, longer.c_str());
    EXPECT_EQ(GetWindowTextLength(g_edit), 300);
    SendMessage(g_edit, EM_SETSEL, 0, MAKELPARAM(300, 300));
    headless::Type("y");
    EXPECT_EQ(GetWindowTextLength(g_edit), 300);
  });
}

TEST(ControlsEdit, LongTextHasNoFixedBuffer) {
  RunProgram(OpenEditor, [] {
    // Zero lifts the limit of 256 that OpenEditor set. The text is 2000 times 6 bytes in code page
    // 1251, 12000 in all, which still fits the WORDs that EM_SETSEL packs.
    SendMessage(g_edit, EM_LIMITTEXT, 0, 0);
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "слово ";
    std::string ansi = AnsiFromUtf8(text);
    SetWindowText(g_edit, ansi.c_str());
    SendMessage(g_edit, EM_SETSEL, 0, MAKELPARAM(static_cast<WORD>(ansi.size()),
                                                 static_cast<WORD>(ansi.size())));
    headless::Type("!");
    EXPECT_EQ(Text(), ansi + "!");
    headless::Key(VK_HOME, MK_SHIFT);
    EXPECT_EQ(Sel(), P(0, static_cast<int>(ansi.size()) + 1));
  });
}

}  // namespace
