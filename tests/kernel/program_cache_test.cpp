// The program search's answers kept between starts: a search with nothing changed reads no
// directory, and whatever decides an answer (the directories searched, what was found, PATH,
// win.ini's [programs]) is seen at the next search. The file is outside input.
#include "kernel/program_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "kernel/paths.h"
#include "program_dirs.h"
#include "win/platform.h"

namespace {

namespace fs = std::filesystem;

class ProgramCache : public ProgramDirectories {
 protected:
  void SetUp() override {
    ProgramDirectories::SetUp();
    if (HasFatalFailure()) return;
    // Without one, the first read of a profile value would look for it in any case.
    WriteWinIni("[windows]\r\nload=\r\n");
  }

  static std::string Install(const std::string& dir, const std::string& name) {
    std::string path = dir + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n";
    chmod(path.c_str(), 0755);
    return path;
  }

  // Written in place: the Windows directory does not change.
  void WriteWinIni(const std::string& text) {
    std::ofstream(windows_ + "/win.ini", std::ios::binary) << text;
  }

  // The cache vouches only for directories unchanged for a few seconds.
  static void LetDirectoriesSettle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  }

  // The full path OpenFile's existence test gives for the name, "" when it finds nothing.
  static std::string Found(const std::string& name) {
    OFSTRUCT of;
    if (OpenFile(name.c_str(), &of, OF_EXIST) == HFILE_ERROR) return {};
    return Utf8FromOem(of.szPathName);
  }

  // Found, and whether the search read the names of any directory.
  static std::string FoundReading(const std::string& name, bool* read) {
    int before = DirectoryVisits();
    std::string found = Found(name);
    *read = DirectoryVisits() != before;
    return found;
  }

};

TEST_F(ProgramCache, ASearchWithNothingChangedReadsNoDirectory) {
  const std::string editor = Install(bin_, "mousepad");
  const std::string tuner = Install(bin_, "winecfg");
  const std::string compare = Install(bin_, "diffuse");
  WriteWinIni("[windows]\r\nload=\r\n[programs]\r\ntwinlook=diffuse\r\n");
  LetDirectoriesSettle();
  struct Case {
    const char* asked;
    std::string found;
  };
  const Case cases[] = {
      {"padscrib.exe ", ""},     {"notepad.exe ", editor}, {"knobwise.exe", tuner},
      {"twinlook.exe", compare}, {"sagebook.exe", ""},
  };
  bool read = false;
  for (const Case& c : cases) {
    EXPECT_EQ(FoundReading(c.asked, &read), c.found) << c.asked;
    EXPECT_TRUE(read) << c.asked << ": the first search reads the directories";
  }
  struct stat st;
  ASSERT_EQ(lstat(programcache::Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (const Case& c : cases) {
    EXPECT_EQ(FoundReading(c.asked, &read), c.found) << c.asked;
    EXPECT_FALSE(read) << c.asked << ": answered from the cache";
  }

  // What was found is tested again on use: one no longer runnable is not reported, though
  // its directory did not change; runnable again, it is found again.
  chmod(editor.c_str(), 0644);
  EXPECT_EQ(Found("notepad.exe "), "");
  chmod(editor.c_str(), 0755);
  EXPECT_EQ(FoundReading("notepad.exe ", &read), editor);
  EXPECT_FALSE(read);
}

TEST_F(ProgramCache, WhatDecidesAnAnswerIsSeenAtTheNextSearch) {
  const std::string editor = Install(bin_, "mousepad");
  const std::string otherEditor = Install(other_, "mousepad");
  const std::string chosen = Install(other_, "my editor");
  setenv("PATH", (bin_ + ":" + other_).c_str(), 1);
  LetDirectoriesSettle();
  EXPECT_EQ(Found("padscrib.exe "), "");
  EXPECT_EQ(Found("notepad.exe "), editor);

  // The same directories in another order.
  setenv("PATH", (other_ + ":" + bin_).c_str(), 1);
  EXPECT_EQ(Found("notepad.exe "), otherEditor);
  setenv("PATH", bin_.c_str(), 1);
  EXPECT_EQ(Found("notepad.exe "), editor);

  // win.ini's [programs] changed, the directories not.
  WriteWinIni("[windows]\r\nload=\r\n[programs]\r\nnotepad.exe=" + chosen + "\r\n");
  EXPECT_EQ(Found("notepad.exe "), chosen);
  // Its target is outside the searched directories: looked at each time.
  fs::remove(chosen);
  EXPECT_EQ(Found("notepad.exe "), editor);
  WriteWinIni("[windows]\r\nload=\r\n");
  EXPECT_EQ(Found("notepad.exe "), editor);

  // A program added under a name that only a reading of the directory finds.
  const std::string added = Install(bin_, "PadScrib.EXE");
  EXPECT_EQ(Found("padscrib.exe "), added);

  // The program found removed.
  fs::remove(editor);
  EXPECT_EQ(Found("notepad.exe "), "");
}

TEST_F(ProgramCache, ADamagedOrForeignFileIsIgnoredAndReplaced) {
  const std::string editor = Install(bin_, "mousepad");
  LetDirectoriesSettle();
  EXPECT_EQ(Found("notepad.exe "), editor);
  const std::string path = programcache::Path();
  const std::string good = ReadFile(path);
  ASSERT_NE(good.find("\nend\n"), std::string::npos);
  const std::string elsewhere = dir_.path() + "/elsewhere";
  std::ofstream(elsewhere) << good;

  auto replaced = [&](std::string from, const std::string& to) {
    std::string text = good;
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  auto write = [&](const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
  const Case cases[] = {
      {"not ours", [&] { write("#!/bin/sh\nrm -rf /\n"); }},
      {"empty", [&] { write(""); }},
      {"cut short", [&] { write(good.substr(0, good.size() - 4)); }},
      {"more after the end", [&] { write(good + "end\n"); }},
      {"another PATH's",
       [&] { write(replaced("\npath 1 " + bin_ + "\n", "\npath 1 /usr/bin\n")); }},
      {"a step count too high",
       [&] {
         size_t at = good.find("\nprogram ") + 9;
         size_t end = good.find(' ', at);
         int count = std::stoi(good.substr(at, end - at));
         write(good.substr(0, at) + std::to_string(count + 1) + good.substr(end));
       }},
      {"an unknown step", [&] { write(replaced("\ncheck 0\n", "\nrun 0\n")); }},
      {"a link to a good one",
       [&] {
         fs::remove(path);
         fs::create_symlink(elsewhere, path);
       }},
      {"a FIFO",
       [&] {
         fs::remove(path);
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
       }},
  };
  for (const Case& c : cases) {
    c.damage();
    bool read = false;
    EXPECT_EQ(FoundReading("notepad.exe ", &read), editor) << c.what;
    EXPECT_TRUE(read) << c.what << ": not answered from it";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << c.what;
    EXPECT_EQ(FoundReading("notepad.exe ", &read), editor) << c.what;
    EXPECT_FALSE(read) << c.what << ": written anew";
  }
  EXPECT_EQ(ReadFile(elsewhere), good) << "a link's target is not written";
}

}  // namespace
