// The topic view: the topic's title in a fixed region at the top, its text wrapped to the
// width below and scrolled, jumps underlined in green, reached with Tab and followed with
// Enter or a click.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "controls/common.h"
#include "help/viewer.h"
#include "win/gdi.h"
#include "win/kernel.h"

namespace help {
namespace {

// Shows one help topic at a time, keeping a ViewState for each window. A kShowTopic message resets
// that state and stores the topic; nothing is measured until Ensure finds the layout out of date
// and has Layout cut the paragraphs into placed words. Painting, mouse hits and the jump keys all
// work from those pieces, whose positions ignore scrolling, so v.scroll is subtracted wherever
// they meet the screen. Changes of position go through ScrollTo, which keeps the offset in range.
// Jumps are not resolved here: Follow sends the target's name to the parent window, which may
// answer by showing another topic.
constexpr COLORREF kJumpColor = RGB(0, 128, 0);
constexpr int kMargin = 10;
constexpr int kIndent = 28;
constexpr int kParagraphGap = 7;
constexpr int kTitleGap = 6;

// One word (with its following blank) placed on a line, in body coordinates.
struct Piece {
  std::string text;
  int x = 0, y = 0, width = 0, inkWidth = 0;  // inkWidth leaves out a trailing blank
  int jump = -1;                              // index into ViewState::jumps
  bool underlineFull = false;                 // the underline runs on into the next word
};

// What one view window remembers. Replacing it with a fresh ViewState is how a new topic starts:
// unscrolled, with no jump focused and no layout.
struct ViewState {
  // Not owned: whoever sends kShowTopic must keep the topic alive for as long as it is shown.
  const Topic* topic = nullptr;
  std::vector<Piece> pieces;
  std::vector<std::string> jumps;  // target of each jump, in reading order
  int contentHeight = 0;
  // The client width, or that less the scroll bar, for which pieces were placed; -1 forces a new
  // layout.
  int laidOutWidth = -1;
  // Pixels of the body hidden above its top edge, from 0 to MaxScroll.
  int scroll = 0;
  // Index into jumps, -1 while none is chosen. It survives a new layout because the same topic
  // yields its jumps in the same order.
  int focusedJump = -1;
  bool draggingThumb = false;
  int thumbGrab = 0;  // where in the thumb the pointer took it
  int wheelRest = 0;  // wheel turned by less than a notch
};

// Entries appear on first use through operator[] and go at WM_DESTROY. References into a std::map
// stay valid while other views are added, but not once their own entry is erased.
std::map<HWND, ViewState> Views;

// Created on the first call and then shared by all views, so callers select it and put the old
// font back but must not delete it.
HFONT BodyFont() {
  static HFONT font = [] {
    LOGFONT lf{};
    lf.lfHeight = 16;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = RUSSIAN_CHARSET;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    return CreateFontIndirect(&lf);
  }();
  return font;
}

HFONT TitleFont() {
  static HFONT font = [] {
    LOGFONT lf{};
    lf.lfHeight = 18;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = RUSSIAN_CHARSET;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    return CreateFontIndirect(&lf);
  }();
  return font;
}

// Measures whatever font is selected in dc, so select the right one first.
int LineHeight(HDC dc) {
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  return tm.tmHeight + tm.tmExternalLeading;
}

int TitleHeight(HWND view) {
  HDC dc = GetDC(view);
  HGDIOBJ old = SelectObject(dc, TitleFont());
  int h = LineHeight(dc);
  SelectObject(dc, old);
  ReleaseDC(view, dc);
  return kTitleGap + h + kTitleGap + 1;  // the line below the title
}

int ScrollBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

RECT BodyRect(HWND view) {
  RECT r;
  GetClientRect(view, &r);
  // Capped at the bottom edge, so that a window lower than its title gives an empty body and not
  // one of negative height.
  r.top = std::min<int>(r.bottom, TitleHeight(view));
  return r;
}

int TextWidth(HDC dc, const std::string& s) {
  SIZE size{};
  GetTextExtentPoint(dc, s.c_str(), static_cast<int>(s.size()), &size);
  return size.cx;
}

// Rebuilds pieces, jumps and contentHeight for the given width. Words are placed from left to
// right and wrapped one at a time, with x carried across runs, so a jump flows on in the same line
// as the text around it.
void Layout(HWND view, ViewState& v, int width) {
  v.pieces.clear();
  v.jumps.clear();
  v.contentHeight = 0;
  v.laidOutWidth = width;
  if (!v.topic) return;
  HDC dc = GetDC(view);
  HGDIOBJ old = SelectObject(dc, BodyFont());
  const int lineHeight = LineHeight(dc);
  // Leaves at least 40 pixels for unindented text, however narrow the window.
  const int right = std::max(width - kMargin, kMargin + 40);
  int y = kParagraphGap;
  for (const Paragraph& p : v.topic->paragraphs) {
    const int left = kMargin + (p.indented ? kIndent : 0);
    int x = left;
    size_t lineStart = v.pieces.size();
    for (const Run& run : p.runs) {
      int jump = -1;
      if (!run.target.empty()) {
        jump = static_cast<int>(v.jumps.size());
        // Recorded even if the run's text is empty; such a jump can be focused but has no piece on
        // the screen.
        v.jumps.push_back(run.target);
      }
      size_t pos = 0;
      size_t firstOfRun = v.pieces.size();
      while (pos < run.text.size()) {
        size_t end = run.text.find(' ', pos);
        // The blank stays with the word before it. A second blank in a row becomes a piece of its
        // own with an inkWidth of 0.
        end = end == std::string::npos ? run.text.size() : end + 1;
        Piece piece;
        piece.text = run.text.substr(pos, end - pos);
        pos = end;
        piece.width = TextWidth(dc, piece.text);
        std::string ink = piece.text;
        while (!ink.empty() && ink.back() == ' ') ink.pop_back();
        piece.inkWidth = ink.size() == piece.text.size() ? piece.width
                         : ink.empty()                   ? 0
                                                         : TextWidth(dc, ink);
        // Only the ink has to fit; a trailing blank may hang over the margin. With right at 190, a
        // word at x 150 with ink 40 and width 45 stays, and the next, at 195, wraps. The test x >
        // left leaves a word too wide for any line at the start of one instead of wrapping it
        // again.
        if (x + piece.inkWidth > right && x > left) {
          // The word before the break now ends its line, so its underline must stop at the ink.
          if (v.pieces.size() > lineStart) v.pieces.back().underlineFull = false;
          x = left;
          y += lineHeight;
          lineStart = v.pieces.size();
        }
        piece.x = x;
        piece.y = y;
        piece.jump = jump;
        piece.underlineFull = jump >= 0;
        x += piece.width;
        v.pieces.push_back(piece);
      }
      // Likewise for the last word of a run: the underline does not run under the blank that
      // follows the jump.
      if (v.pieces.size() > firstOfRun) v.pieces.back().underlineFull = false;
    }
    // Added even when the paragraph had no pieces, so an empty paragraph shows as a blank line.
    y += lineHeight + kParagraphGap;
  }
  v.contentHeight = y;
  SelectObject(dc, old);
  ReleaseDC(view, dc);
}

int BodyHeight(HWND view) {
  RECT b = BodyRect(view);
  return b.bottom - b.top;
}

// Tries the full width first and gives up room for the bar only if the text is then too high. The
// caller is left with the layout that matches the answer.
bool NeedsScrollBar(HWND view, ViewState& v) {
  RECT c;
  GetClientRect(view, &c);
  if (v.laidOutWidth != c.right) Layout(view, v, c.right);
  if (v.contentHeight <= BodyHeight(view)) return false;
  Layout(view, v, c.right - ScrollBarWidth());
  return true;
}

ViewState& Ensure(HWND view) {
  ViewState& v = Views[view];
  RECT c;
  GetClientRect(view, &c);
  int width = c.right;
  // Either width counts as current: in a client area 300 wide with a bar of 16, layouts made for
  // 300 and for 284 are both kept. A change of height alone is not noticed here, which is why
  // WM_SIZE resets laidOutWidth.
  if (v.laidOutWidth != width && v.laidOutWidth != width - ScrollBarWidth()) {
    NeedsScrollBar(view, v);
  }
  return v;
}

int MaxScroll(HWND view, const ViewState& v) {
  return std::max(0, v.contentHeight - BodyHeight(view));
}

void ScrollTo(HWND view, ViewState& v, int scroll) {
  // Callers may pass positions beyond either end; the clamp also pulls the offset back after the
  // content has become shorter.
  scroll = std::clamp(scroll, 0, MaxScroll(view, v));
  if (scroll == v.scroll) return;
  v.scroll = scroll;
  InvalidateRect(view, nullptr, TRUE);
}

int StepHeight(HWND view) {
  HDC dc = GetDC(view);
  HGDIOBJ old = SelectObject(dc, BodyFont());
  int h = LineHeight(dc);
  SelectObject(dc, old);
  ReleaseDC(view, dc);
  return h;
}

// Scrolls just far enough to show the focused jump, which may span several lines: top is taken
// from its first piece and bottom from its last. The top is tested first, so it wins when both
// ends are out of sight.
void BringJumpIntoView(HWND view, ViewState& v) {
  int top = -1, bottom = -1;
  for (const Piece& p : v.pieces) {
    if (p.jump != v.focusedJump) continue;
    if (top < 0) top = p.y;
    bottom = p.y + StepHeight(view);
  }
  if (top < 0) return;
  int height = BodyHeight(view);
  if (top < v.scroll) ScrollTo(view, v, top - kParagraphGap);
  else if (bottom > v.scroll + height) ScrollTo(view, v, bottom - height + kParagraphGap);
}

// The scroll bar's parts, in client coordinates.
struct ScrollParts {
  RECT bar, up, down, thumb;
};

// How far the thumb travels: from below the up arrow to above the down arrow.
int TrackLength(const ScrollParts& s) {
  // The last term is the thumb's own height, equal to the bar's width. A bar 200 high and 16 wide
  // leaves 200 - 16 - 16 - 16 = 152. Needs bar, up and down already set.
  return std::max(0, static_cast<int>(s.down.top - s.up.bottom - (s.bar.right - s.bar.left)));
}

ScrollParts PartsOf(HWND view, const ViewState& v) {
  ScrollParts s{};
  RECT b = BodyRect(view);
  int w = ScrollBarWidth();
  SetRect(&s.bar, b.right - w, b.top, b.right, b.bottom);
  SetRect(&s.up, s.bar.left, s.bar.top, s.bar.right, s.bar.top + w);
  SetRect(&s.down, s.bar.left, s.bar.bottom - w, s.bar.right, s.bar.bottom);
  // The Windows 3.1 thumb: a square box that travels between the arrows.
  int track = TrackLength(s);
  // At least 1, as it is a divisor below. With a track of 152 and a range of 304, a scroll of 100
  // puts the thumb 50 pixels below the up arrow.
  long long range = std::max(1, MaxScroll(view, v));
  int thumbTop = s.up.bottom + static_cast<int>(static_cast<long long>(track) * v.scroll / range);
  SetRect(&s.thumb, s.bar.left, thumbTop, s.bar.right, thumbTop + w);
  return s;
}

// The scroll position while the pointer, at y, drags the thumb by where it took it.
int ScrollForThumb(HWND view, const ViewState& v, int y) {
  ScrollParts s = PartsOf(view, v);
  int track = TrackLength(s);
  if (track <= 0) return v.scroll;
  // Taking off thumbGrab keeps the thumb from jumping to the pointer when the drag starts; the
  // clamp holds it between the arrows.
  long long offset = std::clamp(y - v.thumbGrab - static_cast<int>(s.up.bottom), 0, track);
  long long max = MaxScroll(view, v);
  // Inverse of the sum in PartsOf, rounded to the nearest pixel by the added half track: offset 50
  // of 152 with a maximum of 304 gives 100.
  return static_cast<int>((offset * max + track / 2) / track);
}

void PaintScrollBar(HWND view, HDC dc, const ViewState& v) {
  ScrollParts s = PartsOf(view, v);
  HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
  const RECT& b = s.bar;
  // The leftmost column is the frame line, so the other parts start one pixel further right. The
  // thumb comes last because it lies on the grey track.
  ctl::Fill(dc, b.left, b.top, b.left + 1, b.bottom, frame);
  ctl::FillSys(dc, b.left + 1, s.up.bottom, b.right, s.down.top, COLOR_SCROLLBAR);
  RECT up{b.left + 1, s.up.top, b.right, s.up.bottom - 1};
  ctl::DrawArrow(dc, ctl::DrawRaisedFace(dc, up, false, 1), ctl::Arrow::Up, true);
  ctl::Fill(dc, b.left + 1, s.up.bottom - 1, b.right, s.up.bottom, frame);
  RECT down{b.left + 1, s.down.top + 1, b.right, s.down.bottom};
  ctl::DrawArrow(dc, ctl::DrawRaisedFace(dc, down, false, 1), ctl::Arrow::Down, true);
  ctl::Fill(dc, b.left + 1, s.down.top, b.right, s.down.top + 1, frame);
  ctl::Fill(dc, b.left + 1, s.thumb.top, b.right, s.thumb.top + 1, frame);
  ctl::Fill(dc, b.left + 1, s.thumb.bottom - 1, b.right, s.thumb.bottom, frame);
  ctl::DrawRaisedFace(dc, RECT{b.left + 1, s.thumb.top + 1, b.right, s.thumb.bottom - 1}, false, 1);
}

void Paint(HWND view) {
  // Must come first: the pieces and the decision about the scroll bar below rely on a current
  // layout.
  ViewState& v = Ensure(view);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(view, &ps);
  RECT client;
  GetClientRect(view, &client);
  // Paints the whole background itself, since WM_ERASEBKGND is answered without erasing.
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  const int titleHeight = TitleHeight(view);
  bool scrollBar = v.contentHeight > BodyHeight(view);
  if (v.topic) {
    HGDIOBJ old = SelectObject(dc, TitleFont());
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT t{kMargin, kTitleGap, client.right - kMargin, titleHeight};
    DrawText(dc, v.topic->title.c_str(), static_cast<int>(v.topic->title.size()), &t,
             DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
  }
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveTo(dc, 0, titleHeight - 1);
  LineTo(dc, client.right, titleHeight - 1);
  SelectObject(dc, oldPen);

  // The clip keeps half-scrolled lines off the title and the scroll bar. It is undone before
  // PaintScrollBar, which draws outside it.
  int saved = SaveDC(dc);
  RECT body = BodyRect(view);
  int textRight = scrollBar ? body.right - ScrollBarWidth() : body.right;
  IntersectClipRect(dc, body.left, body.top, textRight, body.bottom);
  HGDIOBJ oldFont = SelectObject(dc, BodyFont());
  const int lineHeight = LineHeight(dc);
  HPEN green = CreatePen(PS_SOLID, 1, kJumpColor);
  for (const Piece& p : v.pieces) {
    int y = body.top + p.y - v.scroll;
    if (y + lineHeight < body.top || y > body.bottom) continue;
    SetTextColor(dc, p.jump >= 0 ? kJumpColor : GetSysColor(COLOR_WINDOWTEXT));
    TextOut(dc, p.x, y, p.text.c_str(), static_cast<int>(p.text.size()));
    if (p.jump < 0) continue;
    int underlineEnd = p.x + (p.underlineFull ? p.width : p.inkWidth);
    HGDIOBJ old = SelectObject(dc, green);
    MoveTo(dc, p.x, y + lineHeight - 2);
    LineTo(dc, underlineEnd, y + lineHeight - 2);
    SelectObject(dc, old);
    // The highlight inverts pixels already drawn, so it has to follow the text and the underline.
    // It shows only while the view has the focus, hence the repaint on focus messages.
    if (p.jump == v.focusedJump && GetFocus() == view) {
      RECT r{p.x - 1, y, underlineEnd + 1, y + lineHeight};
      InvertRect(dc, &r);
    }
  }
  DeleteObject(green);
  SelectObject(dc, oldFont);
  RestoreDC(dc, saved);
  if (scrollBar) PaintScrollBar(view, dc, v);
  EndPaint(view, &ps);
}

void Follow(HWND view, ViewState& v, int jump) {
  if (jump < 0 || jump >= static_cast<int>(v.jumps.size())) return;
  std::string target = v.jumps[jump];  // the view is laid out anew when the topic changes
  // SendMessage returns only after the parent has handled it, so the pointer into the local string
  // holds for the call and no longer.
  SendMessage(GetParent(view), kFollowJump, 0, reinterpret_cast<LPARAM>(target.c_str()));
}

// Also called when no drag is under way; capture held by another window is left alone.
void EndThumbDrag(HWND view, ViewState& v) {
  v.draggingThumb = false;
  if (GetCapture() == view) ReleaseCapture();
}

void Click(HWND view, int x, int y) {
  ViewState& v = Ensure(view);
  POINT pt{x, y};
  // PartsOf gives rectangles even when no bar is shown, so this test must come before any hit on
  // them.
  if (v.contentHeight > BodyHeight(view)) {
    ScrollParts s = PartsOf(view, v);
    if (PtInRect(&s.bar, pt)) {
      // A page keeps one line of the old text in sight, but moves by at least a line: a body of
      // 200 with lines of 20 gives 180.
      int page = std::max(StepHeight(view), BodyHeight(view) - StepHeight(view));
      if (PtInRect(&s.up, pt)) ScrollTo(view, v, v.scroll - StepHeight(view));
      else if (PtInRect(&s.down, pt)) ScrollTo(view, v, v.scroll + StepHeight(view));
      else if (y < s.thumb.top) ScrollTo(view, v, v.scroll - page);
      else if (y >= s.thumb.bottom) ScrollTo(view, v, v.scroll + page);
      else {
        v.draggingThumb = true;
        v.thumbGrab = y - s.thumb.top;
        SetCapture(view);
      }
      return;
    }
  }
  RECT body = BodyRect(view);
  // Lines scrolled up under the title still have positions there and must not be hit.
  if (y < body.top) return;
  int lineHeight = StepHeight(view);
  for (const Piece& p : v.pieces) {
    if (p.jump < 0) continue;
    int top = body.top + p.y - v.scroll;
    // Uses the full width, so the blanks between the words of a jump can be clicked too.
    if (x >= p.x && x < p.x + p.width && y >= top && y < top + lineHeight) {
      v.focusedJump = p.jump;
      // The parent may replace the topic during this call and with it the pieces being walked, so
      // return at once.
      Follow(view, v, p.jump);
      return;
    }
  }
}

void ThumbMoved(HWND view, int y, WPARAM keys) {
  ViewState& v = Ensure(view);
  if (!v.draggingThumb) return;
  // The button was let go without this view being told; end the drag now instead of following a
  // bare pointer.
  if (!(keys & MK_LBUTTON)) {
    EndThumbDrag(view, v);
    return;
  }
  ScrollTo(view, v, ScrollForThumb(view, v, y));
}

// Three lines a notch, or a page when the text area is lower than that.
void Wheel(HWND view, int delta) {
  ViewState& v = Ensure(view);
  if ((v.wheelRest < 0) != (delta < 0)) v.wheelRest = 0;  // turned back: start afresh
  v.wheelRest += delta;
  int notches = v.wheelRest / WHEEL_DELTA;
  // Keeps the remainder for fine-grained wheels: with a notch of 120, three turns of 50 scroll
  // once and leave 30. Division truncates towards zero, so it works the same downwards.
  v.wheelRest -= notches * WHEEL_DELTA;
  if (notches == 0) return;
  int line = StepHeight(view);
  int height = BodyHeight(view);
  // With lines of 16, a body 40 high is below three lines (48), so the step is max(16, 24) = 24
  // and no text is skipped.
  int step = height < WHEEL_LINES * line ? std::max(line, height - line) : WHEEL_LINES * line;
  long long target = v.scroll - static_cast<long long>(notches) * step;
  ScrollTo(view, v, static_cast<int>(std::clamp<long long>(target, 0, MaxScroll(view, v))));
}

void Key(HWND view, WPARAM key) {
  ViewState& v = Ensure(view);
  int line = StepHeight(view);
  int page = std::max(line, BodyHeight(view) - line);
  bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
  switch (key) {
    case VK_UP: ScrollTo(view, v, v.scroll - line); break;
    case VK_DOWN: ScrollTo(view, v, v.scroll + line); break;
    case VK_PRIOR: ScrollTo(view, v, v.scroll - page); break;
    case VK_NEXT: ScrollTo(view, v, v.scroll + page); break;
    case VK_HOME: if (ctrl) ScrollTo(view, v, 0); break;
    case VK_END: if (ctrl) ScrollTo(view, v, MaxScroll(view, v)); break;
    case VK_TAB: {
      int count = static_cast<int>(v.jumps.size());
      if (count == 0) break;
      bool back = GetKeyState(VK_SHIFT) & 0x8000;
      // The first Tab takes the first jump, Shift+Tab the last. After that the index wraps; going
      // back adds count - 1 so that it never turns negative: of 3 jumps, 0 goes to (0 + 2) % 3 =
      // 2.
      if (v.focusedJump < 0) v.focusedJump = back ? count - 1 : 0;
      else v.focusedJump = (v.focusedJump + (back ? count - 1 : 1)) % count;
      BringJumpIntoView(view, v);
      // Needed even when nothing scrolled, as the highlight has moved.
      InvalidateRect(view, nullptr, TRUE);
      break;
    }
    case VK_RETURN: Follow(view, v, v.focusedJump); break;
    case 'C':
    case VK_INSERT:
      if (ctrl) SendMessage(GetParent(view), WM_COMMAND, kCopyCommand, 0);
      break;
  }
}

LRESULT TopicViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kShowTopic: {
      ViewState& v = Views[view];
      // Capture is released before the state is replaced, because the reset forgets a drag in
      // progress.
      if (GetCapture() == view) ReleaseCapture();
      v = ViewState{};
      v.topic = reinterpret_cast<const Topic*>(lParam);
      SetWindowText(view, v.topic ? v.topic->title.c_str() : "");
      InvalidateRect(view, nullptr, TRUE);
      return 0;
    }
    // Goes through Ensure because the jumps are only known once the topic has been laid out.
    case kGetJumpCount: return static_cast<LRESULT>(Ensure(view).jumps.size());
    case WM_PAINT: Paint(view); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: {
      ViewState& v = Views[view];
      // Forces a new layout even if only the height changed, since that too decides whether the
      // scroll bar is needed. ScrollTo then brings the old offset into the new range.
      v.laidOutWidth = -1;
      Ensure(view);
      ScrollTo(view, v, v.scroll);
      InvalidateRect(view, nullptr, TRUE);
      return 0;
    }
    case WM_KILLFOCUS: EndThumbDrag(view, Ensure(view)); [[fallthrough]];
    case WM_SETFOCUS: InvalidateRect(view, nullptr, FALSE); return 0;
    // Claims Tab, Enter and the arrows, which a dialog's keyboard handling would otherwise take
    // for itself.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_LBUTTONDOWN:
      SetFocus(view);
      Click(view, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_MOUSEMOVE:
      // The cast keeps the sign: during a drag the captured pointer can be above the window, where
      // y is negative.
      ThumbMoved(view, static_cast<short>(HIWORD(lParam)), wParam);
      return 0;
    case WM_LBUTTONUP: EndThumbDrag(view, Ensure(view)); return 0;
    case WM_MOUSEWHEEL: Wheel(view, static_cast<short>(wParam)); return 0;
    case WM_KEYDOWN: Key(view, wParam); return 0;
    case WM_SYSCHAR:
    case WM_CHAR:
      // The viewer's window answers the button mnemonics.
      return SendMessage(GetParent(view), message, wParam, lParam);
    case WM_DESTROY: Views.erase(view); return 0;
  }
  return DefWindowProc(view, message, wParam, lParam);
}

}  // namespace

bool RegisterTopicView() {
  WNDCLASS wc{};
  // Asked every time: a new run of the window system starts without the class.
  if (GetClassInfo(0, kTopicViewClass, &wc)) return true;
  wc = WNDCLASS{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = TopicViewProc;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kTopicViewClass;
  return RegisterClass(&wc) != 0;
}

// The topic as plain text: the title, then one line for each paragraph, unwrapped and with jumps
// as ordinary words. Needs no layout; empty when the window has no topic.
std::string TopicViewText(HWND view) {
  // Looks up with find, since operator[] would add an entry for a window that is not a topic view.
  auto it = Views.find(view);
  if (it == Views.end() || !it->second.topic) return {};
  const Topic& t = *it->second.topic;
  std::string text = t.title + "\n";
  for (const Paragraph& p : t.paragraphs) {
    for (const Run& r : p.runs) text += r.text;
    text += "\n";
  }
  return text;
}

}  // namespace help
