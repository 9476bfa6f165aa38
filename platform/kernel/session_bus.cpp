#include "kernel/session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace sessionbus {

namespace {

constexpr char kAddress[] = "DBUS_SESSION_BUS_ADDRESS";
// The library's own word for "no bus": a connection fails at once, nothing is launched.
constexpr char kNone[] = "disabled:";
bool setHere = false;

// What libdbus itself tries before launching one: the user's bus in the runtime directory.
bool UserBusExists() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || *runtime != '/') return false;
  struct stat st;
  const std::string bus = std::string(runtime) + "/bus";
  return stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid();
}

}  // namespace

void KeepFromAutolaunching() {
  const char* address = std::getenv(kAddress);
  if ((address && *address) || UserBusExists()) return;
  if (setenv(kAddress, kNone, 1) == 0) setHere = true;
}

std::vector<char*> ChildEnvironment() {
  std::vector<char*> env;
  const size_t nameLength = sizeof kAddress - 1;
  for (char** e = environ; e && *e; ++e) {
    if (setHere && std::strncmp(*e, kAddress, nameLength) == 0 && (*e)[nameLength] == '=')
      continue;
    env.push_back(*e);
  }
  env.push_back(nullptr);
  return env;
}

}  // namespace sessionbus
