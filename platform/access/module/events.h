// What the program notifies (NotifyWinEvent), turned into ATK's signals.
#pragma once

#include "win/types.h"

namespace a11y::module {

void Notify(DWORD event, HWND hwnd, LONG idObject, LONG idChild);
bool GetFocusOf(HWND hwnd);  // the window has the focus
// Tells again which window is active and what has the focus: what the program said before
// the bridge had registered with the bus reached no one.
void Reannounce();

}  // namespace a11y::module
