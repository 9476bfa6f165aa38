// Finding and starting programs, shared by WinExec, OpenFile and the session's restart.
#pragma once

#include <string>
#include <vector>

// The program a name (1251) stands for, as a UTF-8 path; "" when there is none. A name
// found as it is (with an absolute directory, or in the Windows directory or along the
// absolute entries of PATH, with or without ".exe", letter case ignored when the exact
// name is absent) is used as it is. Otherwise win.ini's [programs] section is asked, then
// the Linux stand-ins for the Windows programs the program names. The current directory
// is never searched.
std::string FindProgram(const std::string& name1251);

struct ProgramFound {
  std::string path;  // "" when there is none
  bool comparesTwoFiles = false;  // a stand-in for a comparison tool, which wants two files
};
// FindProgram, and what kind of program was found.
ProgramFound FindProgramOf(const std::string& name1251);

// True for a name of the form "x.exe", letter case ignored.
bool IsProgramName(const std::string& name1251);

// Starts program with args (UTF-8) on its own, without a shell and without waiting for
// it; no child is left behind. When removeAfter names a file, it is removed once the
// program has ended (or failed to start); the process that waits for that keeps holding
// removeAfterFd (when not -1), the file open and locked, so that its lock tells whether the
// file is still watched over. Returns 0, or the errno of what failed.
int SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                  const std::string& removeAfter = {}, int removeAfterFd = -1);

// Removes the private copies of WinExecCompare of this user that no watcher holds any more
// (one was killed, say): plain files whose lock is free.
void RemoveUnwatchedCopies();
