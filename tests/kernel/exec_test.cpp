// WinExec starts a real program without a shell and hands it the rest of the line as one
// argument; the program is searched like OpenFile searches.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"
#include "win/platform.h"

namespace {

namespace fs = std::filesystem;

std::string Ansi(const std::string& utf8) {
  return AnsiFromUtf8(utf8);
}

// A copy of the recording program under the given name (UTF-8) in dir.
std::string InstallRecorder(const std::string& dir, const std::string& name) {
  std::string path = dir + "/" + name;
  fs::copy_file(RECORD_ARGS_PROGRAM, path, fs::copy_options::overwrite_existing);
  chmod(path.c_str(), 0755);
  return path;
}

class WinExecTest : public testing::Test {
 protected:
  void SetUp() override {
    record_ = dir_.path() + "/received";
    setenv("RECORD_ARGS_TO", record_.c_str(), 1);
    fs::create_directories(dir_.path() + "/windows");
    setenv("WRENFOLD_WINDIR", (dir_.path() + "/windows").c_str(), 1);
  }

  // The arguments the started program received; waits for it to write them.
  std::vector<std::string> Received() {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(record_) && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(record_)) << "the program did not run";
    std::string bytes = ReadFile(record_);
    std::vector<std::string> args;
    for (size_t pos = 0; pos < bytes.size();) {
      size_t zero = bytes.find('\0', pos);
      args.push_back(bytes.substr(pos, zero - pos));
      pos = zero + 1;
    }
    fs::remove(record_);
    return args;
  }

  TempDir dir_;
  std::string record_;
};

TEST_F(WinExecTest, TheRestOfTheLineIsOneArgumentAsWritten) {
  std::string program = InstallRecorder(dir_.path(), "padscrib");
  const std::string arguments[] = {
      "/home/user/My Documents/win.ini",
      "C:\\WINDOWS\\SYSTEM.INI",
      "\"quoted\" and 'single' ; rm -rf x; $(echo no) `no` | > < & *",
      "  leading and trailing blanks  ",
      "/tmp/файлы/настройки.ini",  // 1251 in the program, UTF-8 for the started program
  };
  for (const std::string& argument : arguments) {
    std::string line = Ansi(program + " " + argument);
    UINT result = WinExec(line.c_str(), SW_SHOWNORMAL);
    EXPECT_GT(result, 31u) << argument;
    EXPECT_EQ(Received(), std::vector<std::string>{argument});
  }
}

TEST_F(WinExecTest, NothingAfterTheNameGivesNoArgument) {
  std::string program = InstallRecorder(dir_.path(), "twinlook");
  for (const std::string& line : {program + " ", program}) {
    EXPECT_GT(WinExec(line.c_str(), SW_SHOWNORMAL), 31u);
    EXPECT_EQ(Received(), std::vector<std::string>{}) << line;
  }
}

TEST_F(WinExecTest, SearchesLikeOpenFileButNeverTheCurrentDirectory) {
  std::string cwdDir = dir_.path() + "/current";
  std::string pathDir = dir_.path() + "/on path";
  fs::create_directories(cwdDir);
  fs::create_directories(pathDir);
  InstallRecorder(cwdDir, "Here.exe");
  InstallRecorder(dir_.path() + "/windows", "KnobWise");
  InstallRecorder(pathDir, "twinlook");
  setenv("PATH", ("/nonexistent:" + pathDir).c_str(), 1);
  ASSERT_EQ(chdir(cwdDir.c_str()), 0);

  struct Case {
    std::string line;
    std::string why;
  };
  const Case cases[] = {
      {"knobwise.exe c", "Windows directory, \".exe\" dropped and case ignored"},
      {"twinlook.exe d", "PATH"},
  };
  for (const Case& c : cases) {
    EXPECT_GT(WinExec(c.line.c_str(), SW_SHOWNORMAL), 31u) << c.why;
    EXPECT_EQ(Received(), std::vector<std::string>{c.line.substr(c.line.find(' ') + 1)}) << c.why;
  }
  // Never the current directory, under any form of the name.
  for (const char* line : {"here.exe a", "HERE b", "Here.exe c"})
    EXPECT_EQ(WinExec(line, SW_SHOWNORMAL), 2u) << line;
  EXPECT_FALSE(fs::exists(record_));
}

TEST_F(WinExecTest, AMissingProgramGivesTwo) {
  setenv("PATH", dir_.path().c_str(), 1);
  dir_.Write("notes.txt", "not a program");
  chmod((dir_.path() + "/notes.txt").c_str(), 0644);
  EXPECT_EQ(WinExec("nosuchprogram.exe /tmp/x.ini", SW_SHOWNORMAL), 2u);
  EXPECT_EQ(WinExec((dir_.path() + "/nosuch/prog").c_str(), SW_SHOWNORMAL), 2u);
  EXPECT_EQ(WinExec("", SW_SHOWNORMAL), 2u);
  EXPECT_EQ(WinExec("notes.txt", SW_SHOWNORMAL), 2u);  // a file that cannot run
  EXPECT_FALSE(fs::exists(record_));
}

TEST_F(WinExecTest, LeavesNoChildBehind) {
  std::string program = InstallRecorder(dir_.path(), "editor");
  ASSERT_GT(WinExec((program + " x").c_str(), SW_SHOWNORMAL), 31u);
  Received();
  // The started program is nobody's child here: nothing to wait for, no zombie.
  int status;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
