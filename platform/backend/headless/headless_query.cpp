// The driver's views of the program: windows, texts, lists, pictures, the clipboard.
#include <string>
#include <vector>

#include "backend/headless/headless_state.h"
#include "gdi/surface.h"
#include "user/wm.h"
#include "win/headless.h"

namespace headless {
namespace {

std::string WithoutMnemonics(const std::string& text) {
  std::string r;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') r += '&', ++i;
      continue;
    }
    r += text[i];
  }
  return r;
}

HWND SearchChildren(HWND parent, const std::function<bool(HWND)>& match) {
  wm::Window* w = wm::Find(parent);
  if (!w) return 0;
  std::vector<HWND> children = w->children;
  for (HWND c : children) {
    if (match(c)) return c;
    if (HWND h = SearchChildren(c, match)) return h;
  }
  return 0;
}

}  // namespace

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> r;
  for (HWND t : wm::TopLevels())
    if (IsWindowVisible(t)) r.push_back(t);
  return r;
}

HWND ActiveModal() {
  for (HWND t : wm::TopLevels())
    if (IsWindowVisible(t) && IsWindowEnabled(t)) return t;
  return 0;
}

HWND FindChildByText(HWND parent, const std::string& utf8Text) {
  std::string wanted = WithoutMnemonics(utf8Text);
  return SearchChildren(parent,
                        [&](HWND h) { return WithoutMnemonics(WindowTextUtf8(h)) == wanted; });
}

HWND FindChildById(HWND parent, int id) {
  return SearchChildren(parent, [&](HWND h) { return GetDlgCtrlID(h) == id; });
}

std::string WindowTextUtf8(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  int got = GetWindowText(hwnd, text.data(), n + 1);
  text.resize(static_cast<size_t>(std::max(0, got)));
  return GetWindowCodePage(hwnd) == CP_UTF8 ? text : Utf8FromAnsi(text);
}

std::vector<std::string> ListBoxItemsUtf8(HWND list) {
  std::vector<std::string> items;
  LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT len = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (len < 0) len = 0;
    std::string text(static_cast<size_t>(len) + 1, '\0');
    LRESULT got = SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i),
                              reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(got < 0 ? 0 : got));
    items.push_back(GetWindowCodePage(list) == CP_UTF8 ? text : Utf8FromAnsi(text));
  }
  return items;
}

bool SavePng(HWND top, const std::string& path) {
  const gdi::Framebuffer* fb = wm::TopFramebuffer(wm::TopLevelOf(top));
  if (!fb) return false;
  gdi::Framebuffer shown = *fb;
  wm::ComposeCaret(wm::TopLevelOf(top), shown);
  return gdi::WritePng(shown, path);
}

int PaintCount(HWND hwnd) {
  wm::Window* w = wm::Find(hwnd);
  return w ? w->paintCount : 0;
}

void SetDesktopClipboard(const std::string& utf8) {
  headless_impl::Shared().clipboard = utf8;
}
std::string DesktopClipboard() {
  return headless_impl::Shared().clipboard;
}

void SetDesktopPrimarySelection(const std::string& utf8) {
  headless_impl::Shared().primarySelection = utf8;
}
std::string DesktopPrimarySelection() {
  return headless_impl::Shared().primarySelection;
}

bool AcceptsDrops(HWND top) {
  return headless_impl::Shared().dropTargets.count(top) != 0;
}

}  // namespace headless
