// Recent files: the last four files opened, kept with the options and listed in the File
// menu above «Выход»; each file opened also goes to the desktop's recently used list, once
// the program is on screen.
#include <string>
#include <vector>

#include "document/document.h"
#include "shell/shell.h"
#include "support/krnl.h"
#include "support/util.h"

namespace {

constexpr char SECTION[] = "Recent Files";
constexpr UINT FILE_GONE = 340;

char RecentFiles[RECENT_FILE_COUNT][256];
// Files opened since the desktop's list was last told.
std::vector<std::string> DesktopPending;
// A timer of the main window tells it soon.
bool DesktopSharingScheduled = false;

void KeyName(int index, char* key) {
  wsprintf(key, "File%d", index + 1);
}

}  // namespace

void StoreRecentFiles() {
  for (int i = 0; i < RECENT_FILE_COUNT; ++i) {
    char key[16];
    KeyName(i, key);
    if (RecentFiles[i][0] == '\0') {
      WritePrivateProfileString(SECTION, key, nullptr, OptionsPath);
      continue;
    }
    // In quotes, so that blanks at either end of a name come back.
    wsprintf(ScratchText, "\"%s\"", RecentFiles[i]);
    WritePrivateProfileString(SECTION, key, ScratchText, OptionsPath);
  }
}

namespace {

// The item's text: its number as the mnemonic, the path with each '&' doubled and any
// control character (which the menu would take for a tab or the right part) as '?'.
void ItemText(int index, const char* path, char* text) {
  int n = wsprintf(text, "&%d ", index + 1);
  for (const char* p = path; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '&') text[n++] = '&';
    text[n++] = c < 0x20 ? '?' : *p;
  }
  text[n] = '\0';
}

HMENU FileMenu() {
  HMENU bar = MainWindow ? GetMenu(MainWindow) : 0;
  return bar ? GetSubMenu(bar, 0) : 0;
}

void RemoveRecentFile(int index) {
  for (int i = index; i + 1 < RECENT_FILE_COUNT; ++i) lstrcpy(RecentFiles[i], RecentFiles[i + 1]);
  RecentFiles[RECENT_FILE_COUNT - 1][0] = '\0';
  ShowRecentFiles();
}

}  // namespace

void ReadRecentFiles() {
  int count = 0;
  for (int i = 0; i < RECENT_FILE_COUNT; ++i) {
    char key[16];
    KeyName(i, key);
    char path[sizeof RecentFiles[0]];
    GetPrivateProfileString(SECTION, key, "", path, sizeof path, OptionsPath);
    // Only full paths are kept; anything else in the options file is no recent file.
    if (path[0] != '/') continue;
    bool known = false;
    for (int j = 0; j < count; ++j) known = known || lstrcmp(RecentFiles[j], path) == 0;
    if (!known) lstrcpy(RecentFiles[count++], path);
  }
  ShowRecentFiles();
}

void ShowRecentFiles() {
  HMENU menu = FileMenu();
  if (!menu) return;
  // The items of the last showing, and the separator before them.
  for (int i = 0; i < RECENT_FILE_COUNT; ++i) DeleteMenu(menu, IDM_RECENT_FIRST + i, MF_BYCOMMAND);
  int count = GetMenuItemCount(menu);
  int exitAt = -1;
  for (int i = 0; i < count; ++i) {
    if (GetMenuItemID(menu, i) == IDM_EXIT) exitAt = i;
  }
  if (exitAt < 0) return;
  // The separator before them is theirs: the template has none before «Выход».
  if (exitAt > 0 &&
      (GetMenuState(menu, static_cast<UINT>(exitAt - 1), MF_BYPOSITION) & MF_SEPARATOR)) {
    DeleteMenu(menu, static_cast<UINT>(exitAt - 1), MF_BYPOSITION);
    --exitAt;
  }
  if (RecentFiles[0][0] == '\0') return;
  int at = exitAt;
  InsertMenu(menu, static_cast<UINT>(at++), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  for (int i = 0; i < RECENT_FILE_COUNT && RecentFiles[i][0]; ++i) {
    char text[2 * sizeof RecentFiles[0] + 8];
    ItemText(i, RecentFiles[i], text);
    InsertMenu(menu, static_cast<UINT>(at++), MF_BYPOSITION | MF_STRING,
               static_cast<UINT>(IDM_RECENT_FIRST + i), text);
  }
}

void RememberRecentFile(LPCSTR path) {
  if (!path || path[0] != '/' || lstrlen(path) >= static_cast<int>(sizeof RecentFiles[0])) return;
  int found = RECENT_FILE_COUNT - 1;
  for (int i = 0; i < RECENT_FILE_COUNT; ++i) {
    // Linux names differ by case: only the same spelling is the same file.
    if (lstrcmp(RecentFiles[i], path) == 0) {
      found = i;
      break;
    }
  }
  for (int i = found; i > 0; --i) lstrcpy(RecentFiles[i], RecentFiles[i - 1]);
  lstrcpy(RecentFiles[0], path);
  ShowRecentFiles();
  DesktopPending.emplace_back(path);
}

BOOL RecentFilesPending() {
  return !DesktopPending.empty() && !DesktopSharingScheduled;
}

void ShareRecentFiles() {
  if (DesktopSharingScheduled && MainWindow) KillTimer(MainWindow, RECENT_FILES_TIMER);
  DesktopSharingScheduled = false;
  std::vector<std::string> pending;
  pending.swap(DesktopPending);
  for (const std::string& path : pending) SHAddToRecentDocs(SHARD_PATH, path.c_str());
}

void ShareRecentFilesSoon() {
  if (DesktopPending.empty()) return;
  if (DesktopSharingScheduled) return;
  if (MainWindow && SetTimer(MainWindow, RECENT_FILES_TIMER, 2000, nullptr)) {
    DesktopSharingScheduled = true;
  } else {
    ShareRecentFiles();
  }
}

void OpenRecentFile(HWND window, int index) {
  if (index < 0 || index >= RECENT_FILE_COUNT || RecentFiles[index][0] == '\0') return;
  char path[sizeof RecentFiles[0]];
  lstrcpy(path, RecentFiles[index]);
  OFSTRUCT of = {};
  if (OpenFile(path, &of, OF_EXIST) == HFILE_ERROR) {
    if (of.nErrCode == 2 || of.nErrCode == 3) {
      RemoveRecentFile(index);
      UtilMessageBox(AppInstance, window, FILE_GONE, APP_CAPTION, MB_ICONHAND, 0, nullptr, path);
    } else {
      // There, but not to be opened now (no right to read it, say): it stays in the list,
      // and so does the file on show.
      ShowError(window, 207);
    }
    return;
  }
  if (!QuerySave()) return;
  char commandLine[sizeof path + 4];
  wsprintf(commandLine, "-- %s", path);
  OpenDocument(window, commandLine, FALSE);
}
