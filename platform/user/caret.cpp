// The caret. It is composed over the framebuffer when it is presented instead of being
// drawn into it, so that a control drawing over it through GetDC can never leave half an
// inverted caret behind. It does not blink.
#include "user/paint_region.h"
#include "user/wm.h"
#include "win/user.h"

namespace {

struct Caret {
  HWND owner = 0;
  int width = 1;
  int height = 16;
  POINT pos{0, 0};
  int hidden = 1;  // ShowCaret decrements, HideCaret increments; shown at 0
};
Caret g_caret;

void Changed() {
  if (g_caret.owner) wm::MarkDirty(g_caret.owner);
}

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
  (void)bitmap;  // a solid caret; the program only uses those
  if (!wm::Find(hwnd)) return FALSE;
  DestroyCaret();
  g_caret.owner = hwnd;
  g_caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  g_caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  g_caret.pos = POINT{0, 0};
  g_caret.hidden = 1;
  return TRUE;
}

BOOL DestroyCaret() {
  if (!g_caret.owner) return FALSE;
  Changed();
  g_caret = Caret{};
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  if (!g_caret.owner) return FALSE;
  if (g_caret.pos.x != x || g_caret.pos.y != y) {
    g_caret.pos = POINT{x, y};
    Changed();
  }
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  if (!g_caret.owner || (hwnd && hwnd != g_caret.owner)) return FALSE;
  if (g_caret.hidden > 0) --g_caret.hidden;
  Changed();
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  if (!g_caret.owner || (hwnd && hwnd != g_caret.owner)) return FALSE;
  ++g_caret.hidden;
  Changed();
  return TRUE;
}

namespace wm {

void CaretWindowDestroyed(HWND hwnd) {
  if (g_caret.owner == hwnd) DestroyCaret();
}

void CaretBeforePaint(HWND) {}
void CaretAfterPaint(HWND) {}

bool CaretShownIn(HWND top) {
  return g_caret.owner && g_caret.hidden <= 0 && TopLevelOf(g_caret.owner) == top;
}

bool ComposeCaret(HWND top, gdi::Framebuffer& fb) {
  if (!g_caret.owner || g_caret.hidden > 0 || TopLevelOf(g_caret.owner) != top) return false;
  std::vector<RECT> visible = VisibleRegion(g_caret.owner, true);
  if (visible.empty()) return false;
  POINT o = ClientOriginInFramebuffer(g_caret.owner);
  RECT r{o.x + g_caret.pos.x, o.y + g_caret.pos.y, o.x + g_caret.pos.x + g_caret.width,
         o.y + g_caret.pos.y + g_caret.height};
  region::Intersect(visible, r);
  region::Intersect(visible, RECT{0, 0, fb.width, fb.height});
  for (const RECT& p : visible)
    for (int y = p.top; y < p.bottom; ++y)
      for (int x = p.left; x < p.right; ++x) {
        uint32_t& px = fb.pixels[static_cast<size_t>(y) * fb.width + x];
        px = ~px & 0xFFFFFF;
      }
  return !visible.empty();
}

}  // namespace wm
