// The BUTTON window class: push buttons, check boxes, radio buttons and group boxes with
// the Windows 3.1 look.
#include <string>

#include "controls/common.h"

namespace {

// Runs a button control from window messages. ButtonWndProc keeps one ButtonState for each window,
// attached at WM_NCCREATE and freed at WM_NCDESTROY, and the low four bits of the style decide how
// the window behaves. A mouse press or Space marks the button pressed; the release leads to Click,
// which updates the mark of the auto types through BM_SETCHECK and then sends BN_CLICKED to the
// parent. Changes of state invalidate the window, and Paint later draws it from the same state. A
// group box takes no clicks and hands the mouse to a sibling below it.
struct ButtonState {
  HFONT font = 0;
  UINT check = BST_UNCHECKED;
  bool pushed = false;    // drawn pressed (BM_SETSTATE, mouse or Space held)
  bool focused = false;
  bool tracking = false;  // mouse captured after a press inside
  // Set between Space going down and coming up, so that key repeats do not press again and a
  // release without its press does not click.
  bool spaceDown = false;
  bool clicking = false;  // a mouse press is giving the button the focus
};

// The low four bits hold the kind of button; flags such as BS_LEFTTEXT lie above them and must be
// masked off before comparing.
DWORD TypeOf(HWND hwnd) { return ctl::StyleOf(hwnd) & 0x0F; }

bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
         type == BS_AUTO3STATE;
}
bool IsPush(DWORD type) {
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON ||
         type == BS_OWNERDRAW;
}

// The buffer has one byte more than the text for the terminator that GetWindowText writes; the
// resize then cuts it off.
std::string TextOf(HWND hwnd) {
  int len = GetWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(len) + 1, '\0');
  GetWindowText(hwnd, text.data(), len + 1);
  text.resize(static_cast<size_t>(len));
  return text;
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Unchecks the other auto radio buttons of the group that hwnd belongs to: from the
// nearest window at or before it with WS_GROUP up to the next window with WS_GROUP.
void UncheckGroupSiblings(HWND hwnd) {
  HWND first = hwnd;
  // Without a WS_GROUP window at or before hwnd, the group starts at the first sibling.
  while (!(ctl::StyleOf(first) & WS_GROUP)) {
    HWND prev = GetWindow(first, GW_HWNDPREV);
    if (!prev) break;
    first = prev;
  }
  for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
    // first itself may carry WS_GROUP, so it is left out of the test; otherwise the loop would end
    // at once.
    if (w != first && (ctl::StyleOf(w) & WS_GROUP)) break;
    if (w == hwnd) continue;
    // Style bits mean other things in other window classes, so the window must first say through
    // WM_GETDLGCODE that it is a radio button.
    if ((SendMessage(w, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
        (ctl::StyleOf(w) & 0x0F) == BS_AUTORADIOBUTTON) {
      SendMessage(w, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
}

// Carries out a completed press, for the mouse, Space and a focus move alike. The mark changes
// before BN_CLICKED goes out, so a parent that asks for BM_GETCHECK in its handler reads the new
// value. That handler may destroy the window, so callers must not touch s afterwards.
void Click(HWND hwnd, ButtonState* s) {
  switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX:
      SendMessage(hwnd, BM_SETCHECK, s->check ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      // Cycles unchecked, checked, indeterminate: 0 to 1, 1 to 2, and (2 + 1) % 3 back to 0.
      SendMessage(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      UncheckGroupSiblings(hwnd);
      break;
    default:
      break;
  }
  ctl::Notify(hwnd, BN_CLICKED);
}

// Where the text goes and how it is drawn; the focus rectangle surrounds it.
void DrawLabel(HDC dc, HWND hwnd, ButtonState* s, RECT area, UINT format, COLORREF color) {
  std::string text = TextOf(hwnd);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsWindowEnabled(hwnd) ? color : GetSysColor(COLOR_GRAYTEXT));
  RECT calc = area;
  // DT_CALCRECT only measures, into calc. The centring flags are taken out because the position is
  // worked out by hand below.
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &calc,
           (format & ~(DT_CENTER | DT_VCENTER)) | DT_CALCRECT | DT_SINGLELINE);
  int w = calc.right - calc.left;
  int h = calc.bottom - calc.top;
  RECT t;
  // Centred, a text 40 wide in an area from 10 to 110 starts at 10 + (100 - 40) / 2 = 40.
  t.left = (format & DT_CENTER) ? area.left + (area.right - area.left - w) / 2 : area.left;
  t.top = area.top + (area.bottom - area.top - h) / 2;
  t.right = t.left + w;
  t.bottom = t.top + h;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t, DT_SINGLELINE | DT_LEFT);
  if (s->focused && !text.empty()) {
    RECT f{t.left - 1, t.top, t.right + 1, t.bottom};
    RECT clip;
    // Cut to the area, so that a long label does not carry the focus rectangle over the frame or
    // the check box.
    IntersectRect(&clip, &f, &area);
    DrawFocusRect(dc, &clip);
  }
}

// Works inwards: frame, second frame for the default button, face, label. The face of a default
// button is therefore one pixel smaller on every side.
void PaintPush(HDC dc, HWND hwnd, ButtonState* s, const RECT& r) {
  bool def = TypeOf(hwnd) == BS_DEFPUSHBUTTON;
  HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
  // Black frame with the corner pixels left out, twice as thick on the default button.
  ctl::Fill(dc, r.left + 1, r.top, r.right - 1, r.top + 1, frame);
  ctl::Fill(dc, r.left + 1, r.bottom - 1, r.right - 1, r.bottom, frame);
  ctl::Fill(dc, r.left, r.top + 1, r.left + 1, r.bottom - 1, frame);
  ctl::Fill(dc, r.right - 1, r.top + 1, r.right, r.bottom - 1, frame);
  RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (def) {
    FrameRect(dc, &inner, frame);
    InflateRect(&inner, -1, -1);
  }
  RECT face = ctl::DrawRaisedFace(dc, inner, s->pushed, 2);
  if (s->pushed) OffsetRect(&face, 1, 1);
  DrawLabel(dc, hwnd, s, face, DT_CENTER | DT_VCENTER, GetSysColor(COLOR_BTNTEXT));
}

constexpr int kBoxSize = 13;

void DrawCheckBox(HDC dc, int x, int y, UINT check, bool pushed) {
  HBRUSH black = GetSysColorBrush(COLOR_WINDOWFRAME);
  RECT box{x, y, x + kBoxSize, y + kBoxSize};
  FillRect(dc, &box, GetSysColorBrush(pushed ? COLOR_BTNFACE : COLOR_WINDOW));
  FrameRect(dc, &box, black);
  if (check == BST_CHECKED) {
    // Both diagonals stay inside the frame: i = 1 sets the pixels at x + 1 and x + 11, and the two
    // lines cross at i = 6.
    for (int i = 1; i < kBoxSize - 1; ++i) {  // the 3.1 cross
      ctl::Fill(dc, x + i, y + i, x + i + 1, y + i + 1, black);
      ctl::Fill(dc, x + kBoxSize - 1 - i, y + i, x + kBoxSize - i, y + i + 1, black);
    }
  } else if (check == BST_INDETERMINATE) {
    RECT in{x + 2, y + 2, x + kBoxSize - 2, y + kBoxSize - 2};
    FillRect(dc, &in, GetSysColorBrush(COLOR_BTNSHADOW));
  }
}

void DrawRadio(HDC dc, int x, int y, bool checked, bool pushed) {
  const int d = kBoxSize - 1;
  const double c = (d - 1) / 2.0;
  const double radius = d / 2.0;
  HBRUSH black = GetSysColorBrush(COLOR_WINDOWFRAME);
  HBRUSH inside = GetSysColorBrush(pushed ? COLOR_BTNFACE : COLOR_WINDOW);
  for (int j = 0; j < d; ++j) {
    for (int i = 0; i < d; ++i) {
      double dx = i - c;
      double dy = j - c;
      double dist2 = dx * dx + dy * dy;
      HBRUSH b = 0;
      if (dist2 <= (radius - 0.2) * (radius - 0.2) && dist2 >= (radius - 1.3) * (radius - 1.3)) {
        b = black;
      } else if (dist2 < (radius - 1.3) * (radius - 1.3)) {
        b = (checked && dist2 <= 5.0) ? black : inside;
      }
      if (b) ctl::Fill(dc, x + i, y + j, x + i + 1, y + j + 1, b);
    }
  }
}

void PaintCheckOrRadio(HDC dc, HWND hwnd, ButtonState* s, const RECT& r, HBRUSH brush) {
  FillRect(dc, &r, brush);
  bool leftText = ctl::StyleOf(hwnd) & BS_LEFTTEXT;
  int boxX = leftText ? r.right - kBoxSize : r.left;
  // Centres the box in height: in a window 20 high it starts at (20 - 13) / 2 = 3.
  int boxY = r.top + (r.bottom - r.top - kBoxSize) / 2;
  if (IsRadio(TypeOf(hwnd))) {
    DrawRadio(dc, boxX, boxY, s->check == BST_CHECKED, s->pushed);
  } else {
    DrawCheckBox(dc, boxX, boxY, s->check, s->pushed);
  }
  RECT text = r;
  if (leftText) {
    text.right = boxX - 4;
  } else {
    text.left = r.left + kBoxSize + 5;
  }
  DrawLabel(dc, hwnd, s, text, DT_LEFT | DT_VCENTER, GetTextColor(dc));
}

// Fills only behind the caption. The framed controls are siblings that share the rest of the area,
// and a fill could paint over them.
void PaintGroupBox(HDC dc, HWND hwnd, const RECT& r, HBRUSH brush) {
  std::string text = TextOf(hwnd);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int lineY = r.top + tm.tmHeight / 2;
  RECT frame{r.left, lineY, r.right, r.bottom};
  FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
  if (text.empty()) return;
  RECT t{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
  RECT calc = t;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &calc, DT_SINGLELINE | DT_CALCRECT);
  // Breaks the top line from 2 pixels before the caption to 2 after it, so it must come after
  // FrameRect and before the text. A long caption stops it at the window's right edge.
  RECT back{t.left - 2, t.top, calc.right + 2 < r.right ? calc.right + 2 : r.right, t.bottom};
  FillRect(dc, &back, brush);
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t, DT_SINGLELINE | DT_LEFT);
}

// A group box lies above the controls it frames when it was created before them; the
// mouse goes through it to the sibling underneath, as if it were not there.
bool ForwardThroughGroupBox(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  POINT screen = ctl::PointFromLParam(lParam);
  ClientToScreen(hwnd, &screen);
  // GW_HWNDNEXT goes down the stacking order, so the first sibling that holds the point is the
  // topmost one below the group box.
  for (HWND w = GetWindow(hwnd, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!IsWindowVisible(w) || !IsWindowEnabled(w)) continue;
    RECT r;
    GetWindowRect(w, &r);
    if (!PtInRect(&r, screen)) continue;
    POINT p = screen;
    ScreenToClient(w, &p);
    // A class without CS_DBLCLKS expects a second press in place of a double click.
    if (message == WM_LBUTTONDBLCLK && !(GetClassWord(w, GCW_STYLE) & CS_DBLCLKS)) {
      message = WM_LBUTTONDOWN;
    }
    SendMessage(w, message, wParam, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    return true;
  }
  return false;
}

bool InClient(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  return PtInRect(&r, ctl::PointFromLParam(lParam));
}

void Paint(HWND hwnd, ButtonState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  HGDIOBJ oldFont = SelectObject(dc, ctl::FontOrSystem(s->font));
  // Sets the text colour on dc as well as giving the background brush; the paint routines rely on
  // both, so it comes before them.
  HBRUSH brush = ctl::ControlColor(hwnd, dc, CTLCOLOR_BTN);
  DWORD type = TypeOf(hwnd);
  if (type == BS_GROUPBOX) {
    PaintGroupBox(dc, hwnd, r, brush);
  } else if (IsCheck(type) || IsRadio(type)) {
    PaintCheckOrRadio(dc, hwnd, s, r, brush);
  } else {
    FillRect(dc, &r, brush);
    PaintPush(dc, hwnd, s, r);
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

void SetPushed(HWND hwnd, ButtonState* s, bool pushed) {
  // WM_MOUSEMOVE calls this for every move during a press, so an unchanged state must not repaint.
  if (s->pushed == pushed) return;
  s->pushed = pushed;
  Redraw(hwnd);
}

// Ends a press without clicking. tracking is cleared before the capture is released, so messages
// caused by the release find the press already over.
void EndTracking(HWND hwnd, ButtonState* s) {
  if (s->tracking) {
    s->tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  s->spaceDown = false;
  SetPushed(hwnd, s, false);
}

}  // namespace

LRESULT ButtonWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = ctl::StateOf<ButtonState>(hwnd);
  // There is no state before WM_NCCREATE or after WM_NCDESTROY, so messages then get the default
  // handling.
  if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
  DWORD type = TypeOf(hwnd);
  // The mouse goes through a group box.
  if (type == BS_GROUPBOX && (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK ||
                              message == WM_MOUSEMOVE || message == WM_LBUTTONUP)) {
    ForwardThroughGroupBox(hwnd, message, wParam, lParam);
    return 0;
  }
  switch (message) {
    case WM_NCCREATE:
      ctl::AttachState(hwnd, new ButtonState);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      ctl::FreeState<ButtonState>(hwnd);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
      Paint(hwnd, s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_GETDLGCODE:
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    case WM_SETFONT:
      // The font still belongs to the caller; it is kept here but not deleted with the state.
      s->font = static_cast<HFONT>(wParam);
      if (lParam) Redraw(hwnd);
      return 0;
    case WM_GETFONT:
      return s->font;
    case WM_SETTEXT: {
      LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    }
    case WM_ENABLE:
      if (!wParam) EndTracking(hwnd, s);
      Redraw(hwnd);
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      Redraw(hwnd);
      // An auto radio button that the keyboard moves to becomes the checked one.
      if (type == BS_AUTORADIOBUTTON && !s->clicking && s->check != BST_CHECKED &&
          GetCapture() != hwnd) {
        // A mouse press sets clicking around its SetFocus call, so the press alone does not check
        // the button; that waits for the release.
        Click(hwnd, s);
      }
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      // Losing the focus cancels a press in progress, by mouse or Space, and the later release
      // then does nothing.
      EndTracking(hwnd, s);
      Redraw(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (message == WM_LBUTTONDBLCLK && (IsRadio(type) || type == BS_OWNERDRAW)) {
        // No press begins here, so the button-up that follows finds tracking off and sends no
        // BN_CLICKED.
        ctl::Notify(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      s->clicking = true;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      s->clicking = false;
      if (!IsWindow(hwnd)) return 0;
      SetCapture(hwnd);
      s->tracking = true;
      SetPushed(hwnd, s, true);
      return 0;
    case WM_MOUSEMOVE:
      // The button looks pressed only while the pointer is over it; the capture keeps the moves
      // coming from outside.
      if (s->tracking) SetPushed(hwnd, s, InClient(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        // The position is tested and the press ended before Click, because the parent's handler
        // may open a dialog or destroy the button.
        bool inside = InClient(hwnd, lParam);
        EndTracking(hwnd, s);
        if (inside) Click(hwnd, s);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && type != BS_GROUPBOX) {
        if (!s->spaceDown && !s->tracking) {
          s->spaceDown = true;
          SetPushed(hwnd, s, true);
        }
        return 0;
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYUP:
      if (wParam == VK_SPACE && s->spaceDown) {
        s->spaceDown = false;
        SetPushed(hwnd, s, false);
        Click(hwnd, s);
        return 0;
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR:
      return 0;  // keep the space from beeping through DefWindowProc
    case BM_GETCHECK:
      return s->check;
    case BM_SETCHECK: {
      UINT check = wParam;
      // Values above BST_INDETERMINATE count as checked, and so does indeterminate itself for a
      // type with two states.
      if (check > BST_INDETERMINATE) check = BST_CHECKED;
      if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) {
        check = BST_CHECKED;
      }
      if (IsPush(type) || type == BS_GROUPBOX) return 0;
      if (s->check != check) {
        s->check = check;
        NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
        Redraw(hwnd);
      }
      return 0;
    }
    case BM_GETSTATE:
      // The mark takes the low two bits, pressed adds 4 and focused 8: a checked button with the
      // focus gives 1 | 8 = 9.
      return s->check | (s->pushed ? 4 : 0) | (s->focused ? 8 : 0);
    case BM_SETSTATE:
      SetPushed(hwnd, s, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      DWORD style = ctl::StyleOf(hwnd);
      // Only the low byte is replaced, so WS_ bits such as WS_GROUP stay. BS_LEFTTEXT lies in that
      // byte and is lost unless wParam brings it.
      style = (style & ~0xFFu) | (wParam & 0xFF);
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
