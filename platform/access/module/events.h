// What the program notifies (NotifyWinEvent), turned into ATK's signals.
#pragma once

#include "win/types.h"

namespace a11y::module {

void Notify(DWORD event, HWND hwnd, LONG idObject, LONG idChild);
bool GetFocusOf(HWND hwnd);  // the window has the focus

}  // namespace a11y::module
