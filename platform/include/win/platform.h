// Everything the program and the support libraries may call.
#pragma once

#include "win/commdlg.h"
#include "win/gdi.h"
#include "win/kernel.h"
#include "win/resources.h"
#include "win/types.h"
#include "win/user.h"

// The program's entry, called by the platform once its back-end runs.
using WinMainPtr = int (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine,
                           int showCommand);

// Starts the back-end chosen by WRENFOLD_BACKEND ("sdl" by default, or "headless"),
// installs the resources, and runs winMain with the arguments joined by single blanks.
// The exit code is winMain's, or non-zero when no back-end can start.
int PlatformMain(int argc, char** argv, WinMainPtr winMain, const ResourceSet* resources);
