// The real program on the headless back-end beside the fuzzer: started once, then every
// input is handled by a job that runs as the driving script while the program is idle.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "win/platform.h"

namespace fuzz {

// A private directory standing for the Windows directory and the configuration home.
const std::string& ScratchDir();
void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);

// Starts the program on a file with these bytes (once; later calls do nothing).
void StartProgram(const std::string& path, std::string_view bytes);
// Runs job on the script side and returns when it has finished.
void OnProgram(const std::function<void()>& job);
// From inside a job: runs call on the program's own thread, from a timer, as a command
// would run; returns once the program waits for input again (a box it shows stays up).
void OnProgramThread(const std::function<void()>& call);
// Answers every box the program shows with Esc, then with Enter, until none is up.
void DismissBoxes();
bool BoxShown();
// The message of the box now up, as the program wrote it (1251).
std::string BoxMessage();

// The texts and the item data of a list box.

// The lists agree with the document: the sections list holds exactly its headers in order,
// the definitions list the lines of the selected section, every item its line's text and
// index.
void CheckListsInStep();

// Reports a broken property and stops the fuzzer with the input that broke it.
[[noreturn]] void Fail(const std::string& what);

}  // namespace fuzz

#define FUZZ_CHECK(condition, what)                                         \
  do {                                                                      \
    if (!(condition)) ::fuzz::Fail(std::string(#condition ": ") + (what)); \
  } while (0)
