// Content hashes: XXH3 (64 bits), computed by the kernel, which checks its own files with it.
#include "support/krnl.h"

uint64_t KrnlHashBytes(const void* bytes, DWORD size) {
  return ContentHash(bytes, size);
}

bool KrnlFileHash(HFILE file, uint64_t* hash) {
  return FileContentHash(file, hash) != FALSE;
}
