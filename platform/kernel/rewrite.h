// Rewriting a file in place, with the pending copy it is completed from after a crash, and
// the lock that every save and every completion of a file takes on it.
#pragma once

#include <string>

#include "win/kernel.h"

// The regular file at path (UTF-8, links followed), open for reading and writing and
// locked with flock; -1 with errno set when there is none that may be opened so.
int LockAt(const std::string& path);

// Rewrites target in place through locked, its descriptor held by LockAt. The bytes are
// first made safe in a pending copy: temporaryFd, the flushed temporary file at temporary
// that holds them, becomes that copy beside target when it may; otherwise a copy is made in
// the state directory. temporary is "" and temporaryFd -1 when there is none.
ReplaceResult RewriteInPlace(const std::string& temporary, int temporaryFd,
                             const std::string& target, int locked, const char* bytes, size_t size);

// True when the file open as fd is still the one path names (no link followed).
bool StillNamed(int fd, const std::string& path);
void SyncDirectory(const std::string& path);
