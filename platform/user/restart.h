// What a restart through ExitWindows starts: the program again, on the command line the
// program asked for, or else on the arguments it was started with.
#pragma once

#include <string>
#include <vector>

namespace platform {

// program: the executable to start again ("" when a restart starts nothing); args:
// the arguments the program was started with (UTF-8, without argv[0]).
void RememberStart(const std::string& program, const std::vector<std::string>& args);
// Starts the program again, on its own; false when nothing could be started.
bool StartAgain();

}  // namespace platform
