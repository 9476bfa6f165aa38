// The nested message loop of modal windows.
#include "user/modal.h"
#include "user/wm.h"

namespace wm {
namespace {
int g_depth = 0;
}

int ModalDepth() {
  return g_depth;
}

bool RunModalLoop(HWND owner, HWND modalWindow, WPARAM idleKind, const std::function<bool()>& done,
                  const std::function<bool(MSG&)>& filter) {
  ++g_depth;
  bool result = true;
  for (;;) {
    if (done && done()) break;
    MSG msg;
    if (!PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) {
      if (owner && IsWindow(owner))
        SendMessage(owner, WM_ENTERIDLE, idleKind, static_cast<LPARAM>(modalWindow));
      // The WM_ENTERIDLE handler may itself have ended the dialog. Without this second test
      // GetMessage would wait for a message that may never come.
      if (done && done()) break;
    }
    if (!GetMessage(&msg, 0, 0, 0)) {
      // GetMessage has already removed WM_QUIT, so it is posted again with the same exit code.
      PostQuitMessage(static_cast<int>(msg.wParam));
      result = false;
      break;
    }
    if (filter && filter(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  --g_depth;
  return result;
}

}  // namespace wm
