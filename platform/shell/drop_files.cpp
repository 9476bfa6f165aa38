// Files dropped from the desktop: the window's consent (DragAcceptFiles), the drop's block
// of names (WM_DROPFILES, DragQueryFile, DragFinish).
#include <cstring>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "user/input.h"
#include "user/wm.h"
#include "win/kernel.h"
#include "win/shellapi.h"
#include "win/user.h"

namespace {

// The block: the number of names as a WORD, then the names (1251), each ending with a zero.
constexpr size_t kCountBytes = sizeof(WORD);

struct Names {
  const char* first = nullptr;
  WORD count = 0;
};

Names Read(HDROP drop) {
  Names names;
  auto* block = static_cast<const char*>(GlobalLock(drop));
  if (block == nullptr) return names;
  std::memcpy(&names.count, block, kCountBytes);
  names.first = block + kCountBytes;
  return names;
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  wm::Window* w = wm::Find(hwnd);
  if (w == nullptr) return;
  if (accept)
    w->exStyle |= WS_EX_ACCEPTFILES;
  else
    w->exStyle &= ~WS_EX_ACCEPTFILES;
  if (wm::IsTopLevel(*w)) {
    if (backend::Backend* b = backend::Current()) b->AcceptDrops(hwnd, accept != 0);
  }
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  Names names = Read(drop);
  if (names.first == nullptr) return 0;
  UINT result = 0;
  if (index == 0xFFFF || index == 0xFFFFFFFF) {
    result = names.count;
  } else if (index < names.count) {
    const char* name = names.first;
    for (UINT i = 0; i < index; ++i) name += std::strlen(name) + 1;
    UINT length = static_cast<UINT>(std::strlen(name));
    if (buffer == nullptr) {
      result = length;
    } else if (size > 0) {
      result = length < size ? length : size - 1;
      std::memcpy(buffer, name, result);
      buffer[result] = '\0';
    }
  }
  GlobalUnlock(drop);
  return result;
}

void DragFinish(HDROP drop) {
  GlobalFree(drop);
}

namespace input {

void FilesDropped(HWND top, const std::vector<std::string>& utf8Paths) {
  wm::Window* w = wm::Find(top);
  if (w == nullptr || !(w->exStyle & WS_EX_ACCEPTFILES) || utf8Paths.empty()) return;
  std::string names;
  WORD count = 0;
  for (const std::string& path : utf8Paths) {
    if (path.empty() || count == 0xFFFE) continue;
    // A name keeps every character: what 1251 lacks is marked, so that it opens nothing else.
    names += AnsiNameFromUtf8(path);
    names.push_back('\0');
    ++count;
  }
  if (count == 0) return;
  HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(kCountBytes + names.size() + 1));
  if (block == 0) return;
  auto* bytes = static_cast<char*>(GlobalLock(block));
  std::memcpy(bytes, &count, kCountBytes);
  std::memcpy(bytes + kCountBytes, names.data(), names.size());
  GlobalUnlock(block);
  if (!PostMessage(top, WM_DROPFILES, static_cast<WPARAM>(block), 0)) GlobalFree(block);
}

}  // namespace input
