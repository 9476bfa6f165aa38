// The program's resources as data, gathered into one ResourceSet by ProgramResources().
#pragma once

#include "win/platform.h"

extern const StringResource* const ProgramStrings;
extern const int ProgramStringCount;
extern const NamedMenu* const ProgramMenus;
extern const int ProgramMenuCount;
extern const NamedAccelerators* const ProgramAccelerators;
extern const int ProgramAcceleratorCount;
extern const NamedDialog* const ProgramDialogs;
extern const int ProgramDialogCount;
extern const NamedPicture* const ProgramBitmaps;
extern const int ProgramBitmapCount;
extern const NamedPicture* const ProgramIcons;
extern const int ProgramIconCount;

const ResourceSet* ProgramResources();
const CommandLineTexts* ProgramCommandLineTexts();
