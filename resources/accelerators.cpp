// The program's accelerators: none yet.
#include "resources/resources.h"

const NamedAccelerators* const ProgramAccelerators = nullptr;
const int ProgramAcceleratorCount = 0;
