// Descriptor and link helpers shared inside the kernel.
#pragma once

#include <cstddef>
#include <string>

// Writes all bytes, going on after interruptions; false on an error.
bool WriteAll(int fd, const char* data, size_t size);
// Follows symbolic links to the path of the file they finally name (which may not exist).
std::string FollowLinks(std::string path);
