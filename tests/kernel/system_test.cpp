// The Windows and product directories, and the version.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "temp_dir.h"
#include "win/platform.h"

namespace {

std::string WindowsDirectory() {
  char buffer[256];
  UINT n = GetWindowsDirectory(buffer, sizeof buffer);
  EXPECT_EQ(n, std::strlen(buffer));
  return buffer;
}

TEST(WindowsDirectory, SettingThenWinePrefixThenHome) {
  TempDir dir;
  unsetenv("WRENFOLD_WINDIR");
  setenv("HOME", dir.path().c_str(), 1);
  unsetenv("WINEPREFIX");
  EXPECT_EQ(WindowsDirectory(), dir.path());
  std::filesystem::create_directories(dir.path() + "/.wine/drive_c/windows");
  EXPECT_EQ(WindowsDirectory(), dir.path() + "/.wine/drive_c/windows");
  std::filesystem::create_directories(dir.path() + "/pfx/drive_c/windows");
  setenv("WINEPREFIX", (dir.path() + "/pfx/").c_str(), 1);
  EXPECT_EQ(WindowsDirectory(), dir.path() + "/pfx/drive_c/windows");
  setenv("WRENFOLD_WINDIR", (dir.path() + "/mine/").c_str(), 1);
  EXPECT_EQ(WindowsDirectory(), dir.path() + "/mine");
}

TEST(WindowsDirectory, TooSmallABufferGetsTheSizeNeeded) {
  setenv("WRENFOLD_WINDIR", "/opt/windows", 1);
  char buffer[8] = "x";
  EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), 13u);
  EXPECT_STREQ(buffer, "");
}

TEST(ProductDirectory, IsCreatedWhenAFileIsFirstWrittenInIt) {
  TempDir dir;
  setenv("XDG_CONFIG_HOME", (dir.path() + "/config").c_str(), 1);
  std::string product = ProductDirectory();
  EXPECT_EQ(product, dir.path() + "/config/wrenfold");
  EXPECT_FALSE(std::filesystem::exists(product));
  HFILE file = _lcreat((product + "/qrvcfg.ini").c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  _lclose(file);
  EXPECT_TRUE(std::filesystem::is_regular_file(product + "/qrvcfg.ini"));
  // Only the product directory is made: elsewhere a missing directory stays an error.
  EXPECT_EQ(_lcreat((dir.path() + "/other/x.ini").c_str(), 0), HFILE_ERROR);
}

TEST(Version, IsWindows310) {
  DWORD v = GetVersion();
  EXPECT_EQ(LOBYTE(LOWORD(v)), 3);
  EXPECT_EQ(HIBYTE(LOWORD(v)), 10);
}

}  // namespace
