// The nested message loop that modal dialogs, message boxes and menus run.
//
// Usage (a modal dialog):
//   EnableWindow(owner, FALSE);            // the caller disables the owner itself
//   ... create and show the dialog ...
//   bool ended = false;                    // set by EndDialog through the dialog's record
//   wm::RunModalLoop(owner, dialog, MSGF_DIALOGBOX, [&] { return ended; },
//                    [&](MSG& m) { return IsDialogMessage(dialog, &m) != 0; });
//   EnableWindow(owner, TRUE);             // before destroying the dialog, so that the
//   DestroyWindow(dialog);                 // owner is activated again
//
// A menu passes MSGF_MENU and a filter that takes the keyboard and mouse messages it wants.
#pragma once

#include <functional>

#include "win/user.h"

namespace wm {

// Pumps messages until done() returns true (checked before each message) or WM_QUIT
// arrives. filter sees each message first and returns true when it has handled it;
// otherwise the message is translated and dispatched. Whenever the queue is empty, the
// owner (when not 0) is sent WM_ENTERIDLE(idleKind, modalWindow) before the loop waits.
// WM_QUIT is posted again so that the loops outside end too. Returns false when the loop
// ended by WM_QUIT, true when done() ended it.
bool RunModalLoop(HWND owner, HWND modalWindow, WPARAM idleKind, const std::function<bool()>& done,
                  const std::function<bool(MSG&)>& filter = nullptr);

// Depth of nested modal loops (0 in the program's own loop).
int ModalDepth();

}  // namespace wm
