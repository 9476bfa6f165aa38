// Files: opening for reading, size, stamp, deleting and renaming.
#include "support/krnl.h"

HFILE KrnlOpenFile(LPCSTR path, OFSTRUCT* record, UINT mode) {
  return OpenFile(path, record, mode);
}

DWORD KrnlFileSize(HFILE file) {
  return FileSizeOf(file);
}

void KrnlFileDateTime(HFILE file, WORD* date, WORD* time) {
  auto stamp = static_cast<uint64_t>(FileModifiedNanoseconds(file));
  if (date != nullptr) *date = static_cast<WORD>(stamp >> 16);
  if (time != nullptr) *time = static_cast<WORD>(stamp);
}

void KrnlDeleteFile(LPCSTR path) {
  DeleteFile(path);
}

int KrnlRenameFile(LPCSTR oldPath, LPCSTR newPath) {
  return RenameFile(oldPath, newPath);
}
