// The program's own temporary files, removed when a signal ends it, and those that earlier
// runs left behind.
#pragma once

#include <functional>
#include <string>

namespace ownfiles {

// A temporary file of ours at path (UTF-8), open as fd, to be removed should SIGTERM, SIGINT
// or SIGHUP end the program before Forget. Recorded in advance, so that the handler only
// unlinks names.
void Record(int fd, const std::string& path);
// Before the file is renamed, removed or handed on: its name is no longer ours to remove.
void Forget(const std::string& path);
void ForgetDescriptor(int fd);
// Installs the handler for the signals that are not ignored; once per process.
void InstallSignalCleanup();
// Called first in every thread of ours but the program's own: the signals above then reach
// the thread that saves, so that the handler never runs while that thread is between
// giving a temporary file's name up and renaming it.
void LeaveCleanupSignalsToTheProgram();

// Removes a plain file of this user at path, without other links, that nobody holds (its
// flock is free). False when something else stands there, or it is held.
bool RemoveUnheld(const std::string& path);
// Removes the unheld files in dir (UTF-8) whose names match.
void RemoveUnheldIn(const std::string& dir,
                    const std::function<bool(const std::string& name)>& matches);

}  // namespace ownfiles
