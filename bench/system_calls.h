// Counts the system calls an operation makes, with strace attached to the calling thread.
#pragma once

#include <functional>

// The system calls this thread makes in one call of what, on average over rounds calls;
// negative when strace is missing or cannot attach, or what fails.
double SystemCallsPer(int rounds, const std::function<bool()>& what);
