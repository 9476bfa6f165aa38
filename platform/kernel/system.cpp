// Version, clock, and the Windows and product directories.
//
// The Windows directory is WRENFOLD_WINDIR when set; otherwise the Windows directory of the
// Wine prefix ($WINEPREFIX, default ~/.wine) when it exists; otherwise the home directory.
// The product directory is $XDG_CONFIG_HOME/wrenfold (default ~/.config/wrenfold); the
// kernel creates it when a file is first created in it. The state directory, where a rewrite
// in place keeps its pending copy when it cannot keep it beside the file, is
// $XDG_STATE_HOME/wrenfold (default ~/.local/state/wrenfold). Caches of what is slow to find
// out again live in $XDG_CACHE_HOME/wrenfold (default ~/.cache/wrenfold).
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "kernel/paths.h"
#include "win/kernel.h"

namespace {

std::string Setting(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string Home() {
  std::string home = Setting("HOME");
  if (home.empty()) {
    if (passwd* pw = getpwuid(getuid())) home = pw->pw_dir ? pw->pw_dir : "";
  }
  return WithoutTrailingSlash(home.empty() ? std::string("/") : home);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string HomeDirectoryUtf8() {
  return Home();
}

std::string WindowsDirectoryUtf8() {
  std::string configured = Setting("WRENFOLD_WINDIR");
  if (!configured.empty()) return WithoutTrailingSlash(configured);
  std::string prefix = Setting("WINEPREFIX");
  if (prefix.empty()) prefix = Home() + "/.wine";
  std::string wine = WithoutTrailingSlash(prefix) + "/drive_c/windows";
  if (IsDirectory(wine)) return wine;
  return Home();
}

std::string ProductDirectoryUtf8() {
  std::string config = Setting("XDG_CONFIG_HOME");
  // Relative settings are to be ignored, as the base-directory rules say.
  if (config.empty() || config[0] != '/') config = Home() + "/.config";
  return WithoutTrailingSlash(config) + "/wrenfold";
}

std::string StateDirectoryUtf8() {
  std::string state = Setting("XDG_STATE_HOME");
  if (state.empty() || state[0] != '/') state = Home() + "/.local/state";
  return WithoutTrailingSlash(state) + "/wrenfold";
}

std::string CacheDirectoryUtf8() {
  std::string cache = Setting("XDG_CACHE_HOME");
  if (cache.empty() || cache[0] != '/') cache = Home() + "/.cache";
  return WithoutTrailingSlash(cache) + "/wrenfold";
}

bool IsPrivateDirectory(const std::string& dir) {
  struct stat st;
  return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

DWORD GetVersion() {
  return MAKELONG(0x0A03, 0x0616);
}  // Windows 3.10 on DOS 6.22

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  std::string dir = AnsiFromUtf8(WindowsDirectoryUtf8());
  if (buffer == nullptr || size <= dir.size()) {
    if (buffer != nullptr && size > 0) buffer[0] = 0;
    return static_cast<UINT>(dir.size() + 1);  // what the buffer would need
  }
  std::memcpy(buffer, dir.c_str(), dir.size() + 1);
  return static_cast<UINT>(dir.size());
}

std::string ProductDirectory() {
  return AnsiFromUtf8(ProductDirectoryUtf8());
}

DWORD GetTickCount() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
