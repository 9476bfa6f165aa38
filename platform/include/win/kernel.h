// Kernel services: files, global memory, strings and code pages, resources, profiles,
// processes. Strings are zero-terminated code page 1251 unless a name says UTF-8.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "win/types.h"

// ---- Files ---------------------------------------------------------------------------
constexpr int OF_READ = 0x0000;
constexpr int OF_WRITE = 0x0001;
constexpr int OF_READWRITE = 0x0002;
constexpr int OF_SHARE_EXCLUSIVE = 0x0010;
constexpr int OF_SHARE_DENY_WRITE = 0x0020;
constexpr int OF_SHARE_DENY_NONE = 0x0040;
constexpr int OF_CREATE = 0x1000;
constexpr int OF_EXIST = 0x4000;

constexpr int READ = 0;
constexpr int WRITE = 1;
constexpr int READ_WRITE = 2;

struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  BYTE reserved[4];
  char szPathName[260];  // full path, OEM code page (866); room for any 255-byte path
};

// nErrCode values of OpenFile beyond the DOS ones (2 file, 3 path not found, 5 denied).
constexpr WORD ERROR_INVALID_NAME = 123;          // a name or full path without a 1251 form
constexpr WORD ERROR_FILENAME_EXCED_RANGE = 206;  // a full path too long for szPathName

HFILE OpenFile(LPCSTR path, OFSTRUCT* of, UINT style);
HFILE _lopen(LPCSTR path, int mode);
HFILE _lcreat(LPCSTR path, int attribute);
UINT _lread(HFILE file, void* buffer, UINT count);
UINT _lwrite(HFILE file, const void* buffer, UINT count);
LONG _llseek(HFILE file, LONG offset, int origin);
HFILE _lclose(HFILE file);

// Turns a 1251 path into the file system's UTF-8 path, resolving each component that does
// not exist under its exact name without regard to letter case (an exact match wins).
std::string ResolvePath(std::string_view path1251);
// While held on this thread, each path is resolved, and its links followed, once: the steps
// of one save all name the same file, without a look at every component each time. Holds
// nest; the last release forgets them. Nothing waits for the user while they are held.
void HoldResolvedPaths();
void ReleaseResolvedPaths();
// TRUE when the last search for the program (a bare name, as WinExec takes it) was kept and
// nothing it depends on has changed, so that searching again reads no directory.
BOOL ProgramSearchKept(LPCSTR name);

// ---- Global memory: blocks never move while they grow ----------------------------------
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);
DWORD GlobalSize(HGLOBAL block);
// Address space each block reserves (or its first size, when larger); a block cannot grow
// past its reservation.
constexpr DWORD GLOBAL_BLOCK_RESERVE = DWORD{64} << 20;

// ---- Strings and code pages ---------------------------------------------------------
LPSTR AnsiLower(LPSTR text);
LPSTR AnsiUpper(LPSTR text);
BYTE AnsiLowerChar(BYTE c);
BYTE AnsiUpperChar(BYTE c);
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
int lstrlen(LPCSTR text);
LPSTR lstrcpy(LPSTR dest, LPCSTR src);
LPSTR lstrcat(LPSTR dest, LPCSTR src);
BOOL OemToAnsi(LPCSTR oem, LPSTR ansi);
BOOL AnsiToOem(LPCSTR ansi, LPSTR oem);
bool IsCharAlpha1251(BYTE c);

std::string Utf8FromAnsi(std::string_view text1251);
std::string AnsiFromUtf8(std::string_view utf8);  // characters without a 1251 form are dropped
// For names, which must never turn into other names: each character without a 1251 form,
// and each byte that is no UTF-8, becomes ANSI_NO_FORM (SUB), which no Windows file name
// holds. OpenFile refuses a path with it (nErrCode 123).
constexpr char ANSI_NO_FORM = '\x1A';
std::string AnsiNameFromUtf8(std::string_view utf8);
std::string Utf8FromOem(std::string_view text866);

// Linux: the code pages a control's text may be in (SetWindowCodePage). Lengths and
// positions are always in bytes.
constexpr UINT CP_ANSI_1251 = 1251;
constexpr UINT CP_UTF8 = 65001;
// Linux: lstrcmpi for text in a code page. For 1251 it is lstrcmpi. For UTF-8 a text that
// 1251 can hold compares as its 1251 form does; other characters are folded by Unicode
// simple case folding and come after all characters of 1251 (by the folded code point,
// unless the folded character is in 1251), and bytes that are no UTF-8 come last, by value.
int CompareTextNoCase(UINT codePage, LPCSTR a, LPCSTR b);
// Linux: the byte offset of the first place in text where pattern stands when case is
// ignored as CompareTextNoCase ignores it, -1 when there is none. Places are the code page's
// character boundaries; an empty pattern stands at 0.
int FindTextNoCase(UINT codePage, LPCSTR text, LPCSTR pattern);
// Linux: whether length bytes are UTF-8 (no overlong forms, surrogates or stray bytes).
BOOL IsValidUtf8(LPCSTR bytes, UINT length);
// Linux: whole-character steps in a code page. CharNextCP stays on the terminating zero;
// CharPrevCP stays on start. A byte that begins no valid UTF-8 sequence is a character.
LPSTR CharNextCP(UINT codePage, LPCSTR p);
LPSTR CharPrevCP(UINT codePage, LPCSTR start, LPCSTR p);

int wsprintf(LPSTR out, LPCSTR format, ...);
int wvsprintf(LPSTR out, LPCSTR format, va_list args);

// ---- Resources --------------------------------------------------------------------------
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// ---- System -----------------------------------------------------------------------------
DWORD GetVersion();  // 3.10: low byte major, next byte minor
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
std::string ProductDirectory();  // 1251, no trailing separator
DWORD GetTickCount();
// Linux: the arguments as the terminal gave them (UTF-8), joined by single blanks: the text
// whose 1251 form WinMain received. Empty before the program starts.
LPCSTR GetCommandLineUtf8();

// ---- Profiles ---------------------------------------------------------------------------
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int fallback, LPCSTR file);
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR out, int size,
                            LPCSTR file);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR out, int size);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int fallback);

// ---- Processes --------------------------------------------------------------------------
UINT WinExec(LPCSTR commandLine, UINT show);
// Beyond Windows: WinExec for a comparison tool whose line ends in the path of a file.
// When the program found is a desktop stand-in that compares two files, it also gets the
// size bytes as a second file: a new file only this user can read, removed when the
// program ends. Any other program starts as WinExec starts it.
UINT WinExecCompare(LPCSTR commandLine, const void* bytes, DWORD size, UINT show);

// ---- File services the support libraries need beyond Windows 3.1 ----------------------
// 0 on success. Replaces an existing target atomically; the target keeps its permission
// bits, and a target that is a symbolic link stays one (the file it names is replaced).
int RenameFile(LPCSTR from, LPCSTR to);
int DeleteFile(LPCSTR path);
BOOL FlushFile(HFILE file);  // to the disk (fsync)
DWORD FileSizeOf(HFILE file);
int64_t FileModifiedNanoseconds(HFILE file);  // full resolution; 0 when unknown
// Both with one look at the file; FALSE (and zeros) when it cannot be looked at.
BOOL FileSizeAndModified(HFILE file, DWORD* size, int64_t* modified);
// Creates a temporary file for writing in the directory of target: exclusively, never
// through a link, with target's permission bits when it exists, and locked against other
// instances while it is open. It is named name, or, when a link, a directory, another
// user's or another instance's file stands there, name with a number from 1 to 99 before
// its extension, and when all of those are taken, name with a part nobody can foresee
// before its extension. The 1251 path goes to chosen (size bytes). HFILE_ERROR when none
// could be made (the directory may not be written, say).
// Until it is closed, renamed or deleted it is removed should SIGTERM, SIGINT or SIGHUP end the
// program. Leftovers of earlier saves (see RemoveStaleTemporaryFiles) are removed first.
HFILE CreateTemporaryFile(LPCSTR target, LPCSTR name, LPSTR chosen, UINT size);
// Removes the temporary files that CreateTemporaryFile would name for target and name, left
// in target's directory by a program that ended without removing them: plain files of this
// user, without other links, that no running instance holds.
void RemoveStaleTemporaryFiles(LPCSTR target, LPCSTR name);
// Why a file may not be written; WRITE_ALLOWED when it may, or does not exist yet.
enum WriteRefusal {
  WRITE_ALLOWED,
  WRITE_READ_ONLY_FILE,    // no write bit for anyone: read-only for every user, as on Windows
  WRITE_NO_PERMISSION,     // this user may not write it
  WRITE_READ_ONLY_VOLUME,  // it lies on a file system mounted read-only
  WRITE_NOT_A_FILE,        // a directory, a device, a FIFO
};
WriteRefusal FileWriteRefusal(LPCSTR path);
BOOL FileWritable(LPCSTR path);  // FileWriteRefusal(path) == WRITE_ALLOWED
// The file at path (symbolic links followed), open for reading and writing and exclusively
// locked (flock) against every instance that saves it or completes a rewrite of it. It never
// waits in the kernel: while another holds the lock it tries again for up to a second, then
// gives up with *busy TRUE (busy may be null). Once it holds the lock the path still names
// that file, or the file now named is locked instead. Unlocked by _lclose. HFILE_ERROR when
// no regular file that may be opened so stands there (errno ENOENT when nothing does), or
// when the lock stayed taken.
HFILE LockFileAt(LPCSTR path, BOOL* busy = nullptr);
// The most bytes the program ever writes into a file, and so the most a pending rewrite
// is read for: the text of a document cannot grow past one block's reservation, and each of
// its at most 65,535 lines adds a line end and an empty line before it.
constexpr DWORD LARGEST_WRITTEN_FILE = GLOBAL_BLOCK_RESERVE + 0xFFFF * 4 + 3;
enum ReplaceResult {
  REPLACE_DONE,
  REPLACE_REFUSED,        // target may not be written (FileWriteRefusal)
  REPLACE_RENAME_FAILED,  // the temporary file could not be given target's name
  REPLACE_WRITE_FAILED,   // writing target in place failed; it may hold part of the bytes
  REPLACE_NO_SAFE_COPY,   // no pending copy of the bytes could be made for a rewrite in place
  REPLACE_INCOMPLETE,     // a rewrite in place failed twice half way: target holds part of the
                          // bytes, its pending rewrite all of them (see PendingRewritePath)
  REPLACE_NO_STATE_DIRECTORY,  // the pending copy had to go to the state directory, which is
                               // not a private directory of this user's (StateDirectoryPath)
};
// Puts bytes (size of them, the content of the complete, flushed temporary file at temporary,
// open as temporaryFile) in place of target. locked is target held by LockFileAt, or
// HFILE_ERROR when it does not exist or is to be locked here. A target of another owner or group,
// or with other hard links, or one beside which no temporary file could be made (temporary null),
// is rewritten in place through its locked descriptor, keeping owner, group and links; otherwise
// the temporary file is renamed over it. REPLACE_DONE when target holds the bytes and the temporary
// file is gone; on failure the temporary file stays.
//
// A rewrite in place is no single step. Before it begins, the bytes are written and flushed
// to a pending rewrite of our own: target's name with ".wrenfold-rewrite" added, or, when
// that cannot be made beside it, a file in the program's state directory
// ($XDG_STATE_HOME/wrenfold, mode 0600) named by target's device and inode. Its header records
// target's device, inode, size, time and content hash from before the rewrite and a check of
// itself and of the bytes. Once target holds them all, it is removed. A rewrite that fails
// half way is tried once more from the pending rewrite; when that fails too, the pending
// rewrite stays (REPLACE_INCOMPLETE) and FinishInterruptedRewrite completes it.
ReplaceResult ReplaceFile(LPCSTR temporary, HFILE temporaryFile, LPCSTR target, HFILE locked,
                          const void* bytes, DWORD size);
// Completes a rewrite in place that a crash cut short; call before reading target. It goes
// on only under target's lock, with a pending rewrite that is provably ours (a regular file of
// this user with one link, its header and bytes intact, no larger than the largest file
// written) and still current (target is the same file, and holds what it held before the
// rewrite or part of the new bytes, as the rewrite leaves it). FALSE when one is pending and
// was left as it is, with target; TRUE otherwise. *busy (busy may be null) is TRUE when it was
// left because another program held target's lock for longer than LockFileAt waits.
BOOL FinishInterruptedRewrite(LPCSTR target, BOOL* busy = nullptr);
// The path (1251) of the pending rewrite of target, beside it or in the state directory, into
// path (size bytes); FALSE when none is there.
BOOL PendingRewritePath(LPCSTR target, LPSTR path, UINT size);
// The state directory (1251), where pending rewrites go that cannot stand beside their file.
BOOL StateDirectoryPath(LPSTR path, UINT size);
// A 64-bit hash of bytes (XXH3, 64 bits, no seed).
uint64_t ContentHash(const void* bytes, size_t size);
// The hash of the bytes from the file's position to its end; FALSE when they cannot be read.
BOOL FileContentHash(HFILE file, uint64_t* hash);

// ---- Fault injection, used only by tests --------------------------------------------
// The next _lwrite writes only this many bytes (negative: no fault).
void TestFaultShortWrite(int bytesWritten);
// The next rename of a file fails.
void TestFaultRenameFails(bool fail);
// The next GlobalAlloc, or GlobalReAlloc that grows a block, fails.
void TestFaultAllocFails(bool fail);
// The next rewrite in place fails once this many of the new bytes are written (0: before it
// touches the file), as a full disk would make it (negative: no fault); so do as many
// rewrites as given.
void TestFaultRewriteStops(long bytesWritten, int rewrites = 1);
// The next save that reaches this point stops the whole process there (SIGSTOP), so that a
// test can end it at that moment (TEST_STOP_NONE: no stop).
enum TestStopPoint {
  TEST_STOP_NONE,
  TEST_STOP_WRITING,         // the next _lwrite, after half of its bytes are written
  TEST_STOP_BEFORE_FLUSH,    // the next FlushFile, before the data is sent to the disk
  TEST_STOP_BEFORE_RENAME,   // the next RenameFile, before the rename itself
  TEST_STOP_REWRITING,       // the next rewrite in place, after half of the new bytes
  TEST_STOP_BEFORE_REPLACE,  // the next ReplaceFile, after the save's check, before anything
};
void TestFaultStopAt(TestStopPoint point);
