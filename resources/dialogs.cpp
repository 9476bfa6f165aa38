// The program's dialogs: none yet.
#include "resources/resources.h"

const NamedDialog* const ProgramDialogs = nullptr;
const int ProgramDialogCount = 0;
