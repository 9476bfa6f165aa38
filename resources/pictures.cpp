// The program's bitmaps and icons: none yet.
#include "resources/resources.h"

const NamedPicture* const ProgramBitmaps = nullptr;
const int ProgramBitmapCount = 0;
const NamedPicture* const ProgramIcons = nullptr;
const int ProgramIconCount = 0;
