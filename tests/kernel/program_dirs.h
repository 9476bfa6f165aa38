// A Windows directory, a PATH of one directory, another directory off PATH and a current
// directory of the test's own, with the search's kept answers in the test's directory too.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "temp_dir.h"

class ProgramDirectories : public testing::Test {
 protected:
  void SetUp() override {
    windows_ = dir_.path() + "/windows";
    bin_ = dir_.path() + "/bin";
    other_ = dir_.path() + "/other";
    for (const std::string& d : {windows_, bin_, other_, dir_.path() + "/cwd"})
      std::filesystem::create_directories(d);
    setenv("WRENFOLD_WINDIR", windows_.c_str(), 1);
    setenv("PATH", bin_.c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir_.path() + "/cache").c_str(), 1);
    ASSERT_EQ(chdir((dir_.path() + "/cwd").c_str()), 0);
  }

  TempDir dir_;
  std::string windows_, bin_, other_;
};
