// Descriptor and link helpers shared inside the kernel.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

// Writes all bytes, going on after interruptions; false on an error.
bool WriteAll(int fd, const char* data, size_t size);
// Follows symbolic links to the path of the file they finally name (which may not exist).
std::string FollowLinks(std::string path);
// Renames source (whose lstat is src) over target, the file a path's links lead to (whose
// stat is old, null when there is none), giving it the old file's mode; across file systems
// through a copy beside the target. -1 when it fails.
int RenameOver(const std::string& source, const struct stat& src, const std::string& target,
               const struct stat* old);
