// Files: opening for reading, size, stamp, content hash, deleting, renaming and replacing.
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

uint64_t KrnlHashBytes(uint64_t hash, const void* bytes, DWORD size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (DWORD i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

bool KrnlFileHash(HFILE file, uint64_t* hash) {
  uint64_t result = KRNL_HASH_START;
  char buffer[16384];
  for (;;) {
    UINT got = _lread(file, buffer, sizeof buffer);
    if (got == static_cast<UINT>(HFILE_ERROR)) return false;
    if (got == 0) break;
    result = KrnlHashBytes(result, buffer, got);
  }
  *hash = result;
  return true;
}
