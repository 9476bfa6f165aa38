// A file dropped on the main window from a file manager is opened as Open opens it. Only
// the first file of a drop is opened: the program shows one file at a time.
#include <string>

#include "document/document.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/util.h"

namespace {

constexpr UINT PATH_TOO_LONG = 240;
constexpr UINT PATH_WITHOUT_FORM = 241;

}  // namespace

void OpenDroppedFile(HWND window, HDROP drop) {
  UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
  // While an edit is open or a dialog is up, Open is grey: so is a drop.
  if (count == 0 || InPlaceEditor() || !IsWindowEnabled(window)) {
    DragFinish(drop);
    MessageBeep(0);
    return;
  }
  std::string path(DragQueryFile(drop, 0, nullptr, 0), '\0');
  DragQueryFile(drop, 0, path.data(), static_cast<UINT>(path.size() + 1));
  DragFinish(drop);

  // What cannot be opened is said before the shown file is given up.
  if (path.size() >= sizeof CurrentPath) {
    ShowError(window, PATH_TOO_LONG);
    return;
  }
  if (path.find(ANSI_NO_FORM) != std::string::npos) {
    std::string shown = path;
    for (char& c : shown) {
      if (c == ANSI_NO_FORM) c = '?';
    }
    UtilMessageBox(AppInstance, window, PATH_WITHOUT_FORM, APP_CAPTION, MB_ICONHAND, 0, nullptr,
                   shown.c_str());
    return;
  }
  OFSTRUCT of = {};
  if (OpenFile(path.c_str(), &of, OF_EXIST) == HFILE_ERROR) {
    ShowError(window, 207);
    return;
  }
  if (!QuerySave()) return;
  OpenDocument(window, ("-- " + path).c_str(), FALSE);
}
