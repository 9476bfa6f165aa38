// Saving, Save As, revert and the modified state.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "document/document.h"
#include "document/history.h"
#include "document/line_kind.h"
#include "document/utf16.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/gui.h"
#include "support/krnl.h"
#include "support/util.h"

namespace {

constexpr char TEMPORARY_NAME[] = "~wrenfld.tmp";
constexpr char UTF8_BOM[] = "\xEF\xBB\xBF";
// The largest file the program opens.
constexpr size_t LARGEST_FILE = 0xFFFF;
constexpr UINT MSG_TOO_LARGE_TO_OPEN = 310;
constexpr UINT MSG_FILE_BUSY = 320;
constexpr UINT MSG_INCOMPLETE = 321;
// WriteAndReplace's result when the file was left holding part of the new bytes.
constexpr UINT SAVE_INCOMPLETE = 0xFFFE;
constexpr UINT MSG_NO_STATE_DIRECTORY = 322;
// WriteAndReplace's result when the file's pending copy had no safe place.
constexpr UINT SAVE_NO_STATE_DIRECTORY = 0xFFFD;

// The text of a file as a save writes it, in a buffer that is not filled before it is
// written.
struct FileText {
  std::unique_ptr<char[]> bytes;
  size_t size;
  size_t capacity;
};

// The buffer of the last save, taken again by the next: a buffer freed and made anew with
// every save would be handed back to the system and faulted in again each time.
FileText SpareText;

void KeepForNextSave(FileText* text) {
  if (!SpareText.bytes || text->capacity >= SpareText.capacity) SpareText = std::move(*text);
}

// Whether a line may be a header, also a commented-out one: its '[' comes after blanks and
// a comment mark only. Most lines start with a key and are settled by their first character.
bool MayBeHeader(LPCSTR text) {
  const char first = text[0];
  if (first == '[') return true;
  if (first != ' ' && first != '\t' && first != ';') return false;
  while (*text == ' ' || *text == '\t') ++text;
  if (*text == ';') {
    ++text;
    while (*text == ' ' || *text == '\t') ++text;
  }
  return *text == '[';
}

// The file as written: the document's line end after every line (CR LF, as Windows wrote
// it, unless the file was found with LF or CR alone), and, in a Windows file, an empty line
// before every header that neither starts the file nor follows a blank line. Only a line that may
// be a header, and the line before a header, are classified. Written into a buffer made large
// enough beforehand, so that each line costs a length and one copy.
FileText FormatDocument() {
  LineEnd form = DocumentLineEnd;
  // A line ending in CR (the last line of an LF file can) would meet its LF as CR LF, and
  // the file would read back as a Windows file, without its empty lines: CR LF keeps all.
  for (LineNode* node = Document.head; form == LINE_END_LF && node; node = node->next) {
    size_t length = std::strlen(node->text);
    if (length > 0 && node->text[length - 1] == '\r') form = LINE_END_CRLF;
  }
  // The line end's first byte, and its second one (LF of CR LF) or none.
  const char endFirst = form == LINE_END_LF ? '\n' : '\r';
  const char endSecond = form == LINE_END_CRLF ? '\n' : '\0';
  const size_t endLength = endSecond ? 2 : 1;
  // Both bytes are stored at once; the second is overwritten when the end has one byte.
  const char ending[2] = {endFirst, endSecond};
  size_t capacity = static_cast<size_t>(FileStamp.size) + Document.count * 4 + 8;
  FileText out;
  if (SpareText.bytes && SpareText.capacity >= capacity) {
    out = std::move(SpareText);
    capacity = out.capacity;
  } else {
    out = FileText{std::make_unique_for_overwrite<char[]>(capacity), 0, capacity};
  }
  out.size = 0;
  char* at = out.bytes.get();
  char* end = at + capacity;
  if (DocumentHasBom) {
    std::memcpy(at, UTF8_BOM, sizeof UTF8_BOM - 1);
    at += sizeof UTF8_BOM - 1;
  }
  // A Linux file goes back exactly as its lines are: the changes that need an empty line
  // (adding a section, sorting) put it there themselves.
  const bool layout = DocumentHabits == HABITS_WINDOWS;
  LPCSTR previous = nullptr;  // the line before, none at the start of the file
  for (LineNode* node = Document.head; node; previous = node->text, node = node->next) {
    LPCSTR text = node->text;
    size_t length = std::strlen(text);
    // An empty line before it, the text and its line end.
    if (static_cast<size_t>(end - at) < length + 4) {
      const size_t used = static_cast<size_t>(at - out.bytes.get());
      capacity = std::max(capacity * 2, used + length + 4);
      auto grown = std::make_unique_for_overwrite<char[]>(capacity);
      std::memcpy(grown.get(), out.bytes.get(), used);
      out.bytes = std::move(grown);
      at = out.bytes.get() + used;
      end = out.bytes.get() + capacity;
    }
    if (layout && MayBeHeader(text) && previous != nullptr &&
        (ClassifyLayout(text) & LINE_SECTION) && !(ClassifyLayout(previous) & LINE_BLANK)) {
      std::memcpy(at, ending, 2);
      at += endLength;
    }
    std::memcpy(at, text, length);
    at += length;
    std::memcpy(at, ending, 2);
    at += endLength;
  }
  out.size = static_cast<size_t>(at - out.bytes.get());
  out.capacity = capacity;
  return out;
}

// The text as the file holds it: UTF-16 files get their byte-order mark and byte order back.
// Empty for a file of the document's own bytes, which are the text itself.
std::string EncodedForFile(const FileText& text) {
  if (DocumentEncoding == FILE_AS_BYTES) return {};
  return Utf16FromUtf8(std::string(text.bytes.get(), text.size), DocumentEncoding == FILE_UTF16BE);
}

void FlushProfileCache() {
  char name[256];
  KrnlFileNamePart(CurrentPath, name);
  if (lstrcmpi(name, "win.ini") == 0) {
    WriteProfileString(nullptr, nullptr, nullptr);
  } else {
    WritePrivateProfileString(nullptr, nullptr, nullptr, CurrentPath);
  }
}

// Reads the stamp of the open file, and the hash of its bytes unless the stamp alone already
// differs from expected (or always, when asked); false when the file cannot be read.
bool ReadStampOf(HFILE file, FileStampRecord* stamp, const FileStampRecord& expected,
                 bool alwaysHash) {
  KrnlFileStamp(file, &stamp->date, &stamp->time, &stamp->size);
  stamp->hash = 0;
  bool sameStamp =
      stamp->date == expected.date && stamp->time == expected.time && stamp->size == expected.size;
  if (!(alwaysHash || sameStamp)) return true;
  return _llseek(file, 0, 0) == 0 && KrnlFileHash(file, &stamp->hash);
}

// The stamp of the file at CurrentPath; false when it cannot be opened or read.
bool ReadStamp(FileStampRecord* stamp) {
  // Opened where the save wrote it, without a search or a full path to report.
  HFILE file = _lopen(CurrentPath, OF_READ);
  if (file == HFILE_ERROR) return false;
  bool read = ReadStampOf(file, stamp, FileStamp, false);
  _lclose(file);
  return read;
}

// The file on disk is not the one loaded or last saved: its stamp differs, or its bytes do
// (a size and time put back, a file renamed over it).
bool ChangedOnDisk(const FileStampRecord& onDisk, const FileStampRecord& expected) {
  return onDisk.date != expected.date || onDisk.time != expected.time ||
         onDisk.size != expected.size || onDisk.hash != expected.hash;
}

// Why the file may not be written, said with its name; 0 when it may.
UINT RefusalMessage(WriteRefusal refusal) {
  switch (refusal) {
    case WRITE_ALLOWED:
      return 0;
    case WRITE_READ_ONLY_FILE:
      return 311;
    case WRITE_NO_PERMISSION:
      return 312;
    case WRITE_READ_ONLY_VOLUME:
      return 313;
    case WRITE_NOT_A_FILE:
      break;
  }
  return 219;
}

// The file's lock; while another program holds it past the kernel's wait, the user is asked
// whether to try again (message 320). HFILE_ERROR with *go true when there is no file to lock,
// *go false when the answer was Cancel.
HFILE LockAsking(bool* go) {
  *go = true;
  for (;;) {
    BOOL busy = FALSE;
    HFILE lock = KrnlLockFile(CurrentPath, &busy);
    if (!busy) return lock;
    // Nothing of ours is held while the question waits.
    KrnlReleaseResolvedPaths();
    const int answer = UtilMessageBox(AppInstance, MainWindow, MSG_FILE_BUSY, APP_CAPTION,
                                      MB_RETRYCANCEL | MB_ICONEXCLAMATION, 0, nullptr, CurrentPath);
    KrnlHoldResolvedPaths();
    if (answer != IDRETRY) {
      *go = false;
      return HFILE_ERROR;
    }
  }
}

// Takes the file's lock and checks it against the stamp of the document, asking message 309
// when another program or instance changed it. The lock is not held while the question waits:
// after Yes the file is locked and looked at again, and a change meanwhile is asked about
// anew. HFILE_ERROR with *go true when there is no file to lock (nothing to check); *go false
// when the answer was No, or Cancel to a file held by another program.
HFILE LockUnchanged(bool* go) {
  *go = true;
  FileStampRecord expected = FileStamp;
  for (;;) {
    HFILE lock = LockAsking(go);
    if (lock == HFILE_ERROR) return lock;
    FileStampRecord onDisk;
    if (!ReadStampOf(lock, &onDisk, expected, false) || !ChangedOnDisk(onDisk, expected)) {
      return lock;
    }
    // What the user is asked about is what a Yes lets the save replace.
    bool hashed = ReadStampOf(lock, &onDisk, expected, true);
    _lclose(lock);
    // While the question waits, the file may move: after it, its path is followed anew.
    KrnlReleaseResolvedPaths();
    const int answer = UtilMessageBox(AppInstance, MainWindow, 309, APP_CAPTION,
                                      MB_YESNO | MB_ICONHAND, 0, nullptr, CurrentPath);
    KrnlHoldResolvedPaths();
    if (answer == IDNO) {
      *go = false;
      return HFILE_ERROR;
    }
    if (!hashed) return LockAsking(go);
    expected = onDisk;
  }
}

// Writes the whole document to the open temporary file and flushes it to the disk; on
// failure the partial file is removed, so that a full disk is not left full.
UINT WriteTemporary(HFILE file, LPCSTR temporary, const char* bytes, size_t size) {
  UINT written = _lwrite(file, bytes, static_cast<UINT>(size));
  if (written == size && FlushFile(file)) return 0;
  _lclose(file);
  KrnlDeleteFile(temporary);
  return 218;
}

// The steps of a save once the bytes are made: the refusal check, the temporary file, the
// check against the stamp under the lock, and the replacement. *refusal receives the message
// that says why the file may not be written (0 when it may).
UINT WriteAndReplace(const char* bytes, size_t size, UINT* refusal) {
  // A read-only file, or one this user may not write, is refused before anything is written,
  // with its cause.
  *refusal = RefusalMessage(KrnlWriteRefusal(CurrentPath));
  if (*refusal == 219) return 219;
  if (*refusal) return SAVE_DECLINED;

  // The check and the replacement are one step for every other instance: both happen under
  // the file's lock, so that a second save of the file sees the first and asks. The questions
  // come before the temporary file is made, so that none waits beside the file meanwhile.
  bool go;
  HFILE lock = LockUnchanged(&go);
  // Nothing is saved: the program still holds the changes.
  if (!go) return SAVE_DECLINED;

  // Room for any directory the program accepted and the longest temporary name.
  char temporary[sizeof CurrentPath + sizeof TEMPORARY_NAME + 16];
  HFILE file = KrnlCreateTemporary(CurrentPath, TEMPORARY_NAME, temporary, sizeof temporary);
  if (file == HFILE_ERROR) {
    // Without a temporary file beside it (a directory this user may not write), an existing
    // file is rewritten in place.
    temporary[0] = '\0';
    OFSTRUCT of = {};
    if (KrnlOpenFile(CurrentPath, &of, OF_EXIST) == HFILE_ERROR) {
      if (lock != HFILE_ERROR) _lclose(lock);
      return 207;
    }
  } else if (UINT result = WriteTemporary(file, temporary, bytes, size)) {
    if (lock != HFILE_ERROR) _lclose(lock);
    return result;
  }
  FlushProfileCache();
  // A rename replaces the file in one step, so the path never lacks a file; a file whose
  // owner, group or other links must stay is rewritten in place, after its new bytes are safe
  // in a pending copy that a crash meanwhile leaves behind.
  ReplaceResult replaced = KrnlReplaceFile(temporary[0] ? temporary : nullptr, file, CurrentPath,
                                           lock, bytes, static_cast<DWORD>(size));
  if (file != HFILE_ERROR) _lclose(file);
  UINT result = 0;
  switch (replaced) {
    case REPLACE_DONE:
      break;
    case REPLACE_WRITE_FAILED:
      result = 218;
      break;
    case REPLACE_INCOMPLETE:
      result = SAVE_INCOMPLETE;
      break;
    case REPLACE_NO_SAFE_COPY:
      result = 207;
      break;
    case REPLACE_NO_STATE_DIRECTORY:
      result = SAVE_NO_STATE_DIRECTORY;
      break;
    default:
      result = 219;
      break;
  }
  if (result == 0) {
    // The file now holds exactly bytes: their hash is the file's, without reading it back.
    FileStampRecord saved;
    if (ReadStamp(&saved)) {
      saved.hash = KrnlHashBytes(bytes, static_cast<DWORD>(size));
      FileStamp = saved;
    }
  }
  if (result == SAVE_INCOMPLETE) {
    // The file holds the first part of the bytes, as this save left it, and is no outside
    // change for the next save to ask about.
    FileStampRecord left;
    if (lock != HFILE_ERROR && ReadStampOf(lock, &left, FileStamp, true)) FileStamp = left;
  }
  if (lock != HFILE_ERROR) _lclose(lock);
  return result;
}

// Says that the file holds only part of its new content, and where the whole of it is.
void ShowIncomplete() {
  char pending[sizeof CurrentPath + 128];
  if (!KrnlPendingRewrite(CurrentPath, pending, sizeof pending)) lstrcpy(pending, "?");
  UtilMessageBox(AppInstance, MainWindow, MSG_INCOMPLETE, APP_CAPTION, MB_ICONHAND, 0, nullptr,
                 CurrentPath, pending);
}

}  // namespace

void RemoveSaveLeftovers() {
  RemoveStaleTemporaryFiles(CurrentPath, TEMPORARY_NAME);
}

void SetDocumentModified() {
  DocumentModified = 1;
  SendMessage(ButtonBarWindow, BBM_ENABLEBUTTON, 1, 1);
}

void ClearDocumentModified() {
  DocumentModified = 0;
  SendMessage(ButtonBarWindow, BBM_ENABLEBUTTON, 0, 1);
}

namespace {

void TakeStampOfChosenFile() {
  FileStampRecord chosen = {};
  HFILE file = _lopen(CurrentPath, OF_READ);
  if (file != HFILE_ERROR) {
    if (!ReadStampOf(file, &chosen, chosen, true)) chosen = {};
    _lclose(file);
  }
  FileStamp = chosen;
}

// Writes the document over CurrentPath.
UINT WriteDocument() {
  FileText text = FormatDocument();
  std::string encoded = EncodedForFile(text);
  const bool asText = DocumentEncoding == FILE_AS_BYTES;
  const char* bytes = asText ? text.bytes.get() : encoded.data();
  const size_t size = asText ? text.size : encoded.size();
  // A UTF-16 file must open again in both of its forms.
  if ((size > LARGEST_FILE || text.size > LARGEST_FILE) &&
      UtilMessageBox(AppInstance, MainWindow, MSG_TOO_LARGE_TO_OPEN, APP_CAPTION,
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0, nullptr) != IDYES) {
    return SAVE_DECLINED;
  }
  // Every step names the file as the first one found it.
  KrnlHoldResolvedPaths();
  UINT refusal = 0;
  UINT result = WriteAndReplace(bytes, size, &refusal);
  KrnlReleaseResolvedPaths();
  KeepForNextSave(&text);
  if (refusal != 0 && refusal != 219) {
    UtilMessageBox(AppInstance, MainWindow, refusal, APP_CAPTION, MB_ICONHAND, 0, nullptr,
                   CurrentPath);
  }
  if (result == SAVE_INCOMPLETE) {
    ShowIncomplete();
    // Said already: the caller only learns that nothing was saved.
    return SAVE_DECLINED;
  }
  if (result == SAVE_NO_STATE_DIRECTORY) {
    char directory[sizeof CurrentPath + 64];
    if (!KrnlStateDirectory(directory, sizeof directory)) lstrcpy(directory, "?");
    UtilMessageBox(AppInstance, MainWindow, MSG_NO_STATE_DIRECTORY, APP_CAPTION, MB_ICONHAND, 0,
                   nullptr, CurrentPath, directory);
    return SAVE_DECLINED;
  }
  if (result) return result;
  HistorySaved();
  ClearDocumentModified();
  return 0;
}

}  // namespace

UINT SaveDocument() {
  // After a failed load the document is not the file: it is saved only under a name the
  // user chooses.
  if (!DocumentLoaded) return SaveDocumentAs();
  return WriteDocument();
}

UINT SaveDocumentAs() {
  char directory[sizeof CurrentPath];
  KrnlDirPart(CurrentPath, directory);
  char file[sizeof CurrentPath];
  // A file that did not load is not offered as the name: Enter alone must not replace it
  // with the few lines typed since.
  lstrcpy(file, DocumentLoaded ? CurrentPath : "");
  char filter[FILE_FILTER_SIZE];
  LoadFileFilter(filter, sizeof filter);
  CommonDialogHelpContext = 1090;

  OPENFILENAME ofn = {};
  ofn.lStructSize = 72;
  ofn.hwndOwner = MainWindow;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = FilterIndexFor(filter, CurrentPath);
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = directory;
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_ENABLEHOOK;
  ofn.lpfnHook = CommonDialogHook;
  // Cancelled: nothing is saved, and a close or open that asked for the save waits.
  if (!GetSaveFileName(&ofn)) return SAVE_DECLINED;

  // The name is kept as typed, so that it names no other file that differs in case only.
  lstrcpy(CurrentPath, file);
  // A document whose file did not load has no stamp of its own: the chosen file as the user
  // agreed to replace it is what a change by another program is looked for against.
  if (!DocumentLoaded) TakeStampOfChosenFile();
  UINT result = WriteDocument();
  // Once written, the document is that file's image, as after a load.
  if (result == 0) DocumentLoaded = true;
  ShowDocumentTitle(MainWindow);
  // The file now shown under its new name is a recent one, as an opened file is.
  if (result == 0) RememberRecentFile(CurrentPath);
  return result;
}

BOOL QuerySave() {
  if (CurrentList && IsWindow(CurrentList)) {
    if (!FinishEdit(PanelWindow, 0)) return FALSE;
    if (DocumentModified) {
      // The lines of a document whose file did not load go to a file still to be named.
      int answer = UtilMessageBox(AppInstance, MainWindow, DocumentLoaded ? 220 : 319, APP_CAPTION,
                                  MB_YESNOCANCEL | MB_ICONQUESTION, 0, nullptr, CurrentPath);
      if (answer == IDYES) {
        UINT result = SaveDocument();
        if (result) {
          // A declined overwrite is no save: the action waits, and nothing more is said.
          if (result != SAVE_DECLINED) ShowError(MainWindow, result);
          return FALSE;
        }
      } else if (answer != IDNO) {
        return FALSE;
      }
    }
  }
  // An answer No is no save: the caller's load clears the state, and should the caller
  // stop short (the Open dialog cancelled), the changes are still on show and stay marked.
  return TRUE;
}

void RevertDocument() {
  if (UtilMessageBox(AppInstance, MainWindow, 221, APP_CAPTION, MB_OKCANCEL | MB_ICONQUESTION, 0,
                     nullptr, CurrentPath) == IDOK) {
    OpenDocument(MainWindow, nullptr, FALSE);
  }
}

std::string DocumentBytes() {
  FileText text = FormatDocument();
  std::string bytes = DocumentEncoding != FILE_AS_BYTES ? EncodedForFile(text)
                                                        : std::string(text.bytes.get(), text.size);
  KeepForNextSave(&text);
  return bytes;
}
