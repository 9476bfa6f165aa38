// The profile functions against files on disk: Windows' reading rules, edits that keep the
// rest of the file byte for byte, and the write cache with its flush.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "win/platform.h"

namespace {

std::string Ansi(const std::string& utf8) {
  return AnsiFromUtf8(utf8);
}

std::string Read(LPCSTR section, LPCSTR key, const std::string& file, LPCSTR fallback = "-") {
  char out[256];
  GetPrivateProfileString(section, key, fallback, out, sizeof out, file.c_str());
  return out;
}

// The zero-separated list a null key or section gives.
std::vector<std::string> ReadList(LPCSTR section, const std::string& file, int size = 256) {
  std::vector<char> out(static_cast<size_t>(size), 'x');
  int n = GetPrivateProfileString(section, nullptr, "", out.data(), size, file.c_str());
  // Each name ends with a zero and the list with one more, which the count leaves out;
  // a list cut off counts size - 2 and ends in the buffer's last two bytes.
  EXPECT_EQ(out[static_cast<size_t>(n)], '\0');
  if (n == size - 2) {
    EXPECT_EQ(out[static_cast<size_t>(n) + 1], '\0');
  } else if (n > 0) {
    EXPECT_EQ(out[static_cast<size_t>(n) - 1], '\0');
  }
  std::vector<std::string> names;
  for (int i = 0; i < n && out[static_cast<size_t>(i)] != '\0';) {
    names.emplace_back(out.data() + i);
    i += static_cast<int>(names.back().size()) + 1;
  }
  return names;
}

void Flush(const std::string& file) {
  EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()));
}

const char kSample[] =
    "; settings of the test\r\n"
    "top=before any section\r\n"
    "\r\n"
    "[Windows]\r\n"
    "  Load = clock.exe  \r\n"
    "run=\r\n"
    "; device=commented.386\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "NoEquals\r\n"
    "load=second\r\n"
    "\r\n"
    "[  Desktop  ]\n"
    "Wallpaper=(none)\n"
    "[windows]\r\n"
    "later=hidden by the first section\r\n"
    "[Шрифты]\r\n"
    "Курсив=да\r\n";

TEST(Profile, ReadsValuesByWindowsRules) {
  TempDir dir;
  std::string file = dir.Write("sample.ini", Ansi(kSample));
  struct Case {
    const char* section;
    const char* key;
    std::string expected;
  };
  const Case cases[] = {
      {"windows", "load", "clock.exe"},      // names without regard to case, blanks dropped
      {" WINDOWS ", " LOAD ", "clock.exe"},  // blanks around the asked names too
      {"Windows", "run", ""},                // present but empty
      {"Windows", "Quoted", "  spaced  "},   // one pair of quotes goes
      {"Windows", "single", "x"},
      {"Windows", "device", "-"},          // a comment is no key
      {"Windows", "NoEquals", "-"},        // neither is a line without '='
      {"Windows", "later", "-"},           // the first section of a name wins
      {"Windows", "top", "-"},             // lines before any section belong to none
      {"desktop", "wallpaper", "(none)"},  // LF line ends, blanks inside the brackets
      {"Desktop", "load", "-"},
      {"Missing", "load", "-"},
      {"шрифты", "КУРСИВ", "да"},  // Cyrillic letters fold too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(Ansi(c.section).c_str(), Ansi(c.key).c_str(), file), Ansi(c.expected))
        << c.section << "/" << c.key;
  }
}

TEST(Profile, MissingFileGivesTheFallback) {
  TempDir dir;
  std::string file = dir.path() + "/absent.ini";
  EXPECT_EQ(Read("a", "b", file, "fallback"), "fallback");
  EXPECT_EQ(Read("a", "b", file, nullptr), "");
  EXPECT_EQ(GetPrivateProfileInt("a", "b", 42, file.c_str()), 42u);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(Profile, ReadsNumbers) {
  TempDir dir;
  std::string file = dir.Write("n.ini",
                               "[o]\r\nfont=4 \r\nwide=12abc\r\nword=abc\r\nempty=\r\n"
                               "neg=-3\r\nbig=65535\r\n");
  struct Case {
    const char* key;
    UINT expected;
  };
  const Case cases[] = {{"font", 4},   {"wide", 12},   {"word", 0},
                        {"empty", 7},  {"missing", 7}, {"neg", static_cast<UINT>(-3)},
                        {"big", 65535}};
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileInt("O", c.key, 7, file.c_str()), c.expected) << c.key;
}

TEST(Profile, TruncatesToTheBuffer) {
  TempDir dir;
  std::string file = dir.Write("t.ini", "[s]\r\nk=abcdef\r\n");
  char out[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", out, sizeof out, file.c_str()), 3);
  EXPECT_STREQ(out, "abc");
}

TEST(Profile, ListsCutOffStayInTheBuffer) {
  TempDir dir;
  std::string file = dir.Write("l.ini", "[a]\r\n[b]\r\n[]\r\n[]\r\n[c]\r\n");
  // Sizes at which a name ends exactly at the last byte or one before it.
  for (int size : {2, 3, 4, 5}) {
    std::string out(static_cast<size_t>(size) + 4, 'x');
    int n = GetPrivateProfileString(nullptr, nullptr, "", out.data(), size, file.c_str());
    EXPECT_EQ(n, size - 2) << size;
    EXPECT_EQ(out.substr(static_cast<size_t>(size) - 2, 2), std::string(2, '\0')) << size;
    EXPECT_EQ(out.substr(static_cast<size_t>(size)), "xxxx") << "written past the buffer at " << size;
  }
}

TEST(Profile, NullKeyListsTheKeysOfTheSection) {
  TempDir dir;
  std::string file = dir.Write("sample.ini", Ansi(kSample));
  EXPECT_EQ(ReadList("WINDOWS", file),
            (std::vector<std::string>{"Load", "run", "Quoted", "Single", "load"}));
  EXPECT_EQ(ReadList("missing", file), std::vector<std::string>{});
  EXPECT_EQ(ReadList(nullptr, file),
            (std::vector<std::string>{"Windows", "Desktop", "windows", Ansi("Шрифты")}));
  // A list that does not fit is cut off and still ends with two zeros.
  std::vector<std::string> cut = ReadList("windows", file, 12);
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_EQ(cut[0], "Load");
  EXPECT_EQ(cut[1], "run");
  EXPECT_EQ(cut[2], "Q");
}

// Each edit changes exactly its own line; everything else stays byte for byte.
TEST(Profile, EditsKeepEverythingElse) {
  struct Case {
    const char* name;
    const char* section;
    const char* key;
    const char* value;  // null deletes the key; a null key deletes the section
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"replace keeps the file's spelling of the key", "WINDOWS", "LOAD", "new.exe",
       "; c\r\n[windows]\r\n  Load = old \r\nrun=x\r\n",
       "; c\r\n[windows]\r\nLoad=new.exe\r\nrun=x\r\n"},
      {"the value is written as given", "o", "Font", "4 ", "[o]\r\nFont=1\r\n",
       "[o]\r\nFont=4 \r\n"},
      {"new key after the section's last line", "a", "k", "v",
       "[a]\r\nx=1\r\n; note\r\n\r\n[b]\r\ny=2\r\n",
       "[a]\r\nx=1\r\n; note\r\nk=v\r\n\r\n[b]\r\ny=2\r\n"},
      {"new key takes the section's line ends", "a", "k", "v", "[a]\nx=1\n[b]\r\n",
       "[a]\nx=1\nk=v\n[b]\r\n"},
      {"new key after a last line without line end", "a", "k", "v", "[a]\r\nx=1",
       "[a]\r\nx=1\r\nk=v\r\n"},
      {"new section at the end after an empty line", "New", "k", "v", "[a]\r\nx=1\r\n",
       "[a]\r\nx=1\r\n\r\n[New]\r\nk=v\r\n"},
      {"new section in an empty file", "New", "k", "v", "", "[New]\r\nk=v\r\n"},
      {"new section in an LF file", "n", "k", "v", "[a]\nx=1", "[a]\nx=1\n\n[n]\nk=v\n"},
      {"a lone CR at the end gets its LF before a new key", "a", "k", "v", "[a]\r",
       "[a]\r\nk=v\r\n"},
      {"a lone CR at the end gets its LF before a new section", "n", "k", "v", "x=1\r",
       "x=1\r\n\r\n[n]\r\nk=v\r\n"},
      {"a lone CR gives no line end to new lines", "n", "k", "v", "\r",
       "\r\n[n]\r\nk=v\r\n"},
      {"delete a key", "a", "X", nullptr, "[a]\r\nx=1\r\ny=2\r\n", "[a]\r\ny=2\r\n"},
      {"delete a missing key", "a", "z", nullptr, "[a]\r\nx=1\r\n", "[a]\r\nx=1\r\n"},
      {"delete a section up to the next", "A", nullptr, nullptr,
       "; top\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "; top\r\n[b]\r\ny=2\r\n"},
      {"delete the last section", "b", nullptr, nullptr, "[a]\r\nx=1\r\n[b]\r\ny=2\r\n",
       "[a]\r\nx=1\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string file = dir.Write("e.ini", c.before);
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file.c_str())) << c.name;
    Flush(file);
    EXPECT_EQ(ReadFile(file), c.after) << c.name;
  }
}

TEST(Profile, WritesStayInTheCacheUntilFlushed) {
  TempDir dir;
  const std::string original = "[o]\r\nFont=1\r\n";
  std::string file = dir.Write("qrvcfg.ini", original);

  ASSERT_TRUE(WritePrivateProfileString("o", "Font", "3 ", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("o", "WindowState", "1 2 3 4 1", file.c_str()));
  // Reads see the cached writes; the file does not yet.
  EXPECT_EQ(GetPrivateProfileInt("o", "font", 0, file.c_str()), 3u);
  EXPECT_EQ(Read("o", "windowstate", file), "1 2 3 4 1");
  EXPECT_EQ(ReadFile(file), original);

  Flush(file);
  EXPECT_EQ(ReadFile(file), "[o]\r\nFont=3 \r\nWindowState=1 2 3 4 1\r\n");
}

TEST(Profile, FlushOfOneFileLeavesOthersCached) {
  TempDir dir;
  std::string a = dir.Write("a.ini", "");
  std::string b = dir.Write("b.ini", "");
  WritePrivateProfileString("s", "k", "1", a.c_str());
  WritePrivateProfileString("s", "k", "2", b.c_str());
  Flush(a);
  EXPECT_EQ(ReadFile(a), "[s]\r\nk=1\r\n");
  EXPECT_EQ(ReadFile(b), "");
}

TEST(Profile, ACleanCacheSeesChangesOnDisk) {
  TempDir dir;
  std::string file = dir.Write("c.ini", "[s]\r\nk=1\r\n");
  EXPECT_EQ(Read("s", "k", file), "1");
  dir.Write("c.ini", "[s]\r\nk=22\r\n");  // another program writes it
  EXPECT_EQ(Read("s", "k", file), "22");
}

TEST(Profile, FlushCreatesAMissingFileAndKeepsPermissions) {
  TempDir dir;
  std::string created = dir.path() + "/new.ini";
  WritePrivateProfileString("s", "k", "v", created.c_str());
  EXPECT_FALSE(std::filesystem::exists(created));
  Flush(created);
  EXPECT_EQ(ReadFile(created), "[s]\r\nk=v\r\n");

  std::string kept = dir.Write("kept.ini", "[s]\r\n");
  chmod(kept.c_str(), 0600);
  WritePrivateProfileString("s", "k", "v", kept.c_str());
  Flush(kept);
  struct stat st;
  ASSERT_EQ(stat(kept.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Profile, CachedWritesReachTheDiskAtExit) {
  TempDir dir;
  std::string file = dir.Write("exit.ini", "[s]\r\nk=1\r\n");
  EXPECT_EXIT(
      {
        WritePrivateProfileString("s", "k", "2", file.c_str());
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(file), "[s]\r\nk=2\r\n");
}

TEST(Profile, UnwritableFilesFailSilently) {
  TempDir dir;
  std::string nowhere = dir.path() + "/no such directory/x.ini";
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", nowhere.c_str()));
  EXPECT_EQ(Read("s", "k", nowhere), "-");
  EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, nowhere.c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/no such directory"));
}

TEST(Profile, FirstWriteIntoTheProductDirectoryCreatesIt) {
  TempDir dir;
  setenv("XDG_CONFIG_HOME", (dir.path() + "/config").c_str(), 1);
  std::string file = ProductDirectory() + "/qrvcfg.ini";
  ASSERT_TRUE(WritePrivateProfileString("Wrenfold Options", "Font", "2 ", file.c_str()));
  Flush(file);
  EXPECT_EQ(ReadFile(dir.path() + "/config/wrenfold/qrvcfg.ini"),
            "[Wrenfold Options]\r\nFont=2 \r\n");
}

// A profile larger than the largest file the program opens (65,535 bytes) is neither read
// nor written: reads give the fallback, writes fail and leave the file as it is. A sparse
// gigabyte costs nothing to make and would cost a gigabyte of memory to read.
TEST(Profile, FilesOverTheLimitAreNotTouched) {
  TempDir dir;
  const std::string head = "[s]\r\nk=v\r\n";
  struct Case {
    off_t size;
    bool used;
  };
  const Case cases[] = {{65535, true}, {65536, false}, {off_t{1} << 30, false}};
  for (const Case& c : cases) {
    // Comment lines after the section: the value reads the same whatever the size.
    std::string file = dir.Write("big" + std::to_string(c.size) + ".ini",
                                 head + ";" + std::string(65535 - head.size() - 3, 'c') + "\r\n");
    ASSERT_EQ(truncate(file.c_str(), c.size), 0);
    EXPECT_EQ(Read("s", "k", file), c.used ? "v" : "-") << c.size;
    EXPECT_EQ(GetPrivateProfileInt("s", "k", 7, file.c_str()), c.used ? 0u : 7u) << c.size;
    EXPECT_EQ(ReadList(nullptr, file), c.used ? std::vector<std::string>{"s"}
                                               : std::vector<std::string>{}) << c.size;
    if (c.used) continue;
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "w", file.c_str())) << c.size;
    Flush(file);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, c.size);
    std::string start(head.size(), '\0');
    std::ifstream(file, std::ios::binary).read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, head);
  }
}

TEST(Profile, WinIniIsInTheWindowsDirectory) {
  TempDir dir;
  setenv("WRENFOLD_WINDIR", dir.path().c_str(), 1);
  // Windows spells the file in capitals on some systems; the name is found regardless.
  dir.Write("WIN.INI", "[windows]\r\nBeep=yes\r\n");
  char out[32];
  EXPECT_EQ(GetProfileString("Windows", "beep", "", out, sizeof out), 3);
  EXPECT_STREQ(out, "yes");
  EXPECT_EQ(GetProfileInt("windows", "missing", 5), 5u);

  ASSERT_TRUE(WriteProfileString("windows", "Beep", "no"));
  EXPECT_EQ(ReadFile(dir.path() + "/WIN.INI"), "[windows]\r\nBeep=yes\r\n");
  ASSERT_TRUE(WriteProfileString(nullptr, nullptr, nullptr));
  EXPECT_EQ(ReadFile(dir.path() + "/WIN.INI"), "[windows]\r\nBeep=no\r\n");

  // A private profile named without a directory lives there too.
  WritePrivateProfileString("s", "k", "v", "other.ini");
  Flush("other.ini");
  EXPECT_EQ(ReadFile(dir.path() + "/other.ini"), "[s]\r\nk=v\r\n");
}

}  // namespace
