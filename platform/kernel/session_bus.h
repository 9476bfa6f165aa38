// The desktop's session bus as this process and the programs it starts see it.
#pragma once

#include <vector>

namespace sessionbus {

// Where the environment names no session bus and the user's standard one is not there, the
// D-Bus library would start a bus daemon of its own at the first connection (SDL asks for
// one), which outlives the program and its display. This names none instead, for this
// process alone.
void KeepFromAutolaunching();

// The environment for a program started from here: as this process got it, without the
// setting above. Made before a fork, as the child may not allocate.
std::vector<char*> ChildEnvironment();

}  // namespace sessionbus
