// The LISTBOX window class: a single-selection list of texts with item data, its own
// Windows 3.1 scroll bar, keyboard and mouse selection and the LBN_ notifications.
// Items live in a vector; painting and hit testing touch only the rows shown.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/common.h"
#include "user/hooks.h"

namespace {

// A negative number means no limit. WM_NCCREATE copies the value into the list, so a later change
// leaves existing lists as they were.
int g_capacity = -1;  // test-only refusal, taken by each list at its creation

struct Item {
  std::string text;
  DWORD data = 0;
};

enum class Track { None, Items, UpArrow, DownArrow, PageUp, PageDown, Thumb };

struct ListState {
  std::vector<std::unique_ptr<Item>> items;  // pointers: inserting moves 8 bytes an item
  // Items of an emptied list, taken again by the next inserts: a list refilled with each
  // file loaded then allocates nothing.
  std::vector<std::unique_ptr<Item>> spare;
  // The selected index, or -1 for none. Place and Delete shift it so that it stays with its item.
  int sel = -1;
  // The row that gets the focus rectangle and where the keyboard starts when nothing is selected.
  // It stays 0 in an empty list, so code that uses it as an index has to check the count first.
  int caret = 0;
  // Index of the first row shown, between 0 and MaxTop. SetTop applies that limit, so it is called
  // again whenever the window or row height changes.
  int top = 0;
  int itemHeight = 16;
  HFONT font = 0;
  bool redraw = true;
  bool dirty = false;  // something changed while redrawing was off
  bool focused = false;
  int capacity = -1;
  Track track = Track::None;
  bool trackPressed = false;  // the pointer is still over the arrow or page area
  // Lines between the thumb's top and the pointer at the press. Subtracting it while dragging
  // keeps the thumb from jumping under the pointer.
  int thumbGrab = 0;
  // Last pointer position in client coordinates, kept because timer ticks carry none and still
  // have to know where the pointer is.
  POINT mouse{0, 0};
  int requestedHeight = -1;  // the window height asked for, before trimming
  int trimmedHeight = -1;    // the height the list gave itself last
  bool sizing = false;
  int wheelRest = 0;  // wheel turned by less than a notch
  std::string typing;  // the first bytes of a UTF-8 character being typed
};

// Upper limit of the spare pool, so that one very long list does not hold all its items' memory
// after it is emptied.
constexpr size_t kSpareItems = 16384;
constexpr UINT kRepeatTimer = 1;
// The first wait is longer than the later ones, so a short click on an arrow scrolls one row and
// holding it starts the repeat.
constexpr UINT kFirstDelay = 400;
constexpr UINT kRepeatDelay = 50;

int Count(const ListState* s) { return static_cast<int>(s->items.size()); }

RECT Client(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r;
}

// A row cut off at the bottom does not count: 100 pixels with rows of 16 give 6. The result is at
// least 1, so paging still moves in a window lower than one row.
int FullRows(HWND hwnd, const ListState* s) {
  int rows = Client(hwnd).bottom / s->itemHeight;
  return rows < 1 ? 1 : rows;
}

// The largest top that still fills the window: 10 items with 6 full rows give 4. It is 0 when
// everything fits, which callers also read as nothing to scroll.
int MaxTop(HWND hwnd, const ListState* s) {
  int m = Count(s) - FullRows(hwnd, s);
  return m < 0 ? 0 : m;
}

// WS_VSCROLL merely permits the bar. It appears once the items overflow the full rows, or
// permanently with LBS_DISABLENOSCROLL, so adding or deleting an item can change the width left
// for the rows.
bool ScrollBarShown(HWND hwnd, const ListState* s) {
  DWORD style = ctl::StyleOf(hwnd);
  if (!(style & WS_VSCROLL)) return false;
  return (style & LBS_DISABLENOSCROLL) || Count(s) > FullRows(hwnd, s);
}

// The scroll bar's parts, in client coordinates.
struct Bar {
  int x = 0;       // its left edge line
  int right = 0;
  int height = 0;  // client height
  int arrow = 0;   // height of each arrow box
  int thumbY = -1;  // top line of the thumb, -1 when there is none
  int thumbH = 0;
  int range = 0;    // how far the thumb can travel
};

Bar BarOf(HWND hwnd, const ListState* s) {
  RECT c = Client(hwnd);
  Bar b;
  int width = GetSystemMetrics(SM_CXVSCROLL);
  if (width <= 2) width = 17;
  b.right = c.right;
  b.x = c.right - width;
  b.height = c.bottom;
  b.arrow = width - 1;
  // A low window shrinks the arrows so that both and their two frame lines still fit: a height of
  // 20 gives arrows of 9. The range is then -8, which leaves the bar without a thumb.
  if (2 * b.arrow + 2 > b.height) b.arrow = (b.height - 2) / 2;
  b.thumbH = b.arrow + 1;
  b.range = b.height - 3 * b.arrow - 1;
  int maxTop = MaxTop(hwnd, s);
  // The test of maxTop also prevents a division by zero. For example, top 2 of 4 with a range of
  // 51 puts the thumb 25 lines below the upper arrow. The product is taken in 64 bits because a
  // long list could overflow an int.
  if (b.range >= 0 && maxTop > 0) {
    b.thumbY = b.arrow + static_cast<int>(static_cast<long long>(b.range) * s->top / maxTop);
  }
  return b;
}

int ItemsWidth(HWND hwnd, const ListState* s) {
  RECT c = Client(hwnd);
  return ScrollBarShown(hwnd, s) ? BarOf(hwnd, s).x : c.right;
}

// ---- Invalidation, held back while redrawing is off -----------------------------------

void InvalidateAll(HWND hwnd, ListState* s, bool erase) {
  if (!s->redraw) {
    // The request is remembered rather than dropped: WM_SETREDRAW repaints the whole list once
    // when drawing comes back on.
    s->dirty = true;
    return;
  }
  InvalidateRect(hwnd, nullptr, erase ? TRUE : FALSE);
}

void InvalidateRow(HWND hwnd, ListState* s, int index) {
  // An index outside the list is ignored, so callers can pass a selection of -1 or the caret of an
  // empty list without testing it.
  if (index < 0 || index >= Count(s)) return;
  if (!s->redraw) {
    s->dirty = true;
    return;
  }
  int y = (index - s->top) * s->itemHeight;
  RECT c = Client(hwnd);
  if (y + s->itemHeight <= 0 || y >= c.bottom) return;
  // The rectangle ends where the scroll bar begins, so a selection change does not make the bar
  // repaint.
  RECT r{0, y, ItemsWidth(hwnd, s), y + s->itemHeight};
  InvalidateRect(hwnd, &r, FALSE);
}

void InvalidateScrollBar(HWND hwnd, ListState* s) {
  if (!(ctl::StyleOf(hwnd) & WS_VSCROLL)) return;
  if (!s->redraw) {
    s->dirty = true;
    return;
  }
  Bar b = BarOf(hwnd, s);
  RECT r{b.x, 0, b.right, b.height};
  InvalidateRect(hwnd, &r, FALSE);
}

// ---- Selection and scrolling -----------------------------------------------------------

// Child windows (an editor laid over an item) scroll with the items, as ScrollWindow
// moves them.
void MoveChildren(HWND hwnd, int dy) {
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(c, &r);
    // GetWindowRect answers in screen coordinates, while SetWindowPos places a child in its
    // parent's client coordinates, hence the conversion.
    POINT p{r.left, r.top};
    ScreenToClient(hwnd, &p);
    SetWindowPos(c, 0, p.x, p.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Every caller may pass a top out of range; it is limited here. The upper limit comes first and
// zero second. When top does not change nothing is repainted, so a caller that altered something
// else must invalidate for itself.
void SetTop(HWND hwnd, ListState* s, int top) {
  int maxTop = MaxTop(hwnd, s);
  if (top > maxTop) top = maxTop;
  if (top < 0) top = 0;
  if (top == s->top) return;
  // Positive when the list scrolls up. Going from top 2 to 5 with rows of 16 gives -48, so the
  // children move up with their items.
  long long dy = static_cast<long long>(s->top - top) * s->itemHeight;
  s->top = top;
  InvalidateAll(hwnd, s, false);
  if (GetWindow(hwnd, GW_CHILD)) {
    MoveChildren(hwnd, static_cast<int>(std::clamp<long long>(dy, -30000, 30000)));
  }
}

// Scrolls by the least amount that shows the whole row. With 6 rows and top 0, index 8 gives top 3
// and becomes the bottom row; an index above the top becomes the top row.
void EnsureVisible(HWND hwnd, ListState* s, int index) {
  if (index < 0) return;
  int rows = FullRows(hwnd, s);
  if (index < s->top) {
    SetTop(hwnd, s, index);
  } else if (index >= s->top + rows) {
    SetTop(hwnd, s, index - rows + 1);
  }
}

// Changes the selection without telling the parent, which is why the LB_ messages use it directly.
// Selecting moves the caret along; clearing with -1 leaves the caret, so the keyboard can resume
// from there.
void SetSelection(HWND hwnd, ListState* s, int index) {
  if (index == s->sel) return;
  InvalidateRow(hwnd, s, s->sel);
  // The focus rectangle may stand on another row than the selection, so the old caret row needs
  // repainting too.
  InvalidateRow(hwnd, s, s->caret);
  s->sel = index;
  if (index >= 0) s->caret = index;
  InvalidateRow(hwnd, s, s->sel);
  // Accessibility child ids count from 1, so item 0 is reported as 1, and a cleared selection as
  // 0, the list itself.
  NotifyWinEvent(EVENT_OBJECT_SELECTION, hwnd, OBJID_CLIENT, index + 1);
}

// Selection changes and double clicks pass through here and depend on LBS_NOTIFY. The focus and
// out-of-space notifications call ctl::Notify directly and are sent without that style.
void Notify(HWND hwnd, WORD code) {
  if (ctl::StyleOf(hwnd) & LBS_NOTIFY) ctl::Notify(hwnd, code);
}

// A selection the user makes: scrolled into view and reported.
void SelectByUser(HWND hwnd, ListState* s, int index) {
  if (index < 0 || index >= Count(s)) return;
  // Scrolling comes before the test for an unchanged selection, so choosing the selected item
  // again still brings it back into view, though without a notification.
  EnsureVisible(hwnd, s, index);
  if (index == s->sel) return;
  SetSelection(hwnd, s, index);
  // The notification comes last because the parent's handler may destroy the list; callers must
  // check the window before they touch the state again.
  Notify(hwnd, LBN_SELCHANGE);
}

// A row cut off at the bottom counts as a hit, while the scroll bar and the empty area below the
// last item give -1. With top 3 and rows of 16, y 40 is item 5.
int ItemAt(HWND hwnd, const ListState* s, POINT p) {
  if (p.y < 0 || p.x < 0 || p.x >= ItemsWidth(hwnd, s)) return -1;
  int index = s->top + p.y / s->itemHeight;
  return index < Count(s) ? index : -1;
}

// ---- Size ------------------------------------------------------------------------------

void TrimHeight(HWND hwnd, ListState* s) {
  // SetWindowPos below sends WM_SIZE back to this window; the sizing flag stops that message from
  // trimming again or taking the trimmed height for a requested one.
  if (s->sizing || (ctl::StyleOf(hwnd) & LBS_NOINTEGRALHEIGHT)) return;
  RECT c = Client(hwnd);
  // The part of a row left over at the bottom is cut from the window height: a client height of
  // 100 with rows of 16 leaves 4, so a window of 102 becomes 98. A client lower than one row stays
  // as it is.
  int extra = c.bottom % s->itemHeight;
  if (extra == 0 || c.bottom < s->itemHeight) return;
  RECT w;
  GetWindowRect(hwnd, &w);
  s->sizing = true;
  s->trimmedHeight = w.bottom - w.top - extra;
  SetWindowPos(hwnd, 0, 0, 0, w.right - w.left, s->trimmedHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  s->sizing = false;
}

// Goes back to the requested height before trimming, so repeated font changes do not shrink the
// list step by step. Asked for 102 with 2 of border, rows of 16 give 98; rows of 20 then fit 102
// exactly, whereas trimming from 98 would give 82.
void ApplyItemHeight(HWND hwnd, ListState* s, int height) {
  // The row height is a divisor throughout, so it must not become 0.
  s->itemHeight = height > 0 ? height : 1;
  if (s->requestedHeight > 0 && !(ctl::StyleOf(hwnd) & LBS_NOINTEGRALHEIGHT)) {
    RECT w;
    GetWindowRect(hwnd, &w);
    if (w.bottom - w.top != s->requestedHeight) {
      s->sizing = true;
      SetWindowPos(hwnd, 0, 0, 0, w.right - w.left, s->requestedHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      s->sizing = false;
    }
  }
  TrimHeight(hwnd, s);
  // Other rows now fit, so the old top may lie beyond the new limit. This call brings it back into
  // range.
  SetTop(hwnd, s, s->top);
}

// ---- Painting --------------------------------------------------------------------------

void PaintScrollBar(HDC dc, HWND hwnd, ListState* s) {
  Bar b = BarOf(hwnd, s);
  // A bar shown by LBS_DISABLENOSCROLL with nothing to scroll is drawn like one in a disabled
  // window: dimmed arrows and no thumb.
  bool enabled = IsWindowEnabled(hwnd) && MaxTop(hwnd, s) > 0;
  HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
  ctl::Fill(dc, b.x, 0, b.x + 1, b.height, frame);
  ctl::FillSys(dc, b.x + 1, b.arrow + 1, b.right, b.height - b.arrow - 1, COLOR_SCROLLBAR);
  bool upPressed = s->track == Track::UpArrow && s->trackPressed;
  bool downPressed = s->track == Track::DownArrow && s->trackPressed;
  RECT up{b.x + 1, 0, b.right, b.arrow};
  RECT upFace = ctl::DrawRaisedFace(dc, up, upPressed, 1);
  if (upPressed) OffsetRect(&upFace, 1, 1);
  ctl::DrawArrow(dc, upFace, ctl::Arrow::Up, enabled);
  ctl::Fill(dc, b.x + 1, b.arrow, b.right, b.arrow + 1, frame);
  RECT down{b.x + 1, b.height - b.arrow, b.right, b.height};
  RECT downFace = ctl::DrawRaisedFace(dc, down, downPressed, 1);
  if (downPressed) OffsetRect(&downFace, 1, 1);
  ctl::DrawArrow(dc, downFace, ctl::Arrow::Down, enabled);
  ctl::Fill(dc, b.x + 1, b.height - b.arrow - 1, b.right, b.height - b.arrow, frame);
  if (enabled && b.thumbY >= 0) {
    // The thumb's first and last lines are frame lines and its face lies between them. At either
    // end of the range one of them coincides with the line beside the arrow, so the frame is not
    // doubled.
    ctl::Fill(dc, b.x + 1, b.thumbY, b.right, b.thumbY + 1, frame);
    ctl::Fill(dc, b.x + 1, b.thumbY + b.thumbH - 1, b.right, b.thumbY + b.thumbH, frame);
    ctl::DrawRaisedFace(dc, RECT{b.x + 1, b.thumbY + 1, b.right, b.thumbY + b.thumbH - 1}, false,
                        1);
  }
}

void Paint(HWND hwnd, ListState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // BeginPaint has already marked the area as painted, so the missed work must be recorded in
  // dirty or it would be lost. EndPaint is still needed to match BeginPaint.
  if (!s->redraw) {
    s->dirty = true;
    EndPaint(hwnd, &ps);
    return;
  }
  RECT c = Client(hwnd);
  HGDIOBJ oldFont = SelectObject(dc, ctl::FontOrSystem(s->font));
  HBRUSH brush = ctl::ControlColor(hwnd, dc, CTLCOLOR_LISTBOX);
  COLORREF text = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  // Read after ControlColor, so that colours set in the DC by that call are the ones unselected
  // rows use.
  COLORREF back = GetBkColor(dc);
  int width = ItemsWidth(hwnd, s);
  int h = s->itemHeight;
  int paintTop = std::max(ps.rcPaint.top, 0);
  int paintBottom = std::min(ps.rcPaint.bottom, c.bottom);
  int first = s->top + paintTop / h;
  // The bottom of the paint rectangle is exclusive, hence the minus one: with rows of 16, an area
  // from 0 to 32 ends in row 1, not row 2.
  int last = s->top + (paintBottom - 1) / h;
  if (last >= Count(s)) last = Count(s) - 1;
  int saved = SaveDC(dc);
  // Keeps the rows off the scroll bar. RestoreDC lifts this clip again before the bar is painted.
  IntersectClipRect(dc, 0, 0, width, c.bottom);
  for (int i = first; i <= last && ps.rcPaint.left < width; ++i) {
    int y = (i - s->top) * h;
    RECT row{0, y, width, y + h};
    bool selected = i == s->sel;
    SetBkColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHT) : back);
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    const std::string& t = s->items[static_cast<size_t>(i)]->text;
    // ETO_OPAQUE fills the row's background along with the text, so rows can be invalidated
    // without erasing and do not flicker.
    ExtTextOut(dc, row.left + 2, row.top, ETO_OPAQUE | ETO_CLIPPED, &row, t.c_str(),
               static_cast<UINT>(t.size()), nullptr);
    if (s->focused && i == s->caret) DrawFocusRect(dc, &row);
  }
  // Where the rows end. The area below is filled here because an invalidation without erasing
  // would leave old pixels there.
  int usedBottom = (Count(s) - s->top) * h;
  if (usedBottom < paintBottom) {
    RECT rest{0, std::max(usedBottom, 0), width, c.bottom};
    FillRect(dc, &rest, brush);
  }
  // An empty list has no caret row, so the focus is shown around the place where the first item
  // would be.
  if (s->focused && Count(s) == 0) {
    RECT row{0, 0, width, h};
    DrawFocusRect(dc, &row);
  }
  RestoreDC(dc, saved);
  SetBkColor(dc, back);
  if (ScrollBarShown(hwnd, s) && ps.rcPaint.right > width) PaintScrollBar(dc, hwnd, s);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// ---- Items -----------------------------------------------------------------------------

// Puts one item at index (0 to the count); repaints nothing.
void Place(ListState* s, int index, LPCSTR text, DWORD data) {
  std::unique_ptr<Item> item;
  if (!s->spare.empty()) {
    item = std::move(s->spare.back());
    s->spare.pop_back();
    // A reused item still holds its former text and data, so both are overwritten. Assigning lets
    // the string keep its old buffer when the new text fits.
    item->text.assign(text ? text : "");
    item->data = data;
  } else {
    item = std::make_unique<Item>(Item{text ? std::string(text) : std::string(), data});
  }
  s->items.insert(s->items.begin() + index, std::move(item));
  // Keeps the same item selected: with item 3 selected, inserting at 3 or above moves the
  // selection to 4. Inserting below it changes nothing.
  if (s->sel >= index) ++s->sel;
  // The first item of an empty list is the exception: the caret must remain 0, as 1 would point
  // past the only item.
  if (s->caret >= index && Count(s) > 1) ++s->caret;
}

// Not a plain test: when the list is full it also sends LBN_ERRSPACE, so it is called once for an
// item about to go in. A negative capacity means no limit.
bool Full(HWND hwnd, const ListState* s) {
  if (s->capacity < 0 || Count(s) < s->capacity) return false;
  ctl::Notify(hwnd, LBN_ERRSPACE);
  return true;
}

// After items went in from index first on: what changed on screen is repainted.
void ShowAdded(HWND hwnd, ListState* s, int first, bool scrollBarBefore) {
  // The extra 1 covers a row partly visible at the bottom. When the bar appears or disappears the
  // rows change width, so everything is repainted; an insert further down merely moves the thumb.
  if (first < s->top + FullRows(hwnd, s) + 1 || scrollBarBefore != ScrollBarShown(hwnd, s)) {
    InvalidateAll(hwnd, s, true);
  } else {
    InvalidateScrollBar(hwnd, s);
  }
}

LRESULT Insert(HWND hwnd, ListState* s, int index, LPCSTR text) {
  if (Full(hwnd, s)) return LB_ERRSPACE;
  if (index < 0 || index > Count(s)) return LB_ERR;
  // With redrawing off and a repaint already owed, no insert can owe more: filling a list
  // then skips the geometry.
  const bool owed = !s->redraw && s->dirty;
  bool scrollBarBefore = !owed && ScrollBarShown(hwnd, s);
  Place(s, index, text, 0);
  if (!owed) ShowAdded(hwnd, s, index, scrollBarBefore);
  NotifyWinEvent(EVENT_OBJECT_CREATE, hwnd, OBJID_CLIENT, index + 1);
  return index;
}

// upper_bound puts a new text after those that compare equal: adding "b" to "a", "B", "c" gives 2.
// It relies on the list being in order already, which LB_INSERTSTRING does not enforce.
int SortedPosition(HWND hwnd, const ListState* s, LPCSTR text) {
  const char* t = text ? text : "";
  const UINT codePage = GetWindowCodePage(hwnd);
  auto it = std::upper_bound(s->items.begin(), s->items.end(), t,
                             [codePage](const char* a, const std::unique_ptr<Item>& b) {
                               return CompareTextNoCase(codePage, a, b->text.c_str()) < 0;
                             });
  return static_cast<int>(it - s->items.begin());
}

// LB_ADDSTRINGS: the items of a whole file or section at once, with one look at the
// geometry and room made for all of them before the first goes in.
LRESULT AddMany(HWND hwnd, ListState* s, int n, const LBADDITEM* add) {
  if (add == nullptr && n > 0) return LB_ERR;
  const bool sorted = (ctl::StyleOf(hwnd) & LBS_SORT) != 0;
  const bool owed = !s->redraw && s->dirty;
  bool scrollBarBefore = !owed && ScrollBarShown(hwnd, s);
  const size_t wanted = s->items.size() + static_cast<size_t>(n);
  // Reserving just the wanted size could reallocate on every small batch. Asking for at least
  // double the capacity keeps the cost of many batches in a row low.
  if (wanted > s->items.capacity()) s->items.reserve(std::max(wanted, 2 * s->items.capacity()));
  int first = Count(s);
  bool refused = false;
  for (int i = 0; i < n; ++i) {
    if (Full(hwnd, s)) {
      refused = true;
      break;
    }
    int at = sorted ? SortedPosition(hwnd, s, add[i].text) : Count(s);
    Place(s, at, add[i].text, add[i].data);
    // The lowest position used decides how much must be repainted, as all rows from there on may
    // have moved.
    first = std::min(first, at);
  }
  if (!owed && first < Count(s)) ShowAdded(hwnd, s, first, scrollBarBefore);
  NotifyWinEvent(EVENT_OBJECT_REORDER, hwnd, OBJID_CLIENT, CHILDID_SELF);
  // Items placed before the refusal stay in the list, so LB_ERRSPACE does not mean that nothing
  // was added.
  return refused ? LB_ERRSPACE : Count(s);
}

LRESULT Delete(HWND hwnd, ListState* s, int index) {
  if (index < 0 || index >= Count(s)) return LB_ERR;
  s->items.erase(s->items.begin() + index);
  if (s->sel == index) {
    s->sel = -1;
  } else if (s->sel > index) {
    --s->sel;
  }
  // A caret behind the removed item follows its own item. A caret on the removed item passes to
  // the next one, or to the new last one: deleting item 4 of 5 with the caret on it leaves the
  // caret at 3.
  if (s->caret > index || s->caret >= Count(s)) s->caret = std::max(0, s->caret - 1);
  int maxTop = MaxTop(hwnd, s);
  if (s->top > maxTop) s->top = maxTop;
  InvalidateAll(hwnd, s, true);
  NotifyWinEvent(EVENT_OBJECT_DESTROY, hwnd, OBJID_CLIENT, index + 1);
  return Count(s);
}

// Prefix or whole-text search ignoring case, starting after start and wrapping around.
int Find(HWND hwnd, const ListState* s, int start, LPCSTR text, bool exact) {
  int n = Count(s);
  if (n == 0) return -1;
  std::string_view pattern = text ? std::string_view(text) : std::string_view();
  const UINT codePage = GetWindowCodePage(hwnd);
  // A start of -1 begins with item 0. Starting at the last item gives n, which the remainder below
  // turns into 0. The loop takes n steps, so the start item itself is tried last.
  int from = (start < 0 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    int i = (from + k) % n;
    const std::string& t = s->items[static_cast<size_t>(i)]->text;
    // A whole-text search in a UTF-8 list goes through CompareTextNoCase with the code page; other
    // code pages use EqualsFolded, which takes none.
    bool match = !exact ? ctl::StartsWithFolded(codePage, t, pattern)
                 : codePage == CP_UTF8
                     ? CompareTextNoCase(codePage, t.c_str(), text ? text : "") == 0
                     : ctl::EqualsFolded(t, pattern);
    if (match) return i;
  }
  return -1;
}

// The next item whose first character is the typed one (a byte, or a UTF-8 character).
int FirstLetterMatch(HWND hwnd, const ListState* s, const std::string& typed) {
  int n = Count(s);
  // Starting behind the selection makes repeated typing of one letter step through all items that
  // begin with it. Without a selection the caret's item is the first candidate.
  int from = s->sel >= 0 ? s->sel + 1 : s->caret;
  const UINT codePage = GetWindowCodePage(hwnd);
  for (int k = 0; k < n; ++k) {
    int i = (from + k) % n;
    const std::string& t = s->items[static_cast<size_t>(i)]->text;
    if (!t.empty() && ctl::StartsWithFolded(codePage, t, typed)) return i;
  }
  return -1;
}

// ---- Keyboard --------------------------------------------------------------------------

bool Key(HWND hwnd, ListState* s, WORD key) {
  int n = Count(s);
  // An empty list leaves the key to DefWindowProc, and n - 1 below needs at least one item.
  if (n == 0) return false;
  int rows = FullRows(hwnd, s);
  int cur = s->sel >= 0 ? s->sel : -1;
  int caret = s->caret < n ? s->caret : n - 1;
  int target;
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      // With nothing selected the first arrow key selects the caret's item instead of moving away
      // from it.
      target = cur < 0 ? caret : cur - 1;
      break;
    case VK_DOWN:
    case VK_RIGHT:
      target = cur < 0 ? caret : cur + 1;
      break;
    case VK_PRIOR:
      if (cur < 0) cur = caret;
      // The first press goes to the top row shown, the next one back by a page less one row, which
      // keeps one row in common. With 6 rows, top 10 and item 13 selected, the steps are 10 and
      // then 5.
      target = cur > s->top ? s->top : cur - (rows - 1 > 0 ? rows - 1 : 1);
      break;
    case VK_NEXT: {
      if (cur < 0) cur = caret;
      int bottom = s->top + rows - 1;
      // The same downwards: with 6 rows, top 0 and item 2 selected, the steps are 5 and then 10.
      // Targets past the end are clamped below.
      target = cur < bottom ? bottom : cur + (rows - 1 > 0 ? rows - 1 : 1);
      break;
    }
    case VK_HOME:
      target = 0;
      break;
    case VK_END:
      target = n - 1;
      break;
    default:
      return false;
  }
  target = std::clamp(target, 0, n - 1);
  SelectByUser(hwnd, s, target);
  return true;
}

// ---- Mouse -----------------------------------------------------------------------------

Track BarZone(HWND hwnd, const ListState* s, POINT p) {
  // Looks at the height of the point alone, and a y above or below the window counts as an arrow.
  // Callers that need a real hit ask InScrollBar as well.
  Bar b = BarOf(hwnd, s);
  if (p.y < b.arrow) return Track::UpArrow;
  if (p.y >= b.height - b.arrow) return Track::DownArrow;
  if (b.thumbY < 0) return Track::None;
  if (p.y < b.thumbY) return Track::PageUp;
  if (p.y >= b.thumbY + b.thumbH) return Track::PageDown;
  return Track::Thumb;
}

bool InScrollBar(HWND hwnd, const ListState* s, POINT p) {
  return ScrollBarShown(hwnd, s) && p.x >= BarOf(hwnd, s).x && p.x < Client(hwnd).right &&
         p.y >= 0 && p.y < Client(hwnd).bottom;
}

void ScrollStep(HWND hwnd, ListState* s, Track zone) {
  int rows = FullRows(hwnd, s);
  switch (zone) {
    case Track::UpArrow:
      SetTop(hwnd, s, s->top - 1);
      break;
    case Track::DownArrow:
      SetTop(hwnd, s, s->top + 1);
      break;
    case Track::PageUp:
      SetTop(hwnd, s, s->top - rows);
      break;
    case Track::PageDown:
      SetTop(hwnd, s, s->top + rows);
      break;
    default:
      break;
  }
}

void EndTracking(HWND hwnd, ListState* s) {
  if (s->track == Track::None) return;
  // Noted before track is cleared, because the bar must be repainted to show a pressed arrow
  // released.
  bool bar = s->track != Track::Items;
  s->track = Track::None;
  s->trackPressed = false;
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (bar) InvalidateScrollBar(hwnd, s);
}

void BarDown(HWND hwnd, ListState* s, POINT p) {
  Track zone = BarZone(hwnd, s, p);
  // When all items fit, the click is swallowed without starting to track.
  if (zone == Track::None || MaxTop(hwnd, s) == 0) return;
  s->track = zone;
  s->trackPressed = true;
  s->mouse = p;
  SetCapture(hwnd);
  if (zone == Track::Thumb) {
    s->thumbGrab = p.y - BarOf(hwnd, s).thumbY;
  } else {
    // The first step happens at the press itself; the timer adds more after the first delay for as
    // long as the button is held.
    ScrollStep(hwnd, s, zone);
    SetTimer(hwnd, kRepeatTimer, kFirstDelay, nullptr);
  }
  InvalidateScrollBar(hwnd, s);
}

void ThumbDrag(HWND hwnd, ListState* s, POINT p) {
  Bar b = BarOf(hwnd, s);
  int maxTop = MaxTop(hwnd, s);
  if (b.range <= 0) return;
  int offset = std::clamp(p.y - s->thumbGrab - b.arrow, 0, b.range);
  // The reverse of the thumb position in BarOf, rounded to the nearest row by adding half the
  // range. With a range of 51 and maxTop 4, offset 25 gives 125 / 51 = 2, and BarOf places top 2
  // at offset 25 again.
  SetTop(hwnd, s, static_cast<int>((static_cast<long long>(offset) * maxTop + b.range / 2) / b.range));
  InvalidateScrollBar(hwnd, s);
}

// Three rows a notch, or a page when fewer rows show; the selection stays where it is.
void Wheel(HWND hwnd, ListState* s, int delta) {
  if ((s->wheelRest < 0) != (delta < 0)) s->wheelRest = 0;  // turned back: start afresh
  s->wheelRest += delta;
  // Small turns add up until they make a notch: three of 50 give 150, which is one notch with 30
  // left over. A positive turn scrolls towards the start of the list.
  int notches = s->wheelRest / WHEEL_DELTA;
  s->wheelRest -= notches * WHEEL_DELTA;
  if (notches == 0) return;
  int rows = FullRows(hwnd, s);
  int step = rows < WHEEL_LINES ? rows : WHEEL_LINES;
  long long top = s->top - static_cast<long long>(notches) * step;
  // Limited before the cast so that the value fits an int; SetTop then applies the exact limit.
  SetTop(hwnd, s, static_cast<int>(std::clamp<long long>(top, 0, Count(s))));
}

// The pointer is above or below the list while selecting: move one item that way.
void DragOutside(HWND hwnd, ListState* s) {
  RECT c = Client(hwnd);
  if (s->mouse.y < 0) {
    // Without a selection the step starts from the top row shown.
    int target = (s->sel >= 0 ? s->sel : s->top) - 1;
    if (target < s->top) SetTop(hwnd, s, s->top - 1);
    SelectByUser(hwnd, s, std::max(target, 0));
  } else if (s->mouse.y >= c.bottom) {
    int target = (s->sel >= 0 ? s->sel : s->top) + 1;
    // In an empty list this gives -1, which SelectByUser ignores.
    SelectByUser(hwnd, s, std::min(target, Count(s) - 1));
  }
}

void ItemsMouseMove(HWND hwnd, ListState* s, POINT p) {
  RECT c = Client(hwnd);
  s->mouse = p;
  if (p.y < 0 || p.y >= c.bottom) {
    DragOutside(hwnd, s);
    // Selection goes on while the pointer rests outside, because each tick calls DragOutside
    // again. Setting the timer anew merely restarts the running one.
    SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
    return;
  }
  KillTimer(hwnd, kRepeatTimer);
  // The x is pulled back into the rows because ItemAt refuses points beside them; a drag that
  // strays sideways still selects the row at its height.
  POINT inside{std::clamp(p.x, 0, std::max(ItemsWidth(hwnd, s) - 1, 0)), p.y};
  int index = ItemAt(hwnd, s, inside);
  if (index >= 0) SelectByUser(hwnd, s, index);
}

void ButtonDown(HWND hwnd, ListState* s, POINT p, bool doubleClick) {
  // The bar is tested before the focus is taken, so scrolling with the mouse leaves the focus
  // where it was.
  if (InScrollBar(hwnd, s, p)) {
    BarDown(hwnd, s, p);
    return;
  }
  if (!ctl::FocusOnClick(hwnd)) return;
  int index = ItemAt(hwnd, s, p);
  if (index >= 0) SelectByUser(hwnd, s, index);
  // The parent may have destroyed the list while handling LBN_SELCHANGE. The state s is then
  // freed, so nothing below may touch it.
  if (!IsWindow(hwnd)) return;
  if (doubleClick) {
    if (index >= 0) {
      // Tracking ends before the parent is told, since its handler may open another window or
      // destroy this one and the capture must not still be held.
      EndTracking(hwnd, s);
      Notify(hwnd, LBN_DBLCLK);
    }
    return;
  }
  // Tracking starts even when the press hit no item, so dragging from the empty area onto a row
  // selects it. The timer waits until the pointer leaves the list.
  s->track = Track::Items;
  s->mouse = p;
  SetCapture(hwnd);
}

void Timer(HWND hwnd, ListState* s) {
  switch (s->track) {
    case Track::Items:
      DragOutside(hwnd, s);
      break;
    case Track::UpArrow:
    case Track::DownArrow:
    case Track::PageUp:
    case Track::PageDown:
      // Paging moves the thumb towards the pointer. Once it gets there the zone is no longer the
      // page area and scrolling stops, though the timer keeps running until the button is
      // released.
      if (s->trackPressed && BarZone(hwnd, s, s->mouse) == s->track) ScrollStep(hwnd, s, s->track);
      // Replaces the longer first delay with the repeat rate from the first tick on.
      SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
      break;
    default:
      KillTimer(hwnd, kRepeatTimer);
      break;
  }
}

void MouseMove(HWND hwnd, ListState* s, POINT p, WPARAM keys) {
  if (s->track == Track::None) return;
  // The button was released without this window seeing it, so tracking ends at the next move.
  if (!(keys & MK_LBUTTON)) {
    EndTracking(hwnd, s);
    return;
  }
  switch (s->track) {
    case Track::Items:
      ItemsMouseMove(hwnd, s, p);
      break;
    case Track::Thumb:
      ThumbDrag(hwnd, s, p);
      break;
    default: {
      s->mouse = p;
      // Leaving the arrow or page area lifts the press without ending the tracking, so coming back
      // with the button still down resumes the scrolling.
      bool pressed = InScrollBar(hwnd, s, p) && BarZone(hwnd, s, p) == s->track;
      if (pressed != s->trackPressed) {
        s->trackPressed = pressed;
        InvalidateScrollBar(hwnd, s);
      }
      break;
    }
  }
}

LRESULT Messages(HWND hwnd, ListState* s, UINT message, WPARAM wParam, LPARAM lParam) {
  // The low 16 bits are read as a signed number, so 0xFFFF means -1. LB_ADDSTRINGS passes its
  // count from wParam itself instead.
  int index = static_cast<short>(wParam);
  switch (message) {
    case LB_ADDSTRING: {
      LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
      int at = (ctl::StyleOf(hwnd) & LBS_SORT) ? SortedPosition(hwnd, s, text) : Count(s);
      return Insert(hwnd, s, at, text);
    }
    case LB_ADDSTRINGS:
      return AddMany(hwnd, s, wParam, reinterpret_cast<const LBADDITEM*>(lParam));
    case LB_INSERTSTRING:
      // An index of -1 appends. LBS_SORT plays no part here: the text goes exactly where the
      // caller says.
      return Insert(hwnd, s, index == -1 ? Count(s) : index, reinterpret_cast<LPCSTR>(lParam));
    case LB_DELETESTRING:
      return Delete(hwnd, s, index);
    case LB_RESETCONTENT:
      // Last item first, so that the next fill takes each item's old storage again in
      // order: a list refilled with the same texts then allocates nothing.
      for (auto item = s->items.rbegin(); item != s->items.rend(); ++item) {
        // Once the pool is full, the remaining items are freed by the clear below.
        if (s->spare.size() >= kSpareItems) break;
        s->spare.push_back(std::move(*item));
      }
      s->items.clear();
      s->sel = -1;
      s->caret = 0;
      s->top = 0;
      InvalidateAll(hwnd, s, true);
      NotifyWinEvent(EVENT_OBJECT_REORDER, hwnd, OBJID_CLIENT, CHILDID_SELF);
      return LB_OKAY;
    case LB_GETCOUNT:
      return Count(s);
    case LB_GETCURSEL:
      return s->sel >= 0 ? s->sel : LB_ERR;
    case LB_SETCURSEL:
      if (index < 0 || index >= Count(s)) {
        // Passing -1 clears the selection and still returns LB_ERR, so that result alone does not
        // show a failure.
        if (index == -1) SetSelection(hwnd, s, -1);
        return LB_ERR;
      }
      SetSelection(hwnd, s, index);
      EnsureVisible(hwnd, s, index);
      return index;
    case LB_GETSEL:
      if (index < 0 || index >= Count(s)) return LB_ERR;
      return index == s->sel ? 1 : 0;
    case LB_GETTEXT: {
      if (index < 0 || index >= Count(s)) return LB_ERR;
      const std::string& t = s->items[static_cast<size_t>(index)]->text;
      // The caller's buffer must hold the text and its closing zero, one byte more than
      // LB_GETTEXTLEN reports. Without a buffer just the length is returned.
      if (char* out = reinterpret_cast<char*>(lParam)) {
        std::copy(t.begin(), t.end(), out);
        out[t.size()] = '\0';
      }
      return static_cast<LRESULT>(t.size());
    }
    case LB_GETTEXTLEN:
      if (index < 0 || index >= Count(s)) return LB_ERR;
      return static_cast<LRESULT>(s->items[static_cast<size_t>(index)]->text.size());
    case LB_GETITEMDATA:
      if (index < 0 || index >= Count(s)) return LB_ERR;
      return static_cast<LRESULT>(s->items[static_cast<size_t>(index)]->data);
    case LB_SETITEMDATA:
      if (index < 0 || index >= Count(s)) return LB_ERR;
      s->items[static_cast<size_t>(index)]->data = static_cast<DWORD>(lParam);
      return LB_OKAY;
    case LB_GETITEMRECT: {
      // Index 0 is accepted in an empty list and gives the row where Paint draws the focus. Rows
      // scrolled out of view get coordinates outside the client area.
      if (index < 0 || (index >= Count(s) && !(index == 0 && Count(s) == 0))) return LB_ERR;
      if (RECT* r = reinterpret_cast<RECT*>(lParam)) {
        int y = (index - s->top) * s->itemHeight;
        *r = RECT{0, y, ItemsWidth(hwnd, s), y + s->itemHeight};
      }
      return LB_OKAY;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      int found =
          Find(hwnd, s, index, reinterpret_cast<LPCSTR>(lParam), message == LB_FINDSTRINGEXACT);
      return found >= 0 ? found : LB_ERR;
    }
    case LB_SELECTSTRING: {
      int found = Find(hwnd, s, index, reinterpret_cast<LPCSTR>(lParam), false);
      if (found < 0) return LB_ERR;
      SetSelection(hwnd, s, found);
      EnsureVisible(hwnd, s, found);
      return found;
    }
    case LB_GETTOPINDEX:
      return s->top;
    case LB_SETTOPINDEX:
      // The maximum with 1 lets an empty list accept index 0.
      if (index < 0 || index >= std::max(Count(s), 1)) return LB_ERR;
      SetTop(hwnd, s, index);
      return LB_OKAY;
    case LB_GETITEMHEIGHT:
      return s->itemHeight;
    case LB_SETITEMHEIGHT:
      if (static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))) <= 0) return LB_ERR;
      ApplyItemHeight(hwnd, s, static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))));
      // ApplyItemHeight repaints by itself only when the size or top changes, so the new row
      // height needs its own repaint.
      InvalidateAll(hwnd, s, true);
      return LB_OKAY;
    case LB_GETCARETINDEX:
      return s->caret;
    case LB_SETCARETINDEX:
      if (index < 0 || index >= Count(s)) return LB_ERR;
      InvalidateRow(hwnd, s, s->caret);
      s->caret = index;
      InvalidateRow(hwnd, s, s->caret);
      EnsureVisible(hwnd, s, index);
      return LB_OKAY;
    case LB_GETSELCOUNT:
    case LB_SETSEL:
      return LB_ERR;  // multiple selection only
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void TestFaultListBoxCapacity(int items) { g_capacity = items; }

namespace ctl {

int ListBoxItemAt(HWND list, POINT p) {
  auto* s = StateOf<ListState>(list);
  return s ? ItemAt(list, s, p) : -1;
}

bool ListBoxScrollBarAt(HWND list, POINT p) {
  auto* s = StateOf<ListState>(list);
  return s && InScrollBar(list, s, p);
}

// Performs one step of the arrow or page area without capture, timer or pressed look, so no button
// release has to follow. A click on the thumb does nothing.
void ListBoxScrollBarClick(HWND list, POINT p) {
  auto* s = StateOf<ListState>(list);
  if (!s || !InScrollBar(list, s, p)) return;
  Track zone = BarZone(list, s, p);
  if (zone == Track::Thumb) return;
  ScrollStep(list, s, zone);
  InvalidateScrollBar(list, s);
}

}  // namespace ctl

LRESULT ListBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = ctl::StateOf<ListState>(hwnd);
  // Messages can arrive before WM_NCCREATE has attached the state and after WM_NCDESTROY has freed
  // it; those go to the default handling.
  if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      // The window owns this state from AttachState until WM_NCDESTROY frees it.
      s = new ListState;
      s->capacity = g_capacity;
      s->itemHeight = ctl::FontHeight(0);
      if (auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam)) s->requestedHeight = cs->cy;
      ctl::AttachState(hwnd, s);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CREATE:
      TrimHeight(hwnd, s);
      return 0;
    case WM_NCDESTROY:
      ctl::FreeState<ListState>(hwnd);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SIZE:
      if (!s->sizing) {
        // A size from outside (not the one trimming gave) is the new height asked for.
        RECT w;
        GetWindowRect(hwnd, &w);
        // A WM_SIZE that repeats the trimmed height is no new request. A list asked for at 102 and
        // trimmed to 98 keeps 102 as its wish when it is reported at 98 again.
        if (w.bottom - w.top != s->trimmedHeight) s->requestedHeight = w.bottom - w.top;
        TrimHeight(hwnd, s);
      }
      SetTop(hwnd, s, s->top);
      InvalidateAll(hwnd, s, true);
      return 0;
    case WM_PAINT:
      Paint(hwnd, s);
      return 0;
    case WM_ERASEBKGND: {
      HDC dc = static_cast<HDC>(wParam);
      HBRUSH brush = ctl::ControlColor(hwnd, dc, CTLCOLOR_LISTBOX);
      RECT c = Client(hwnd);
      FillRect(dc, &c, brush);
      return 1;
    }
    case WM_SETREDRAW: {
      bool on = wParam != 0;
      LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      if (on && !s->redraw) {
        s->redraw = true;
        // However many changes were held back, they cost one repaint of the whole list, and none
        // if nothing changed.
        if (s->dirty) InvalidateRect(hwnd, nullptr, TRUE);
        s->dirty = false;
      } else if (!on) {
        s->redraw = false;
      }
      return result;
    }
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wParam);
      // The new font must be stored first and its height applied even without a repaint request,
      // since hit testing and scrolling use the row height at once.
      ApplyItemHeight(hwnd, s, ctl::FontHeight(s->font));
      if (lParam) InvalidateAll(hwnd, s, true);
      return 0;
    case WM_GETFONT:
      return s->font;
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys and typed letters for its own navigation
      // and the list would not receive them.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ENABLE:
      InvalidateAll(hwnd, s, true);
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRow(hwnd, s, s->caret);
      // InvalidateRow ignores an empty list, yet Paint draws a focus rectangle there, so the whole
      // window is invalidated instead.
      if (Count(s) == 0) InvalidateAll(hwnd, s, false);
      ctl::Notify(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      // A drag or held arrow must not outlive the focus, or the capture and the repeat timer would
      // stay behind.
      EndTracking(hwnd, s);
      InvalidateRow(hwnd, s, s->caret);
      if (Count(s) == 0) InvalidateAll(hwnd, s, false);
      ctl::Notify(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      if (Key(hwnd, s, wParam)) return 0;
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR: {
      BYTE c = static_cast<BYTE>(wParam);
      std::string typed(1, static_cast<char>(c));
      // In a UTF-8 list a character can arrive as several WM_CHAR messages. The search waits until
      // its bytes are complete, since part of a character is no usable prefix.
      if (GetWindowCodePage(hwnd) == CP_UTF8 && !ctl::GatherUtf8(&s->typing, c, &typed)) return 0;
      if (c >= 0x20) {
        int found = FirstLetterMatch(hwnd, s, typed);
        if (found >= 0) SelectByUser(hwnd, s, found);
      }
      return 0;
    }
    case WM_CODEPAGECHANGED:
      // Bytes gathered under the old code page must not be joined with ones typed under the new
      // one.
      s->typing.clear();
      InvalidateAll(hwnd, s, true);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ButtonDown(hwnd, s, ctl::PointFromLParam(lParam), message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(hwnd, s, ctl::PointFromLParam(lParam), wParam);
      return 0;
    case WM_LBUTTONUP:
      EndTracking(hwnd, s);
      return 0;
    case WM_MOUSEWHEEL:
      Wheel(hwnd, s, static_cast<short>(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer) Timer(hwnd, s);
      return 0;
    default:
      // LB_ADDSTRINGS is tested separately because it is not counted on to lie within the range of
      // the standard list box messages.
      if ((message >= LB_ADDSTRING && message <= LB_FINDSTRINGEXACT) || message == LB_ADDSTRINGS) {
        return Messages(hwnd, s, message, wParam, lParam);
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
