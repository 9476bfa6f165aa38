// The kernel support library: paths, blanks and numbers in texts, memory blocks, files,
// and the check of the support libraries. Texts are zero-terminated 1251 strings.
#pragma once

#include "win/platform.h"

// ---- Library check -------------------------------------------------------------------
// What one entry of the program's table of required libraries demands. Its six words:
//   generation  the library's generation; must equal the library's own
//   minor       the lowest minor version accepted
//   revision    the lowest revision accepted within that minor version
//   build       the lowest build number accepted
//   features    feature bits the library must all have
//   reserved    0; not looked at
struct RequiredLibrary {
  LPCSTR module;  // "QRVGUI3", "QRVKRNL3", "QRVUTIL3"
  WORD generation;
  WORD minor;
  WORD revision;
  WORD build;
  WORD features;
  WORD reserved;
};

// The version record that every support library exposes.
struct SupportLibraryVersion {
  LPCSTR module;
  WORD generation;
  WORD minor;
  WORD revision;
  WORD build;
  WORD features;
};

// The version this kernel library and the others of its release carry: 3.1.0, build 36.
constexpr WORD SUPPORT_GENERATION = 3;
constexpr WORD SUPPORT_MINOR = 1;
constexpr WORD SUPPORT_REVISION = 0;
constexpr WORD SUPPORT_BUILD = 36;

// A support library joins the check by registering its record before the program starts,
// from a namespace-scope initialiser in the source file that holds its start-up operation
// (so that the linker keeps it):
//   static const bool registered = KrnlRegisterLibrary(&kGuiVersion);
// The record must live for the whole run. A later record of the same module replaces the
// earlier one. Always true.
bool KrnlRegisterLibrary(const SupportLibraryVersion* version);
// The record of a module (name compared without regard to case), or null. The kernel
// library's own record, "QRVKRNL3", is always there.
const SupportLibraryVersion* KrnlFindLibrary(LPCSTR module);
// True when the library meets what the entry demands.
bool KrnlLibraryFits(const SupportLibraryVersion* version, const RequiredLibrary* entry);

// Checks count entries. reserved must be 0. The result is -1 when an entry names a library
// that is missing or unfit (or reserved is not 0), otherwise the number of entries checked.
int KrnlCheckLibraries(WORD reserved, WORD count, const RequiredLibrary* table);

// ---- Paths ---------------------------------------------------------------------------
// Paths here are Linux paths held in 1251. The kernel accepts '\' as a separator as well
// as '/', so texts that join with a backslash keep working; KrnlAppendPath itself joins
// with '/', the separator of the directories it is given.
constexpr size_t KRNL_PATH_SIZE = 256;

void KrnlProductDir(LPSTR buffer);  // buffer of KRNL_PATH_SIZE bytes
// directory becomes directory and name joined by one separator (none is added when the
// directory is empty or already ends with one). directory is a buffer of KRNL_PATH_SIZE
// bytes; a result that would not fit leaves it empty, so that it names no file.
void KrnlAppendPath(LPSTR directory, LPCSTR name);
// output = the last component of the path (name and extension). output holds at least as
// many bytes as the path.
void KrnlFileNamePart(LPCSTR path, LPSTR output);
// output = the path's directory without a trailing separator ("/" for the root, "." for a
// bare name). output holds at least as many bytes as the path, and 2 at least.
void KrnlDirPart(LPCSTR path, LPSTR output);

// ---- Texts ---------------------------------------------------------------------------
// Blanks are the space and the tab.
LPCSTR KrnlSkipBlanks(LPCSTR text);  // null gives null
LPSTR KrnlSkipBlanks(LPSTR text);
void KrnlTrim(LPSTR text);  // removes blanks at both ends, in place
// Reads the decimal number (an optional sign and digits) that begins the text after
// blanks, stores it and returns the address just behind it. A missing field, one that is
// not a number or one outside -32768..32767 stores nothing and gives null; null gives
// null. Chained calls thus keep every field they could not read at its default.
LPCSTR KrnlScanInt(short* value, LPCSTR text);
LPSTR KrnlScanInt(short* value, LPSTR text);

// ---- Memory --------------------------------------------------------------------------
constexpr WORD KRNL_ZEROINIT = 0x40;
// Handle 0 makes a new block. The block keeps its address as it grows; with KRNL_ZEROINIT
// the added bytes are zero. 0 is failure (the block, if any, is left as it was); a block
// cannot grow past GLOBAL_BLOCK_RESERVE.
HGLOBAL KrnlReAlloc(HGLOBAL block, DWORD size, WORD flags);

// ---- Files ---------------------------------------------------------------------------
// Between these, each path is resolved once on this thread (the steps of one save); the
// holds nest. No question may wait for the user in between.
void KrnlHoldResolvedPaths();
void KrnlReleaseResolvedPaths();
// TRUE when a search for the program would be answered from what the last one kept.
BOOL KrnlProgramSearchKept(LPCSTR name);
// Opens with the OpenFile mode (0x20: read, others may not write); the record's szPathName
// receives the full path in 866. -1 when not opened.
HFILE KrnlOpenFile(LPCSTR path, OFSTRUCT* record, UINT mode);
DWORD KrnlFileSize(HFILE file);
// The last-write time at full resolution, packed into two words: the low 32 bits of the
// time in nanoseconds since 1970, date the high word and time the low word. The words are
// meant only for comparing with those of an earlier call: two times less than 4.29 seconds
// apart always differ, so a rewrite within the same second shows.
void KrnlFileDateTime(HFILE file, WORD* date, WORD* time);
// Both words and the size at once, as KrnlFileDateTime and KrnlFileSize give them.
void KrnlFileStamp(HFILE file, WORD* date, WORD* time, DWORD* size);
void KrnlDeleteFile(LPCSTR path);
// 0: the file now has the new path, replacing an existing one atomically; other values:
// failure.
int KrnlRenameFile(LPCSTR oldPath, LPCSTR newPath);
// The temporary file of a save of path, made beside it: exclusively, never through a link,
// with path's permission bits, and held against other instances until closed. Its name is
// name, or name with a number when something else stands there, or past those a name nobody
// can foresee; chosen (size bytes) receives its path. HFILE_ERROR when none could be made.
HFILE KrnlCreateTemporary(LPCSTR path, LPCSTR name, LPSTR chosen, UINT size);
// Why the file may not be written (read-only, not ours to write, on a read-only file system,
// no regular file); WRITE_ALLOWED when it may, or does not exist yet.
WriteRefusal KrnlWriteRefusal(LPCSTR path);
BOOL KrnlFileWritable(LPCSTR path);
// The file at path, locked against every other instance that saves it (see LockFileAt);
// while another holds it, it tries for up to a second, then gives up with *busy TRUE (busy
// may be null). _lclose unlocks it. HFILE_ERROR when there is none, or it stayed busy.
HFILE KrnlLockFile(LPCSTR path, BOOL* busy = nullptr);
// REPLACE_DONE: path holds the size bytes of the complete temporary file (open as
// temporaryFile), which is gone. Owner, group and hard links of path are kept; without a
// temporary file (temporary null) path is rewritten in place. locked: path held by
// KrnlLockFile, or HFILE_ERROR. Other values: failure; the temporary file stays.
ReplaceResult KrnlReplaceFile(LPCSTR temporary, HFILE temporaryFile, LPCSTR path, HFILE locked,
                              const void* bytes, DWORD size);
// Completes a rewrite of path in place that a crash cut short (see FinishInterruptedRewrite);
// FALSE when one is pending and could not be completed; *busy (may be null) TRUE when that
// was because another program held the file's lock.
BOOL KrnlFinishRewrite(LPCSTR path, BOOL* busy = nullptr);
// The path of the pending rewrite of path into pending (size bytes); FALSE when none is there.
BOOL KrnlPendingRewrite(LPCSTR path, LPSTR pending, UINT size);
// The directory (1251) that keeps the pending rewrites of files that have no room beside them.
BOOL KrnlStateDirectory(LPSTR directory, UINT size);

// ---- Content hashes ------------------------------------------------------------------
// A 64-bit hash of bytes (XXH3, 64 bits).
uint64_t KrnlHashBytes(const void* bytes, DWORD size);
// The hash of the bytes from the file's position to its end; false when they cannot be read.
bool KrnlFileHash(HFILE file, uint64_t* hash);
