// The kernel library's text and path operations, and the library check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/krnl.h"

namespace {

TEST(KrnlScanInt, ReadsChainedFields) {
  const char text[] = "10000 0 560 320 1";
  short values[5] = {-1, -1, -1, -1, -1};
  LPCSTR p = text;
  for (short& v : values) {
    p = KrnlScanInt(&v, p);
    ASSERT_NE(p, nullptr);
  }
  EXPECT_EQ(values[0], 10000);
  EXPECT_EQ(values[1], 0);
  EXPECT_EQ(values[2], 560);
  EXPECT_EQ(values[3], 320);
  EXPECT_EQ(values[4], 1);
  EXPECT_EQ(*p, 0);
  short extra = 7;
  EXPECT_EQ(KrnlScanInt(&extra, p), nullptr);  // nothing left
  EXPECT_EQ(extra, 7);
}

TEST(KrnlScanInt, KeepsDefaultsFromTheFirstUnreadableField) {
  struct Case {
    const char* text;
    int read;  // fields stored before the chain stops
    short first[3];
  };
  const Case cases[] = {
      {"", 0, {}},
      {"   ", 0, {}},
      {"abc 1 2", 0, {}},
      {"1 x 3", 1, {1}},
      {"\t-5\t+6 7", 3, {-5, 6, 7}},
      {"12abc 4", 1, {12}},  // the number ends where the digits do
      {"- 4", 0, {}},
      {"32767 -32768 32768", 2, {32767, -32768}},
      {"99999 1", 0, {}},
      {"1 2,3", 2, {1, 2}},
  };
  for (const Case& c : cases) {
    short v[3] = {100, 200, 300};
    LPCSTR p = c.text;
    for (short& x : v) p = KrnlScanInt(&x, p);
    for (int i = 0; i < 3; ++i) {
      short expected = i < c.read ? c.first[i] : static_cast<short>(100 * (i + 1));
      EXPECT_EQ(v[i], expected) << '"' << c.text << "\" field " << i;
    }
  }
  short v = 9;
  EXPECT_EQ(KrnlScanInt(&v, static_cast<LPCSTR>(nullptr)), nullptr);
  EXPECT_EQ(v, 9);
}

TEST(KrnlBlanks, SkipAndTrim) {
  const char text[] = " \t x y \t";
  EXPECT_EQ(KrnlSkipBlanks(text), text + 3);
  const char blank[] = " \t ";
  EXPECT_EQ(KrnlSkipBlanks(blank), blank + 3);
  EXPECT_EQ(KrnlSkipBlanks(static_cast<LPCSTR>(nullptr)), nullptr);
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {" \t [windows] \t", "[windows]"}, {"a b", "a b"}, {"   ", ""}, {"", ""}, {"x\n", "x\n"}};
  for (const Case& c : cases) {
    char buffer[32];
    std::strcpy(buffer, c.in);
    KrnlTrim(buffer);
    EXPECT_STREQ(buffer, c.out) << '"' << c.in << '"';
  }
}

TEST(KrnlPaths, JoinAndTakeApart) {
  struct Case {
    const char* path;
    const char* name;
    const char* dir;
  };
  const Case cases[] = {
      {"/home/u/.wine/drive_c/windows/win.ini", "win.ini", "/home/u/.wine/drive_c/windows"},
      {"C:\\WINDOWS\\SYSTEM.INI", "SYSTEM.INI", "C:\\WINDOWS"},
      {"/win.ini", "win.ini", "/"},
      {"win.ini", "win.ini", "."},
      {"/a//b.ini", "b.ini", "/a"},
      {"/a/dir/", "", "/a/dir"},
  };
  for (const Case& c : cases) {
    char out[KRNL_PATH_SIZE];
    KrnlFileNamePart(c.path, out);
    EXPECT_STREQ(out, c.name) << c.path;
    KrnlDirPart(c.path, out);
    EXPECT_STREQ(out, c.dir) << c.path;
    // The directory joined with the name names the same file again.
    if (*c.name) {
      KrnlAppendPath(out, c.name);
      char again[KRNL_PATH_SIZE];
      KrnlFileNamePart(out, again);
      EXPECT_STREQ(again, c.name);
    }
  }
  char dir[KRNL_PATH_SIZE] = "/etc";
  KrnlAppendPath(dir, "win.ini");
  EXPECT_STREQ(dir, "/etc/win.ini");
  char root[KRNL_PATH_SIZE] = "/";
  KrnlAppendPath(root, "x");
  EXPECT_STREQ(root, "/x");
  char empty[KRNL_PATH_SIZE] = "";
  KrnlAppendPath(empty, "x");
  EXPECT_STREQ(empty, "x");
  // A result too long for the buffer names nothing rather than a cut path.
  char full[KRNL_PATH_SIZE];
  std::string longDir(250, 'd');
  std::strcpy(full, longDir.c_str());
  KrnlAppendPath(full, "win.ini");
  EXPECT_STREQ(full, "");
}

TEST(KrnlProductDir, FollowsTheConfigurationHome) {
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  char dir[KRNL_PATH_SIZE];
  KrnlProductDir(dir);
  EXPECT_STREQ(dir, "/tmp/cfg/wrenfold");
  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("HOME", "/home/someone", 1);
  KrnlProductDir(dir);
  EXPECT_STREQ(dir, "/home/someone/.config/wrenfold");
}

RequiredLibrary Entry(LPCSTR module) {
  return {module, 3, 1, 0, 36, 0, 0};
}

TEST(KrnlCheckLibraries, AcceptsFitLibrariesAndRefusesOthers) {
  // The kernel library is there on its own; the others join by registering.
  const RequiredLibrary kernelOnly[] = {Entry("QRVKRNL3")};
  EXPECT_EQ(KrnlCheckLibraries(0, 1, kernelOnly), 1);
  const RequiredLibrary all[] = {Entry("QRVGUI3"), Entry("QRVKRNL3"), Entry("QRVUTIL3")};
  EXPECT_EQ(KrnlCheckLibraries(0, 3, all), -1);  // QRVGUI3 is missing
  static const SupportLibraryVersion gui = {"QRVGUI3", 3, 1, 0, 36, 0};
  static const SupportLibraryVersion util = {"qrvutil3", 3, 2, 0, 1, 5};
  KrnlRegisterLibrary(&gui);
  KrnlRegisterLibrary(&util);
  EXPECT_EQ(KrnlCheckLibraries(0, 3, all), 3);
  EXPECT_EQ(KrnlCheckLibraries(1, 3, all), -1);  // the first argument must be 0

  struct Case {
    SupportLibraryVersion version;
    bool fits;
  };
  const Case cases[] = {
      {{"QRVGUI3", 3, 1, 0, 36, 0}, true},  {{"QRVGUI3", 3, 1, 2, 40, 0}, true},
      {{"QRVGUI3", 3, 2, 0, 0, 0}, true},    // a later minor version needs no build
      {{"QRVGUI3", 3, 1, 0, 35, 0}, false},  // too old a build
      {{"QRVGUI3", 3, 0, 9, 99, 0}, false},  // too old a minor version
      {{"QRVGUI3", 4, 1, 0, 36, 0}, false},  // another generation
      {{"QRVGUI3", 2, 9, 0, 36, 0}, false},
  };
  for (const Case& c : cases) {
    KrnlRegisterLibrary(&c.version);
    EXPECT_EQ(KrnlCheckLibraries(0, 3, all), c.fits ? 3 : -1)
        << c.version.generation << "." << c.version.minor << "." << c.version.revision << " build "
        << c.version.build;
  }
  static const SupportLibraryVersion featured = {"QRVGUI3", 3, 1, 0, 36, 0x6};
  KrnlRegisterLibrary(&featured);
  RequiredLibrary needs = Entry("QRVGUI3");
  needs.features = 0x4;
  EXPECT_TRUE(KrnlLibraryFits(&featured, &needs));
  needs.features = 0x9;
  EXPECT_FALSE(KrnlLibraryFits(&featured, &needs));
}

}  // namespace
