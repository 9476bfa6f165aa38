// List boxes driven through real input: scrolling, selection, notifications, item data,
// integral height, searching, sorting and refusal.
#include <algorithm>
#include <string>
#include <vector>

#include "ctl_fixture.h"
#include "test_window.h"

using namespace ctltest;

namespace {

constexpr int kListId = 103;
// LBS_NOTIFY makes a list report selection changes and double clicks to its parent; without it the
// LBN_SELCHANGE and LBN_DBLCLK counts would stay at zero.
constexpr DWORD kListStyle = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;

// The list that Send and the helpers below work on, so a setup must assign it before they are
// called.
HWND g_list = 0;

LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessage(g_list, message, wParam, lParam);
}

int ItemHeight() { return static_cast<int>(Send(LB_GETITEMHEIGHT)); }
// Whole rows that fit. The height is trimmed to whole items, so nothing is left over by the
// division.
int Rows() { return ClientSize(g_list).cy / ItemHeight(); }
int Top() { return static_cast<int>(Send(LB_GETTOPINDEX)); }
int Sel() { return static_cast<int>(Send(LB_GETCURSEL)); }
int ScrollBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// Fills the list with "item 0" to "item 999", each with item data of seven times its number plus
// one: item 3 has 22. The data differs from the index, so a test can tell that it reads the item's
// own value.
void FillThousand(HWND main, bool doubleClicks) {
  g_list = Child("LISTBOX", "", kListStyle, 10, 10, 250, 200, main, kListId);
  if (doubleClicks) {
    SetClassWord(g_list, GCW_STYLE, GetClassWord(g_list, GCW_STYLE) | CS_DBLCLKS);
  }
  for (int i = 0; i < 1000; ++i) {
    std::string text = "item " + std::to_string(i);
    // The returned index, not i, addresses the item data, so the pair stays right wherever the
    // list puts the text.
    int at = static_cast<int>(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    Send(LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i * 7 + 1));
  }
}

// Centre of row r of the list's client area.
void ClickRow(int row) { headless::Click(g_list, 20, row * ItemHeight() + ItemHeight() / 2); }

TEST(ControlsListBox, ThousandItemsScrolledByKeys) {
  RunProgram([](HWND main) { FillThousand(main, false); },
      [] {
        ASSERT_EQ(Send(LB_GETCOUNT), 1000);
        ClickRow(2);
        EXPECT_EQ(GetFocus(), g_list);
        EXPECT_EQ(Sel(), 2);
        EXPECT_EQ(CountNotes(g_list, LBN_SETFOCUS), 1);
        EXPECT_EQ(CountNotes(g_list, LBN_SELCHANGE), 1);
        int rows = Rows();
        ASSERT_GT(rows, 2);

        struct Step {
          WORD key;
          int sel;
          int top;
        };
        // Each step goes on from the one before. With 12 rows: Down gives 3; Page Down goes to 11,
        // the last visible row, then to 22 with 11 on top; Up gives 21; Page Up goes to the top
        // row, 11; End gives 999 with 988 on top; a further Down changes nothing.
        const Step steps[] = {
            {VK_DOWN, 3, 0},
            {VK_NEXT, rows - 1, 0},         // to the bottom of the page first
            {VK_NEXT, 2 * rows - 2, rows - 1},  // then a page on
            {VK_UP, 2 * rows - 3, rows - 1},
            {VK_PRIOR, rows - 1, rows - 1},  // to the top of the page
            {VK_END, 999, 1000 - rows},
            {VK_DOWN, 999, 1000 - rows},
            {VK_HOME, 0, 0},
        };
        for (const Step& step : steps) {
          ClearNotes();
          int before = Sel();
          headless::Key(step.key);
          EXPECT_EQ(Sel(), step.sel) << "key " << step.key;
          EXPECT_EQ(Top(), step.top) << "key " << step.key;
          // A key that leaves the selection where it was, as Down on item 999 does, must not
          // notify.
          EXPECT_EQ(CountNotes(g_list, LBN_SELCHANGE), before != step.sel ? 1 : 0);
        }
        headless::Key(VK_END);
        RECT r{};
        ASSERT_EQ(Send(LB_GETITEMRECT, 999, reinterpret_cast<LPARAM>(&r)), LB_OKAY);
        // Item rectangles are in client coordinates and so depend on the top item: with 12 rows
        // item 999 lies 11 rows down.
        EXPECT_EQ(r.top, (999 - Top()) * ItemHeight());
        EXPECT_EQ(r.bottom, ClientSize(g_list).cy);  // the last row ends the trimmed list
        EXPECT_EQ(Send(LB_GETITEMDATA, 999), 999 * 7 + 1);
      });
}

TEST(ControlsListBox, ScrollBarArrowsPagesAndThumb) {
  RunProgram([](HWND main) { FillThousand(main, false); },
      [] {
        SIZE c = ClientSize(g_list);
        int x = c.cx - ScrollBarWidth() / 2;
        int rows = Rows();
        // The scroll bar takes its room from the items.
        RECT item{};
        Send(LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(item.right, c.cx - ScrollBarWidth());

        headless::Click(g_list, x, c.cy - 3);  // down arrow
        EXPECT_EQ(Top(), 1);
        headless::Click(g_list, x, c.cy - 3);
        EXPECT_EQ(Top(), 2);
        headless::Click(g_list, x, 3);  // up arrow
        EXPECT_EQ(Top(), 1);
        for (int i = 1; i <= 3; ++i) {
          // A click just above the down arrow turns a page. The thumb is still near the top after
          // three pages of a thousand items, so the same point stays below it. With 12 rows the
          // top goes 1, 13, 25, 37.
          headless::Click(g_list, x, c.cy - ScrollBarWidth() * 2 - 2);  // below the thumb
          EXPECT_EQ(Top(), 1 + i * rows);
        }
        headless::Click(g_list, x, ScrollBarWidth() + 1);  // above the thumb
        EXPECT_EQ(Top(), 1 + 2 * rows);
        // Scrolling never selects and never notifies.
        EXPECT_EQ(Sel(), LB_ERR);
        EXPECT_EQ(CountNotes(g_list, LBN_SELCHANGE), 0);

        // Holding the arrow repeats.
        int before = Top();
        // The button stays down while time passes, so the arrow must repeat on its own, by more
        // than two rows in this time.
        headless::MouseDown(g_list, x, c.cy - 3);
        headless::AdvanceTime(1000);
        headless::MouseUp(g_list, x, c.cy - 3);
        EXPECT_GT(Top(), before + 2);
        int held = Top();
        headless::AdvanceTime(1000);
        EXPECT_EQ(Top(), held);  // and stops with the button

        // Drag the thumb to the far end and back to the middle.
        Send(LB_SETTOPINDEX, 0);
        // With item 0 on top the thumb sits right under the up arrow, so half a bar width below
        // the arrow hits it.
        int thumbY = ScrollBarWidth() + ScrollBarWidth() / 2;
        headless::MouseDown(g_list, x, thumbY);
        // Past the end of the bar the position stops at the last possible top, 988 with 12 rows;
        // the same drag then goes back.
        headless::MouseMove(g_list, x, c.cy + 50);
        EXPECT_EQ(Top(), 1000 - rows);
        headless::MouseMove(g_list, x, c.cy / 2);
        int middle = Top();
        headless::MouseUp(g_list, x, c.cy / 2);
        // The thumb has a size and positions are rounded, so the middle third is accepted, about
        // 329 to 658 with 12 rows.
        EXPECT_GT(middle, (1000 - rows) / 3);
        EXPECT_LT(middle, 2 * (1000 - rows) / 3);

        // After scrolling, a click selects the row under the pointer.
        ClickRow(3);
        EXPECT_EQ(Sel(), middle + 3);
        EXPECT_EQ(Send(LB_GETITEMDATA, static_cast<WPARAM>(middle + 3)), (middle + 3) * 7 + 1);
        RECT r{};
        Send(LB_GETITEMRECT, static_cast<WPARAM>(Sel()), reinterpret_cast<LPARAM>(&r));
        POINT p{20, 3 * ItemHeight() + ItemHeight() / 2};
        EXPECT_TRUE(PtInRect(&r, p));
        EXPECT_EQ(CountNotes(g_list, LBN_SELCHANGE), 1);
      });
}

// The wheel scrolls the list under the pointer, focused or not, three rows a notch or a
// page when fewer rows show; it selects nothing and notifies nothing.
TEST(ControlsListBox, TheWheelScrollsTheListUnderThePointer) {
  HWND other = 0, small = 0;
  RunProgram(
      [&](HWND main) {
        FillThousand(main, false);
        other = Child("LISTBOX", "", kListStyle, 300, 10, 200, 100, main, 109);
        Send(LB_SETCURSEL, 5);
        // Two rows and the border above and below, so the trimmed list keeps exactly two rows.
        // ItemHeight asks g_list, which FillThousand has made by now.
        small = Child("LISTBOX", "", kListStyle, 300, 200, 200, 2 * ItemHeight() + 2, main, 110);
        for (int i = 0; i < 20; ++i) {
          std::string text = "row " + std::to_string(i);
          SendMessage(small, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
      },
      [&] {
        headless::ClickCentre(other);
        ASSERT_EQ(GetFocus(), other);
        ClearNotes();
        struct Turn {
          int delta;
          int top;
        };
        // A negative delta scrolls down, three rows a notch: 0 to 3, 6, back to 3, then nine rows
        // to 12. Half a notch moves nothing until a second half completes it, at 15. Ten notches
        // up would be 30 rows, so the list stops at 0.
        const Turn turns[] = {
            {-WHEEL_DELTA, 3},       {-WHEEL_DELTA, 6},  {WHEEL_DELTA, 3},
            {-3 * WHEEL_DELTA, 12},  // three notches at once
            {-WHEEL_DELTA / 2, 12},  {-WHEEL_DELTA / 2, 15},  // halves add up to a notch
            {WHEEL_DELTA * 10, 0},   {WHEEL_DELTA, 0},  // stops at the top
        };
        int x = ClientSize(g_list).cx / 3, y = ClientSize(g_list).cy / 2;
        for (const Turn& t : turns) {
          headless::Wheel(g_list, x, y, t.delta);
          EXPECT_EQ(Top(), t.top) << t.delta;
        }
        // Two turns of 200 notches are 1200 rows, more than the list has. One turn of 400 would be
        // a delta of 48000, which does not fit the signed 16-bit word a wheel message carries.
        for (int i = 0; i < 2; ++i) headless::Wheel(g_list, x, y, -200 * WHEEL_DELTA);
        EXPECT_EQ(Top(), 1000 - Rows()) << "stops at the bottom";
        EXPECT_EQ(Sel(), 5);
        EXPECT_EQ(GetFocus(), other);
        EXPECT_EQ(CountNotes(g_list, LBN_SELCHANGE), 0);
        EXPECT_EQ(CountNotes(g_list, LBN_SETFOCUS), 0);
        // After the wheel, a click selects the row under the pointer.
        for (int i = 0; i < 2; ++i) headless::Wheel(g_list, x, y, 200 * WHEEL_DELTA);
        // Two notches put item 6 on top, so row 1 is item 7.
        headless::Wheel(g_list, x, y, -2 * WHEEL_DELTA);
        ClickRow(1);
        EXPECT_EQ(Sel(), 7);

        // Two rows shown: a notch turns a page.
        ASSERT_EQ(ClientSize(small).cy / ItemHeight(), 2);
        // With two rows a notch moves two instead of three: to 2, then two notches more to 6.
        headless::Wheel(small, 10, 5, -WHEEL_DELTA);
        EXPECT_EQ(SendMessage(small, LB_GETTOPINDEX, 0, 0), 2);
        headless::Wheel(small, 10, 5, -2 * WHEEL_DELTA);
        EXPECT_EQ(SendMessage(small, LB_GETTOPINDEX, 0, 0), 6);
        EXPECT_EQ(SendMessage(small, LB_GETCURSEL, 0, 0), LB_ERR);
      });
}

// A child laid over an item (the panel's in-place editor) scrolls with it.
TEST(ControlsListBox, ChildrenScrollWithTheItems) {
  HWND editor = 0;
  RunProgram(
      [&](HWND main) {
        FillThousand(main, false);
        SetWindowLong(g_list, GWL_STYLE, GetWindowLong(g_list, GWL_STYLE) | WS_CLIPCHILDREN);
        RECT r{};
        Send(LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r));
        // The editor is a child of the list, placed exactly over item 4, so the list has to move
        // it when it scrolls.
        editor = Child("EDIT", "item 4", WS_BORDER, r.left, r.top, r.right - r.left,
                       r.bottom - r.top, g_list, 104);
      },
      [&] {
        auto editorTop = [&] {
          RECT r;
          GetWindowRect(editor, &r);
          POINT p{r.left, r.top};
          ScreenToClient(g_list, &p);
          return p.y;
        };
        auto itemTop = [] {
          RECT r{};
          Send(LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r));
          return static_cast<int>(r.top);
        };
        // Near the bottom edge, away from the editor, so that the list gets the wheel itself.
        int x = 20, y = ClientSize(g_list).cy - 5;
        headless::Wheel(g_list, x, y, -WHEEL_DELTA);
        ASSERT_EQ(Top(), 3);
        EXPECT_EQ(editorTop(), itemTop());
        headless::Click(g_list, ClientSize(g_list).cx - ScrollBarWidth() / 2, 3);  // up arrow
        ASSERT_EQ(Top(), 2);
        EXPECT_EQ(editorTop(), itemTop());
        // Three rows up from 2 stops at 0, and item 4 is then four rows down, with the editor on
        // it.
        headless::Wheel(editor, 5, 5, WHEEL_DELTA);  // the editor leaves it to the list
        ASSERT_EQ(Top(), 0);
        EXPECT_EQ(editorTop(), itemTop());
      });
}

TEST(ControlsListBox, DragSelectsAndScrollsPastTheEdge) {
  RunProgram([](HWND main) { FillThousand(main, false); },
      [] {
        SIZE c = ClientSize(g_list);
        headless::MouseDown(g_list, 20, ItemHeight() / 2);
        // One pixel into row 3; the selection follows the held pointer.
        headless::MouseMove(g_list, 20, ItemHeight() * 3 + 1);
        EXPECT_EQ(Sel(), 3);
        headless::MouseMove(g_list, 20, c.cy + 10);  // below: scrolls on its own
        headless::AdvanceTime(500);
        headless::MouseUp(g_list, 20, c.cy + 10);
        EXPECT_GT(Top(), 0);
        // While the pointer is held below, the selection stays on the last visible row: with 12
        // rows and item 5 on top that is 16.
        EXPECT_EQ(Sel(), Top() + Rows() - 1);
        EXPECT_EQ(GetCapture(), 0);
      });
}

// Double clicks reach the list only when the program adds CS_DBLCLKS to its class.
void DoubleClickCase(bool withStyle) {
  RunProgram([withStyle](HWND main) { FillThousand(main, withStyle); },
      [withStyle] {
        // With item 500 on top, row 4 is item 504. Both cases select it; without the class style
        // the second press arrives as a plain click and sends no LBN_DBLCLK.
        Send(LB_SETTOPINDEX, 500);
        headless::DoubleClick(g_list, 20, 4 * ItemHeight() + 2);
        EXPECT_EQ(Sel(), 504);
        EXPECT_EQ(CountNotes(g_list, LBN_DBLCLK), withStyle ? 1 : 0);
        if (withStyle) {
          const Note& last = Seen().notes.back();
          EXPECT_EQ(last.code, LBN_DBLCLK);
          EXPECT_EQ(last.id, kListId);
          EXPECT_EQ(Send(LB_GETITEMDATA, static_cast<WPARAM>(Sel())), 504 * 7 + 1);
        }
        EXPECT_EQ(GetCapture(), 0);
      });
}

TEST(ControlsListBox, DoubleClickWithTheClassStyle) { DoubleClickCase(true); }
TEST(ControlsListBox, NoDoubleClickWithoutTheClassStyle) { DoubleClickCase(false); }

TEST(ControlsListBox, ProgramSelectionsDoNotNotify) {
  RunProgram([](HWND main) { FillThousand(main, false); },
      [] {
        EXPECT_EQ(Send(LB_SETCURSEL, 700), 700);
        EXPECT_GE(700, Top());
        EXPECT_LT(700, Top() + Rows());  // scrolled into view
        // The search ignores case, takes a prefix and starts at the top for -1, so it meets "item
        // 12" before "item 120".
        EXPECT_EQ(Send(LB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>("ITEM 12")),
                  12);
        EXPECT_EQ(Sel(), 12);
        // Minus one clears the selection, and LB_ERR is its normal answer; for 1000, one past the
        // last index, LB_ERR means a refusal.
        EXPECT_EQ(Send(LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR);
        EXPECT_EQ(Sel(), LB_ERR);
        EXPECT_EQ(Send(LB_SETCURSEL, 1000), LB_ERR);
        EXPECT_EQ(CountNotes(g_list, LBN_SELCHANGE), 0);
        // Deleting before the selection moves it with its item.
        Send(LB_SETCURSEL, 10);
        Send(LB_DELETESTRING, 3);
        EXPECT_EQ(Sel(), 9);
        // Inserting before the selection shifts it back from 9 to 10; deleting 10 then removes the
        // selected item itself, which leaves no selection.
        Send(LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first"));
        EXPECT_EQ(Sel(), 10);
        Send(LB_DELETESTRING, 10);
        EXPECT_EQ(Sel(), LB_ERR);
        EXPECT_EQ(CountNotes(g_list, LBN_SELCHANGE), 0);
      });
}

TEST(ControlsListBox, FocusNotifications) {
  HWND other = 0;
  RunProgram(
      [&other](HWND main) {
        FillThousand(main, false);
        other = Child("LISTBOX", "", kListStyle, 300, 10, 200, 100, main, 109);
      },
      [&other] {
        ClickRow(0);
        EXPECT_EQ(CountNotes(g_list, LBN_SETFOCUS), 1);
        // One click moves the focus, and both lists report it: g_list loses it, other gains it.
        // CountNotes tells them apart by window handle.
        headless::Click(other, 10, 5);
        EXPECT_EQ(GetFocus(), other);
        EXPECT_EQ(CountNotes(g_list, LBN_KILLFOCUS), 1);
        EXPECT_EQ(CountNotes(other, LBN_SETFOCUS), 1);
        EXPECT_EQ(CountNotes(other, LBN_SELCHANGE), 0);  // an empty list selects nothing
      });
}

TEST(ControlsListBox, FirstLetterJumpsAndWraps) {
  RunProgram(
      [](HWND main) {
        g_list = Child("LISTBOX", "", kListStyle, 10, 10, 200, 150, main, kListId);
        for (const char* t : {"alpha", "Beta", "bravo", "charlie", "boot", "Ёж", "ёлка"}) {
          Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AnsiFromUtf8(t).c_str()));
        }
      },
      [] {
        SetFocus(g_list);
        // The search starts after the current item and wraps: b finds 1, 2, 4, then 1 again. Case
        // does not matter, in Cyrillic either. A letter that starts no item, z, leaves the
        // selection at 6.
        const struct {
          const char* typed;
          int sel;
        } cases[] = {{"b", 1}, {"b", 2}, {"B", 4}, {"b", 1}, {"c", 3}, {"ё", 5}, {"Ё", 6},
                     {"z", 6}};
        for (const auto& c : cases) {
          headless::Type(c.typed);
          EXPECT_EQ(Sel(), c.sel) << c.typed;
        }
      });
}

TEST(ControlsListBox, HeightIsTrimmedToWholeItems) {
  std::vector<HWND> lists;
  std::vector<int> asked;
  RunProgram(
      [&](HWND main) {
        int h = 0;
        // Heights from 100 to 115 in steps of three, so the part to be trimmed varies.
        for (int extra = 0; extra < 6; ++extra) {
          HWND l = Child("LISTBOX", "", WS_BORDER | WS_VSCROLL, 10 + extra * 90, 10, 80,
                         100 + extra * 3, main, 200 + extra);
          lists.push_back(l);
          asked.push_back(100 + extra * 3);
          h = static_cast<int>(SendMessage(l, LB_GETITEMHEIGHT, 0, 0));
        }
        // This list keeps its height, half an item over, and must stay last: the script takes the
        // final entry for the untrimmed one.
        lists.push_back(Child("LISTBOX", "", WS_BORDER | LBS_NOINTEGRALHEIGHT, 10, 200, 80,
                              100 + h / 2, main, 300));
        asked.push_back(100 + h / 2);
      },
      [&] {
        // The first round leaves the font the lists were created with, measured as SYSTEM_FONT
        // below; the others change it.
        for (HFONT font : {HFONT(0), DialogFont(),
                           static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT))}) {
          for (size_t i = 0; i < lists.size(); ++i) {
            HWND l = lists[i];
            if (font) SendMessage(l, WM_SETFONT, font, TRUE);
            int h = static_cast<int>(SendMessage(l, LB_GETITEMHEIGHT, 0, 0));
            TEXTMETRIC tm{};
            HDC dc = GetDC(l);
            HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
            GetTextMetrics(dc, &tm);
            SelectObject(dc, old);
            ReleaseDC(l, dc);
            EXPECT_EQ(h, tm.tmHeight);
            RECT w;
            GetWindowRect(l, &w);
            int client = ClientSize(l).cy;
            bool integral = i + 1 < lists.size();
            if (integral) {
              EXPECT_EQ(client % h, 0) << "list " << i;
              // The bounds use the height first asked for, so a new font must trim from that, not
              // from the already trimmed height. Asked 106 with borders of one pixel, a 16-high
              // font gives 98; a 13-high font then gives 106 again, while trimming 98 would give
              // 93, which is not above 106 - 13.
              EXPECT_LE(w.bottom - w.top, asked[i]);
              EXPECT_GT(w.bottom - w.top, asked[i] - h);
            } else {
              EXPECT_EQ(w.bottom - w.top, asked[i]);
            }
          }
        }
        // A new size is trimmed again.
        MoveWindow(lists[0], 10, 10, 80, 157, TRUE);
        int h = static_cast<int>(SendMessage(lists[0], LB_GETITEMHEIGHT, 0, 0));
        EXPECT_EQ(ClientSize(lists[0]).cy % h, 0);
      });
}

TEST(ControlsListBox, FindAndSelectStrings) {
  const char* items[] = {"[boot]", "[Boot.description]", "[windows]", "[Windows Help]",
                         "[386Enh]", "Привет", "привет мир", "[boot]"};
  RunProgram(
      [&](HWND main) {
        g_list = Child("LISTBOX", "", kListStyle, 10, 10, 200, 150, main, kListId);
        for (const char* t : items) {
          Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AnsiFromUtf8(t).c_str()));
        }
      },
      [] {
        // The search begins after the start item and comes back round to the top; -1 starts at
        // item 0. An exact search for "[boot]" from 0 passes "[Boot.description]" at 1 and finds
        // 7. From 4, "[" passes the two Cyrillic items and also finds 7.
        const struct {
          UINT message;
          int start;
          const char* text;
          LRESULT found;
        } cases[] = {
            {LB_FINDSTRING, -1, "[win", 2},
            {LB_FINDSTRING, 2, "[win", 3},
            {LB_FINDSTRING, 3, "[WIN", 2},  // wraps around
            {LB_FINDSTRING, -1, "[BOOT", 0},
            {LB_FINDSTRING, 0, "[boot", 1},
            {LB_FINDSTRING, 1, "[boot]", 7},
            {LB_FINDSTRING, -1, "пРиВеТ", 5},
            {LB_FINDSTRING, 5, "ПРИВЕТ", 6},
            {LB_FINDSTRING, -1, "[none", LB_ERR},
            {LB_FINDSTRING, -1, "boot", LB_ERR},  // a prefix, not a part
            {LB_FINDSTRINGEXACT, -1, "[BOOT]", 0},
            {LB_FINDSTRINGEXACT, 0, "[boot]", 7},
            {LB_FINDSTRINGEXACT, -1, "[boot", LB_ERR},
            {LB_FINDSTRINGEXACT, -1, "привет", 5},
            {LB_SELECTSTRING, -1, "[w", 2},
            {LB_SELECTSTRING, 4, "[", 7},
            {LB_SELECTSTRING, -1, "[x", LB_ERR},
        };
        for (const auto& c : cases) {
          std::string text = AnsiFromUtf8(c.text);
          // Item 4 is selected afresh for each case, so a plain find, or a select that finds
          // nothing, can be seen to leave it alone.
          Send(LB_SETCURSEL, 4);
          LRESULT r = Send(c.message, static_cast<WPARAM>(c.start),
                           reinterpret_cast<LPARAM>(text.c_str()));
          EXPECT_EQ(r, c.found) << c.text << " from " << c.start;
          if (c.message == LB_SELECTSTRING) {
            EXPECT_EQ(Sel(), c.found == LB_ERR ? 4 : c.found) << c.text;
          } else {
            EXPECT_EQ(Sel(), 4);
          }
        }
        EXPECT_EQ(CountNotes(g_list, LBN_SELCHANGE), 0);
      });
}

TEST(ControlsListBox, SortedListsInsertInCaseFreeOrder) {
  std::vector<std::string> words = {"delta", "Alpha", "charlie", "bravo", "ALPHA", "Юг",
                                    "яма",   "Арка",  "echo",    "Bravo", "аист"};
  RunProgram(
      [](HWND main) {
        g_list = Child("LISTBOX", "", kListStyle | LBS_SORT, 10, 10, 200, 150, main, kListId);
      },
      [&] {
        std::vector<std::string> ansi;
        for (const std::string& w : words) {
          ansi.push_back(AnsiFromUtf8(w));
          LRESULT at = Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ansi.back().c_str()));
          ASSERT_GE(at, 0);
          std::vector<char> back(ansi.back().size() + 1);
          Send(LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(back.data()));
          EXPECT_EQ(std::string(back.data()), ansi.back());  // the index it reports is its own
        }
        std::vector<std::string> shown;
        for (int i = 0; i < Send(LB_GETCOUNT); ++i) {
          std::vector<char> buf(static_cast<size_t>(Send(LB_GETTEXTLEN, i)) + 1);
          Send(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
          shown.push_back(buf.data());
        }
        ASSERT_EQ(shown.size(), words.size());
        for (size_t i = 1; i < shown.size(); ++i) {
          // Neighbours may compare equal, as "Alpha" and "ALPHA" do, so only a wrong order fails.
          EXPECT_LE(lstrcmpi(shown[i - 1].c_str(), shown[i].c_str()), 0)
              << Utf8FromAnsi(shown[i - 1]) << " before " << Utf8FromAnsi(shown[i]);
        }
        // LB_INSERTSTRING puts an item where it is told, sorted or not.
        Send(LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zulu"));
        std::vector<char> buf(8);
        Send(LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf.data()));
        EXPECT_STREQ(buf.data(), "zulu");
      });
}

TEST(ControlsListBox, TestSettingMakesListsRefuseItems) {
  HWND before = 0;
  RunProgram(
      [&before](HWND main) {
        before = Child("LISTBOX", "", kListStyle, 10, 10, 100, 100, main, 100);
        // The capacity applies to lists created while it is set: before is made earlier and is not
        // held to it, g_list takes three items. Minus one turns it off again.
        TestFaultListBoxCapacity(3);
        g_list = Child("LISTBOX", "", kListStyle, 120, 10, 100, 100, main, kListId);
        TestFaultListBoxCapacity(-1);
      },
      [&before] {
        for (int i = 0; i < 3; ++i) {
          EXPECT_EQ(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), i);
        }
        // Both ways of adding are refused at three items, and each refusal sends one LBN_ERRSPACE
        // while the contents stay as they were.
        EXPECT_EQ(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), LB_ERRSPACE);
        EXPECT_EQ(Send(LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("y")), LB_ERRSPACE);
        EXPECT_EQ(Send(LB_GETCOUNT), 3);
        EXPECT_EQ(CountNotes(g_list, LBN_ERRSPACE), 2);
        // A deletion makes room again; the new item goes to the end, index 2.
        Send(LB_DELETESTRING, 0);
        EXPECT_EQ(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("z")), 2);
        for (int i = 0; i < 10; ++i) {
          EXPECT_GE(SendMessage(before, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), 0);
        }
      });
}

TEST(ControlsListBox, RedrawOffHoldsBackPainting) {
  RunProgram([](HWND main) { FillThousand(main, false); },
      [] {
        // Lets painting already due happen first, so that the count below is a steady starting
        // point.
        headless::Idle();
        int painted = headless::PaintCount(g_list);
        Send(WM_SETREDRAW, FALSE);
        Send(LB_RESETCONTENT);
        for (int i = 0; i < 50; ++i) Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("again"));
        Send(LB_SETCURSEL, 3);
        headless::Idle();
        EXPECT_EQ(headless::PaintCount(g_list), painted);
        Send(WM_SETREDRAW, TRUE);
        headless::Idle();
        EXPECT_GT(headless::PaintCount(g_list), painted);
        // The selected row shows in the highlight colour once painted.
        EXPECT_EQ(testwin::PixelAt(g_list, 1, 3 * ItemHeight() + 1), GetSysColor(COLOR_HIGHLIGHT));
        EXPECT_EQ(testwin::PixelAt(g_list, 1, 4 * ItemHeight() + 1) == GetSysColor(COLOR_HIGHLIGHT),
                  false);
      });
}

}  // namespace

namespace {

std::vector<std::pair<std::string, DWORD>> Items(HWND list) {
  std::vector<std::pair<std::string, DWORD>> items;
  for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
    std::vector<char> buf(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, i, 0)) + 1);
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
    items.emplace_back(buf.data(), static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, i, 0)));
  }
  return items;
}

// Adding in one step gives the list that adding one by one gives: texts, item data, sorted
// places, and the selection staying on its item; and one repaint.
TEST(ControlsListBox, AddStringsInOneStepAsOneByOne) {
  HWND lists[2][2] = {};  // [sorted][in one step]
  RunProgram(
      [&](HWND main) {
        for (int sorted = 0; sorted < 2; ++sorted) {
          for (int bulk = 0; bulk < 2; ++bulk) {
            lists[sorted][bulk] =
                Child("LISTBOX", "", kListStyle | (sorted ? LBS_SORT : 0), 10 + 110 * bulk,
                      10 + 110 * sorted, 100, 100, main, 100 + 2 * sorted + bulk);
          }
        }
      },
      [&] {
        // Unsorted, index 1 is "c" with data 2; sorted, the order is c, m, so index 1 is "m" with
        // data 1. The selection must stay on that item as others are added around it.
        const LBADDITEM first[] = {{"m", 1}, {"c", 2}};
        const LBADDITEM more[] = {{"delta", 10}, {"Alpha", 11}, {nullptr, 12},
                                  {"C", 13},     {"zulu", 14},  {"b", 15}};
        for (int sorted = 0; sorted < 2; ++sorted) {
          HWND single = lists[sorted][0];
          // Send and Sel work on the list filled in one step; the other is addressed by its
          // handle.
          g_list = lists[sorted][1];
          for (HWND list : {single, g_list}) {
            for (const LBADDITEM& item : first) {
              LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text));
              SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), item.data);
            }
            SendMessage(list, LB_SETCURSEL, 1, 0);
          }
          for (const LBADDITEM& item : more) {
            LRESULT at = SendMessage(single, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text));
            SendMessage(single, LB_SETITEMDATA, static_cast<WPARAM>(at), item.data);
          }
          headless::Idle();
          const int painted = headless::PaintCount(g_list);
          // Returns the new item count, two plus six; a count of zero adds nothing and so gives 8
          // again. A null array with a count of one is an error.
          EXPECT_EQ(Send(LB_ADDSTRINGS, 6, reinterpret_cast<LPARAM>(more)), 8);
          EXPECT_EQ(Items(g_list), Items(single)) << "sorted " << sorted;
          EXPECT_EQ(Sel(), SendMessage(single, LB_GETCURSEL, 0, 0));
          EXPECT_EQ(Send(LB_GETITEMDATA, static_cast<WPARAM>(Sel())), sorted ? 1 : 2);
          headless::Idle();
          EXPECT_EQ(headless::PaintCount(g_list), painted + 1);
          EXPECT_EQ(Send(LB_ADDSTRINGS, 0, reinterpret_cast<LPARAM>(more)), 8);
          EXPECT_EQ(Send(LB_ADDSTRINGS, 1, 0), LB_ERR);
        }
      });
}

// A list that refuses keeps what came before the refused item, as one by one.
TEST(ControlsListBox, AddStringsStopsWhereTheListRefuses) {
  RunProgram(
      [](HWND main) {
        TestFaultListBoxCapacity(3);
        g_list = Child("LISTBOX", "", kListStyle, 10, 10, 100, 100, main, kListId);
        TestFaultListBoxCapacity(-1);
      },
      [] {
        // One place is taken, so "b" and "c" fill the list and "d" is refused. The call returns
        // LB_ERRSPACE, not a count, though two items went in, and the parent hears of it once.
        Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
        const LBADDITEM more[] = {{"b", 2}, {"c", 3}, {"d", 4}};
        EXPECT_EQ(Send(LB_ADDSTRINGS, 3, reinterpret_cast<LPARAM>(more)), LB_ERRSPACE);
        EXPECT_EQ(Items(g_list), (std::vector<std::pair<std::string, DWORD>>{
                                     {"a", 0}, {"b", 2}, {"c", 3}}));
        EXPECT_EQ(CountNotes(g_list, LBN_ERRSPACE), 1);
      });
}

}  // namespace
