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
  double peakRssMiB = 0;
};

ChildRun RunChild(const std::vector<std::string>& argv,
                  const std::vector<std::pair<std::string, std::string>>& environment);
