// Files: opening for reading, size, stamp, deleting, renaming and replacing.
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

HFILE KrnlCreateTemporary(LPCSTR path, LPCSTR name, LPSTR chosen, UINT size) {
  return CreateTemporaryFile(path, name, chosen, size);
}

BOOL KrnlFileWritable(LPCSTR path) {
  return FileWritable(path);
}

int KrnlReplaceFile(LPCSTR temporary, LPCSTR path) {
  return ReplaceFile(temporary, path);
}

BOOL KrnlFinishRewrite(LPCSTR path) {
  return FinishInterruptedRewrite(path);
}
