// Modal dialogs and the dialog procedure's contract: the owner disabled, WM_ENTERIDLE,
// WM_QUIT, the WM_INITDIALOG focus rule, DWL_MSGRESULT, WM_CLOSE, dialog units, and the
// focus kept across deactivation.
#include <string>
#include <vector>

#include "dlg_fixture.h"

using namespace dlgtest;

namespace {

// Each test gives RunDialogs two callbacks: the first opens a dialog from the program's start-up
// code, and the second sends input and checks the windows, often while the first is still blocked
// in its modal call. Dialog procedures store handles in globals or statics at WM_INITDIALOG, since
// a modal call does not return until its dialog has ended. Messages they do not answer themselves
// go to RecordingProc, which fills Seen() and ends the dialog on the ids in EndOn(). Results
// pushed by the start-up code appear only after the dialog has closed.
HWND g_dialog = 0;
// Holds the control handle that ReturnTrue receives in WM_INITDIALOG's wParam; CheckInitFocus
// compares it with control 1002.
HWND g_ownerSeen = 0;
// Sampled by the start-up code straight after its modal call returns. It shows that the owner is
// enabled again before the caller continues, not merely by the time the script looks.
bool g_ownerEnabledInside = true;

// WM_INITDIALOG is still passed on after the handle is stored, so RecordingProc's return value
// decides the initial focus.
BOOL CaptureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) g_dialog = dialog;
  return RecordingProc(dialog, message, wParam, lParam);
}

// The start callback stays blocked until Esc, so the checks before that key see the modal state
// and those after it see the restored one.
TEST(DialogModal, OwnerIsDisabledWhileTheLoopRunsAndEnabledAfter) {
  RunDialogs(
      [](HWND main) {
        Seen().results.push_back(
            DialogBoxIndirectParam(0, &SampleDialog(true), main, CaptureProc, 0));
        g_ownerEnabledInside = IsWindowEnabled(main);
      },
      [] {
        ASSERT_TRUE(g_dialog);
        HWND main = Seen().main;
        EXPECT_FALSE(IsWindowEnabled(main));
        EXPECT_EQ(headless::ActiveModal(), g_dialog);
        EXPECT_EQ(GetWindow(g_dialog, GW_OWNER), main);
        // The modal loop sends WM_ENTERIDLE when its queue runs empty. How often that happens
        // depends on the message traffic, so the count is only required to be above zero.
        EXPECT_GT(Seen().enterIdle, 0);
        EXPECT_EQ(Seen().enterIdleFrom, g_dialog);
        // Clicks on the disabled owner do nothing; the dialog keeps the focus.
        headless::Click(main, 10, 10);
        EXPECT_TRUE(IsChild(g_dialog, GetFocus()));
        headless::Key(VK_ESCAPE);
        ASSERT_EQ(Seen().results, (std::vector<int>{IDCANCEL}));
        EXPECT_TRUE(g_ownerEnabledInside);
        EXPECT_FALSE(IsWindow(g_dialog));
        // Activation can return to the owner only if it is enabled before the dialog is destroyed;
        // a disabled owner would be passed over for another window.
        EXPECT_EQ(GetActiveWindow(), main);
      });
}

TEST(DialogModal, TemplateWithoutPositionIsCentredOnTheOwner) {
  RunDialogs(
      [](HWND main) { DialogBoxIndirectParam(0, &SampleDialog(true), main, CaptureProc, 0); },
      [] {
        RECT d, o;
        GetWindowRect(g_dialog, &d);
        GetWindowRect(Seen().main, &o);
        // Integer halving drops the fraction: edges 10 and 111 give 60, not 60.5. The tolerance of
        // 1 absorbs this on both rectangles.
        EXPECT_NEAR((d.left + d.right) / 2, (o.left + o.right) / 2, 1);
        EXPECT_NEAR((d.top + d.bottom) / 2, (o.top + o.bottom) / 2, 1);
      });
}

// The modal loop takes WM_QUIT out of the queue, so it has to post it again; otherwise the main
// loop would go on waiting after the dialog has gone.
TEST(DialogModal, QuitEndsTheLoopAndIsPostedAgain) {
  RunDialogs(
      [](HWND main) {
        Seen().results.push_back(
            DialogBoxIndirectParam(0, &SampleDialog(true), main, CaptureProc, 0));
        g_ownerEnabledInside = IsWindowEnabled(main);
      },
      [] {
        ASSERT_TRUE(IsWindow(g_dialog));
        PostQuitMessage(3);
        headless::Idle();
        EXPECT_FALSE(headless::ProgramRunning());
        // No button was pressed: a dialog ended by WM_QUIT reports IDCANCEL, and the exit code 3
        // does not show up as its result.
        EXPECT_EQ(Seen().results, (std::vector<int>{IDCANCEL}));
        EXPECT_TRUE(g_ownerEnabledInside);
        EXPECT_TRUE(Seen().quitReposted);  // the main loop saw WM_QUIT at once
      });
}

TEST(DialogModal, NestedModalDialogsDisableTheirOwnersInTurn) {
  // Static because the dialog procedures are plain function pointers and cannot capture a local.
  static HWND inner = 0;
  RunDialogs(
      [](HWND main) {
        EndOn() = {IDCANCEL};
        Seen().results.push_back(DialogBoxIndirectParam(
            0, &SampleDialog(false), main,
            [](HWND d, UINT m, WPARAM w, LPARAM l) -> BOOL {
              // Help is caught before RecordingProc, so it opens the second dialog and is not
              // recorded. The inner call blocks here, which leaves the outer dialog in the middle
              // of its WM_COMMAND while the inner loop runs.
              if (m == WM_COMMAND && w == kHelp) {
                Seen().results.push_back(DialogBoxIndirectParam(
                    0, &SampleDialog(true), d,
                    [](HWND d2, UINT m2, WPARAM w2, LPARAM l2) -> BOOL {
                      if (m2 == WM_INITDIALOG) inner = d2;
                      return RecordingProc(d2, m2, w2, l2);
                    },
                    0));
                return TRUE;
              }
              if (m == WM_INITDIALOG) g_dialog = d;
              return RecordingProc(d, m, w, l);
            },
            0));
      },
      [] {
        headless::ClickCentre(Item(g_dialog, kHelp));
        ASSERT_TRUE(IsWindow(inner));
        EXPECT_EQ(headless::ActiveModal(), inner);
        EXPECT_FALSE(IsWindowEnabled(g_dialog));
        EXPECT_FALSE(IsWindowEnabled(Seen().main));
        headless::Key(VK_ESCAPE);
        EXPECT_FALSE(IsWindow(inner));
        EXPECT_TRUE(IsWindowEnabled(g_dialog));
        // Closing the inner dialog enables only its own owner, the outer dialog. The main window
        // was disabled by the outer call and waits for that one to end.
        EXPECT_FALSE(IsWindowEnabled(Seen().main));
        EXPECT_EQ(headless::ActiveModal(), g_dialog);
        headless::Key(VK_ESCAPE);
        // The inner call returns first and pushes its result first; the outer result follows after
        // the second Esc.
        EXPECT_EQ(Seen().results, (std::vector<int>{IDCANCEL, IDCANCEL}));
        EXPECT_TRUE(IsWindowEnabled(Seen().main));
      });
}

// ---- WM_INITDIALOG --------------------------------------------------------------------

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The first control is a disabled tab stop, so the first tab stop (1001) and the first enabled one
// (1002) differ. There is no button either, which the test of Enter without a default button
// relies on.
const DialogItemTemplate kThree[] = {
    {"EDIT", "", kChild | WS_BORDER | WS_TABSTOP | WS_DISABLED, 4, 4, 60, 12, 1001},
    {"EDIT", "", kChild | WS_BORDER | WS_TABSTOP, 4, 20, 60, 12, 1002},
    {"EDIT", "", kChild | WS_BORDER | WS_TABSTOP, 4, 36, 60, 12, 1003},
};
// Positions and sizes are in dialog units, and the item count must match kThree. WS_VISIBLE is
// left out, so a modeless dialog made from this template needs ShowWindow.
const DialogTemplate kThreeDialog{WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
                                  10,
                                  10,
                                  80,
                                  56,
                                  nullptr,
                                  nullptr,
                                  "Три",
                                  8,
                                  "MS Sans Serif",
                                  3,
                                  kThree};

struct InitCase {
  const char* name;
  BOOL (*proc)(HWND, UINT, WPARAM, LPARAM);
  int focusId;
};

// Leaves the focus alone and returns TRUE, which asks the dialog manager to focus the control
// named in wParam.
BOOL ReturnTrue(HWND d, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_INITDIALOG) {
    g_dialog = d;
    // wParam names the control that will get the focus.
    g_ownerSeen = static_cast<HWND>(w);
    return TRUE;
  }
  return RecordingProc(d, m, w, l);
}

// FALSE stops the dialog manager from setting the focus itself; TRUE would move it to 1002 and
// undo the SetFocus call.
BOOL SetsFocusItself(HWND d, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_INITDIALOG) {
    g_dialog = d;
    SetFocus(GetDlgItem(d, 1003));
    return FALSE;
  }
  return RecordingProc(d, m, w, l);
}

void CheckInitFocus(const InitCase& c) {
  // The callbacks capture nothing, so a static pointer carries the case to them. The case must
  // live until RunDialogs returns, which holds for the temporaries the callers pass.
  static const InitCase* current;
  current = &c;
  RunDialogs([](HWND main) { DialogBoxIndirectParam(0, &kThreeDialog, main, current->proc, 0); },
             [] {
               EXPECT_EQ(GetDlgCtrlID(GetFocus()), current->focusId) << current->name;
               if (current->proc == ReturnTrue) {
                 EXPECT_EQ(g_ownerSeen, GetDlgItem(g_dialog, 1002));
               }
             });
}

TEST(DialogInit, TrueGivesTheFocusToTheFirstEnabledTabStop) {
  CheckInitFocus({"TRUE", ReturnTrue, 1002});
}

TEST(DialogInit, FalseLeavesTheFocusWhereTheProcedurePutIt) {
  // 1003 is not the control the dialog manager would choose, so the check can tell a kept focus
  // from the default one.
  CheckInitFocus({"FALSE", SetsFocusItself, 1003});
}

TEST(DialogInit, ModelessDialogAppearsWithTheFocusAndTheParamReachesInit) {
  static LPARAM seenParam = 0;
  RunDialogs(
      [](HWND main) {
        // Storing the handle in modeless makes the main loop pass keys through IsDialogMessage;
        // the Tab checks below depend on it.
        Seen().modeless = CreateDialogIndirectParam(
            0, &kThreeDialog, main,
            [](HWND d, UINT m, WPARAM w, LPARAM l) -> BOOL {
              if (m == WM_INITDIALOG) {
                seenParam = l;
                return TRUE;
              }
              return RecordingProc(d, m, w, l);
            },
            4242);
        // Without WS_VISIBLE the dialog stays hidden until shown.
        ShowWindow(Seen().modeless, SW_SHOW);
      },
      [] {
        EXPECT_EQ(seenParam, 4242);
        EXPECT_TRUE(IsWindowVisible(Seen().modeless));
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1002);
        EXPECT_TRUE(IsWindowEnabled(Seen().main));  // modeless: the owner stays usable
        headless::Key(VK_TAB);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1003);
        headless::Key(VK_TAB);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1002);  // 1001 is disabled
      });
}

// ---- The dialog procedure's results ---------------------------------------------------

constexpr UINT kAskResult = WM_USER + 100;
constexpr UINT kNotHandled = WM_USER + 101;
HBRUSH g_brush = 0;

// The return value normally says only whether a message was handled, and the answer itself goes
// into DWL_MSGRESULT before returning. WM_CTLCOLOR is different: the returned value is the brush,
// and FALSE asks for default handling.
BOOL ResultProc(HWND d, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_INITDIALOG:
      g_dialog = d;
      return TRUE;
    case kAskResult:
      SetWindowLong(d, DWL_MSGRESULT, 1234);
      return TRUE;
    case kNotHandled:
      SetWindowLong(d, DWL_MSGRESULT, 99);  // ignored: the procedure says FALSE
      return FALSE;
    case WM_CTLCOLOR:
      if (HIWORD(static_cast<uintptr_t>(l)) == CTLCOLOR_EDIT) return g_brush;
      return FALSE;
    default:
      return RecordingProc(d, m, w, l);
  }
}

TEST(DialogProcedure, ResultsComeFromMsgResultOrTheValueItself) {
  RunDialogs(
      [](HWND main) {
        g_brush = CreateSolidBrush(RGB(255, 255, 0));
        DialogBoxIndirectParam(0, &kThreeDialog, main, ResultProc, 0);
      },
      [] {
        EXPECT_EQ(SendMessage(g_dialog, kAskResult, 0, 0), 1234);
        // The result is 0 and not 99, because DWL_MSGRESULT counts only when the procedure returns
        // TRUE.
        EXPECT_EQ(SendMessage(g_dialog, kNotHandled, 0, 0), 0);
        HWND edit = GetDlgItem(g_dialog, 1002);
        HDC dc = GetDC(edit);
        EXPECT_EQ(SendMessage(g_dialog, WM_CTLCOLOR, dc, MAKELPARAM(edit, CTLCOLOR_EDIT)), g_brush);
        // Not handled: the default brush, never 0.
        EXPECT_NE(SendMessage(g_dialog, WM_CTLCOLOR, dc, MAKELPARAM(edit, CTLCOLOR_STATIC)), 0);
        ReleaseDC(edit, dc);
        SetWindowLong(g_dialog, DWL_USER, 77);
        EXPECT_EQ(GetWindowLong(g_dialog, DWL_USER), 77);
        EXPECT_EQ(GetWindowLong(g_dialog, DWL_DLGPROC), reinterpret_cast<LONG_PTR>(ResultProc));
        char cls[32];
        GetClassName(g_dialog, cls, sizeof cls);
        EXPECT_STREQ(cls, "#32770");
        EXPECT_EQ(FindWindow("#32770", Ansi("Три").c_str()), g_dialog);
        // The desktop's close box is the Cancel command.
        headless::CloseWindowFromDesktop(g_dialog);
        // The command reaches RecordingProc through ResultProc's default branch, so it is both
        // recorded and able to end the dialog.
        EXPECT_EQ(CommandIds(), (std::vector<WORD>{IDCANCEL}));
        EXPECT_FALSE(IsWindow(g_dialog));
      });
}

// First checks MapDialogRect against the font's metrics, then uses it to work out where each
// template item should be and compares that with the real windows.
void CheckUnits(bool setFont) {
  {
    static bool withFont;
    withFont = setFont;
    RunDialogs(
        [](HWND main) { DialogBoxIndirectParam(0, &SampleDialog(withFont), main, CaptureProc, 0); },
        [] {
          const DialogTemplate& t = SampleDialog(withFont);
          HFONT font = static_cast<HFONT>(SendMessage(g_dialog, WM_GETFONT, 0, 0));
          // A dialog that was never given a font answers WM_GETFONT with 0, which stands for the
          // system font.
          EXPECT_EQ(font != 0, withFont);
          if (withFont) {
            EXPECT_EQ(SendDlgItemMessage(g_dialog, kName, WM_GETFONT, 0, 0), font);
            EXPECT_EQ(SendDlgItemMessage(g_dialog, IDOK, WM_GETFONT, 0, 0), font);
          }
          // Base units: the font's height is eight vertical units.
          RECT unit{0, 0, 4, 8};
          // Four horizontal and eight vertical units make one base unit, so the mapped corner is
          // the base itself: with a base of 8 by 16 pixels, (4, 8) becomes (8, 16).
          MapDialogRect(g_dialog, &unit);
          HDC dc = GetDC(g_dialog);
          HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
          TEXTMETRIC tm{};
          GetTextMetrics(dc, &tm);
          SelectObject(dc, old);
          ReleaseDC(g_dialog, dc);
          EXPECT_EQ(unit.bottom, tm.tmHeight);
          // Windows averages the base width over the letters of the alphabet, which can differ a
          // little from tmAveCharWidth, so only the width has a tolerance.
          EXPECT_NEAR(unit.right, tm.tmAveCharWidth, 2);
          if (!withFont) {
            EXPECT_EQ(unit.right, LOWORD(GetDialogBaseUnits()));
            EXPECT_EQ(unit.bottom, HIWORD(GetDialogBaseUnits()));
          }
          RECT client;
          GetClientRect(g_dialog, &client);
          RECT size{0, 0, t.cx, t.cy};
          MapDialogRect(g_dialog, &size);
          // The template's size describes the client area; the caption and frame are added around
          // it.
          EXPECT_EQ(client.right, size.right);
          EXPECT_EQ(client.bottom, size.bottom);
          for (int i = 0; i < t.itemCount; ++i) {
            const DialogItemTemplate& item = t.items[i];
            HWND c = GetDlgItem(g_dialog, item.id);
            ASSERT_TRUE(c);
            RECT want{item.x, item.y, item.x + item.cx, item.y + item.cy};
            MapDialogRect(g_dialog, &want);
            RECT r;
            GetWindowRect(c, &r);
            POINT p{r.left, r.top};
            ScreenToClient(g_dialog, &p);
            EXPECT_EQ(p.x, want.left) << item.id;
            EXPECT_EQ(p.y, want.top) << item.id;
            // Mapping edges and mapping a width can round differently. With a base width of 7, x =
            // 2 and cx = 1 give edges 3.5 and 5.25, rounded to 4 and 5, so 1 pixel wide; the width
            // alone, 1.75, rounds to 2.
            EXPECT_NEAR(r.right - r.left, want.right - want.left, 1) << item.id;
            // A list box may shrink to whole rows and a combo box's template height includes its
            // drop-down list, so their heights are not compared. std::string makes this a
            // comparison of text, not of pointers.
            if (item.className != std::string("LISTBOX") &&
                item.className != std::string("COMBOBOX")) {
              EXPECT_NEAR(r.bottom - r.top, want.bottom - want.top, 1) << item.id;
            }
          }
          // The ampersand stays in the window text; it becomes an underline only when the label is
          // drawn.
          EXPECT_EQ(headless::WindowTextUtf8(GetDlgItem(g_dialog, kNameLabel)), "&Имя:");
        });
  }
}

TEST(DialogUnits, ControlsAreLaidOutInTheDialogFontsUnits) {
  CheckUnits(true);
}
TEST(DialogUnits, WithoutSetFontTheSystemFontsUnitsApply) {
  CheckUnits(false);
}

TEST(DialogFocus, TheFocusedControlIsRememberedAcrossDeactivation) {
  RunDialogs(
      [](HWND main) { DialogBoxIndirectParam(0, &SampleDialog(true), main, CaptureProc, 0); },
      [] {
        headless::Key(VK_TAB);
        headless::Key(VK_TAB);
        headless::Key(VK_TAB);
        // Three Tabs from kName pass kSmall and kBold and reach kList, so a focus merely reset to
        // the first control would be noticed.
        ASSERT_EQ(GetDlgCtrlID(GetFocus()), kList);
        HWND other = CreateWindow("STATIC", "other", WS_POPUP | WS_VISIBLE | WS_CAPTION, 400, 300,
                                  100, 60, 0, 0, 0, nullptr);
        SetActiveWindow(other);
        EXPECT_FALSE(IsChild(g_dialog, GetFocus()));
        SetActiveWindow(g_dialog);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), kList);
        DestroyWindow(other);
        // Destroying a window that is not active must leave the focus where it is.
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), kList);
      });
}

}  // namespace

namespace {

TEST(DialogProcedure, EnterWithoutADefaultButtonSendsOk) {
  RunDialogs([](HWND main) { DialogBoxIndirectParam(0, &kThreeDialog, main, ReturnTrue, 0); },
             [] {
               headless::Key(VK_RETURN);
               ASSERT_EQ(Pressed().size(), 1u);
               EXPECT_EQ(Pressed()[0].id, IDOK);
               // With no default button there is no control to name, so the command carries IDOK
               // and a null handle.
               EXPECT_EQ(Pressed()[0].control, 0);
               EXPECT_FALSE(IsWindow(g_dialog));  // the recording procedure ends on IDOK
             });
}

TEST(DialogItems, NumbersReadAndWrittenThroughTheText) {
  RunDialogs([](HWND main) { DialogBoxIndirectParam(0, &kThreeDialog, main, ReturnTrue, 0); },
             [] {
               // The limits are those of 16-bit numbers: 65535 fits unsigned and 70000 does not,
               // while -32769 is one below the signed minimum. Surrounding spaces are accepted,
               // but trailing letters and empty text fail.
               const struct {
                 const char* text;
                 BOOL isSigned;
                 bool ok;
                 int value;
               } cases[] = {{"12", FALSE, true, 12},       {" 42 ", FALSE, true, 42},
                            {"-7", TRUE, true, -7},        {"-7", FALSE, false, 0},
                            {"65535", FALSE, true, 65535}, {"70000", FALSE, false, 0},
                            {"-32769", TRUE, false, 0},    {"12a", FALSE, false, 0},
                            {"", FALSE, false, 0}};
               for (const auto& c : cases) {
                 SetDlgItemText(g_dialog, 1002, c.text);
                 // Starts out different from FALSE, so a failing case passes only if GetDlgItemInt
                 // really writes FALSE.
                 BOOL ok = -1;
                 int value = static_cast<int>(GetDlgItemInt(g_dialog, 1002, &ok, c.isSigned));
                 EXPECT_EQ(ok != FALSE, c.ok) << c.text;
                 if (c.ok) {
                   EXPECT_EQ(value, c.value) << c.text;
                 }
               }
               SetDlgItemInt(g_dialog, 1003, static_cast<UINT>(-15), TRUE);
               char buffer[16];
               EXPECT_EQ(GetDlgItemText(g_dialog, 1003, buffer, sizeof buffer), 3);
               EXPECT_STREQ(buffer, "-15");
               // 40000 is above 32767; treated as a signed 16-bit number it would be written as
               // -25536.
               SetDlgItemInt(g_dialog, 1003, 40000, FALSE);
               GetDlgItemText(g_dialog, 1003, buffer, sizeof buffer);
               EXPECT_STREQ(buffer, "40000");
               // The buffer still holds "40000" here, so the next check proves that a missing
               // control empties it.
               EXPECT_EQ(GetDlgItemText(g_dialog, 999, buffer, sizeof buffer), 0);
               EXPECT_STREQ(buffer, "");
             });
}

TEST(DialogResources, TemplatesAreFoundByNumberAndByNameIgnoringCase) {
  static const NamedDialog kDialogs[] = {{MAKEINTRESOURCE(14), &kThreeDialog},
                                         {"Sample", &SampleDialog(true)}};
  // Static, like the table it points to, so both stay valid after the test function returns.
  static ResourceSet set{};
  set.dialogs = kDialogs;
  set.dialogCount = 2;
  // missing starts at 1, so the 0 checked later can only have come from CreateDialog.
  static HWND byNumber = 0, byName = 0, missing = 1;
  RunDialogs(
      [](HWND main) {
        SetInstanceResources(7, &set);
        byNumber = CreateDialog(7, MAKEINTRESOURCE(14), main, ReturnTrue);
        byName = CreateDialog(7, "SAMPLE", main, ReturnTrue);
        missing = CreateDialog(7, MAKEINTRESOURCE(15), main, ReturnTrue);
        // An unknown template gives -1 without entering a modal loop, so the start-up code runs on
        // and both modeless dialogs remain for the script to check.
        Seen().results.push_back(DialogBox(7, "nothing", main, ReturnTrue));
      },
      [] {
        EXPECT_TRUE(GetDlgItem(byNumber, 1002));
        EXPECT_TRUE(GetDlgItem(byName, kList));
        EXPECT_EQ(GetWindowWord(byName, GWW_HINSTANCE), 7);
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(Seen().results, (std::vector<int>{-1}));
      });
}

}  // namespace
