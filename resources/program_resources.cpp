// Gathers the program's tables into the ResourceSet that the platform installs.
#include "resources/resources.h"

const ResourceSet* ProgramResources() {
  // Built on first use, after every table's initialisation.
  static const ResourceSet set = {
      ProgramStrings,      ProgramStringCount,      ProgramMenus,   ProgramMenuCount,
      ProgramAccelerators, ProgramAcceleratorCount, ProgramDialogs, ProgramDialogCount,
      ProgramBitmaps,      ProgramBitmapCount,      ProgramIcons,   ProgramIconCount,
  };
  return &set;
}
