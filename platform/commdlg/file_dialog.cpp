// The Open and Save As dialogs, laid out like those of Windows 3.1: the file name field
// over the list of files, the directory with its list beside them, the file types below,
// and the buttons on the right. Names are shown and returned in code page 1251.
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "commdlg/file_list.h"
#include "win/commdlg.h"
#include "win/gdi.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

// Control ids.
constexpr WORD kNameLabel = 1090;
constexpr WORD kNameEdit = 1152;
constexpr WORD kFileList = 1120;
constexpr WORD kTypeLabel = 1089;
constexpr WORD kTypeCombo = 1136;
constexpr WORD kDirLabel = 1091;
constexpr WORD kDirText = 1088;
constexpr WORD kDirList = 1121;
constexpr WORD kHelpButton = 1038;
constexpr WORD kReadOnly = 1040;

// Extended errors.
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;

DWORD lastError = 0;

struct FilterEntry {
  std::string description;  // 1251
  std::string patterns;     // 1251, ';' between patterns
};

struct DialogState {
  OPENFILENAME* ofn = nullptr;
  bool save = false;
  std::vector<FilterEntry> filters;
  std::string patterns = "*.*";  // what the file list shows
  std::string dir;               // absolute, 1251
  bool hookStarted = false;      // the hook has had WM_INITDIALOG
};

std::map<HWND, DialogState*>& States() {
  static std::map<HWND, DialogState*> states;
  return states;
}

DialogState* StateOf(HWND dialog) {
  auto it = States().find(dialog);
  return it == States().end() ? nullptr : it->second;
}

std::string Ansi(const char* utf8) {
  return AnsiFromUtf8(utf8);
}

std::vector<FilterEntry> ParseFilters(LPCSTR filter) {
  std::vector<FilterEntry> entries;
  if (filter == nullptr) return entries;
  while (*filter != '\0') {
    FilterEntry entry;
    entry.description = filter;
    filter += entry.description.size() + 1;
    entry.patterns = filter;
    filter += entry.patterns.size() + 1;
    entries.push_back(entry);
    if (entry.patterns.empty()) break;
  }
  return entries;
}

std::string DialogText(HWND dialog, int id) {
  char buffer[512];
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  return buffer;
}

std::string Title(HWND dialog) {
  char buffer[256];
  GetWindowText(dialog, buffer, sizeof buffer);
  return buffer;
}

// The directory path as it fits above the list: leading names give way to "...".
std::string FittedDirectory(HWND dialog, const std::string& dir) {
  HWND label = GetDlgItem(dialog, kDirText);
  RECT r;
  GetClientRect(label, &r);
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(label, WM_GETFONT, 0, 0)));
  auto width = [dc](const std::string& text) {
    return static_cast<int>(LOWORD(GetTextExtent(dc, text.c_str(), static_cast<int>(text.size()))));
  };
  std::string shown = dir;
  std::string rest = dir;
  while (width(shown) > r.right) {
    size_t slash = rest.find('/', 1);
    if (slash == std::string::npos) break;
    rest = rest.substr(slash);
    shown = "..." + rest;
  }
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  return shown;
}

void FillLists(HWND dialog, DialogState* s) {
  filedlg::Listing listing = filedlg::ReadDirectory(s->dir);
  HWND files = GetDlgItem(dialog, kFileList);
  HWND dirs = GetDlgItem(dialog, kDirList);
  SendMessage(files, WM_SETREDRAW, FALSE, 0);
  SendMessage(dirs, WM_SETREDRAW, FALSE, 0);
  SendMessage(files, LB_RESETCONTENT, 0, 0);
  SendMessage(dirs, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : listing.files)
    if (filedlg::MatchesPatterns(name, s->patterns))
      SendMessage(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  if (s->dir != "/") SendMessage(dirs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("[..]"));
  for (const std::string& name : listing.directories) {
    std::string item = "[" + name + "]";
    SendMessage(dirs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  SendMessage(files, WM_SETREDRAW, TRUE, 0);
  SendMessage(dirs, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(files, nullptr, TRUE);
  InvalidateRect(dirs, nullptr, TRUE);
  SetDlgItemText(dialog, kDirText, FittedDirectory(dialog, s->dir).c_str());
}

void SelectNameField(HWND dialog) {
  HWND edit = GetDlgItem(dialog, kNameEdit);
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  SetFocus(edit);
}

void ChangeDirectory(HWND dialog, DialogState* s, const std::string& dir) {
  s->dir = dir;
  FillLists(dialog, s);
  SetDlgItemText(dialog, kNameEdit, s->patterns.c_str());
}

void UseFilter(HWND dialog, DialogState* s, int index) {
  if (index < 0 || index >= static_cast<int>(s->filters.size())) return;
  s->patterns = s->filters[static_cast<size_t>(index)].patterns;
  if (s->patterns.empty()) s->patterns = "*.*";
  FillLists(dialog, s);
  SetDlgItemText(dialog, kNameEdit, s->patterns.c_str());
}

void Complain(HWND dialog, const std::string& text, UINT style) {
  MessageBox(dialog, text.c_str(), Title(dialog).c_str(), style);
}

bool StoreResult(HWND dialog, DialogState* s, const std::string& path) {
  OPENFILENAME* ofn = s->ofn;
  if (ofn->lpstrFile == nullptr || path.size() + 1 > ofn->nMaxFile) {
    // As in Windows: the first two bytes say how much room the name needs.
    if (ofn->lpstrFile != nullptr && ofn->nMaxFile >= 2) {
      WORD need = static_cast<WORD>(path.size() + 1);
      memcpy(ofn->lpstrFile, &need, sizeof need);
    }
    lastError = FNERR_BUFFERTOOSMALL;
    EndDialog(dialog, IDABORT);
    return false;
  }
  memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  size_t nameAt = filedlg::FileNameOffset(path);
  ofn->nFileOffset = static_cast<WORD>(nameAt);
  size_t dot = path.rfind('.');
  ofn->nFileExtension =
      static_cast<WORD>(dot != std::string::npos && dot >= nameAt ? dot + 1 : path.size());
  if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0) {
    std::string title = path.substr(nameAt);
    lstrcpy(ofn->lpstrFileTitle, title.substr(0, ofn->nMaxFileTitle - 1).c_str());
  }
  int filter = static_cast<int>(SendDlgItemMessage(dialog, kTypeCombo, CB_GETCURSEL, 0, 0));
  if (filter >= 0) ofn->nFilterIndex = static_cast<DWORD>(filter + 1);
  if (!(ofn->Flags & OFN_HIDEREADONLY)) {
    if (IsDlgButtonChecked(dialog, kReadOnly))
      ofn->Flags |= OFN_READONLY;
    else
      ofn->Flags &= ~OFN_READONLY;
  }
  EndDialog(dialog, IDOK);
  return true;
}

// OK, Enter, or a double click on a file: a pattern filters, a directory is entered, a
// file name ends the dialog once the flags are satisfied.
void Accept(HWND dialog, DialogState* s) {
  HWND focus = GetFocus();
  if (focus == GetDlgItem(dialog, kDirList)) {
    int sel = static_cast<int>(SendMessage(focus, LB_GETCURSEL, 0, 0));
    if (sel >= 0) {
      char item[300];
      SendMessage(focus, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item));
      std::string name(item);
      if (name.size() >= 2) name = name.substr(1, name.size() - 2);
      ChangeDirectory(
          dialog, s,
          name == ".." ? filedlg::ParentDirectory(s->dir) : filedlg::CombinePath(s->dir, name));
      return;
    }
  }

  std::string typed = DialogText(dialog, kNameEdit);
  while (!typed.empty() && typed.back() == ' ') typed.pop_back();
  while (!typed.empty() && typed.front() == ' ') typed.erase(0, 1);
  if (typed.empty()) {
    SelectNameField(dialog);
    return;
  }
  typed = filedlg::ExpandHome(typed);

  if (filedlg::HasWildcards(typed)) {
    size_t nameAt = typed.find_last_of("/\\");
    std::string dir = s->dir;
    if (nameAt != std::string::npos) {
      dir = filedlg::CombinePath(s->dir, typed.substr(0, nameAt + 1));
      if (!filedlg::IsDirectory(dir)) {
        Complain(dialog, typed + "\n" + Ansi("Путь не найден.\nПроверьте правильность пути."),
                 MB_OK | MB_ICONEXCLAMATION);
        SelectNameField(dialog);
        return;
      }
      typed = typed.substr(nameAt + 1);
    }
    s->patterns = typed;
    ChangeDirectory(dialog, s, dir);
    SelectNameField(dialog);
    return;
  }

  std::string path = filedlg::CombinePath(s->dir, typed);
  if (filedlg::IsDirectory(path)) {
    ChangeDirectory(dialog, s, path);
    SelectNameField(dialog);
    return;
  }

  OPENFILENAME* ofn = s->ofn;
  size_t nameAt = filedlg::FileNameOffset(path);
  if (ofn->lpstrDefExt != nullptr && *ofn->lpstrDefExt != '\0' &&
      path.find('.', nameAt) == std::string::npos && !filedlg::IsFile(path)) {
    path += std::string(".") + ofn->lpstrDefExt;
  }

  const std::string& shownName = typed;
  if (!filedlg::IsDirectory(filedlg::ParentDirectory(path))) {
    Complain(dialog, shownName + "\n" + Ansi("Путь не найден.\nПроверьте правильность пути."),
             MB_OK | MB_ICONEXCLAMATION);
    SelectNameField(dialog);
    return;
  }
  bool exists = filedlg::IsFile(path);
  if (!s->save && (ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
    Complain(dialog,
             shownName + "\n" + Ansi("Файл не найден.\nПроверьте правильность имени файла."),
             MB_OK | MB_ICONEXCLAMATION);
    SelectNameField(dialog);
    return;
  }
  if (s->save && (ofn->Flags & OFN_OVERWRITEPROMPT) && exists) {
    std::string question = path + Ansi(" уже существует.\nЗаменить?");
    if (MessageBox(dialog, question.c_str(), Title(dialog).c_str(),
                   MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
      SelectNameField(dialog);
      return;
    }
  }
  StoreResult(dialog, s, path);
}

std::string ListText(HWND list, int index) {
  int length = static_cast<int>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
  if (length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  return text.c_str();
}

void Initialise(HWND dialog, DialogState* s) {
  OPENFILENAME* ofn = s->ofn;
  if (ofn->lpstrTitle != nullptr && *ofn->lpstrTitle != '\0')
    SetWindowText(dialog, ofn->lpstrTitle);
  SendDlgItemMessage(dialog, kNameEdit, EM_LIMITTEXT, 255, 0);

  // File types: the given pairs; the first when no valid index is given.
  s->filters = ParseFilters(ofn->lpstrFilter);
  for (const FilterEntry& f : s->filters)
    SendDlgItemMessage(dialog, kTypeCombo, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(f.description.c_str()));
  int filter = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= s->filters.size()
                   ? static_cast<int>(ofn->nFilterIndex) - 1
                   : 0;
  if (!s->filters.empty()) {
    SendDlgItemMessage(dialog, kTypeCombo, CB_SETCURSEL, static_cast<WPARAM>(filter), 0);
    s->patterns = s->filters[static_cast<size_t>(filter)].patterns;
    if (s->patterns.empty()) s->patterns = "*.*";
  }

  // Where to start: the directory of a path in the name buffer, else the initial directory,
  // else the current one.
  std::string name = ofn->lpstrFile ? ofn->lpstrFile : "";
  char cwd[1024];
  std::string start = "/";
  // A current directory that 1251 cannot hold would be shown as another one.
  if (getcwd(cwd, sizeof cwd) && Utf8FromAnsi(AnsiFromUtf8(cwd)) == cwd) start = AnsiFromUtf8(cwd);
  if (ofn->lpstrInitialDir != nullptr && *ofn->lpstrInitialDir != '\0' &&
      filedlg::IsDirectory(filedlg::CombinePath(start, ofn->lpstrInitialDir)))
    start = filedlg::CombinePath(start, ofn->lpstrInitialDir);
  size_t nameAt = name.find_last_of("/\\");
  if (nameAt != std::string::npos) {
    std::string dir = filedlg::CombinePath(start, name.substr(0, nameAt + 1));
    if (filedlg::IsDirectory(dir)) start = dir;
    name = name.substr(nameAt + 1);
  }
  if (filedlg::HasWildcards(name)) {  // a pattern given as the name lists those files
    s->patterns = name;
    name.clear();
  }
  s->dir = filedlg::CombinePath(start, "");
  FillLists(dialog, s);
  SetDlgItemText(dialog, kNameEdit, name.empty() ? s->patterns.c_str() : name.c_str());

  if (!(ofn->Flags & OFN_HIDEREADONLY))
    CheckDlgButton(dialog, kReadOnly, (ofn->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
}

BOOL FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* s = StateOf(dialog);
  if (message == WM_INITDIALOG) {
    s = reinterpret_cast<DialogState*>(lParam);
    States()[dialog] = s;
    Initialise(dialog, s);
    if (!(s->ofn->Flags & OFN_ENABLEHOOK) || s->ofn->lpfnHook == nullptr) return TRUE;
    s->hookStarted = true;
    return static_cast<BOOL>(
        s->ofn->lpfnHook(dialog, message, wParam, reinterpret_cast<LPARAM>(s->ofn)));
  }
  if (s == nullptr) return FALSE;
  if (message == WM_DESTROY) {
    States().erase(dialog);
  }
  // The hook sees every message first; what it handles is not handled again.
  if (s->hookStarted) {
    UINT handled = s->ofn->lpfnHook(dialog, message, wParam, lParam);
    if (handled != 0) return static_cast<BOOL>(handled);
  }
  if (message != WM_COMMAND) return FALSE;

  WORD code = HIWORD(static_cast<uintptr_t>(lParam));
  switch (wParam) {
    case IDOK:
      Accept(dialog, s);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case kHelpButton: {
      UINT helpMessage = RegisterWindowMessage(HELPMSGSTRING);
      if (s->ofn->hwndOwner != 0)
        SendMessage(s->ofn->hwndOwner, helpMessage, dialog, reinterpret_cast<LPARAM>(s->ofn));
      return TRUE;
    }
    case kFileList: {
      HWND list = GetDlgItem(dialog, kFileList);
      int sel = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
      if (sel < 0) return TRUE;
      if (code == LBN_SELCHANGE || code == LBN_DBLCLK)
        SetDlgItemText(dialog, kNameEdit, ListText(list, sel).c_str());
      if (code == LBN_DBLCLK) {
        SetFocus(GetDlgItem(dialog, kNameEdit));
        Accept(dialog, s);
      }
      return TRUE;
    }
    case kDirList:
      if (code == LBN_DBLCLK) {
        SetFocus(GetDlgItem(dialog, kDirList));
        Accept(dialog, s);
      }
      return TRUE;
    case kTypeCombo:
      if (code == CBN_SELCHANGE)
        UseFilter(dialog, s,
                  static_cast<int>(SendDlgItemMessage(dialog, kTypeCombo, CB_GETCURSEL, 0, 0)));
      return TRUE;
  }
  return FALSE;
}

// The dialog's lists are list boxes that report double clicks.
constexpr char kListClass[] = "FileDialogList";

void RegisterListClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASS wc{};
  if (!GetClassInfo(0, "LISTBOX", &wc)) return;
  wc.style |= CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpszClassName = kListClass;
  registered = RegisterClass(&wc) != 0;
}

// The template in dialog units; the help button and the read-only box only when asked for.
int RunDialog(OPENFILENAME* ofn, bool save) {
  RegisterListClass();
  std::vector<DialogItemTemplate> items = {
      {"STATIC", "Имя &файла:", WS_CHILD | WS_VISIBLE | SS_LEFT, 6, 6, 90, 9, kNameLabel},
      {"EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 16, 90, 12,
       kNameEdit},
      {kListClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 6,
       32, 90, 68, kFileList},
      {"STATIC", "&Тип файлов:", WS_CHILD | WS_VISIBLE | SS_LEFT, 6, 104, 90, 9, kTypeLabel},
      {"COMBOBOX", "",
       WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 6, 114, 90,
       48, kTypeCombo},
      {"STATIC", "&Каталоги:", WS_CHILD | WS_VISIBLE | SS_LEFT, 110, 6, 92, 9, kDirLabel},
      {"STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 110, 18, 92, 9, kDirText},
      {kListClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY,
       110, 32, 92, 94, kDirList},
      {"BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 208, 6, 50, 14,
       static_cast<WORD>(IDOK)},
      {"BUTTON", "Отмена", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 208, 24, 50, 14,
       static_cast<WORD>(IDCANCEL)},
  };
  if (ofn->Flags & OFN_SHOWHELP)
    items.push_back({"BUTTON", "&Справка", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 208,
                     46, 50, 14, kHelpButton});
  if (!(ofn->Flags & OFN_HIDEREADONLY))
    items.push_back({"BUTTON", "Только &чтение",
                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 208, 68, 68, 12,
                     kReadOnly});

  DialogTemplate tmpl{};
  tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  tmpl.x = 36;
  tmpl.y = 24;
  tmpl.cx = (ofn->Flags & OFN_HIDEREADONLY) ? 266 : 280;  // room for the read-only box
  tmpl.cy = 134;
  tmpl.caption = save ? "Сохранение файла" : "Открытие файла";
  tmpl.pointSize = 8;
  tmpl.faceName = "MS Sans Serif";
  tmpl.itemCount = static_cast<int>(items.size());
  tmpl.items = items.data();

  DialogState state;
  state.ofn = ofn;
  state.save = save;
  return DialogBoxIndirectParam(ofn->hInstance, &tmpl, ofn->hwndOwner, FileDialogProc,
                                reinterpret_cast<LPARAM>(&state));
}

BOOL Run(OPENFILENAME* ofn, bool save) {
  lastError = 0;
  if (ofn == nullptr) {
    lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  int result = RunDialog(ofn, save);
  if (result == IDOK) return TRUE;
  if (result == -1) lastError = CDERR_DIALOGFAILURE;
  return FALSE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) {
  return Run(ofn, false);
}
BOOL GetSaveFileName(OPENFILENAME* ofn) {
  return Run(ofn, true);
}
DWORD CommDlgExtendedError() {
  return lastError;
}
