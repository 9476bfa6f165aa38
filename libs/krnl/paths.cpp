// Paths: the product directory, joining, and taking paths apart. '/' and '\' both
// separate components.
#include <cstring>

#include "support/krnl.h"

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// Where the last component begins.
size_t NameStart(LPCSTR path) {
  size_t start = 0;
  for (size_t i = 0; path[i]; ++i) {
    if (IsSeparator(path[i])) start = i + 1;
  }
  return start;
}

}  // namespace

void KrnlProductDir(LPSTR buffer) {
  std::string dir = ProductDirectory();
  if (dir.size() >= KRNL_PATH_SIZE) dir.clear();  // a cut path would name another place
  std::memcpy(buffer, dir.c_str(), dir.size() + 1);
}

void KrnlAppendPath(LPSTR directory, LPCSTR name) {
  if (directory == nullptr) return;
  if (name == nullptr) name = "";
  size_t length = std::strlen(directory);
  bool separator = length > 0 && !IsSeparator(directory[length - 1]);
  size_t nameLength = std::strlen(name);
  if (length + (separator ? 1 : 0) + nameLength >= KRNL_PATH_SIZE) {
    directory[0] = 0;
    return;
  }
  if (separator) directory[length++] = '/';
  std::memcpy(directory + length, name, nameLength + 1);
}

void KrnlFileNamePart(LPCSTR path, LPSTR output) {
  if (output == nullptr) return;
  if (path == nullptr) {
    output[0] = 0;
    return;
  }
  std::memmove(output, path + NameStart(path), std::strlen(path + NameStart(path)) + 1);
}

void KrnlDirPart(LPCSTR path, LPSTR output) {
  if (output == nullptr) return;
  if (path == nullptr) path = "";
  size_t start = NameStart(path);
  if (start == 0) {
    std::strcpy(output, ".");
    return;
  }
  size_t end = start - 1;  // the separator before the name
  while (end > 0 && IsSeparator(path[end - 1])) --end;
  if (end == 0) end = 1;  // the root keeps its separator
  std::memmove(output, path, end);
  output[end] = 0;
}
