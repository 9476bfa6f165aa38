// The program's menu: none yet.
#include "resources/resources.h"

const NamedMenu* const ProgramMenus = nullptr;
const int ProgramMenuCount = 0;
