// Opening: which file is shown, its title, and the section and key of the command line.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/line_kind.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/krnl.h"
#include "support/util.h"

LineList Document;
char CurrentPath[256];
FileStampRecord FileStamp;
WORD DocumentModified;
bool DocumentLoaded;
bool DocumentHasBom;
LineEnd DocumentLineEnd;
LineHabits DocumentHabits = HABITS_WINDOWS;
char DocumentCommentMark = ';';
UINT DocumentCodePage = CP_ANSI_1251;
FileEncoding DocumentEncoding;

namespace {

constexpr UINT PATH_TOO_LONG = 240;
constexpr UINT PATH_WITHOUT_FORM = 241;
constexpr UINT NAME_WITHOUT_FORM = 242;
constexpr UINT TITLE_UTF8 = 314;
constexpr UINT TITLE_UTF16LE = 315;
constexpr UINT TITLE_UTF16BE = 316;
constexpr UINT TITLE_NOT_LOADED = 317;
constexpr UINT FILE_BUSY = 320;

struct CommandLineFields {
  std::string path;
  std::string section;
  std::string key;
  // The section and key as the terminal gave them, for a document in UTF-8.
  std::string sectionUtf8;
  std::string keyUtf8;
};

// Fields are taken up to the next comma, untrimmed; anything after a third comma is ignored.
CommandLineFields SplitCommandLine(LPCSTR commandLine) {
  CommandLineFields fields;
  std::string* targets[] = {&fields.path, &fields.section, &fields.key};
  int field = 0;
  for (LPCSTR p = commandLine; *p && field < 3; ++p) {
    if (*p == ',') {
      ++field;
    } else {
      targets[field]->push_back(*p);
    }
  }
  return fields;
}

// The command line "-- path" names a file whatever its name holds (Restart and the desktop
// hand a file over this way); so does a whole line that names an existing file.
constexpr char WHOLE_NAME[] = "-- ";

bool NamesFile(LPCSTR path) {
  OFSTRUCT of = {};
  // A file that is there but whose full path is too long is still the file meant.
  return OpenFile(path, &of, OF_EXIST) != HFILE_ERROR || of.nErrCode == ERROR_FILENAME_EXCED_RANGE;
}

CommandLineFields ReadCommandLine(LPCSTR commandLine) {
  std::string line = commandLine;
  CommandLineFields fields;
  if (line == "--" || line.rfind(WHOLE_NAME, 0) == 0) {
    fields.path = line.substr(std::min(line.size(), sizeof WHOLE_NAME - 1));
  } else if (line.find(',') != std::string::npos && NamesFile(commandLine)) {
    fields.path = line;
  } else {
    fields = SplitCommandLine(commandLine);
    // The program's own command line also arrived in UTF-8, with its commas in the same
    // places: its fields are the names for a UTF-8 document. Any other line is in 1251.
    LPCSTR utf8 = GetCommandLineUtf8();
    if (AnsiNameFromUtf8(utf8) == line) {
      CommandLineFields typed = SplitCommandLine(utf8);
      fields.sectionUtf8 = typed.section;
      fields.keyUtf8 = typed.key;
    } else {
      fields.sectionUtf8 = Utf8FromAnsi(fields.section);
      fields.keyUtf8 = Utf8FromAnsi(fields.key);
    }
  }
  return fields;
}

// A name as far as it can be shown: what 1251 lacks as '?'.
std::string Shown(std::string text) {
  for (char& c : text) {
    if (c == ANSI_NO_FORM) c = '?';
  }
  return text;
}

bool HasNoForm(const std::string& text) {
  return text.find(ANSI_NO_FORM) != std::string::npos;
}

// The section and key in the document's code page; a name that it cannot hold is reported
// (242) and dropped, and a key goes with its section.
void TakeNamesFor(HWND mainWindow, CommandLineFields* fields) {
  const bool utf8 = DocumentCodePage == CP_UTF8;
  if (utf8) {
    fields->section = fields->sectionUtf8;
    fields->key = fields->keyUtf8;
  }
  const std::string sectionShown = Shown(AnsiNameFromUtf8(fields->sectionUtf8));
  const std::string keyShown = Shown(AnsiNameFromUtf8(fields->keyUtf8));
  for (std::string* name : {&fields->section, &fields->key}) {
    // A key without a section is ignored anyway.
    if (fields->section.empty()) break;
    bool fits = utf8 ? IsValidUtf8(name->c_str(), static_cast<UINT>(name->size())) != 0
                     : !HasNoForm(*name);
    if (fits) continue;
    const std::string& shown = name == &fields->section ? sectionShown : keyShown;
    UtilMessageBox(AppInstance, mainWindow, NAME_WITHOUT_FORM, APP_CAPTION, MB_ICONHAND, 0,
                   nullptr, shown.c_str());
    // Without its section a key means nothing.
    if (name == &fields->section) fields->key.clear();
    name->clear();
  }
}

// Shows the Open dialog over CurrentPath; false when it was cancelled.
bool AskForFile(HWND mainWindow) {
  char windowsDir[256];
  GetWindowsDirectory(windowsDir, sizeof windowsDir);
  char title[81];
  LoadString(AppInstance, 206, title, sizeof title);
  char filter[FILE_FILTER_SIZE];
  LoadFileFilter(filter, sizeof filter);
  CommonDialogHelpContext = 1085;

  OPENFILENAME ofn = {};
  ofn.lStructSize = 72;
  ofn.hwndOwner = mainWindow;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = FilterIndexFor(filter, CurrentPath);
  ofn.lpstrFile = CurrentPath;
  ofn.nMaxFile = sizeof CurrentPath;
  ofn.lpstrInitialDir = windowsDir;
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_ENABLEHOOK | OFN_FILEMUSTEXIST | OFN_SHAREAWARE;
  ofn.lpfnHook = CommonDialogHook;
  char previous[sizeof CurrentPath];
  lstrcpy(previous, CurrentPath);
  for (;;) {
    if (GetOpenFileName(&ofn)) return true;
    if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL) return false;
    // The chosen file's path is longer than CurrentPath holds: say so and ask again.
    lstrcpy(CurrentPath, previous);
    ShowError(mainWindow, PATH_TOO_LONG);
  }
}

// Completes a rewrite of CurrentPath that a crash cut short before it is read, asking
// whether to try again while another program holds the file (message 320); false when the
// answer was Cancel, with the file and its pending rewrite as they are.
bool FinishRewriteAsking(HWND mainWindow) {
  for (;;) {
    BOOL busy = FALSE;
    KrnlHoldResolvedPaths();
    KrnlFinishRewrite(CurrentPath, &busy);
    KrnlReleaseResolvedPaths();
    if (!busy) return true;
    if (UtilMessageBox(AppInstance, mainWindow, FILE_BUSY, APP_CAPTION,
                       MB_RETRYCANCEL | MB_ICONEXCLAMATION, 0, nullptr, CurrentPath) != IDRETRY) {
      return false;
    }
  }
}

// The part of a header between its brackets, without blanks; "" when it is no header.
std::string HeaderName(LPCSTR line) {
  LPCSTR p = KrnlSkipBlanks(const_cast<LPSTR>(line));
  if (IsCommentMark(*p)) p = KrnlSkipBlanks(const_cast<LPSTR>(p + 1));
  if (*p != '[') return {};
  std::string name;
  for (++p; *p && *p != ']'; ++p) name.push_back(*p);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  size_t first = name.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : name.substr(first);
}

// Finds the header named by the command line's section field, typed with or without its
// brackets, regardless of letter case; an active header wins over a commented one.
LRESULT FindSection(HWND sections, const std::string& field) {
  std::string wanted = field;
  if (!wanted.empty() && wanted.front() == '[') {
    wanted = HeaderName(wanted.c_str());
  }
  LRESULT commented = LB_ERR;
  LRESULT count = SendMessage(sections, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    WORD index = LOWORD(SendMessage(sections, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    LineNode* node = LineListAt(&Document, index);
    if (!node || !node->text) continue;
    if (CompareTextNoCase(DocumentCodePage, HeaderName(node->text).c_str(), wanted.c_str()) != 0) {
      continue;
    }
    if (!(ClassifyLine(node->text) & LINE_COMMENT)) return i;
    if (commented == LB_ERR) commented = i;
  }
  return commented;
}

std::string Trimmed(std::string text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The active definition whose whole key name is the field, regardless of blanks around it
// and of letter case; LB_ERR when the section has none.
LRESULT FindKey(HWND definitions, const std::string& field) {
  std::string wanted = Trimmed(field);
  LRESULT count = SendMessage(definitions, LB_GETCOUNT, 0, 0);
  // A line that continues a value is no key, though it may hold a '='.
  const std::vector<bool> continues = ShownContinuations(GetParent(definitions));
  for (LRESULT i = 0; i < count; ++i) {
    if (static_cast<size_t>(i) < continues.size() && continues[static_cast<size_t>(i)]) continue;
    WORD index = LOWORD(SendMessage(definitions, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    LineNode* node = LineListAt(&Document, index);
    if (!node || !node->text) continue;
    WORD kind = ClassifyLine(node->text);
    if (!(kind & LINE_DEFINITION) || (kind & LINE_COMMENT)) continue;
    std::string line = node->text;
    std::string name = Trimmed(line.substr(0, line.find('=')));
    if (CompareTextNoCase(DocumentCodePage, name.c_str(), wanted.c_str()) == 0) return i;
  }
  return LB_ERR;
}

void SelectSectionAndKey(HWND mainWindow, const std::string& section, const std::string& key) {
  (void)mainWindow;
  HWND sections = GetDlgItem(PanelWindow, IDC_SECTIONS);
  HWND definitions = GetDlgItem(PanelWindow, IDC_DEFS);
  CurrentList = sections;
  LRESULT found = FindSection(sections, section);
  if (found != LB_ERR) {
    SendMessage(sections, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
  } else {
    // The new header gets its brackets from AddLine; a name typed with them is the same name.
    std::string name = section.front() == '[' ? HeaderName(section.c_str()) : section;
    // A name that would not make a header (a ']' inside it, say) would put a line that is
    // no header into the sections list.
    if (!(ClassifyLine(("[" + name + "]").c_str()) & LINE_SECTION)) {
      ShowError(PanelWindow, 212);
      return;
    }
    UINT error = AddLine(PanelWindow, name.c_str());
    if (error) ShowError(PanelWindow, error);
  }
  FillDefinitionsList(PanelWindow);
  if (key.empty()) return;

  CurrentList = definitions;
  SetFocus(definitions);
  LRESULT match = FindKey(definitions, key);
  if (match != LB_ERR) {
    SendMessage(definitions, LB_SETCURSEL, static_cast<WPARAM>(match), 0);
  } else {
    // A key that would make a header ("[a];", say) would end the section in the middle.
    if (ClassifyLine((key + "=").c_str()) & LINE_SECTION) {
      ShowError(PanelWindow, 213);
      return;
    }
    // AddLine puts the "=" behind the key and opens the new line for editing.
    UINT error = AddLine(PanelWindow, key.c_str());
    if (error) ShowError(PanelWindow, error);
  }
}

}  // namespace

void LoadFileFilter(char* filter, int size) {
  int length = LoadString(AppInstance, 205, filter, size);
  if (length <= 0) {
    filter[0] = filter[1] = '\0';
    return;
  }
  // The last character is the separator; the pairs end with an empty string.
  char separator = filter[length - 1];
  for (int i = 0; i < length; ++i) {
    if (filter[i] == separator) filter[i] = '\0';
  }
}

namespace {

// Whether a file name fits one pattern of a filter: "*.*" takes every name, "*.ext" the
// names with that extension in any letter case.
bool FitsPattern(LPCSTR name, LPCSTR pattern, int length) {
  if (length == 3 && pattern[0] == '*' && pattern[1] == '.' && pattern[2] == '*') return true;
  if (length < 3 || pattern[0] != '*' || pattern[1] != '.') return false;
  LPCSTR dot = nullptr;
  for (LPCSTR p = name; *p; ++p) {
    if (*p == '.') dot = p;
  }
  if (!dot || dot == name) return false;
  char extension[sizeof CurrentPath];
  lstrcpy(extension, dot + 1);
  char wanted[sizeof CurrentPath];
  int wantedLength = std::min(length - 2, static_cast<int>(sizeof wanted) - 1);
  memcpy(wanted, pattern + 2, static_cast<size_t>(wantedLength));
  wanted[wantedLength] = '\0';
  return lstrcmpi(extension, wanted) == 0;
}

}  // namespace

DWORD FilterIndexFor(LPCSTR filter, LPCSTR path) {
  char name[sizeof CurrentPath];
  KrnlFileNamePart(path, name);
  if (name[0] == '\0') return 1;
  DWORD index = 1;
  // Pairs of description and patterns, the patterns separated by ';'.
  for (LPCSTR p = filter; *p; ++index) {
    LPCSTR patterns = p + lstrlen(p) + 1;
    for (LPCSTR one = patterns; *one;) {
      int length = 0;
      while (one[length] && one[length] != ';') ++length;
      if (FitsPattern(name, one, length)) return index;
      one += length;
      if (*one == ';') ++one;
    }
    p = patterns + lstrlen(patterns) + 1;
  }
  return 1;
}

void ShowDocumentTitle(HWND mainWindow) {
  char title[sizeof CurrentPath + 240];
  LoadString(AppInstance, 211, title, 80);
  char name[sizeof CurrentPath];
  KrnlFileNamePart(CurrentPath, name);
  // As the file is spelt: on Linux My.Conf and my.conf are two files.
  lstrcat(title, name);
  // A file in another code page than Windows' own says which.
  UINT form = DocumentEncoding == FILE_UTF16LE   ? TITLE_UTF16LE
              : DocumentEncoding == FILE_UTF16BE ? TITLE_UTF16BE
              : DocumentCodePage == CP_UTF8      ? TITLE_UTF8
                                                 : 0;
  if (form) LoadString(AppInstance, form, title + lstrlen(title), 80);
  // A file that did not load is named, for Revert tries it again, but is not open.
  if (!DocumentLoaded && CurrentPath[0] != '\0') {
    LoadString(AppInstance, TITLE_NOT_LOADED, title + lstrlen(title), 80);
  }
  SetWindowText(mainWindow, title);
}

void OpenDocument(HWND mainWindow, LPCSTR commandLine, BOOL forceDialog) {
  // The file shown before, which stays when nothing is opened.
  char shown[sizeof CurrentPath];
  lstrcpy(shown, CurrentPath);
  CommandLineFields fields;
  if (commandLine) {
    fields = ReadCommandLine(commandLine);
    // A path that CurrentPath cannot hold is refused rather than cut, and one that lost
    // characters to 1251 rather than taken for another.
    if (fields.path.size() >= sizeof CurrentPath) {
      ShowError(mainWindow, PATH_TOO_LONG);
      fields = {};
    } else if (HasNoForm(fields.path)) {
      UtilMessageBox(AppInstance, mainWindow, PATH_WITHOUT_FORM, APP_CAPTION, MB_ICONHAND, 0,
                     nullptr, Shown(fields.path).c_str());
      fields = {};
    }
    lstrcpy(CurrentPath, fields.path.c_str());
  }

  // A file held by another program, whose interrupted rewrite the user would not wait for,
  // is not opened: the Open dialog comes as when no file was named.
  for (bool refused = false;; refused = true, forceDialog = TRUE) {
    if (CurrentPath[0] == '\0' || forceDialog) {
      char previous[sizeof CurrentPath];
      lstrcpy(previous, refused ? shown : CurrentPath);
      if (!AskForFile(mainWindow)) {
        lstrcpy(CurrentPath, previous);
        if (CurrentPath[0] == '\0') SendMessage(mainWindow, WM_CLOSE, 0, 0);
        return;
      }
    }
    if (CurrentPath[0] == '\0') return;
    if (FinishRewriteAsking(mainWindow)) break;
  }

  // The path keeps the letters it was given: of Test.ini and test.ini, the one named is
  // opened; only a name that no file has exactly is looked up regardless of case.
  ShowDocumentTitle(mainWindow);

  if (!PanelWindow) CreatePanel(mainWindow);
  if (!PanelWindow) return;
  SendMessage(PanelWindow, WM_COMMAND, IDM_OPEN, 0);
  if (DocumentLoaded) RememberRecentFile(CurrentPath);

  // Only the loaded file tells in which code page the names are to be found.
  if (!fields.section.empty() && DocumentLoaded) TakeNamesFor(mainWindow, &fields);
  if (!fields.section.empty() && DocumentLoaded) {
    // What the command line adds is one step.
    HistoryBeginStep(fields.key.empty());
    SelectSectionAndKey(mainWindow, fields.section, fields.key);
    HistoryEndStep();
  }
  MarkCurrentList(PanelWindow);
}
