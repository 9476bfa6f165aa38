// The program search that WinExec and OpenFile share: a name found as it is wins, then
// win.ini's [programs] section, then the Linux stand-ins for the companion programs.
// PATH is the test's own, so no real program is ever found or started.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "program_dirs.h"
#include "win/platform.h"

namespace {

namespace fs = std::filesystem;

class ProgramSearch : public ProgramDirectories {
 protected:
  void SetUp() override {
    ProgramDirectories::SetUp();
    if (HasFatalFailure()) return;
    record_ = dir_.path() + "/received";
    setenv("RECORD_ARGS_TO", record_.c_str(), 1);
  }

  std::string Install(const std::string& dir, const std::string& name) {
    std::string path = dir + "/" + name;
    fs::copy_file(RECORD_ARGS_PROGRAM, path, fs::copy_options::overwrite_existing);
    chmod(path.c_str(), 0755);
    return path;
  }

  void WriteWinIni(const std::string& text) {
    std::ofstream(windows_ + "/win.ini", std::ios::binary) << text;
  }

  // The full path OpenFile's existence test gives for the name, "" when it finds nothing.
  static std::string Found(const std::string& name) {
    OFSTRUCT of;
    if (OpenFile(name.c_str(), &of, OF_EXIST) == HFILE_ERROR) return {};
    return Utf8FromOem(of.szPathName);
  }

  // Starts the line and returns the one argument the started program received.
  std::string StartedWith(const std::string& line) {
    EXPECT_GT(WinExec(line.c_str(), SW_SHOWNORMAL), 31u) << line;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(record_) && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string bytes = ReadFile(record_);
    fs::remove(record_);
    return bytes.empty() ? bytes : bytes.substr(0, bytes.size() - 1);
  }

  std::string record_;
};

TEST_F(ProgramSearch, StandInsTakeTheFirstInstalledOfTheirList) {
  struct Case {
    std::vector<std::string> installed;
    std::string asked;
    std::string chosen;  // "" for none
  };
  const Case cases[] = {
      {{"leafpad", "mousepad", "geany"}, "notepad.exe ", "mousepad"},
      {{"leafpad"}, "NOTEPAD.EXE", "leafpad"},
      {{"gnome-text-editor", "gedit"}, "notepad.exe", "gnome-text-editor"},
      {{"kdiff3", "kompare"}, "twinlook.exe ", "kompare"},
      {{"meld", "kdiff3"}, "twinlook.exe", "meld"},
      {{"winecfg"}, "knobwise.exe", "winecfg"},
      {{"mousepad", "meld", "winecfg"}, "padscrib.exe ", ""},  // no stand-in
      {{"meld"}, "notepad.exe", ""},                             // not a text editor
      {{}, "knobwise.exe", ""},
  };
  for (const Case& c : cases) {
    fs::remove_all(bin_);
    fs::create_directories(bin_);
    for (const std::string& name : c.installed) Install(bin_, name);
    std::string expected = c.chosen.empty() ? "" : bin_ + "/" + c.chosen;
    EXPECT_EQ(Found(c.asked), expected) << c.asked;
  }
}

TEST_F(ProgramSearch, WinExecStartsTheStandInWithTheArgument) {
  Install(bin_, "geany");
  EXPECT_EQ(StartedWith(AnsiFromUtf8("notepad.exe /home/user/мои файлы/win.ini")),
            "/home/user/мои файлы/win.ini");
  EXPECT_EQ(WinExec("padscrib.exe /x.ini", SW_SHOWNORMAL), 2u);
}

TEST_F(ProgramSearch, ProgramsSectionOfWinIniComesBeforeTheStandIns) {
  Install(bin_, "mousepad");
  std::string chosen = Install(other_, "my editor");
  std::string onPath = Install(bin_, "diffuse");
  WriteWinIni("[windows]\r\nload=\r\n\r\n[Programs]\r\nNotepad.exe = " + chosen +
              "\r\ntwinlook=diffuse\r\nknobwise.exe=/nonexistent/tool\r\n");
  std::string before = ReadFile(windows_ + "/win.ini");
  EXPECT_EQ(Found("notepad.exe "), chosen);
  EXPECT_EQ(Found("twinlook.exe"), onPath) << "a bare name is looked for along PATH";
  EXPECT_EQ(Found("knobwise.exe"), "") << "a missing target and no stand-in installed";
  EXPECT_EQ(StartedWith("notepad.exe a b"), "a b");
  EXPECT_EQ(ReadFile(windows_ + "/win.ini"), before) << "win.ini is only read";
}

TEST_F(ProgramSearch, ANameFoundAsItIsWinsOverEverythingElse) {
  Install(bin_, "mousepad");
  WriteWinIni("[programs]\r\nnotepad.exe=" + Install(other_, "editor") + "\r\n");
  std::string inWindows = Install(windows_, "Notepad.exe");
  EXPECT_EQ(Found("notepad.exe "), inWindows);
  fs::remove(inWindows);
  std::string onPath = Install(bin_, "NOTEPAD");
  EXPECT_EQ(Found("notepad.exe "), onPath);
}

// An unpacked folder's programs are never run from it: not by name, not through an empty
// or relative entry of PATH, not through a [programs] value relative to it. Documents there
// are still found.
TEST_F(ProgramSearch, NothingIsFoundInTheCurrentDirectory) {
  std::string cwd = dir_.path() + "/cwd";
  for (const char* name : {"PadScrib.EXE", "twinlook", "knobwise.exe", "sub/editor"}) {
    fs::create_directories(fs::path(cwd + "/" + name).parent_path());
    Install(cwd, name);
  }
  std::ofstream(cwd + "/test.ini") << "[a]\r\n";
  WriteWinIni("[programs]\r\nnotepad.exe=sub/editor\r\nnotepad=./sub/editor\r\n");
  for (const std::string& path : {bin_, ":" + bin_, bin_ + ":", ".:" + bin_, "sub:" + bin_}) {
    setenv("PATH", path.c_str(), 1);
    for (const char* name : {"padscrib.exe ", "PadScrib.EXE", "twinlook.exe", "knobwise.exe",
                             "notepad.exe"})
      EXPECT_EQ(Found(name), "") << name << " with PATH " << path;
    for (const char* line : {"padscrib.exe x", "twinlook x", "editor x", "sub/editor x"})
      EXPECT_EQ(WinExec(line, SW_SHOWNORMAL), 2u) << line << " with PATH " << path;
  }
  EXPECT_FALSE(fs::exists(record_));
  EXPECT_EQ(Found("test.ini"), cwd + "/test.ini");
}

// A [programs] value is taken whole or not at all: a long one names its own program, and
// one too long to read is skipped, never cut to the name of another program.
TEST_F(ProgramSearch, LongProgramsValuesAreNeverCut) {
  // A program at a path of exactly length bytes below other_, in directories of at most
  // 200 bytes each.
  auto installAt = [&](size_t length, char letter) {
    std::string path = other_;
    while (length - path.size() > 201) path += "/" + std::string(200, 'd');
    path += "/" + std::string(length - path.size() - 1, letter);
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(RECORD_ARGS_PROGRAM, path, fs::copy_options::overwrite_existing);
    chmod(path.c_str(), 0755);
    return path;
  };
  std::string cut255 = installAt(255, 'p');
  std::string long300 = installAt(300, 'q');  // its first 255 bytes name no program
  std::string cut4095 = installAt(4095, 'p');
  struct Case {
    std::string value;
    bool starts;  // the program it names starts
  };
  const Case cases[] = {
      {long300, true},
      {cut255 + "/x", false},  // names nothing; its first 255 bytes name a program
      {cut255 + std::string(300, 'x'), false},
      {cut4095, true},
      {cut4095 + "x", false},  // longer than any path; cut, it would name a program
  };
  for (const Case& c : cases) {
    WriteWinIni("[programs]\r\nnotepad.exe=" + c.value + "\r\n");
    if (c.starts) {
      EXPECT_EQ(StartedWith("notepad.exe x"), "x") << c.value.size() << " bytes";
    } else {
      EXPECT_EQ(WinExec("notepad.exe x", SW_SHOWNORMAL), 2u) << c.value.size() << " bytes";
    }
  }
  EXPECT_FALSE(fs::exists(record_));
}

TEST_F(ProgramSearch, WinExecNeedsARunnableProgram) {
  std::ofstream(bin_ + "/padscrib.exe") << "text";
  chmod((bin_ + "/padscrib.exe").c_str(), 0644);
  EXPECT_EQ(WinExec("padscrib.exe x", SW_SHOWNORMAL), 2u);
  EXPECT_FALSE(fs::exists(record_));
}

// A directory searched before is not read again while unchanged, yet a program added to it
// is found at the next search. (Only a directory unchanged for a few seconds is kept.)
TEST_F(ProgramSearch, LaterSearchesSeeChangedDirectories) {
  std::this_thread::sleep_for(std::chrono::milliseconds(3100));
  EXPECT_EQ(Found("padscrib.exe "), "");
  std::string added = Install(bin_, "PadScrib.exe");
  EXPECT_EQ(Found("padscrib.exe "), added);
}

}  // namespace
