// Companion programs for the whole-program tests: copies of a recording program placed
// under the names the program asks for, and what each copy received.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/program/program_fixture.h"

// Records of the started copies go to this directory (set by InstallRecorders).
class CompanionTest : public ProgramTest {
 protected:
  void SetUp() override;
  // A copy of the recording program as dir/name (dir relative to the scratch directory:
  // "windows" is the Windows directory, "bin" the only directory on PATH).
  std::string Install(const std::string& dir, const std::string& name);
  // The arguments the copy called name was started with; waits for it. Nothing when it
  // did not start within the wait.
  std::optional<std::vector<std::string>> Started(const std::string& name);
  // True when the copy called name has been started (no waiting).
  bool HasStarted(const std::string& name) const;
  // Copies started from now on keep running after their record until ReleaseStarted.
  void HoldStarted();
  void ReleaseStarted();
  // Waits for the file to disappear; false when it is still there after the wait.
  static bool Disappears(const std::string& path);

  std::string records;
};
