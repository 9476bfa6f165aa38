// The look of an options page: the dialog look, with the page's labels and buttons on the
// library's grey face whether or not the page's procedure answers WM_CTLCOLOR.
#include <map>

#include "libs/gui/look.h"
#include "libs/gui/options.h"

namespace gui {
namespace {

std::map<HWND, WindowProcPtr> PageProcs;

LRESULT PageLookProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = PageProcs.find(page);
  if (it == PageProcs.end()) return DefWindowProc(page, message, wParam, lParam);
  WindowProcPtr previous = it->second;
  if (message == WM_CTLCOLOR) return GuiCtlColor(message, static_cast<HDC>(wParam), lParam);
  if (message == WM_NCDESTROY) PageProcs.erase(it);
  return CallWindowProc(previous, page, message, wParam, lParam);
}

}  // namespace
}  // namespace gui

void GuiInitPage(HWND page, int flags) {
  (void)flags;
  if (!IsWindow(page) || gui::PageProcs.count(page)) return;
  GuiInitDialog(page, -1);
  gui::PageProcs[page] = reinterpret_cast<WindowProcPtr>(
      SetWindowLong(page, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&gui::PageLookProc)));
}
