// Every WinHelp call is noted, so that tests can see what help was asked for whatever
// the help viewer then shows.
#pragma once

#include "win/types.h"

namespace platform {
void RecordHelpRequest(LPCSTR helpFile, UINT command, LPARAM data);
}
