// A restart through ExitWindows starts the program itself again, on the command line it
// asked for or else on the one it was started with; the first run ends with code 0.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

// Runs the probe with these arguments and returns the command lines of its runs, once
// there are two (or what there is after a long wait).
std::string RunsOf(const std::vector<std::string>& args, int* firstExit) {
  fs::path record = fs::temp_directory_path() /
                    ("wrenfold-restart-" + std::to_string(getpid()) + ".txt");
  fs::remove(record);
  setenv("RECORD_ARGS_TO", record.c_str(), 1);
  setenv("WRENFOLD_BACKEND", "headless", 1);
  std::vector<char*> argv{const_cast<char*>(RESTART_PROBE)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  EXPECT_EQ(posix_spawn(&pid, RESTART_PROBE, nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  waitpid(pid, &status, 0);
  *firstExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string runs = Read(record);
  while (std::count(runs.begin(), runs.end(), '\n') < 2 &&
         std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    runs = Read(record);
  }
  fs::remove(record);
  return runs;
}

TEST(SessionRestart, StartsAgainOnTheCommandLineAsked) {
  int firstExit = -1;
  EXPECT_EQ(RunsOf({"first", "run"}, &firstExit), "first run\nснова на этом файле.ini\n");
  EXPECT_EQ(firstExit, 0);
}

TEST(SessionRestart, StartsAgainOnItsOwnArgumentsWhenNoneWasAsked) {
  int firstExit = -1;
  EXPECT_EQ(RunsOf({"keep", "Мои файлы/a b.ini"}, &firstExit),
            "keep Мои файлы/a b.ini\nkeep Мои файлы/a b.ini\n");
  EXPECT_EQ(firstExit, 0);
}

}  // namespace
