// The EDIT window class, single line: caret, selection by mouse and keyboard, one level of
// undo, the clipboard, the text limit and horizontal scrolling to keep the caret in view.
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/common.h"
#include "user/hooks.h"
#include "user/primary_selection.h"

namespace {

// Edits one line of text kept as bytes in EditState. EditWndProc turns messages into calls;
// typing, pasting and deleting all go through ReplaceSelection, which applies the limit, saves the
// undo copy and ends in UserChanged, as Undo does too. WM_SETTEXT instead starts afresh through
// SetText. Positions are byte offsets that must stand on character boundaries of the control's
// code page, which CharStart, NextChar and PrevChar see to. Caret moves by key, mouse or message
// go through SetSelection, which scrolls, places the caret and repaints.
constexpr int kMargin = 2;  // the same indent as list items, so an editor over one lines up
// Counted in bytes, since it is compared with text.size(); WM_SETTEXT is not held to it.
constexpr int kDefaultLimit = 30000;

struct EditState {
  std::string text;
  // May lie on either side of caret; SelMin and SelMax put the two in order.
  int anchor = 0;  // the fixed end of the selection
  int caret = 0;   // the moving end, where the caret stands
  int scroll = 0;  // pixels of text hidden at the left
  int limit = kDefaultLimit;
  bool modified = false;
  bool focused = false;
  bool tracking = false;
  bool canUndo = false;
  // The text before the last undo step or, after an undo, the text that was undone.
  std::string undoText;
  int undoAnchor = 0;
  int undoCaret = 0;
  bool typingRun = false;  // consecutive typed characters share one undo step
  HFONT font = 0;
  // Tells Paint to hide the caret while it draws, and WM_KILLFOCUS that there is one to destroy.
  bool caretShown = false;
  std::string pending;  // the first bytes of a UTF-8 character being typed
};

int SelMin(const EditState* s) { return std::min(s->anchor, s->caret); }
int SelMax(const EditState* s) { return std::max(s->anchor, s->caret); }
int Length(const EditState* s) { return static_cast<int>(s->text.size()); }

DWORD StyleOf(HWND hwnd) { return ctl::StyleOf(hwnd); }
UINT CodePage(HWND hwnd) { return GetWindowCodePage(hwnd); }

// Character boundaries in the control's code page: the one after pos, the one before it,
// and the start of the character that holds byte pos.
int NextChar(HWND hwnd, const EditState* s, int pos) {
  if (pos >= Length(s)) return Length(s);
  return static_cast<int>(CharNextCP(CodePage(hwnd), s->text.c_str() + pos) - s->text.c_str());
}
int PrevChar(HWND hwnd, const EditState* s, int pos) {
  if (pos <= 0) return 0;
  const char* base = s->text.c_str();
  return static_cast<int>(CharPrevCP(CodePage(hwnd), base, base + pos) - base);
}
// Steps back from one byte past pos, which lands on the first byte of the character holding pos:
// inside a two-byte character at the start of the text, 1 becomes 0. The ends of the text, and
// text in other code pages, come back unchanged.
int CharStart(HWND hwnd, const std::string& text, int pos) {
  if (pos <= 0 || pos >= static_cast<int>(text.size()) || CodePage(hwnd) != CP_UTF8) return pos;
  const char* base = text.c_str();
  return static_cast<int>(CharPrevCP(CP_UTF8, base, base + pos + 1) - base);
}
bool ReadOnly(HWND hwnd) { return StyleOf(hwnd) & ES_READONLY; }

// Measures on a screen DC with the control's font.
class Measure {
 public:
  Measure(HWND hwnd, const EditState* s) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
    old_ = SelectObject(dc_, ctl::FontOrSystem(s->font));
  }
  ~Measure() {
    SelectObject(dc_, old_);
    ReleaseDC(hwnd_, dc_);
  }
  // A copy would release the same DC a second time.
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
  int Width(const std::string& text, int count) const {
    if (count <= 0) return 0;
    // GetTextExtent packs height and width into one value; the low word is the width.
    return LOWORD(GetTextExtent(dc_, text.c_str(), count));
  }
  int Height() const {
    TEXTMETRIC tm{};
    GetTextMetrics(dc_, &tm);
    return tm.tmHeight;
  }

 private:
  HWND hwnd_;
  HDC dc_;
  HGDIOBJ old_;
};

RECT Client(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r;
}

int TextTop(HWND hwnd, const Measure& m) {
  RECT c = Client(hwnd);
  int top = (c.bottom - m.Height()) / 2;
  // A field lower than the font shows the text from its top edge.
  return top < 0 ? 0 : top;
}

int VisibleWidth(HWND hwnd) {
  int w = Client(hwnd).right - 2 * kMargin;
  // At least 1, so that a field narrower than its two margins still gives the scrolling a positive
  // width.
  return w < 1 ? 1 : w;
}

// The character boundary nearest to client x.
int PositionFromX(HWND hwnd, const EditState* s, int x) {
  Measure m(hwnd, s);
  // Turns client x into a distance from the start of the text: x = 50 with 30 pixels scrolled away
  // gives 50 - 2 + 30 = 78.
  int target = x - kMargin + s->scroll;
  if (target <= 0) return 0;
  int lo = 0;
  int hi = Length(s);
  while (lo < hi) {  // first boundary at or right of target
    // The midpoint may fall inside a character and moves back to its start; NextChar then carries
    // lo past the whole character, so the range shrinks each round.
    int mid = CharStart(hwnd, s->text, (lo + hi) / 2);
    if (m.Width(s->text, mid) < target) {
      lo = NextChar(hwnd, s, mid);
    } else {
      hi = mid;
    }
  }
  if (lo > 0) {
    int right = m.Width(s->text, lo);
    int before = PrevChar(hwnd, s, lo);
    int left = m.Width(s->text, before);
    // With characters 8 wide and target 19, lo is 3 (at 24) and before is 2 (at 16); 3 is less
    // than 5, so 2 wins. A tie goes to the right.
    if (target - left < right - target) lo = before;
  }
  return lo;
}

void UpdateCaret(HWND hwnd, EditState* s) {
  // The caret is shared by all windows, so only the control with the focus may move it.
  if (!s->focused) return;
  Measure m(hwnd, s);
  SetCaretPos(kMargin + m.Width(s->text, s->caret) - s->scroll, TextTop(hwnd, m));
}

// Keeps the caret inside the visible width; scrolls by a third of it at a time.
void ScrollToCaret(HWND hwnd, EditState* s) {
  Measure m(hwnd, s);
  int x = m.Width(s->text, s->caret);
  int width = VisibleWidth(hwnd);
  int old = s->scroll;
  // Without ES_AUTOHSCROLL nothing scrolls; ReplaceSelection keeps inserted text within the field
  // instead.
  if (!(StyleOf(hwnd) & ES_AUTOHSCROLL)) {
    s->scroll = 0;
  } else if (x < s->scroll) {
    s->scroll = std::max(0, x - width / 3);
  } else if (x > s->scroll + width) {
    // Leaves a third of the width free on the right: width 90 and x 100 give 100 - 90 + 30 = 40,
    // so the caret stands at 60.
    s->scroll = x - width + width / 3;
  }
  int total = m.Width(s->text, Length(s));
  // Takes back scrolling that would leave a gap after the text. If the whole text in that example
  // is 100 wide, 40 becomes 11; the extra pixel is room for a caret at the end.
  if (s->scroll > 0 && total - s->scroll < width) s->scroll = std::max(0, total - width + 1);
  if (x < s->scroll) s->scroll = x;
  if (old != s->scroll) InvalidateRect(hwnd, nullptr, FALSE);
}

void Changed(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The window manager keeps its own copy of the window text; it follows every change.
void SyncTitle(HWND hwnd, const EditState* s) {
  // Calls DefWindowProc directly, because a WM_SETTEXT sent to the window would reach SetText,
  // which drops the undo copy and moves the caret to 0.
  DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s->text.c_str()));
}

void SetSelection(HWND hwnd, EditState* s, int anchor, int caret) {
  // Callers may pass any numbers: they are clamped to the text and moved back to the start of a
  // character.
  anchor = CharStart(hwnd, s->text, std::clamp(anchor, 0, Length(s)));
  caret = CharStart(hwnd, s->text, std::clamp(caret, 0, Length(s)));
  // A selection that does not move also leaves the typing run alone, so the next character still
  // joins the same undo step.
  if (anchor == s->anchor && caret == s->caret) return;
  s->anchor = anchor;
  s->caret = caret;
  s->typingRun = false;
  // Scrolling comes first, since the caret's place on the screen depends on it.
  ScrollToCaret(hwnd, s);
  UpdateCaret(hwnd, s);
  Changed(hwnd);
  NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, hwnd, OBJID_CARET, CHILDID_SELF);
}

// The new text shows, then the parent hears of it.
void NotifyChange(HWND hwnd, EditState* s) {
  Changed(hwnd);
  ctl::Notify(hwnd, EN_UPDATE);
  UpdateCaret(hwnd, s);
  NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, hwnd, OBJID_CARET, CHILDID_SELF);
  ctl::Notify(hwnd, EN_CHANGE);
}

// After the user changed the text.
void UserChanged(HWND hwnd, EditState* s) {
  s->modified = true;
  // The title and the scroll position are settled before NotifyChange, so the parent's handlers
  // find the new state in place.
  SyncTitle(hwnd, s);
  ScrollToCaret(hwnd, s);
  NotifyChange(hwnd, s);
}

void SaveUndo(EditState* s) {
  s->undoText = s->text;
  s->undoAnchor = s->anchor;
  s->undoCaret = s->caret;
  s->canUndo = true;
}

// Replaces the selection with text as the user does: limited, undoable, notified.
// Returns false when nothing could be inserted because of the limit.
bool ReplaceSelection(HWND hwnd, EditState* s, std::string text, bool typing) {
  int start = SelMin(s);
  int end = SelMax(s);
  // The selection counts as already gone: with a limit of 10, a text of 9 and 2 selected, 10 - (9
  // - 2) = 3 bytes may come in. A limit lowered below the text makes this negative.
  int room = s->limit - (Length(s) - (end - start));
  bool full = false;
  if (static_cast<int>(text.size()) > room) {
    // Only whole characters go in.
    text.resize(static_cast<size_t>(CharStart(hwnd, text, std::max(room, 0))));
    full = true;
  }
  if (!(StyleOf(hwnd) & ES_AUTOHSCROLL) && !text.empty()) {
    // Without horizontal scrolling the text must fit the field.
    Measure m(hwnd, s);
    std::string next = s->text.substr(0, static_cast<size_t>(start)) + text +
                       s->text.substr(static_cast<size_t>(end));
    // Drops the last inserted character until the line fits, cutting next and text alike; text
    // already in the field is not shortened.
    while (!text.empty() && m.Width(next, static_cast<int>(next.size())) > VisibleWidth(hwnd)) {
      size_t last = static_cast<size_t>(CharStart(hwnd, text, static_cast<int>(text.size()) - 1));
      next.erase(static_cast<size_t>(start) + last, text.size() - last);
      text.resize(last);
      full = true;
    }
  }
  // Nothing to put in and nothing to take out, so the text, the undo copy and the modified flag
  // stay. With a selection the change goes ahead, since removing it is one.
  if (text.empty() && start == end) {
    if (full) ctl::Notify(hwnd, EN_MAXTEXT);
    return false;
  }
  // A character that follows another typed one joins its undo step, so one undo takes back the
  // run. Typing over a selection starts a new step, which keeps the removed text.
  if (!(typing && s->typingRun && start == end)) SaveUndo(s);
  s->text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), text);
  s->anchor = s->caret = start + static_cast<int>(text.size());
  s->typingRun = typing;
  UserChanged(hwnd, s);
  // Sent after the change, when the part that did fit is already in the text.
  if (full) ctl::Notify(hwnd, EN_MAXTEXT);
  return true;
}

void Undo(HWND hwnd, EditState* s) {
  if (!s->canUndo) return;
  std::string before = s->text;
  // The swap keeps the undone text, so a second undo brings it back.
  std::swap(s->text, s->undoText);
  // Select what came back, as the text between the common beginning and end.
  size_t prefix = 0;
  while (prefix < before.size() && prefix < s->text.size() && before[prefix] == s->text[prefix]) {
    ++prefix;
  }
  size_t suffix = 0;
  // The suffix may not reach into the prefix: from aa back to aaa the prefix is 2 and the suffix
  // 0, which selects the third a.
  while (suffix < before.size() - prefix && suffix < s->text.size() - prefix &&
         before[before.size() - 1 - suffix] == s->text[s->text.size() - 1 - suffix]) {
    ++suffix;
  }
  s->undoAnchor = s->anchor;
  s->undoCaret = s->caret;
  s->anchor = CharStart(hwnd, s->text, static_cast<int>(prefix));
  // From abcd back to abXcd, prefix and suffix are both 2, so the selection runs from 2 to 5 - 2 =
  // 3 and holds the X.
  int end = static_cast<int>(s->text.size() - suffix);
  // Different UTF-8 characters can share some of their bytes, so an end inside a character moves
  // on past it, as the anchor moved back to a start.
  int endStart = CharStart(hwnd, s->text, end);
  s->caret = endStart == end ? end : NextChar(hwnd, s, endStart);
  s->typingRun = false;
  UserChanged(hwnd, s);
}

void Copy(HWND hwnd, EditState* s) {
  int start = SelMin(s);
  int end = SelMax(s);
  // With nothing selected the clipboard keeps what it has.
  if (start == end) return;
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(end - start + 1));
  if (char* p = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(p, s->text.data() + start, static_cast<size_t>(end - start));
    p[end - start] = '\0';
    GlobalUnlock(block);
    // The clipboard owns the block from here on, so it is not freed. The bytes go in as they are,
    // under the format that fits the control's code page.
    SetClipboardData(ctl::ClipboardFormat(hwnd), block);
  }
  CloseClipboard();
}

void Paste(HWND hwnd, EditState* s) {
  if (ReadOnly(hwnd) || !OpenClipboard(hwnd)) return;
  std::string text;
  if (HANDLE block = GetClipboardData(ctl::ClipboardFormat(hwnd))) {
    if (const char* p = static_cast<const char*>(GlobalLock(block))) {
      size_t size = GlobalSize(block);
      // The block may be larger than its text or lack a terminator, so reading stops at the first
      // zero byte or at the block's size.
      size_t n = 0;
      while (n < size && p[n]) ++n;
      text.assign(p, n);
      GlobalUnlock(block);
    }
  }
  // Closed before ReplaceSelection, because the parent's handlers run inside that call and may
  // want the clipboard themselves.
  CloseClipboard();
  // A single line takes the text up to its first line break.
  size_t br = text.find_first_of("\r\n");
  if (br != std::string::npos) text.resize(br);
  ReplaceSelection(hwnd, s, text, false);
}

// A selection the user made becomes the desktop's primary selection, as in every X program.
void OfferSelection(HWND hwnd, const EditState* s) {
  // An empty selection leaves the desktop's as it was, and a password field offers nothing.
  if (SelMin(s) == SelMax(s) || (StyleOf(hwnd) & ES_PASSWORD)) return;
  std::string text =
      s->text.substr(static_cast<size_t>(SelMin(s)), static_cast<size_t>(SelMax(s) - SelMin(s)));
  wm::SetPrimarySelection(CodePage(hwnd) == CP_UTF8 ? text : Utf8FromAnsi(text));
}

// A middle click puts the primary selection in at the point clicked, leaving the
// selection as it was; text that the control's code page cannot hold is refused whole.
void PastePrimary(HWND hwnd, EditState* s, POINT p) {
  // Taking the focus can run other code; when it is refused or the window is gone, s must not be
  // used any more.
  if (!ctl::FocusOnClick(hwnd) || ReadOnly(hwnd)) return;
  std::string utf8 = wm::PrimarySelection();
  size_t br = utf8.find_first_of("\r\n");
  if (br != std::string::npos) utf8.resize(br);
  if (utf8.empty()) return;
  std::string text = utf8;
  if (CodePage(hwnd) != CP_UTF8) {
    text = AnsiFromUtf8(utf8);
    // Converting there and back finds what the code page cannot hold: a lost character makes the
    // result differ from the original.
    if (Utf8FromAnsi(text) != utf8) {
      MessageBeep(0);
      return;
    }
  } else if (!IsValidUtf8(utf8.c_str(), static_cast<UINT>(utf8.size()))) {
    MessageBeep(0);
    return;
  }
  int pos = PositionFromX(hwnd, s, p.x);
  SetSelection(hwnd, s, pos, pos);
  ReplaceSelection(hwnd, s, text, false);
}

void Clear(HWND hwnd, EditState* s) {
  if (ReadOnly(hwnd) || SelMin(s) == SelMax(s)) return;
  // Deleting is a replacement by nothing, and so gets the same undo step and notifications as an
  // insertion.
  ReplaceSelection(hwnd, s, std::string(), false);
}

// Punctuation counts as part of a word. Testing single bytes works in UTF-8 too, where the bytes
// of longer characters are 0x80 or above.
bool IsWordChar(char c) {
  BYTE b = static_cast<BYTE>(c);
  return b != ' ' && b != '\t';
}

// Skips blanks, then the word before them: with two blanks between ab and cd, position 4 goes to
// 0.
int WordLeft(const EditState* s, int pos) {
  while (pos > 0 && !IsWordChar(s->text[static_cast<size_t>(pos - 1)])) --pos;
  while (pos > 0 && IsWordChar(s->text[static_cast<size_t>(pos - 1)])) --pos;
  return pos;
}

// Skips the word, then the blanks after it: in the same text 0 goes to 4, the start of cd.
int WordRight(const EditState* s, int pos) {
  int n = Length(s);
  while (pos < n && IsWordChar(s->text[static_cast<size_t>(pos)])) ++pos;
  while (pos < n && !IsWordChar(s->text[static_cast<size_t>(pos)])) ++pos;
  return pos;
}

// Returns true when the key is dealt with, false to leave it to DefWindowProc. Keys that move the
// caret set target and share the code at the end; editing keys return from the switch.
bool KeyDown(HWND hwnd, EditState* s, WORD key) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool control = GetKeyState(VK_CONTROL) < 0;
  int caret = s->caret;
  int target = -1;
  switch (key) {
    case VK_LEFT:
      // Without Shift or Ctrl, an arrow closes an existing selection at the side it points to and
      // moves no further.
      if (!shift && SelMin(s) != SelMax(s) && !control) {
        target = SelMin(s);
      } else {
        target = control ? WordLeft(s, caret) : PrevChar(hwnd, s, caret);
      }
      break;
    case VK_RIGHT:
      if (!shift && SelMin(s) != SelMax(s) && !control) {
        target = SelMax(s);
      } else {
        target = control ? WordRight(s, caret) : NextChar(hwnd, s, caret);
      }
      break;
    case VK_HOME:
      target = 0;
      break;
    case VK_END:
      target = Length(s);
      break;
    case VK_DELETE:
      if (ReadOnly(hwnd)) return true;
      if (shift) {
        Copy(hwnd, s);
        Clear(hwnd, s);
      } else {
        if (SelMin(s) == SelMax(s)) {
          if (caret >= Length(s)) return true;
          // Selects the next character for Clear to remove, as Char does backwards for Backspace.
          // Set directly, without a repaint, since Clear follows at once.
          s->anchor = NextChar(hwnd, s, caret);
        }
        Clear(hwnd, s);
      }
      return true;
    case VK_INSERT:
      if (shift) Paste(hwnd, s);
      if (control) Copy(hwnd, s);
      return true;
    default:
      if (control && !shift) {
        switch (key) {
          case 'C':
            Copy(hwnd, s);
            return true;
          case 'X':
            if (!ReadOnly(hwnd)) {
              Copy(hwnd, s);
              Clear(hwnd, s);
            }
            return true;
          case 'V':
            Paste(hwnd, s);
            return true;
          case 'Z':
            if (!ReadOnly(hwnd)) Undo(hwnd, s);
            return true;
          default:
            break;
        }
      }
      return false;
  }
  // With Shift the anchor stays and the selection stretches to target; without it both ends move
  // there.
  SetSelection(hwnd, s, shift ? s->anchor : target, target);
  if (shift) OfferSelection(hwnd, s);
  return true;
}

void Char(HWND hwnd, EditState* s, BYTE c) {
  if (ReadOnly(hwnd)) return;
  if (c == VK_BACK) {
    if (SelMin(s) == SelMax(s)) {
      if (s->caret == 0) return;
      s->anchor = PrevChar(hwnd, s, s->caret);
    }
    Clear(hwnd, s);
    return;
  }
  if (c < 0x20) return;  // control characters are commands, handled on the key
  std::string typed(1, static_cast<char>(c));
  // In a UTF-8 control nothing is inserted until all bytes of the character have come, so typing
  // never leaves half of one in the text.
  if (CodePage(hwnd) == CP_UTF8 && !ctl::GatherUtf8(&s->pending, c, &typed)) return;
  bool wasRun = s->typingRun;
  if (!ReplaceSelection(hwnd, s, typed, true)) {
    s->typingRun = wasRun;
  }
}

// Takes a whole text from the program: the limit is not applied, the undo copy goes, the text
// counts as unmodified and the caret returns to the start. The parent still gets EN_UPDATE and
// EN_CHANGE.
void SetText(HWND hwnd, EditState* s, LPCSTR text) {
  s->text = text ? text : "";
  s->anchor = s->caret = 0;
  s->scroll = 0;
  s->modified = false;
  s->canUndo = false;
  s->undoText.clear();
  s->typingRun = false;
  NotifyChange(hwnd, s);
}

void Paint(HWND hwnd, EditState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // Drawing under a visible caret could leave traces of it, so it is hidden until the text is
  // done.
  bool hid = s->caretShown;
  if (hid) HideCaret(hwnd);
  HGDIOBJ oldFont = SelectObject(dc, ctl::FontOrSystem(s->font));
  HBRUSH brush = ctl::ControlColor(hwnd, dc, CTLCOLOR_EDIT);
  RECT c = Client(hwnd);
  FillRect(dc, &c, brush);
  bool enabled = IsWindowEnabled(hwnd);
  COLORREF text = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int top = std::max(0, (c.bottom - tm.tmHeight) / 2);
  int saved = SaveDC(dc);
  // Keeps scrolled text off the outermost pixel columns; RestoreDC later takes back this clip and
  // the colours set after SaveDC.
  IntersectClipRect(dc, kMargin > 0 ? 1 : 0, 0, c.right - 1, c.bottom);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  int x = kMargin - s->scroll;
  int start = SelMin(s);
  int end = SelMax(s);
  // Without the focus a selection shows only under ES_NOHIDESEL, and a disabled control shows
  // none.
  bool showSel = (s->focused || (StyleOf(hwnd) & ES_NOHIDESEL)) && start != end && enabled;
  auto width = [&](int from, int to) {
    return to > from ? static_cast<int>(LOWORD(GetTextExtent(dc, s->text.c_str() + from, to - from)))
                     : 0;
  };
  if (!showSel) {
    TextOut(dc, x, top, s->text.c_str(), Length(s));
  } else {
    // Three pieces follow, each starting where the one before ends: with x = 2 and parts 24 and 16
    // wide, the band runs from 26 to 42.
    int x1 = x + width(0, start);
    int x2 = x1 + width(start, end);
    TextOut(dc, x, top, s->text.c_str(), start);
    RECT band{x1, top, x2, top + tm.tmHeight};
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    // ETO_OPAQUE fills the band with the highlight colour even though the background mode is
    // transparent.
    ExtTextOut(dc, x1, top, ETO_OPAQUE | ETO_CLIPPED, &band, s->text.c_str() + start,
               static_cast<UINT>(end - start), nullptr);
    SetTextColor(dc, text);
    TextOut(dc, x2, top, s->text.c_str() + end, Length(s) - end);
  }
  RestoreDC(dc, saved);
  SelectObject(dc, oldFont);
  if (hid) ShowCaret(hwnd);
  EndPaint(hwnd, &ps);
}

void MouseDown(HWND hwnd, EditState* s, POINT p, bool doubleClick) {
  if (!ctl::FocusOnClick(hwnd)) return;
  int pos = PositionFromX(hwnd, s, p.x);
  if (doubleClick) {
    // Widens over non-blank characters both ways; a double click between two blanks selects
    // nothing. No drag begins, so the selection is offered at once.
    int a = pos;
    int b = pos;
    while (a > 0 && IsWordChar(s->text[static_cast<size_t>(a - 1)])) --a;
    while (b < Length(s) && IsWordChar(s->text[static_cast<size_t>(b)])) ++b;
    SetSelection(hwnd, s, a, b);
    OfferSelection(hwnd, s);
    return;
  }
  bool shift = GetKeyState(VK_SHIFT) < 0;
  SetSelection(hwnd, s, shift ? s->anchor : pos, pos);
  s->tracking = true;
  SetCapture(hwnd);
}

}  // namespace

LRESULT EditWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = ctl::StateOf<EditState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      s = new EditState;
      ctl::AttachState(hwnd, s);
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // The first text comes from the creation data, without a notice to the parent.
      if (cs && cs->lpszName) s->text = cs->lpszName;
      DefWindowProc(hwnd, message, wParam, lParam);
      return TRUE;
    }
    case WM_NCDESTROY:
      ctl::FreeState<EditState>(hwnd);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
      Paint(hwnd, s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT:
      DefWindowProc(hwnd, message, wParam, lParam);
      SetText(hwnd, s, reinterpret_cast<LPCSTR>(lParam));
      return TRUE;
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      int size = static_cast<int>(wParam);
      if (!out || size <= 0) return 0;
      // One byte is kept for the terminator. With a two-byte character and a buffer of 2,
      // CharStart takes 1 back to 0, and the caller gets an empty text instead of half a
      // character.
      int n = CharStart(hwnd, s->text, std::min(size - 1, Length(s)));  // whole characters
      std::memcpy(out, s->text.data(), static_cast<size_t>(n));
      out[n] = '\0';
      return n;
    }
    case WM_GETTEXTLENGTH:
      return Length(s);
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wParam);
      // The caret's height follows the font, so a focused control needs a new one. The font is
      // stored first because Measure reads it from the state.
      if (s->focused) {
        Measure m(hwnd, s);
        CreateCaret(hwnd, 0, 1, m.Height());
        ShowCaret(hwnd);
      }
      ScrollToCaret(hwnd, s);
      UpdateCaret(hwnd, s);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return s->font;
    case WM_CODEPAGECHANGED: {
      // The same bytes, read anew: the selection moves onto character boundaries.
      s->pending.clear();
      int anchor = s->anchor;
      int caret = s->caret;
      // No clamped position equals -1, so SetSelection cannot return early when the numbers are
      // the same as before.
      s->anchor = s->caret = -1;
      SetSelection(hwnd, s, anchor, caret);
      ScrollToCaret(hwnd, s);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SIZE:
      ScrollToCaret(hwnd, s);
      UpdateCaret(hwnd, s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS: {
      s->focused = true;
      Measure m(hwnd, s);
      CreateCaret(hwnd, 0, 1, m.Height());
      // focused must be set by now, or UpdateCaret would do nothing; placing the caret before
      // showing it keeps it from flashing elsewhere.
      UpdateCaret(hwnd, s);
      ShowCaret(hwnd);
      s->caretShown = true;
      Changed(hwnd);
      ctl::Notify(hwnd, EN_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS:
      s->focused = false;
      s->tracking = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      if (s->caretShown) {
        HideCaret(hwnd);
        DestroyCaret();
        s->caretShown = false;
      }
      Changed(hwnd);
      ctl::Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      MouseDown(hwnd, s, ctl::PointFromLParam(lParam), message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking) {
        // The button came up without a WM_LBUTTONUP arriving here, so the drag ends now in the
        // same way.
        if (!(wParam & MK_LBUTTON)) {
          s->tracking = false;
          if (GetCapture() == hwnd) ReleaseCapture();
          OfferSelection(hwnd, s);
          return 0;
        }
        int pos = PositionFromX(hwnd, s, ctl::PointFromLParam(lParam).x);
        SetSelection(hwnd, s, s->anchor, pos);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        s->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        OfferSelection(hwnd, s);
      }
      return 0;
    case WM_MBUTTONDOWN:
      PastePrimary(hwnd, s, ctl::PointFromLParam(lParam));
      return 0;
    case WM_KEYDOWN:
      if (KeyDown(hwnd, s, wParam)) return 0;
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_SYSKEYDOWN:
      if (wParam == VK_BACK) {  // Alt+Backspace undoes, as on Windows
        if (!ReadOnly(hwnd)) Undo(hwnd, s);
        return 0;
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR:
      Char(hwnd, s, static_cast<BYTE>(wParam));
      return 0;
    case EM_GETSEL:
      return static_cast<LRESULT>(
          MAKELONG(static_cast<WORD>(SelMin(s)), static_cast<WORD>(SelMax(s))));
    case EM_SETSEL: {
      // Positions are 16-bit words; only 0xFFFF stands for -1.
      WORD lo = LOWORD(static_cast<uintptr_t>(lParam));
      WORD hi = HIWORD(static_cast<uintptr_t>(lParam));
      int start = lo == 0xFFFF ? -1 : lo;
      int end = hi == 0xFFFF ? -1 : hi;
      // A start of -1 drops the selection and leaves the caret where it is.
      if (start == -1) {
        SetSelection(hwnd, s, s->caret, s->caret);
        return TRUE;
      }
      // An end of -1 means the end of the text, so the words 0 and 0xFFFF select everything, with
      // the caret at the end.
      if (end == -1 || end > Length(s)) end = Length(s);
      SetSelection(hwnd, s, start, end);
      return TRUE;
    }
    case EM_REPLACESEL:
      // ReplaceSelection does not test ES_READONLY, so a program can change a read-only control
      // this way. A null text removes the selection.
      ReplaceSelection(hwnd, s, reinterpret_cast<LPCSTR>(lParam) ? reinterpret_cast<LPCSTR>(lParam) : "",
                       false);
      return 0;
    case EM_GETMODIFY:
      return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      s->modified = wParam != 0;
      return 0;
    case EM_LIMITTEXT:
      // Zero asks for the largest limit, 65535. A text already over a new limit is not cut here.
      s->limit = wParam ? static_cast<int>(wParam) : 65535;
      return 0;
    case EM_CANUNDO:
      return s->canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
      Undo(hwnd, s);
      return s->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      s->canUndo = false;
      s->undoText.clear();
      return 0;
    case EM_SETREADONLY: {
      DWORD style = StyleOf(hwnd);
      style = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
      return TRUE;
    }
    case EM_GETRECT:
      if (RECT* r = reinterpret_cast<RECT*>(lParam)) {
        *r = Client(hwnd);
        r->left += kMargin;
        r->right -= kMargin;
      }
      return 0;
    case EM_SCROLLCARET:
      ScrollToCaret(hwnd, s);
      UpdateCaret(hwnd, s);
      return 0;
    case WM_CUT:
      if (!ReadOnly(hwnd)) {
        Copy(hwnd, s);
        Clear(hwnd, s);
      }
      return 0;
    case WM_COPY:
      Copy(hwnd, s);
      return 0;
    case WM_PASTE:
      Paste(hwnd, s);
      return 0;
    case WM_CLEAR:
      Clear(hwnd, s);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
