// The COMBOBOX window class as a drop-down list: a field showing the selected item and a
// button that drops a list box below it. The list is a popup window of its own that the combo
// box owns, so that it may reach past the dialog; while it is down the combo box keeps the
// mouse captured and the keyboard focus.
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/common.h"
#include "user/hooks.h"

namespace {

// The list box holds the items and the live selection; this holds the rest. While the list is down
// the live selection may wander, and committed remembers the one to return to.
struct ComboState {
  // Created in WM_CREATE and set to 0 in WM_DESTROY; ToList copes with 0, direct SendMessage calls
  // rely on a list being there.
  HWND list = 0;
  HFONT font = 0;
  bool focused = false;
  bool dropped = false;
  bool pressed = false;  // the button is drawn pressed
  // A press on the field or on a list item whose release is still to come. MouseUp closes the list
  // only for such a release.
  bool buttonDown = false;
  int committed = -1;  // the selection before the list dropped
  int dropHeight = 0;  // height of the dropped list, from the created height
  // Set while FitHeight resizes the window, so that the WM_SIZE this causes does not start another
  // fit.
  bool sizing = false;
  std::string typing;  // the first bytes of a UTF-8 character being typed
};

constexpr int kButtonWidthFallback = 17;

int ButtonWidth() {
  int w = GetSystemMetrics(SM_CXVSCROLL);
  return w > 2 ? w : kButtonWidthFallback;
}

// Text height plus 8 pixels for frame and margins: a 16 pixel font gives 24.
int FieldHeight(const ComboState* s) { return ctl::FontHeight(s->font) + 8; }

// Without a list the answer is CB_ERR, which is -1, so Selection reports no selection and counts
// come out negative.
LRESULT ToList(ComboState* s, UINT message, WPARAM wParam, LPARAM lParam) {
  return s->list ? SendMessage(s->list, message, wParam, lParam) : CB_ERR;
}

int Selection(ComboState* s) { return static_cast<int>(ToList(s, LB_GETCURSEL, 0, 0)); }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// A list message that may move the selection: the field takes the list's new one.
LRESULT ToListAndCommit(HWND hwnd, ComboState* s, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = ToList(s, message, wParam, lParam);
  // Read back rather than computed, since deleting or searching can change the index. The program
  // made the change itself, so no CBN_SELCHANGE is sent.
  s->committed = Selection(s);
  Redraw(hwnd);
  return r;
}

// Keeps the closed combo box exactly one field high, whatever height the program asks for. The
// width stays as it is.
void FitHeight(HWND hwnd, ComboState* s) {
  RECT w;
  GetWindowRect(hwnd, &w);
  RECT c;
  GetClientRect(hwnd, &c);
  // Height of the window's own borders: the outer height less the client height. It is added back
  // because SetWindowPos takes the outer size.
  int frame = (w.bottom - w.top) - c.bottom;
  int want = FieldHeight(s) + frame;
  if (w.bottom - w.top == want) return;
  s->sizing = true;
  SetWindowPos(hwnd, 0, 0, 0, w.right - w.left, want, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  s->sizing = false;
}

// Closes the list and settles the selection. With committed 2 and the list on 4, a commit sends
// CBN_CLOSEUP, stores 4 and sends CBN_SELCHANGE; a cancel puts the list back on 2 and sends
// CBN_CLOSEUP alone.
void CloseUp(HWND hwnd, ComboState* s, bool commit) {
  if (!s->dropped) return;
  // Cleared before the calls below, which can send messages that lead back here; the test above
  // then ends the second call.
  s->dropped = false;
  s->pressed = false;
  s->buttonDown = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  ShowWindow(s->list, SW_HIDE);
  int sel = Selection(s);
  if (!commit) {
    // A committed value of -1 clears the list's selection again.
    SendMessage(s->list, LB_SETCURSEL, static_cast<WPARAM>(s->committed), 0);
    sel = s->committed;
  }
  Redraw(hwnd);
  ctl::Notify(hwnd, CBN_CLOSEUP);
  // Choosing the item that was already selected is not a change and is not reported.
  if (commit && sel != s->committed) {
    s->committed = sel;
    ctl::Notify(hwnd, CBN_SELCHANGE);
  }
}

void DropDown(HWND hwnd, ComboState* s) {
  if (s->dropped || !s->list) return;
  // Sent before the selection and sizes are read, so a program may fill or change the list in its
  // handler.
  ctl::Notify(hwnd, CBN_DROPDOWN);
  s->committed = Selection(s);
  RECT w;
  GetWindowRect(hwnd, &w);
  // At least one line of text plus a border, even when the created height left nothing for the
  // list.
  int height = std::max(s->dropHeight, ctl::FontHeight(s->font) + 2);
  int y = w.bottom;
  // On a 480 pixel screen a field from 426 to 450 with a 76 pixel list would end at 526, so the
  // list opens at 350. If it fits neither way it stays below.
  if (y + height > GetSystemMetrics(SM_CYSCREEN) && w.top - height >= 0) {
    y = w.top - height;  // no room below on the screen: open upwards
  }
  // SWP_NOACTIVATE leaves the activation and the keyboard focus with the combo box, whose Key
  // method drives the list.
  SetWindowPos(s->list, 0, w.left, y, w.right - w.left, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  s->dropped = true;
  // From here on mouse messages come to the combo box even over the list, in its own client
  // coordinates; the mouse methods convert them with ToListPoint.
  SetCapture(hwnd);
  int sel = Selection(s);
  // Setting the same item again makes the list scroll it into view, as LB_SETCURSEL does.
  if (sel >= 0) SendMessage(s->list, LB_SETCURSEL, static_cast<WPARAM>(sel), 0);
  Redraw(hwnd);
}

POINT ToListPoint(HWND hwnd, ComboState* s, POINT p) {
  MapWindowPoints(hwnd, s->list, &p, 1);
  (void)s;
  return p;
}

bool InListClient(ComboState* s, POINT listPoint) {
  RECT c;
  GetClientRect(s->list, &c);
  return PtInRect(&c, listPoint);
}

// Moves the selection for a key or a typed letter. On a closed combo box that is a change and is
// reported at once; while the list is down it is provisional, and CloseUp reports or undoes it.
void SelectByUser(HWND hwnd, ComboState* s, int index) {
  int count = static_cast<int>(ToList(s, LB_GETCOUNT, 0, 0));
  if (count <= 0) return;
  // Callers may pass an index past either end: Page Down from 5 in a list of 10 asks for 13 and
  // gets 9. Up on the first item asks for -1, gets 0 and stops at the test below.
  index = std::clamp(index, 0, count - 1);
  if (index == Selection(s)) return;
  SendMessage(s->list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  if (!s->dropped) {
    s->committed = index;
    Redraw(hwnd);
    ctl::Notify(hwnd, CBN_SELCHANGE);
  }
}

// Returns true when the key was used. Enter and Escape are refused while the list is up, so
// WM_KEYDOWN passes them on.
bool Key(HWND hwnd, ComboState* s, WORD key) {
  int sel = Selection(s);
  int count = static_cast<int>(ToList(s, LB_GETCOUNT, 0, 0));
  // Rows moved by Page Up and Page Down, the same for any list height.
  int page = 8;
  switch (key) {
    case VK_F4:
      if (s->dropped) {
        CloseUp(hwnd, s, true);
      } else {
        DropDown(hwnd, s);
      }
      return true;
    case VK_UP:
    case VK_LEFT:
      // With nothing selected, Up and Down both choose the first item.
      SelectByUser(hwnd, s, sel < 0 ? 0 : sel - 1);
      return true;
    case VK_DOWN:
    case VK_RIGHT:
      SelectByUser(hwnd, s, sel < 0 ? 0 : sel + 1);
      return true;
    case VK_PRIOR:
      SelectByUser(hwnd, s, sel - page);
      return true;
    case VK_NEXT:
      SelectByUser(hwnd, s, sel + page);
      return true;
    case VK_HOME:
      SelectByUser(hwnd, s, 0);
      return true;
    case VK_END:
      SelectByUser(hwnd, s, count - 1);
      return true;
    case VK_RETURN:
      if (s->dropped) {
        CloseUp(hwnd, s, true);
        return true;
      }
      return false;
    case VK_ESCAPE:
      if (s->dropped) {
        CloseUp(hwnd, s, false);
        return true;
      }
      return false;
    default:
      return false;
  }
}

void Paint(HWND hwnd, ComboState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT c;
  GetClientRect(hwnd, &c);
  HGDIOBJ oldFont = SelectObject(dc, ctl::FontOrSystem(s->font));
  HBRUSH brush = ctl::ControlColor(hwnd, dc, CTLCOLOR_EDIT);
  // Read after ctl::ControlColor, so a text colour set in the DC there is used, except when
  // disabled.
  COLORREF text = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  COLORREF back = GetBkColor(dc);
  int bw = ButtonWidth();
  HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
  // The field: a black frame around the text.
  RECT field{0, 0, c.right - bw + 1, c.bottom};
  // The field reaches one pixel into the button, so the two frames share one vertical line instead
  // of making a double one.
  FillRect(dc, &field, brush);
  FrameRect(dc, &field, frame);
  // The button at the right: its own frame, a raised face and an arrow over a bar.
  RECT button{c.right - bw, 0, c.right, c.bottom};
  FrameRect(dc, &button, frame);
  RECT face{button.left + 1, button.top + 1, button.right - 1, button.bottom - 1};
  RECT inner = ctl::DrawRaisedFace(dc, face, s->pressed, 2);
  if (s->pressed) OffsetRect(&inner, 1, 1);
  RECT arrow = inner;
  // Raises the arrow to make room for the bar, which is placed below the arrow's middle by a
  // quarter of the face width, 7 pixels wide and 2 high.
  arrow.bottom -= 3;
  ctl::DrawArrow(dc, arrow, ctl::Arrow::Down, IsWindowEnabled(hwnd));
  int cx = (inner.left + inner.right - 1) / 2;
  int barY = arrow.top + (arrow.bottom - arrow.top) / 2 + (arrow.right - arrow.left) / 4 + 1;
  ctl::Fill(dc, cx - 3, barY, cx + 4, barY + 2,
            GetSysColorBrush(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  // The selected item's text, highlighted while the combo box has the focus.
  int sel = Selection(s);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  RECT t{2, 2, field.right - 2, c.bottom - 2};
  // While the list is down it shows the highlight itself, so the field is drawn plain.
  bool hot = s->focused && !s->dropped;
  if (hot) {
    FillRect(dc, &t, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  if (sel >= 0) {
    // The length can be -1 on an error; it is treated as 0, and the buffer has one more byte for
    // the terminator LB_GETTEXT writes.
    int len = static_cast<int>(ToList(s, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0));
    std::string item(static_cast<size_t>(std::max(len, 0)) + 1, '\0');
    ToList(s, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item.data()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    ExtTextOut(dc, t.left + 1, t.top + (t.bottom - t.top - tm.tmHeight) / 2, ETO_CLIPPED, &t,
               item.c_str(), static_cast<UINT>(std::max(len, 0)), nullptr);
  }
  if (hot) {
    RECT f = t;
    DrawFocusRect(dc, &f);
  }
  SetBkColor(dc, back);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// The list gets no mouse messages of its own while down, so presses on its items and scroll bar
// are sorted out here.
void MouseDown(HWND hwnd, ComboState* s, POINT p) {
  if (s->dropped) {
    POINT lp = ToListPoint(hwnd, s, p);
    if (InListClient(s, lp)) {
      // The scroll bar is served at once and buttonDown stays unset, so releasing there does not
      // pick an item.
      if (ctl::ListBoxScrollBarAt(s->list, lp)) {
        ctl::ListBoxScrollBarClick(s->list, lp);
        return;
      }
      int index = ctl::ListBoxItemAt(s->list, lp);
      // Moves the highlight only; the choice is made when the button is released over an item.
      if (index >= 0) SendMessage(s->list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
      s->buttonDown = true;
      return;
    }
    // A press outside the list, the field and its button included, closes it and brings back the
    // old selection.
    CloseUp(hwnd, s, false);
    return;
  }
  if (!ctl::FocusOnClick(hwnd)) return;
  RECT c;
  GetClientRect(hwnd, &c);
  if (!PtInRect(&c, p)) return;
  s->pressed = true;
  s->buttonDown = true;
  DropDown(hwnd, s);
}

// With the left button held the highlight follows the mouse, so one can press on the field, drag
// into the list and release on an item. Points off the items leave the highlight where it was.
void MouseMove(HWND hwnd, ComboState* s, POINT p, WPARAM keys) {
  if (!s->dropped || !(keys & MK_LBUTTON)) return;
  POINT lp = ToListPoint(hwnd, s, p);
  if (InListClient(s, lp) && !ctl::ListBoxScrollBarAt(s->list, lp)) {
    int index = ctl::ListBoxItemAt(s->list, lp);
    if (index >= 0) SendMessage(s->list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

// The first release, over the field, clears buttonDown and leaves the list open; the next press on
// an item sets it again, and that release commits.
void MouseUp(HWND hwnd, ComboState* s, POINT p) {
  if (s->pressed) {
    s->pressed = false;
    Redraw(hwnd);
  }
  if (!s->dropped || !s->buttonDown) return;
  s->buttonDown = false;
  POINT lp = ToListPoint(hwnd, s, p);
  if (InListClient(s, lp) && !ctl::ListBoxScrollBarAt(s->list, lp) &&
      ctl::ListBoxItemAt(s->list, lp) >= 0) {
    CloseUp(hwnd, s, true);
  }
  // Released over the field or elsewhere: the list stays down for a second click.
}

LRESULT ComboMessages(HWND hwnd, ComboState* s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING:
      return ToList(s, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
      return ToList(s, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING:
      // Removing an item can shift or drop the selection, so committed is read again.
      return ToListAndCommit(hwnd, s, LB_DELETESTRING, wParam, lParam);
    case CB_RESETCONTENT:
      ToList(s, LB_RESETCONTENT, 0, 0);
      s->committed = -1;
      Redraw(hwnd);
      return 0;
    case CB_GETCOUNT:
      return ToList(s, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL:
      return ToList(s, LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL:
      return ToListAndCommit(hwnd, s, LB_SETCURSEL, wParam, 0);
    case CB_GETLBTEXT:
      return ToList(s, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
      return ToList(s, LB_GETTEXTLEN, wParam, lParam);
    case CB_FINDSTRING:
      return ToList(s, LB_FINDSTRING, wParam, lParam);
    case CB_SELECTSTRING:
      return ToListAndCommit(hwnd, s, LB_SELECTSTRING, wParam, lParam);
    case CB_GETITEMDATA:
      return ToList(s, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA:
      return ToList(s, LB_SETITEMDATA, wParam, lParam);
    case CB_SHOWDROPDOWN:
      if (wParam) {
        DropDown(hwnd, s);
      } else {
        // Closing from the program keeps the item the user had moved to and reports it if it
        // differs.
        CloseUp(hwnd, s, true);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->dropped ? TRUE : FALSE;
    default:
      return CB_ERR;  // the edit-field messages: a drop-down list has no edit field
  }
}

}  // namespace

LRESULT ComboBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = ctl::StateOf<ComboState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      ctl::AttachState(hwnd, new ComboState);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // Created without WS_VISIBLE; DropDown shows it. The size is provisional, as DropDown sets
      // position and size each time.
      s->list =
          CreateWindow("LISTBOX", "", WS_POPUP | WS_BORDER | WS_VSCROLL, 0, 0, cs ? cs->cx : 10, 10,
                       hwnd, 0, GetWindowWord(hwnd, GWW_HINSTANCE), nullptr);
      // The created height covers field and list together: 120 with a 24 pixel field leaves 96 for
      // the list. It has to be taken from the create data, since FitHeight shrinks the window
      // next. A later font change does not recompute it.
      s->dropHeight = cs ? cs->cy - FieldHeight(s) : 0;
      FitHeight(hwnd, s);
      // -1 makes the creation of the combo box fail when it has no list.
      return s->list ? 0 : -1;
    }
    case WM_DESTROY:
      // An owned popup may already have been destroyed along with its owner, hence the IsWindow
      // test.
      if (s->list && IsWindow(s->list)) DestroyWindow(s->list);
      s->list = 0;
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      ctl::FreeState<ComboState>(hwnd);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SIZE:
      if (!s->sizing) FitHeight(hwnd, s);
      Redraw(hwnd);
      return 0;
    case WM_PAINT:
      Paint(hwnd, s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wParam);
      // The list measures and draws its items with its own font, so it must get the same one
      // before the field is fitted.
      if (s->list) SendMessage(s->list, WM_SETFONT, wParam, 0);
      FitHeight(hwnd, s);
      if (lParam) Redraw(hwnd);
      return 0;
    case WM_GETFONT:
      return s->font;
    case WM_CODEPAGECHANGED:
      // Bytes of a half-typed character mean nothing in the new code page.
      s->typing.clear();
      if (s->list) SetWindowCodePage(s->list, static_cast<UINT>(wParam));
      Redraw(hwnd);
      return 0;
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      int size = static_cast<int>(wParam);
      int sel = Selection(s);
      if (!out || size <= 0) return 0;
      out[0] = '\0';
      if (sel < 0) return 0;
      int len = static_cast<int>(ToList(s, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0));
      std::string item(static_cast<size_t>(std::max(len, 0)) + 1, '\0');
      ToList(s, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item.data()));
      // One byte is kept for the terminator, so a text that is too long is cut to size - 1 bytes.
      int n = std::min(size - 1, len);
      if (n < len && GetWindowCodePage(hwnd) == CP_UTF8)  // whole characters only
        n = static_cast<int>(CharPrevCP(CP_UTF8, item.c_str(), item.c_str() + n + 1) -
                             item.c_str());
      std::memcpy(out, item.data(), static_cast<size_t>(n));
      out[n] = '\0';
      return n;
    }
    case WM_GETTEXTLENGTH: {
      int sel = Selection(s);
      return sel < 0 ? 0 : ToList(s, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
    }
    case WM_GETDLGCODE:
      // An open list asks for all keys, so that Enter and Escape reach Key instead of the dialog's
      // default and cancel buttons.
      return s->dropped ? DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS
                        : DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ENABLE:
      // A disabled combo box must not keep the capture or an open list; the pending choice is
      // dropped.
      if (!wParam) CloseUp(hwnd, s, false);
      Redraw(hwnd);
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      Redraw(hwnd);
      ctl::Notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus cancels, and CBN_CLOSEUP thus reaches the parent before CBN_KILLFOCUS.
      CloseUp(hwnd, s, false);
      s->focused = false;
      Redraw(hwnd);
      ctl::Notify(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      if (Key(hwnd, s, wParam)) return 0;
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SYSKEYDOWN:
      if (wParam == VK_DOWN || wParam == VK_UP) {  // Alt+Down or Alt+Up toggles the list
        if (s->dropped) {
          CloseUp(hwnd, s, true);
        } else {
          DropDown(hwnd, s);
        }
        return 0;
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR: {
      BYTE c = static_cast<BYTE>(wParam);
      const UINT codePage = GetWindowCodePage(hwnd);
      std::string typed(1, static_cast<char>(c));
      // In UTF-8 a character arrives one byte per WM_CHAR; the search waits until typed holds the
      // whole of it.
      if (codePage == CP_UTF8 && !ctl::GatherUtf8(&s->typing, c, &typed)) return 0;
      // Leaves out control characters such as Enter and Tab. The last byte of a longer UTF-8
      // character is 0x80 or more and passes.
      if (c >= 0x20) {
        int count = static_cast<int>(ToList(s, LB_GETCOUNT, 0, 0));
        int sel = Selection(s);
        for (int k = 1; k <= count; ++k) {
          // Starts after the current item and wraps round to end on it: selection 2 of 5 tries 3,
          // 4, 0, 1, 2, and no selection starts at 0. Typing the same letter again thus steps
          // through the items that begin with it.
          int i = (sel + k + count) % count;
          int len = static_cast<int>(ToList(s, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
          if (len <= 0) continue;
          std::string item(static_cast<size_t>(len) + 1, '\0');
          ToList(s, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
          if (ctl::StartsWithFolded(codePage, item.c_str(), typed)) {
            SelectByUser(hwnd, s, i);
            break;
          }
        }
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      MouseDown(hwnd, s, ctl::PointFromLParam(lParam));
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(hwnd, s, ctl::PointFromLParam(lParam), wParam);
      return 0;
    case WM_LBUTTONUP:
      MouseUp(hwnd, s, ctl::PointFromLParam(lParam));
      return 0;
    case WM_MOUSEWHEEL:
      // Over the field of a dropped list the wheel scrolls the list; a closed one has
      // nothing to scroll.
      if (s->dropped) return SendMessage(s->list, message, wParam, lParam);
      return DefWindowProc(hwnd, message, wParam, lParam);
    default:
      // The combo box messages form one unbroken range. Those in it without a case of their own
      // get CB_ERR from ComboMessages, not the default handling.
      if (message >= CB_GETEDITSEL && message <= CB_GETDROPPEDSTATE) {
        return ComboMessages(hwnd, s, message, wParam, lParam);
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
