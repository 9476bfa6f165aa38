#include "bench/child_process.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace {

// The user the children run as, when it is not this process's own.
struct ChildUser {
  bool other = false;
  uid_t uid = 0;
  gid_t gid = 0;
  std::string home;        // the scratch directory, theirs for the bench
  std::string xauthority;  // a copy of the X server's key that they may read
};
ChildUser g_childUser;
bool g_childUserReady = false;

// Hands the scratch directory to the children's user. Done at the first spawn, after the
// program inside this process has made its own files there.
void PrepareChildUser() {
  if (g_childUserReady) return;
  g_childUserReady = true;
  if (!g_childUser.other) return;
  namespace fs = std::filesystem;
  std::error_code ignored;
  if (const char* key = std::getenv("XAUTHORITY"); key && *key) {
    const std::string copy = g_childUser.home + "/Xauthority";
    if (fs::copy_file(key, copy, fs::copy_options::overwrite_existing, ignored))
      g_childUser.xauthority = copy;
  }
  for (const auto& entry : fs::recursive_directory_iterator(g_childUser.home, ignored)) {
    (void)!lchown(entry.path().c_str(), g_childUser.uid, g_childUser.gid);
  }
  (void)!chown(g_childUser.home.c_str(), g_childUser.uid, g_childUser.gid);
}

}  // namespace

void RunChildrenAsUser(const std::string& scratchDir) {
  if (geteuid() != 0) return;
  if (const char* keep = std::getenv("WRENFOLD_BENCH_AS_ROOT"); keep && *keep == '1') return;
  const passwd* user = getpwnam("nobody");
  if (!user) return;
  g_childUser.other = true;
  g_childUser.uid = user->pw_uid;
  g_childUser.gid = user->pw_gid;
  g_childUser.home = scratchDir;
}

const char* ChildUserName() {
  return g_childUser.other ? "nobody" : geteuid() == 0 ? "root" : "this user";
}

int SpawnChild(const std::vector<std::string>& argv, const Environment& given) {
  PrepareChildUser();
  Environment environment = given;
  if (g_childUser.other) {
    environment.emplace_back("HOME", g_childUser.home);
    if (!g_childUser.xauthority.empty())
      environment.emplace_back("XAUTHORITY", g_childUser.xauthority);
  }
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
  if (!g_childUser.other) {
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) return -1;
    return pid;
  }
  // vfork, as posix_spawn does: a fork would copy this process's page tables and add its
  // time to every start. In the shared memory the child changes only its own credentials,
  // through the bare system calls (libc's wrappers would change every thread of the bench).
  const uid_t uid = g_childUser.uid;
  const gid_t gid = g_childUser.gid;
  pid = vfork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const bool dropped = syscall(SYS_setgroups, 0, nullptr) == 0 &&
                         syscall(SYS_setresgid, gid, gid, gid) == 0 &&
                         syscall(SYS_setresuid, uid, uid, uid) == 0;
    if (dropped) execve(args[0], args.data(), envp.data());
    _exit(127);
  }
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
