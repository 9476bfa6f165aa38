// Saving, Save As, revert and the modified state.
#include <string>

#include "document/document.h"
#include "document/line_kind.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/gui.h"
#include "support/krnl.h"
#include "support/util.h"

namespace {

constexpr char TEMPORARY_NAME[] = "~wrenfld.tmp";

// The file as written: CR LF after every line, and an empty line before every header that
// neither starts the file nor follows a blank line.
std::string FormatDocument() {
  std::string out;
  out.reserve(static_cast<size_t>(FileStamp.size) + Document.count * 4 + 2);
  bool previousBlank = true;
  for (LineNode* node = Document.head; node; node = node->next) {
    WORD kind = ClassifyLine(node->text);
    if ((kind & LINE_SECTION) && !previousBlank) out += "\r\n";
    previousBlank = (kind & LINE_BLANK) != 0;
    out += node->text;
    out += "\r\n";
  }
  return out;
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

// Reads the stamp of the file at CurrentPath; false when it cannot be opened.
bool ReadStamp(FileStampRecord* stamp) {
  OFSTRUCT of = {};
  HFILE file = KrnlOpenFile(CurrentPath, &of, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) return false;
  KrnlFileDateTime(file, &stamp->date, &stamp->time);
  stamp->size = KrnlFileSize(file);
  _lclose(file);
  return true;
}

// Writes the whole document to the temporary file and flushes it to the disk.
UINT WriteTemporary(LPCSTR temporary) {
  HFILE file = _lcreat(temporary, 0);
  if (file == HFILE_ERROR) return 207;
  std::string bytes = FormatDocument();
  UINT written = _lwrite(file, bytes.data(), static_cast<UINT>(bytes.size()));
  bool complete = written == bytes.size() && FlushFile(file);
  _lclose(file);
  return complete ? 0 : 218;
}

}  // namespace

void SetDocumentModified() {
  DocumentModified = 1;
  SendMessage(ButtonBarWindow, BBM_ENABLEBUTTON, 1, 1);
}

void ClearDocumentModified() {
  DocumentModified = 0;
  SendMessage(ButtonBarWindow, BBM_ENABLEBUTTON, 0, 1);
}

UINT SaveDocument() {
  // After a failed load the document is not the file: it must never replace it.
  if (!DocumentLoaded) return 0;

  char temporary[sizeof CurrentPath + sizeof TEMPORARY_NAME + 1];
  KrnlDirPart(CurrentPath, temporary);
  KrnlAppendPath(temporary, TEMPORARY_NAME);

  UINT result = WriteTemporary(temporary);
  if (result) return result;
  FlushProfileCache();

  FileStampRecord onDisk;
  if (ReadStamp(&onDisk) && (onDisk.date != FileStamp.date || onDisk.time != FileStamp.time ||
                             onDisk.size != FileStamp.size)) {
    if (UtilMessageBox(AppInstance, MainWindow, 309, APP_CAPTION, MB_YESNO | MB_ICONHAND, 0,
                       nullptr, CurrentPath) == IDNO) {
      return SAVE_DECLINED;
    }
  }
  // The rename replaces the file in one step, so the path never lacks a file.
  if (KrnlRenameFile(temporary, CurrentPath) != 0) return 219;
  ReadStamp(&FileStamp);
  ClearDocumentModified();
  return 0;
}

UINT SaveDocumentAs() {
  if (!DocumentLoaded) return 0;
  char directory[sizeof CurrentPath];
  KrnlDirPart(CurrentPath, directory);
  char file[sizeof CurrentPath];
  lstrcpy(file, CurrentPath);
  char filter[81];
  LoadFileFilter(filter, sizeof filter);
  CommonDialogHelpContext = 1090;

  OPENFILENAME ofn = {};
  ofn.lStructSize = 72;
  ofn.hwndOwner = MainWindow;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = directory;
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_ENABLEHOOK;
  ofn.lpfnHook = CommonDialogHook;
  if (!GetSaveFileName(&ofn)) return 0;

  lstrcpy(CurrentPath, file);
  AnsiLower(CurrentPath);
  ShowDocumentTitle(MainWindow);
  return SaveDocument();
}

BOOL QuerySave() {
  if (CurrentList && IsWindow(CurrentList)) {
    if (!FinishEdit(PanelWindow, 0)) return FALSE;
    if (DocumentModified && DocumentLoaded) {
      int answer = UtilMessageBox(AppInstance, MainWindow, 220, APP_CAPTION,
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
