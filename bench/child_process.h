// Runs a program to its end and measures it from outside: wall time from the spawn to its
// exit, and its peak resident memory.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ChildRun {
  bool started = false;
  int exitCode = -1;  // -1 when it did not exit normally
  double seconds = 0;
  long long endedNs = 0;  // when it ended, CLOCK_MONOTONIC in nanoseconds
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// Started as root, the bench runs its children as the user "nobody", at home in scratchDir:
// a desktop program never runs as root, and libX11 keeps no compose cache for root, so a
// start as root is one no user sees. WRENFOLD_BENCH_AS_ROOT=1 keeps them root.
void RunChildrenAsUser(const std::string& scratchDir);
// Whom the children run as, for the figures' heading.
const char* ChildUserName();

ChildRun RunChild(const std::vector<std::string>& argv, const Environment& environment);

// Starts the program and returns at once: its process id, or -1.
int SpawnChild(const std::vector<std::string>& argv, const Environment& environment);

// The peak resident memory of one run, in MiB (0 when it cannot be had). A child spawned from
// here would count this process's own memory from before its exec, so the run goes through
// /usr/bin/time, whose small process is the one that execs it.
double PeakMemoryMiB(const std::vector<std::string>& argv, const Environment& environment,
                     const std::string& scratchDir);
