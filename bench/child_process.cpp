#include "bench/child_process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <fstream>

extern char** environ;

int SpawnChild(const std::vector<std::string>& argv, const Environment& environment) {
  // This process's environment with the given names replaced or added.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (const auto& [name, value] : environment) {
      if (std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=') {
        replaced = true;
      }
    }
    if (!replaced) env.emplace_back(*e);
  }
  for (const auto& [name, value] : environment) env.push_back(name + "=" + value);

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) return -1;
  return pid;
}

ChildRun RunChild(const std::vector<std::string>& argv, const Environment& environment) {
  ChildRun run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = SpawnChild(argv, environment);
  if (pid < 0) return run;
  run.started = true;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return run;
  const auto ended = std::chrono::steady_clock::now();
  run.seconds = std::chrono::duration<double>(ended - start).count();
  run.endedNs =
      std::chrono::duration_cast<std::chrono::nanoseconds>(ended.time_since_epoch()).count();
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

double PeakMemoryMiB(const std::vector<std::string>& argv, const Environment& environment,
                     const std::string& scratchDir) {
  const std::string report = scratchDir + "/peak-memory.txt";
  std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report};
  timed.insert(timed.end(), argv.begin(), argv.end());
  ChildRun run = RunChild(timed, environment);
  if (!run.started || run.exitCode != 0) return 0;
  std::ifstream in(report);
  double kib = 0;  // GNU time's %M is the maximum resident set size in KiB
  if (!(in >> kib)) return 0;
  return kib / 1024.0;
}
