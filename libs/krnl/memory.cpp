// Memory blocks for the program: global blocks that keep their address as they grow.
#include "support/krnl.h"

HGLOBAL KrnlReAlloc(HGLOBAL block, DWORD size, WORD flags) {
  UINT zero = (flags & KRNL_ZEROINIT) ? GMEM_ZEROINIT : 0;
  if (block == 0) return GlobalAlloc(GMEM_MOVEABLE | zero, size);
  return GlobalReAlloc(block, size, GMEM_MOVEABLE | zero);
}
