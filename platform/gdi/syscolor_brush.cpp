// Brushes of the system colours; a file of its own so that only its users need the colours.
#include "gdi/objects.h"
#include "win/user.h"

HBRUSH GetSysColorBrush(int index) {
  return gdi::SysColorBrushSlot(index, GetSysColor(index));
}
