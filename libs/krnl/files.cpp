// Files: opening for reading, size, stamp, deleting, renaming and replacing.
#include "support/krnl.h"

// Passes the mode through untouched, so the caller's flags decide the access asked for, not this
// function.
HFILE KrnlOpenFile(LPCSTR path, OFSTRUCT* record, UINT mode) {
  return OpenFile(path, record, mode);
}

void KrnlHoldResolvedPaths() {
  HoldResolvedPaths();
}

void KrnlReleaseResolvedPaths() {
  ReleaseResolvedPaths();
}

BOOL KrnlProgramSearchKept(LPCSTR name) {
  return ProgramSearchKept(name);
}

DWORD KrnlFileSize(HFILE file) {
  return FileSizeOf(file);
}

namespace {

// Keeps the low 32 bits of the nanosecond count: bits 16 to 31 go to date, bits 0 to 15 to time.
// 0x123456789 gives date 0x2345 and time 0x6789. These are no calendar fields, and they wrap about
// every 4.3 seconds, so compare pairs for equality, never for order. Either pointer may be null.
void PackTime(int64_t nanoseconds, WORD* date, WORD* time) {
  auto stamp = static_cast<uint64_t>(nanoseconds);
  if (date != nullptr) *date = static_cast<WORD>(stamp >> 16);
  if (time != nullptr) *time = static_cast<WORD>(stamp);
}

}  // namespace

void KrnlFileDateTime(HFILE file, WORD* date, WORD* time) {
  PackTime(FileModifiedNanoseconds(file), date, time);
}

// Takes size and time from a single query and packs the time as KrnlFileDateTime does. Both values
// start at zero, so whatever the query leaves unset is reported as zero.
void KrnlFileStamp(HFILE file, WORD* date, WORD* time, DWORD* size) {
  int64_t modified = 0;
  DWORD bytes = 0;
  FileSizeAndModified(file, &bytes, &modified);
  PackTime(modified, date, time);
  if (size != nullptr) *size = bytes;
}

// Reports no outcome to the caller.
void KrnlDeleteFile(LPCSTR path) {
  DeleteFile(path);
}

int KrnlRenameFile(LPCSTR oldPath, LPCSTR newPath) {
  return RenameFile(oldPath, newPath);
}

HFILE KrnlCreateTemporary(LPCSTR path, LPCSTR name, LPSTR chosen, UINT size) {
  return CreateTemporaryFile(path, name, chosen, size);
}

WriteRefusal KrnlWriteRefusal(LPCSTR path) {
  return FileWriteRefusal(path);
}

BOOL KrnlFileWritable(LPCSTR path) {
  return FileWritable(path);
}

HFILE KrnlLockFile(LPCSTR path, BOOL* busy) {
  return LockFileAt(path, busy);
}

ReplaceResult KrnlReplaceFile(LPCSTR temporary, HFILE temporaryFile, LPCSTR path, HFILE locked,
                              const void* bytes, DWORD size) {
  return ReplaceFile(temporary, temporaryFile, path, locked, bytes, size);
}

BOOL KrnlFinishRewrite(LPCSTR path, BOOL* busy) {
  return FinishInterruptedRewrite(path, busy);
}

BOOL KrnlPendingRewrite(LPCSTR path, LPSTR pending, UINT size) {
  return PendingRewritePath(path, pending, size);
}

BOOL KrnlStateDirectory(LPSTR directory, UINT size) {
  return StateDirectoryPath(directory, size);
}
