// Everything the program and the support libraries may call.
#pragma once

#include "win/commdlg.h"
#include "win/gdi.h"
#include "win/kernel.h"
#include "win/resources.h"
#include "win/shellapi.h"
#include "win/types.h"
#include "win/user.h"

// The program's entry, called by the platform once its back-end runs.
using WinMainPtr = int (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine,
                           int showCommand);

// The texts the program prints for the flags it answers on the terminal, without a display
// and without starting: UTF-8, each ending with a newline.
struct CommandLineTexts {
  const char* usage;    // --help
  const char* version;  // --version
};

// A sole argument "--help" or "--version" prints the program's text to standard output and
// returns 0 (when texts are given). Otherwise starts the back-end chosen by WRENFOLD_BACKEND
// ("sdl" by default, or "headless"), installs the resources, and runs winMain with the
// arguments joined by single blanks. The exit code is winMain's, or non-zero when no
// back-end can start.
int PlatformMain(int argc, char** argv, WinMainPtr winMain, const ResourceSet* resources,
                 const CommandLineTexts* texts = nullptr);
