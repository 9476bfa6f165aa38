// What the headless back-end and its driver share: the hand-over between the program's
// thread and the script's thread, virtual time, and the desktop's clipboard.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace headless_impl {

struct State {
  std::mutex mutex;
  std::condition_variable cv;
  bool scriptTurn = false;  // false: the program runs; true: the script runs
  bool driven = false;      // a script is attached (headless::Run)
  bool scriptDone = false;
  bool programRunning = false;
  std::thread::id guiThread;
  uint64_t now = 1000000;  // virtual milliseconds
  std::string clipboard;
  std::string primarySelection;
  std::set<uint16_t> dropTargets;  // top-level windows that accept dropped files
};

State& Shared();

}  // namespace headless_impl
