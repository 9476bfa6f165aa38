// Loading: the file image becomes the text arena, cut into lines, and the sections list
// is filled with the headers.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/document.h"
#include "document/history.h"
#include "document/line_kind.h"
#include "document/line_list.h"
#include "document/utf16.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/gui.h"
#include "support/krnl.h"

namespace {

constexpr char UTF8_BOM[] = "\xEF\xBB\xBF";
constexpr char UTF16LE_BOM[] = "\xFF\xFE";
constexpr char UTF16BE_BOM[] = "\xFE\xFF";
constexpr UINT MSG_NUL_BYTES = 318;

// The headers of the file being loaded, in file order; kept between loads, so that the
// next load finds their room made.
std::vector<LBADDITEM> Headers;

// After a failed load nothing of the previous file may stay on show: its items would name
// lines that no longer exist.
void EmptyLists(HWND panel) {
  for (int id : {IDC_SECTIONS, IDC_DEFS}) {
    HWND list = GetDlgItem(panel, id);
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    SetWindowCodePage(list, CP_ANSI_1251);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
  }
}

void SetListsCodePage(HWND panel, UINT codePage) {
  SetWindowCodePage(GetDlgItem(panel, IDC_SECTIONS), codePage);
  SetWindowCodePage(GetDlgItem(panel, IDC_DEFS), codePage);
}

bool StartsWith(const char* image, DWORD size, const char* mark, DWORD length) {
  return size >= length && std::memcmp(image, mark, length) == 0;
}

// A UTF-16 image becomes its UTF-8 form, which is then the arena, as the file image is for
// other files; *size becomes the length of that form.
UINT ConvertUtf16(DWORD* size) {
  const char* image = static_cast<const char*>(GlobalLock(Document.arena));
  std::string utf8;
  UINT result = Utf8FromUtf16(image + 2, *size - 2, DocumentEncoding == FILE_UTF16BE, &utf8);
  if (result) return result;
  // Held as UTF-8, it must be a file the program could open as such.
  if (utf8.size() > 0xFFFF) return 208;
  GlobalFree(Document.arena);
  Document.arena = KrnlReAlloc(0, static_cast<DWORD>(utf8.size() + 1), 0);
  if (!Document.arena) return 204;
  char* text = static_cast<char*>(GlobalLock(Document.arena));
  if (!text) return 209;
  std::memcpy(text, utf8.data(), utf8.size());
  text[utf8.size()] = '\0';
  *size = static_cast<DWORD>(utf8.size());
  return 0;
}

// Reads the file into the arena and decides its code page; *textSize is the length of the
// text the arena then holds.
UINT ReadImage(HFILE file, DWORD* textSize) {
  DWORD size = 0;
  KrnlFileStamp(file, &FileStamp.date, &FileStamp.time, &size);
  if (HIWORD(size) != 0) return 208;
  FileStamp.size = size;

  // Only the terminating zero needs clearing: the file fills the rest.
  HGLOBAL arena = KrnlReAlloc(0, size + 1, 0);
  if (!arena) return 204;
  Document.arena = arena;
  char* image = static_cast<char*>(GlobalLock(arena));
  if (!image) return 209;
  image[size] = '\0';
  if (_lread(file, image, size) != size) return 210;
  // The stamp is the file's on disk, whatever form the text is held in.
  FileStamp.hash = KrnlHashBytes(image, size);
  *textSize = size;
  // UTF-16 has a byte-order mark and whole code units; a file that only starts like one is
  // taken as the bytes it is.
  if (size % 2 == 0 && (StartsWith(image, size, UTF16LE_BOM, 2) ||
                        StartsWith(image, size, UTF16BE_BOM, 2))) {
    DocumentEncoding = image[0] == UTF16LE_BOM[0] ? FILE_UTF16LE : FILE_UTF16BE;
    DocumentCodePage = CP_UTF8;
    return ConvertUtf16(textSize);
  }
  // A zero byte would end the image early, and saving would drop everything after it. Such a
  // file is no text (an odd-length file behind a UTF-16 mark is one), and is said to be so.
  if (std::memchr(image, '\0', size) != nullptr) return MSG_NUL_BYTES;
  DocumentHasBom = StartsWith(image, size, UTF8_BOM, sizeof UTF8_BOM - 1);
  const DWORD skip = DocumentHasBom ? sizeof UTF8_BOM - 1 : 0;
  DocumentCodePage = FindCodePage(image + skip, size - skip, DocumentHasBom);
  return 0;
}

// The line ends of the text from p to end: a file with any CR LF is a Windows file, read as
// Windows read it; one with LF but no CR LF keeps LF, one with neither LF nor CR LF keeps CR.
LineEnd FindLineEnd(const char* p, const char* end) {
  size_t size = static_cast<size_t>(end - p);
  if (memmem(p, size, "\r\n", 2) != nullptr) return LINE_END_CRLF;
  if (std::memchr(p, '\n', size) != nullptr) return LINE_END_LF;
  if (std::memchr(p, '\r', size) != nullptr) return LINE_END_CR;
  return LINE_END_CRLF;
}

// The places of the delimiter in the next SCAN_STEP bytes from scan: bit i for byte i with
// SSE2 (64 bytes at a time: the end of the walk over a step's places is a branch the
// processor cannot foresee, and with short lines that costs more than the work of a line),
// the top bit of byte i otherwise (eight bytes at a time).
#if defined(__SSE2__)
constexpr ptrdiff_t SCAN_STEP = 64;

inline uint64_t DelimiterHits(const char* scan, __m128i pattern) {
  uint64_t hits = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(scan + 16 * part));
    const auto found = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, pattern)));
    hits |= static_cast<uint64_t>(found) << (16 * part);
  }
  return hits;
}

inline ptrdiff_t HitPlace(uint64_t hits) { return __builtin_ctzll(hits); }
#else
constexpr ptrdiff_t SCAN_STEP = 8;

inline uint64_t DelimiterHits(const char* scan, uint64_t pattern) {
  constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7FULL;
  uint64_t word;
  std::memcpy(&word, scan, 8);
  // The first byte in memory lowest, so that the lowest bit found is the first delimiter.
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  const uint64_t x = word ^ pattern;
  return ~(((x & LOW7) + LOW7) | x | LOW7);
}

inline ptrdiff_t HitPlace(uint64_t hits) { return __builtin_ctzll(hits) >> 3; }
#endif

// The line from line up to at (its delimiter, or the end of the text) is found: it ends
// there, and it goes to the document, and to the headers when it is one.
template <bool CRLF>
inline bool EndLine(LineAppend* append, WORD* index, char* line, char* at) {
  // In a CR LF file a run of LF gives no lines.
  if (CRLF && at == line) return true;
  *at = '\0';
  char* lineEnd = at;
  if (CRLF && at[-1] == '\r') *--lineEnd = '\0';
  if (IsSectionLine(line)) Headers.push_back(LBADDITEM{line, static_cast<DWORD>(*index)});
  // The image holds no zero byte, so the line's length is where it now ends.
  if (!LineListAppendNext(append, line, static_cast<size_t>(lineEnd - line))) return false;
  ++*index;
  return true;
}

// The lines of the text from p to end, each ended by delimiter (LF, or CR in a CR file).
// The delimiters are looked for many bytes at a time; most lines are short.
template <bool CRLF>
UINT SplitText(char* p, char* end, char delimiter) {
#if defined(__SSE2__)
  const __m128i pattern = _mm_set1_epi8(delimiter);
#else
  const uint64_t pattern = 0x0101010101010101ULL * static_cast<unsigned char>(delimiter);
#endif
  LineAppend append = LineListBeginAppend(&Document);
  WORD index = 0;
  UINT result = 0;
  char* line = p;
  char* scan = p;
  for (; end - scan >= SCAN_STEP && result == 0; scan += SCAN_STEP) {
    for (uint64_t hits = DelimiterHits(scan, pattern); hits != 0; hits &= hits - 1) {
      char* at = scan + HitPlace(hits);
      if (!EndLine<CRLF>(&append, &index, line, at)) {
        result = 204;
        break;
      }
      line = at + 1;
    }
  }
  for (; scan < end && result == 0; ++scan) {
    if (*scan != delimiter) continue;
    if (!EndLine<CRLF>(&append, &index, line, scan)) result = 204;
    line = scan + 1;
  }
  if (result == 0 && line < end && !EndLine<CRLF>(&append, &index, line, end)) result = 204;
  LineAppend done = append;  // a copy, for the same reason as in LineListAppendNext
  LineListEndAppend(&done);
  return result;
}

// Cuts the image of size bytes into lines. In a CR LF file, as a splitter on LF does: runs
// of LF give no lines, and one CR before an LF belongs to the line end. Otherwise every LF,
// or every CR, ends one line, so that a run of them gives empty lines.
UINT SplitIntoLines(DWORD size) {
  char* p = static_cast<char*>(GlobalLock(Document.arena));
  char* end = p + size;
  if (DocumentHasBom) p += sizeof UTF8_BOM - 1;
  DocumentLineEnd = FindLineEnd(p, end);
  // The headers are found as the file's habits read them.
  DocumentHabits = DocumentLineEnd == LINE_END_LF ? HABITS_LINUX : HABITS_WINDOWS;
  Headers.clear();
  if (DocumentLineEnd == LINE_END_CRLF) return SplitText<true>(p, end, '\n');
  return SplitText<false>(p, end, DocumentLineEnd == LINE_END_CR ? '\r' : '\n');
}

// The mark a Linux file disables lines with: '#', unless more of its lines start with ';'
// (php.ini, smb.conf) than with '#'. A Windows file has ';' only.
char FindCommentMark() {
  if (DocumentHabits != HABITS_LINUX) return ';';
  unsigned semicolons = 0;
  unsigned hashes = 0;
  for (LineNode* node = Document.head; node; node = node->next) {
    LPCSTR first = node->text;
    while (*first == ' ' || *first == '\t') ++first;
    if (*first == ';') ++semicolons;
    if (*first == '#') ++hashes;
  }
  return semicolons > hashes ? ';' : '#';
}

// The headers go to the sections list in one step.
UINT FillSectionsList(HWND sections) {
  LRESULT added = SendMessage(sections, LB_ADDSTRINGS, static_cast<WPARAM>(Headers.size()),
                              reinterpret_cast<LPARAM>(Headers.data()));
  return added == LB_ERR || added == LB_ERRSPACE ? 201 : 0;
}

}  // namespace

// UTF-8 only when the bytes say so beyond doubt: a byte-order mark with UTF-8 behind it, or
// valid UTF-8 that holds a character beyond ASCII. A Windows file in 1251 with Cyrillic is
// no valid UTF-8, and one in plain ASCII is the same in both.
UINT FindCodePage(LPCSTR text, DWORD size, bool bom) {
  // Up to the first byte beyond ASCII the text reads the same in both, and is valid UTF-8.
  // Eight bytes at a time: most INI files are ASCII throughout.
  DWORD first = 0;
#if defined(__SSE2__)
  for (; first + 64 <= size; first += 64) {
    const auto* at = reinterpret_cast<const __m128i*>(text + first);
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                                     _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
#endif
  for (uint64_t w[4]; first + 32 <= size; first += 32) {
    std::memcpy(w, text + first, 32);
    if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL) break;
  }
  for (uint64_t word; first + 8 <= size; first += 8) {
    std::memcpy(&word, text + first, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  while (first < size && static_cast<unsigned char>(text[first]) < 0x80) ++first;
  if (first == size) return bom ? CP_UTF8 : CP_ANSI_1251;
  return IsValidUtf8(text + first, size - first) ? CP_UTF8 : CP_ANSI_1251;
}

namespace {

UINT LoadHeld(HWND panel) {
  LineListFree(&Document);
  LineListInit(&Document);
  DocumentLoaded = false;
  DocumentHasBom = false;
  DocumentLineEnd = LINE_END_CRLF;
  DocumentHabits = HABITS_WINDOWS;
  DocumentCommentMark = ';';
  DocumentCodePage = CP_ANSI_1251;
  DocumentEncoding = FILE_AS_BYTES;
  HistoryClear();
  ClearDocumentModified();

  // A save that ended while it rewrote the file in place left its new bytes beside it; one
  // killed earlier, its temporary file.
  KrnlFinishRewrite(CurrentPath);
  RemoveSaveLeftovers();
  OFSTRUCT of = {};
  HFILE file = KrnlOpenFile(CurrentPath, &of, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) {
    EmptyLists(panel);
    UpdatePanelButtons(panel);
    ShowDocumentTitle(MainWindow);
    // A file that is there but whose path the program cannot hold is named as such.
    if (of.nErrCode == ERROR_FILENAME_EXCED_RANGE) return 240;
    if (of.nErrCode == ERROR_INVALID_NAME) return 241;
    return 207;
  }
  // The full path comes back in the OEM code page; take it only when the path survives
  // that code page unchanged, so that a save can never go to another name.
  char oem[sizeof CurrentPath];
  char back[sizeof CurrentPath];
  AnsiToOem(CurrentPath, oem);
  OemToAnsi(oem, back);
  char fullPath[sizeof of.szPathName];
  OemToAnsi(of.szPathName, fullPath);
  if (lstrcmp(back, CurrentPath) == 0 && lstrlen(fullPath) < static_cast<int>(sizeof CurrentPath)) {
    lstrcpy(CurrentPath, fullPath);
  }

  DWORD textSize = 0;
  UINT result = ReadImage(file, &textSize);
  if (result == 0) {
    HWND sections = GetDlgItem(panel, IDC_SECTIONS);
    SendMessage(sections, WM_SETREDRAW, FALSE, 0);
    SendMessage(sections, LB_RESETCONTENT, 0, 0);
    // Emptied first, so that no item of the last document is read in the new code page.
    SendMessage(GetDlgItem(panel, IDC_DEFS), LB_RESETCONTENT, 0, 0);
    SetListsCodePage(panel, DocumentCodePage);
    result = SplitIntoLines(textSize);
    if (result == 0) DocumentCommentMark = FindCommentMark();
    if (result == 0) result = FillSectionsList(sections);
    if (result == 0) {
      DocumentLoaded = true;
      SendMessage(sections, LB_SETCURSEL, 0, 0);
    }
    SendMessage(sections, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(sections, nullptr, TRUE);
    if (result == 0) FillDefinitionsList(panel);
  }
  if (result != 0) {
    LineListFree(&Document);
    LineListInit(&Document);
    EmptyLists(panel);
  }
  if (result != 0) {
    DocumentHasBom = false;
    DocumentLineEnd = LINE_END_CRLF;
    DocumentHabits = HABITS_WINDOWS;
    DocumentCommentMark = ';';
    DocumentCodePage = CP_ANSI_1251;
    DocumentEncoding = FILE_AS_BYTES;
  }
  _lclose(file);
  // The title names a code page other than 1251, which only a load decides.
  ShowDocumentTitle(MainWindow);
  // The buttons follow the new selection and its line, as after any change of them.
  UpdatePanelButtons(panel);
  return result;
}

}  // namespace

UINT LoadDocument(HWND panel) {
  // The check for an interrupted rewrite and the open name the same file, looked up once.
  KrnlHoldResolvedPaths();
  UINT result = LoadHeld(panel);
  KrnlReleaseResolvedPaths();
  return result;
}
