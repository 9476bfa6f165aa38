// The Open and Save As dialogs.
#include "win/commdlg.h"

namespace {
DWORD lastError = 0;
}

BOOL GetOpenFileName(OPENFILENAME* /*ofn*/) { return FALSE; }
BOOL GetSaveFileName(OPENFILENAME* /*ofn*/) { return FALSE; }
DWORD CommDlgExtendedError() { return lastError; }
