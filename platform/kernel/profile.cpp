// The profile functions over real files, with a write cache as Windows 3.1 kept one.
//
// Reads see the cached writes. Changes reach the disk when the program asks for it with
// the all-null call (WritePrivateProfileString(0, 0, 0, file), WriteProfileString(0, 0, 0)),
// and at the latest when the process exits normally. A file that is not cached or whose
// cached copy holds no changes is read again whenever it changed on disk. Nothing is
// reported when a file is missing or cannot be written: reads give the fallback, writes
// return FALSE. A file larger than 65,535 bytes, the largest file the program opens, is
// treated as one that cannot be read or written: reading it whole would cost its size in
// memory, and writing it from what could be read would lose the rest.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kernel/paths.h"
#include "kernel/profile_text.h"
#include "win/kernel.h"

namespace {

constexpr off_t LARGEST_PROFILE = 0xFFFF;

struct Stamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified = 0;
  bool operator==(const Stamp&) const = default;
};

struct CachedFile {
  std::string image;
  Stamp stamp;  // of the file on disk when image was read or written
  bool dirty = false;
  bool tooLarge = false;  // the file on disk is over the limit; image is empty
};

std::map<std::string, CachedFile>& Cache() {
  static std::map<std::string, CachedFile> cache;
  return cache;
}

Stamp StampOf(const std::string& path) {
  Stamp stamp;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

// Reads the file, up to one byte more than the limit: more than the limit sets tooLarge.
bool ReadWhole(const std::string& path, std::string* out, bool* tooLarge) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out->clear();
  char buffer[8192];
  while (out->size() <= static_cast<size_t>(LARGEST_PROFILE)) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out->append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  *tooLarge = out->size() > static_cast<size_t>(LARGEST_PROFILE);
  if (*tooLarge) out->clear();
  return true;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The product directory is made when the first file is written into it.
bool MakeProductDirectory(const std::string& dir) {
  std::string product = ProductDirectoryUtf8();
  if (product.empty() || dir != product) return false;
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    size_t next = dir.find('/', pos + 1);
    partial = dir.substr(0, next);
    if (!partial.empty()) mkdir(partial.c_str(), 0755);
    pos = next;
  }
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CanWrite(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) && access(path.c_str(), W_OK) == 0;
  std::string dir = DirectoryOf(path);
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) && access(dir.c_str(), W_OK) == 0;
  return MakeProductDirectory(dir);
}

// Writes through a temporary file and rename, so that the file is never half written; the
// file keeps its permission bits, and a symbolic link stays one. Where no temporary file
// can be made beside it, the file is rewritten in place.
bool WriteFileSafely(const std::string& path, const std::string& data) {
  std::string target = path;
  char real[PATH_MAX];
  if (realpath(path.c_str(), real) != nullptr) target = real;

  mode_t mode = 0644;
  struct stat st;
  bool existed = stat(target.c_str(), &st) == 0;
  if (existed) mode = st.st_mode & 07777;

  std::string temp = target + ".wrenfold-XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) {
    bool ok = WriteAll(fd, data) && fsync(fd) == 0;
    ok = fchmod(fd, mode) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok && rename(name.data(), target.c_str()) == 0) return true;
    unlink(name.data());
    if (!ok) return false;
  }
  fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data) && fsync(fd) == 0;
  return close(fd) == 0 && ok;
}

bool Flush(const std::string& path, CachedFile& file) {
  if (!file.dirty) return true;
  if (!CanWrite(path) || !WriteFileSafely(path, file.image)) return false;
  file.dirty = false;
  file.stamp = StampOf(path);
  return true;
}

void FlushAll() {
  for (auto& [path, file] : Cache()) Flush(path, file);
}

// The cached copy of the file, read again when it holds no changes and the disk moved on.
CachedFile& Load(const std::string& path) {
  CachedFile& file = Cache()[path];
  if (file.dirty) return file;
  Stamp now = StampOf(path);
  if (now == file.stamp) return file;
  file.stamp = now;
  file.image.clear();
  file.tooLarge = now.exists && now.size > LARGEST_PROFILE;
  if (now.exists && !file.tooLarge && !ReadWhole(path, &file.image, &file.tooLarge))
    file.image.clear();
  return file;
}

// A file name without a directory lives in the Windows directory, as in Windows.
std::string FullPath(LPCSTR file) {
  std::string name = file;
  if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
      name.find(':') == std::string::npos) {
    char dir[256] = {};
    GetWindowsDirectory(dir, sizeof dir);
    std::string joined = dir;
    if (!joined.empty() && joined.back() != '/' && joined.back() != '\\') joined += '/';
    name = joined + name;
  }
  return ResolvePath(name);
}

std::string WinIniPath() {
  return FullPath("win.ini");
}

// Copies a list of names, each zero-terminated, with one more zero at the end. What does
// not fit is cut off; the result then counts size - 2, as Windows reports it.
int CopyList(const std::vector<std::string>& names, LPSTR out, int size) {
  if (size < 2) {
    if (size == 1) out[0] = '\0';
    return 0;
  }
  int used = 0;
  for (const std::string& name : names) {
    if (used + static_cast<int>(name.size()) + 2 > size) {
      int room = size - 2 - used;
      if (room > 0) {
        memcpy(out + used, name.data(), static_cast<size_t>(room));
        used += room;
      } else {
        // The previous name filled the buffer to its last byte: the two closing zeros
        // take the last two.
        used = size - 2;
      }
      out[used] = '\0';
      out[used + 1] = '\0';
      return size - 2;
    }
    memcpy(out + used, name.data(), name.size());
    used += static_cast<int>(name.size());
    out[used++] = '\0';
  }
  out[used] = '\0';
  if (used == 0) out[1] = '\0';
  return used;
}

int CopyText(const std::string& text, LPSTR out, int size) {
  if (size <= 0) return 0;
  int n = static_cast<int>(text.size());
  if (n > size - 1) n = size - 1;
  memcpy(out, text.data(), static_cast<size_t>(n));
  out[n] = '\0';
  return n;
}

int ReadString(const std::string& path, LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR out,
               int size) {
  if (out == nullptr || size <= 0) return 0;
  const std::string& image = Load(path).image;
  if (section == nullptr) return CopyList(profile::SectionNames(image), out, size);
  if (key == nullptr) {
    auto names = profile::KeyNames(image, section);
    return CopyList(names ? *names : std::vector<std::string>{}, out, size);
  }
  auto value = profile::FindValue(image, section, key);
  return CopyText(value ? *value : std::string(fallback ? fallback : ""), out, size);
}

UINT ReadInt(const std::string& path, LPCSTR section, LPCSTR key, int fallback) {
  if (section == nullptr || key == nullptr) return static_cast<UINT>(fallback);
  auto value = profile::FindValue(Load(path).image, section, key);
  if (!value || value->empty()) return static_cast<UINT>(fallback);
  // Leading digits count; a value that does not start with a number reads as 0.
  const char* p = value->c_str();
  bool negative = *p == '-';
  if (negative) ++p;
  long number = 0;
  while (*p >= '0' && *p <= '9' && number < 0x7FFFFFFF / 10) number = number * 10 + (*p++ - '0');
  return static_cast<UINT>(negative ? -number : number);
}

BOOL WriteString(const std::string& path, LPCSTR section, LPCSTR key, LPCSTR value) {
  if (section == nullptr) {
    auto it = Cache().find(path);
    return it == Cache().end() || Flush(path, it->second) ? TRUE : FALSE;
  }
  if (!CanWrite(path)) return FALSE;
  CachedFile& file = Load(path);
  if (file.tooLarge) return FALSE;
  std::string changed = key == nullptr     ? profile::DeleteSection(file.image, section)
                        : value == nullptr ? profile::DeleteKey(file.image, section, key)
                                           : profile::SetValue(file.image, section, key, value);
  if (changed != file.image) {
    file.image = std::move(changed);
    if (!file.dirty) {
      static bool atExitSet = false;
      if (!atExitSet) atExitSet = std::atexit(FlushAll) == 0;
      file.dirty = true;
    }
  }
  return TRUE;
}

}  // namespace

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int fallback, LPCSTR file) {
  if (file == nullptr) return static_cast<UINT>(fallback);
  return ReadInt(FullPath(file), section, key, fallback);
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR out, int size,
                            LPCSTR file) {
  if (file == nullptr) return CopyText(fallback ? fallback : "", out, size);
  return ReadString(FullPath(file), section, key, fallback, out, size);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (file == nullptr) {
    if (section != nullptr) return FALSE;
    FlushAll();
    return TRUE;
  }
  return WriteString(FullPath(file), section, key, value);
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR out, int size) {
  return ReadString(WinIniPath(), section, key, fallback, out, size);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WriteString(WinIniPath(), section, key, value);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int fallback) {
  return ReadInt(WinIniPath(), section, key, fallback);
}
