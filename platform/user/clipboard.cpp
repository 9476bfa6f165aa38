// The clipboard: CF_TEXT in code page 1251 (CF_UTF8TEXT in UTF-8) inside the program,
// UTF-8 on the desktop.
// Line ends are CR LF inside and LF on the desktop, as each side expects.
#include <cstring>
#include <string>

#include "backend/backend.h"
#include "kernel/codepages.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

// The program's side holds one block at a time, tied to blockUtf8, the desktop text it was made
// from or published as. GetClipboardData hands the block out again only while that text and the
// format still match, so a change made on the desktop is noticed by comparison.
struct ClipboardState {
  bool open = false;
  HWND openedBy = 0;
  HGLOBAL block = 0;  // the block the clipboard owns (given or made for a reader)
  UINT blockFormat = 0;
  std::string blockUtf8;  // the desktop text the block stands for
  std::string localUtf8;  // the desktop clipboard when there is no back-end
};

ClipboardState& State() {
  static ClipboardState state;
  return state;
}

std::string DesktopText() {
  if (backend::Backend* b = backend::Current()) return b->ClipboardText();
  return State().localUtf8;
}

void SetDesktopText(const std::string& utf8) {
  if (backend::Backend* b = backend::Current())
    b->SetClipboardText(utf8);
  else
    State().localUtf8 = utf8;
}

// Frees the block and forgets its format and text together; a handle handed out earlier for that
// block is dead afterwards.
void DropBlock() {
  ClipboardState& s = State();
  if (s.block != 0) GlobalFree(s.block);
  s.block = 0;
  s.blockFormat = 0;
  s.blockUtf8.clear();
}

// The length is bounded by the size of the block, so a block without a terminating zero is not
// read past its end. A block that cannot be locked gives an empty text.
std::string BlockText(HGLOBAL block) {
  const char* data = static_cast<const char*>(GlobalLock(block));
  if (data == nullptr) return {};
  size_t size = GlobalSize(block);
  std::string text(data, strnlen(data, size));
  GlobalUnlock(block);
  return text;
}

// Drops a CR only where an LF follows directly, so a lone CR stays: "a\r\r\nb" becomes "a\r\nb".
std::string ToDesktopLineEnds(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string ToProgramLineEnds(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // An LF that already has its CR gets no second one, so text with CR LF passes unchanged.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

bool IsTextFormat(UINT format) {
  return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UTF8TEXT;
}

// UTF-8 for the desktop, each byte that is no UTF-8 taken as the 1251 character it is.
std::string DesktopUtf8(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    char32_t code;
    int n = Utf8CharAt(bytes.data() + i, bytes.size() - i, &code);
    if (code == kNoCharacter) {
      out += Utf8FromAnsi(bytes.substr(i, 1));
    } else {
      out.append(bytes, i, static_cast<size_t>(n));
    }
    i += static_cast<size_t>(n);
  }
  return out;
}

}  // namespace

BOOL OpenClipboard(HWND hwnd) {
  ClipboardState& s = State();
  // The window that has it open may open it again; this is not counted, and one CloseClipboard
  // closes it.
  if (s.open && s.openedBy != hwnd) return FALSE;
  s.open = true;
  s.openedBy = hwnd;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  if (!s.open) return FALSE;
  s.open = false;
  s.openedBy = 0;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!State().open) return FALSE;
  DropBlock();
  SetDesktopText("");
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& s = State();
  if (!s.open || !IsTextFormat(format) || data == 0) return 0;
  std::string text = BlockText(data);
  if (format == CF_OEMTEXT) {
    // One byte more than the text, for the terminating zero; assigning from c_str() then cuts the
    // string at that zero.
    std::string ansi(text.size() + 1, '\0');
    OemToAnsi(text.c_str(), ansi.data());
    text = ansi.c_str();
  }
  std::string utf8 =
      ToDesktopLineEnds(format == CF_UTF8TEXT ? DesktopUtf8(text) : Utf8FromAnsi(text));
  // The same handle may be set again; freeing it here would leave the clipboard owning a dead
  // block.
  if (s.block != data) DropBlock();
  SetDesktopText(utf8);
  s.block = data;
  s.blockFormat = format;
  s.blockUtf8 = utf8;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& s = State();
  if (!s.open || !IsTextFormat(format)) return 0;
  std::string utf8 = DesktopText();
  if (utf8.empty()) return 0;
  if (s.block != 0 && s.blockFormat == format && s.blockUtf8 == utf8) return s.block;
  std::string text = ToProgramLineEnds(format == CF_UTF8TEXT ? utf8 : AnsiFromUtf8(utf8));
  if (format == CF_OEMTEXT) {
    std::string oem(text.size() + 1, '\0');
    AnsiToOem(text.c_str(), oem.data());
    text = oem.c_str();
  }
  HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(text.size() + 1));
  if (block == 0) return 0;
  if (char* data = static_cast<char*>(GlobalLock(block))) {
    memcpy(data, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
  }
  // The old block goes only once the new one exists, so a failed allocation leaves the clipboard
  // as it was. The new block belongs to the clipboard, and the reader must not free it.
  DropBlock();
  s.block = block;
  s.blockFormat = format;
  s.blockUtf8 = utf8;
  return block;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  return IsTextFormat(format) && !DesktopText().empty() ? TRUE : FALSE;
}
