// WinHelp: the help viewer. One top-level window, reused by later calls, with the buttons
// «Содержание», «Поиск», «Назад» and «История» over the topic view. Requests are carried
// out from the viewer's own messages, so WinHelp returns at once, as it does when the
// viewer is a program of its own.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "help/viewer.h"
#include "user/help_record.h"
#include "user/menu_records.h"
#include "win/gdi.h"
#include "win/kernel.h"

namespace help {
namespace {

// Carries out help requests in a single window. WinHelp checks the command, finds or makes the
// window, queues a copy of the request in V.pending and posts kRequest; ViewerProc later takes the
// queue and hands the requests to Carry in order. Carry ends in MoveOn, in ShowMessage or, for a
// keyword without a direct match, in the search dialog. The buttons, the menu and jumps in the
// text change the same global V through the same functions. Code that changes the file, topic or
// message in V must finish with Refresh, since the topic view is given a bare pointer into them.
constexpr UINT kRequest = WM_USER + 50;
constexpr WORD kContentsButton = 11;
constexpr WORD kSearchButton = 12;
constexpr WORD kBackButton = 13;
constexpr WORD kHistoryButton = 14;
constexpr WORD kTopicViewId = 20;
constexpr WORD kMenuExit = 31;
constexpr WORD kMenuHelpOnHelp = 32;
// Shares its number with the command the topic view sends for Ctrl+C, so the menu item and the key
// both reach CopyTopic.
constexpr WORD kMenuCopy = kCopyCommand;
// With 40 entries held, the next topic makes 41 and Arrive drops the oldest from the end.
constexpr size_t kHistoryLength = 40;

// Holds its own copies of the strings, because it is carried out after WinHelp has returned and
// the caller's pointers may be gone by then.
struct Request {
  std::string fileName;  // 1251, as the caller gave it
  UINT command;
  DWORD context;
  std::string keyword;  // 1251
};

// A topic seen: which file and which topic of it.
struct Place {
  // Shared ownership keeps the topics alive after the viewer has moved to another file, so the
  // index below stays valid for as long as the entry exists.
  std::shared_ptr<const File> file;
  std::string fileName;
  int topic = -1;
};

// The whole state of the viewer. Assigning Viewer{} forgets the window, queued requests, Back list
// and history together, which is how a closed viewer starts afresh. A message on show means topic
// is -1 and message.title is not empty.
struct Viewer {
  HWND window = 0;
  HWND view = 0;
  // Filled by WinHelp and by the menu's help-on-help item; emptied when kRequest is handled
  // outside a dialog.
  std::vector<Request> pending;
  std::shared_ptr<const File> file;  // null when the file could not be found or read
  std::string fileName;
  int topic = -1;       // index into file->topics; -1 while a message is shown
  Topic message;        // a message of the viewer's own, shown in place of a topic
  std::vector<Place> back;
  std::vector<Place> history;  // most recent first
  bool inDialog = false;       // the search or history dialog is up
};

Viewer V;

// Whether V still names a live viewer: handles are reused once a window is gone.
bool ViewerAlive() {
  // A live handle is not enough: it may by now belong to some other window, so the class name is
  // compared as well.
  if (V.window == 0 || !IsWindow(V.window)) return false;
  char cls[64] = {};
  GetClassName(V.window, cls, sizeof cls);
  return lstrcmpi(cls, kViewerClass) == 0;
}

std::string Ansi(const char* utf8) { return AnsiFromUtf8(utf8); }

// What the viewer says on using help when a file has no topic of its own on it.
const char kOwnHelpOnHelp[] = R"(.file Справка
.topic using 4
.title Как пользоваться справкой
.key справка
Справка показывает один раздел за раз. Слова, подчеркнутые зеленым, переходы: щелкните
такое слово или выберите его клавишей Tab (Shift+Tab назад) и нажмите Enter, и справка
покажет раздел, на который оно ведет.
Кнопки над разделом:
 «Содержание» (Alt+С) показывает оглавление файла справки.
 «Поиск» (Alt+П) открывает список ключевых слов: введите начало слова или выберите его,
нажмите «Показать темы», затем выберите тему и нажмите «Перейти».
 «Назад» (Alt+Н) возвращает к разделу, показанному перед этим.
 «История» (Alt+И) перечисляет разделы, которые вы уже видели, последний сверху.

Текст длиннее окна прокручивается клавишами со стрелками, Page Up и Page Down,
Ctrl+Home и Ctrl+End, колесиком мыши или полосой прокрутки справа: щелчками по ней или
перетаскиванием ее бегунка. Ctrl+C или команда
«Правка» > «Копировать» кладет текст раздела в буфер обмена.
)";

// Parsed on the first call and shared from then on, so Back and history entries that point to it
// all hold the same file.
std::shared_ptr<const File> OwnHelp() {
  static std::shared_ptr<const File> file = std::make_shared<const File>(Parse(kOwnHelpOnHelp));
  return file;
}

// Cuts at the last slash of either kind: "C:\HELP\APP.HLP" gives "APP.HLP", and a name without a
// slash comes back whole.
std::string BareName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A valid topic index wins over the message; with neither, the result is null and the view shows
// nothing. The pointer leads into V.file or V.message and lasts only until they change.
const Topic* Shown() {
  if (V.file && V.topic >= 0 && V.topic < static_cast<int>(V.file->topics.size())) {
    return &V.file->topics[V.topic];
  }
  return V.message.title.empty() ? nullptr : &V.message;
}

// The file's own title comes first. Without one, "C:\APP.HLP" gives «Справка - APP.HLP», and an
// empty file name leaves just «Справка».
void UpdateCaption() {
  std::string caption;
  if (V.file && !V.file->title.empty()) {
    caption = V.file->title;
  } else {
    caption = Ansi("Справка");
    if (!V.fileName.empty()) caption += " - " + BareName(V.fileName);
  }
  SetWindowText(V.window, caption.c_str());
}

void UpdateButtons() {
  bool topics = V.file && !V.file->topics.empty();
  EnableWindow(GetDlgItem(V.window, kContentsButton), topics);
  EnableWindow(GetDlgItem(V.window, kSearchButton), topics);
  EnableWindow(GetDlgItem(V.window, kBackButton), !V.back.empty());
  EnableWindow(GetDlgItem(V.window, kHistoryButton), !V.history.empty());
}

// The view gets its new pointer by SendMessage, so it has let go of the old topic before control
// returns to the message loop.
void Refresh() {
  SendMessage(V.view, kShowTopic, 0, reinterpret_cast<LPARAM>(Shown()));
  UpdateCaption();
  UpdateButtons();
}

// The topic now shown, for the Back list; none while a message is shown.
std::optional<Place> Current() {
  if (V.file && V.topic >= 0 && V.message.title.empty()) return Place{V.file, V.fileName, V.topic};
  return std::nullopt;
}

// Sets the place without touching the Back list, which is why Back can use it directly. Clearing
// the message matters: Current takes a non-empty message title to mean that no topic is shown. A
// topic seen twice is listed twice in the history.
void Arrive(std::shared_ptr<const File> file, const std::string& fileName, int topic,
            bool toHistory = true) {
  V.file = std::move(file);
  V.fileName = fileName;
  V.topic = topic;
  V.message = Topic{};
  if (V.file && topic >= 0 && toHistory) {
    V.history.insert(V.history.begin(), {V.file, fileName, topic});
    if (V.history.size() > kHistoryLength) V.history.pop_back();
  }
  Refresh();
}

// Moves on from the topic shown: it goes on the Back list.
void MoveOn(std::shared_ptr<const File> file, const std::string& fileName, int topic) {
  // Must run before Arrive, which overwrites the place that Current reads.
  if (std::optional<Place> here = Current()) V.back.push_back(*here);
  Arrive(std::move(file), fileName, topic);
}

// A message of the viewer's own in place of a topic; file stays the one it is about.
void ShowMessage(std::shared_ptr<const File> file, const std::string& fileName,
                 const std::string& title, const std::vector<std::string>& lines,
                 bool jumpToContents) {
  // Only a real topic is saved. When one message follows another, Current gives nothing, so Back
  // returns to the last topic and not to a message.
  if (std::optional<Place> here = Current()) V.back.push_back(*here);
  V.file = std::move(file);
  V.fileName = fileName;
  V.topic = -1;
  V.message = Topic{};
  V.message.name = "message";
  V.message.title = title;
  bool first = true;
  for (const std::string& line : lines) {
    Paragraph p;
    // The first line stands flush and the later ones, such as the list of directories, are
    // indented under it.
    p.indented = !first;
    p.runs.push_back({line, ""});
    V.message.paragraphs.push_back(p);
    first = false;
  }
  // The link needs a file with a contents topic. Its target is the topic's name, which kFollowJump
  // looks up in V.file, so V.file has to be set to this file above.
  const Topic* contents = V.file ? V.file->Contents() : nullptr;
  if (jumpToContents && contents) {
    Paragraph p;
    p.runs.push_back({Ansi("Перейти к "), ""});
    p.runs.push_back({Ansi("содержанию"), contents->name});
    V.message.paragraphs.push_back(p);
  }
  Refresh();
}

// Reads the file the caller named; a missing, unreadable or empty file is said in the
// viewer and gives null.
std::shared_ptr<const File> OpenFileNamed(const std::string& fileName) {
  std::string path = Locate(fileName);
  std::shared_ptr<const File> file = path.empty() ? nullptr : Load(path);
  std::string name = BareName(fileName);
  if (!file) {
    std::vector<std::string> lines;
    if (path.empty()) {
      lines.push_back(Ansi("Не удается найти файл справки «") + name +
                      Ansi("». Справка искала его в каталогах:"));
      // A bare name was looked for in the search directories, so those are listed; a name with a
      // slash is shown as it was given.
      if (fileName.find_first_of("/\\") == std::string::npos) {
        for (const std::string& dir : SearchDirectories()) lines.push_back(AnsiFromUtf8(dir));
      } else {
        lines.push_back(fileName);
      }
    } else {
      lines.push_back(Ansi("Не удается прочитать файл справки «") + name + Ansi("»:"));
      lines.push_back(AnsiFromUtf8(path));
    }
    ShowMessage(nullptr, fileName, Ansi("Файл справки не найден"), lines, false);
    return nullptr;
  }
  if (file->topics.empty()) {
    // The file is passed on even though it is empty, so its title can still stand in the caption;
    // having no topics, it leaves the contents and search buttons disabled.
    ShowMessage(file, fileName, Ansi("Файл справки пуст"),
                {Ansi("В файле справки «") + name + Ansi("» нет ни одного раздела.")}, false);
    return nullptr;
  }
  return file;
}

// Runs one of the viewer's dialogs. Requests that arrive meanwhile wait for it to end,
// so that nothing changes the file under it.
template <class Dialog>
int InDialog(Dialog dialog) {
  V.inDialog = true;
  int chosen = dialog();
  V.inDialog = false;
  // A kRequest that came during the dialog returned without touching the queue, so its message is
  // used up. A new one is posted here, or those requests would wait until the next call of
  // WinHelp.
  if (!V.pending.empty() && ViewerAlive()) PostMessage(V.window, kRequest, 0, 0);
  return chosen;
}

void RunSearch(const std::string& keyword) {
  // Local copies, because the viewer can be destroyed while the dialog runs and WM_DESTROY then
  // resets V; the dialog's reference to the file must outlive that.
  std::shared_ptr<const File> file = V.file;
  std::string fileName = V.fileName;
  int chosen = InDialog([&] { return RunSearchDialog(V.window, *file, keyword); });
  if (chosen >= 0 && ViewerAlive()) MoveOn(file, fileName, chosen);
  // The view is 0 if the viewer went away during the dialog.
  if (V.view) SetFocus(V.view);
}

// Compares the names as the callers gave them, ignoring case: "APP.HLP" equals "app.hlp", but the
// same file named with a directory counts as different.
bool SameFile(const std::string& a, const std::string& b) {
  return lstrcmpi(a.c_str(), b.c_str()) == 0;
}

// A keyword search: one match shows its topic, anything else the search dialog.
void Keyword(std::shared_ptr<const File> file, const std::string& fileName,
             const std::string& keyword, bool partial) {
  int topic = KeywordTopic(BuildIndex(*file), keyword, partial);
  if (topic >= 0) {
    MoveOn(file, fileName, topic);
    return;
  }
  // Behind the dialog: the topic shown when it is of this file, else the contents.
  std::optional<Place> here = Current();
  // The file passed in may be a newer load than the one on show and have fewer topics, so the old
  // index is checked against it before V.file is switched.
  if (here && SameFile(here->fileName, fileName) &&
      here->topic < static_cast<int>(file->topics.size())) {
    V.file = file;
    Refresh();
  } else {
    if (here) V.back.push_back(*here);
    // The false keeps this backdrop out of the history. It still counts as the current topic, so
    // after a choice in the dialog Back leads to the contents first and then to the topic saved
    // above.
    Arrive(file, fileName, file->IndexOf(file->Contents()), false);
  }
  RunSearch(keyword);
}

// Help on help is settled before OpenFileNamed, so a missing file brings up the built-in text and
// no error message. For the other commands OpenFileNamed has already told the user what is wrong
// when it gives null.
void Carry(const Request& r) {
  if (r.command == HELP_HELPONHELP) {
    std::string path = Locate(r.fileName);
    std::shared_ptr<const File> file = path.empty() ? nullptr : Load(path);
    const Topic* own = file && !file->helpOnHelp.empty() ? file->ByName(file->helpOnHelp) : nullptr;
    if (own) {
      MoveOn(file, r.fileName, file->IndexOf(own));
    } else {
      // The empty file name goes with the built-in text, whose single topic has index 0.
      MoveOn(OwnHelp(), "", 0);
    }
    return;
  }
  std::shared_ptr<const File> file = OpenFileNamed(r.fileName);
  if (!file) return;
  switch (r.command) {
    case HELP_CONTEXT:
      if (const Topic* t = file->ByContext(r.context)) {
        MoveOn(file, r.fileName, file->IndexOf(t));
      } else {
        ShowMessage(file, r.fileName, Ansi("Раздел не найден"),
                    {Ansi("В файле справки «") + BareName(r.fileName) +
                     Ansi("» нет раздела с номером ") + std::to_string(r.context) + "."},
                    true);
      }
      return;
    case HELP_CONTENTS:
      MoveOn(file, r.fileName, file->IndexOf(file->Contents()));
      return;
    case HELP_KEY:
    case HELP_PARTIALKEY:
      Keyword(file, r.fileName, r.keyword, r.command == HELP_PARTIALKEY);
      return;
  }
}

void Back() {
  if (V.back.empty()) return;
  // Copied before pop_back destroys the entry. Arrive then shows it without saving the topic being
  // left, so repeated presses walk steadily backwards, though each step is entered in the history
  // again.
  Place p = V.back.back();
  V.back.pop_back();
  Arrive(p.file, p.fileName, p.topic);
}

void ShowHistory() {
  std::vector<std::string> titles;
  // Titles are in the order of V.history, so the position the dialog returns is an index into that
  // list.
  for (const Place& p : V.history) titles.push_back(p.file->topics[p.topic].title);
  int chosen = InDialog([&] { return RunHistoryDialog(V.window, titles); });
  if (chosen >= 0 && chosen < static_cast<int>(V.history.size())) {
    // A copy is needed: Arrive inserts at the front of V.history, which would shift the entry
    // under a reference.
    Place p = V.history[chosen];
    MoveOn(p.file, p.fileName, p.topic);
  }
  SetFocus(V.view);
}

// The topic shown, as plain text on the clipboard: the title, then the paragraphs.
void CopyTopic() {
  const Topic* t = Shown();
  if (!t) return;
  std::string text = t->title + "\r\n";
  for (const Paragraph& p : t->paragraphs) {
    // Each paragraph follows an empty line: title A with one plain paragraph b gives
    // "A\r\n\r\nb\r\n". An indented paragraph starts with four spaces.
    text += p.indented ? "\r\n    " : "\r\n";
    for (const Run& r : p.runs) text += r.text;
    text += "\r\n";
  }
  // The clipboard wants a movable block, and CF_TEXT ends at a zero byte, hence the extra one.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
  if (!block) return;
  if (char* bytes = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
  }
  if (OpenClipboard(V.window)) {
    EmptyClipboard();
    // From here the block belongs to the clipboard and must not be freed; only the branch that
    // could not open the clipboard frees it.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
  } else {
    GlobalFree(block);
  }
}

void Command(WORD id) {
  switch (id) {
    case kContentsButton:
      if (V.file && !V.file->topics.empty()) {
        MoveOn(V.file, V.fileName, V.file->IndexOf(V.file->Contents()));
      }
      break;
    case kSearchButton:
      if (V.file && !V.file->topics.empty()) RunSearch("");
      break;
    case kBackButton: Back(); break;
    case kHistoryButton:
      if (!V.history.empty()) ShowHistory();
      break;
    // Returns at once, since WM_DESTROY has reset V and there is no view left to take the focus.
    case kMenuExit: DestroyWindow(V.window); return;
    case kMenuCopy: CopyTopic(); break;
    case kMenuHelpOnHelp:
      // Goes through the queue like a call of WinHelp, with the current file's name, so that
      // file's own topic on using help is preferred.
      V.pending.push_back({V.fileName, HELP_HELPONHELP, 0, ""});
      PostMessage(V.window, kRequest, 0, 0);
      break;
  }
  // A click leaves the focus on the button; giving it back to the view keeps the scrolling keys
  // working.
  if (V.view && GetFocus() != V.view && IsWindowEnabled(V.window)) SetFocus(V.view);
}

// Alt+letter on a button of the row.
bool ButtonMnemonic(BYTE typed) {
  for (WORD id : {kContentsButton, kSearchButton, kBackButton, kHistoryButton}) {
    HWND b = GetDlgItem(V.window, id);
    char text[64] = {};
    GetWindowText(b, text, sizeof text);
    const char* amp = strchr(text, '&');
    if (!amp || !amp[1]) continue;
    if (menus::MnemonicMatches(menus::UpperChar(static_cast<BYTE>(amp[1])), typed)) {
      // The key of a disabled button is still taken as handled, so it does nothing and does not go
      // on to the menu.
      if (IsWindowEnabled(b)) Command(id);
      return true;
    }
  }
  return false;
}

constexpr int kButtonRowHeight = 34;

// The buttons start at x = 6, 114, 222 and 330, each 104 wide with a gap of 4. The view gets the
// rest: a client height of 400 leaves it 366, and a window lower than the row leaves it 0.
void LayOut(HWND window) {
  RECT c;
  GetClientRect(window, &c);
  int x = 6;
  for (WORD id : {kContentsButton, kSearchButton, kBackButton, kHistoryButton}) {
    MoveWindow(GetDlgItem(window, id), x, 5, 104, 24, TRUE);
    x += 108;
  }
  MoveWindow(V.view, 0, kButtonRowHeight, c.right, std::max<int>(0, c.bottom - kButtonRowHeight),
             TRUE);
}

void PaintRow(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT c;
  GetClientRect(window, &c);
  // The fill stops above y = 33, where the black line separating the row from the view is drawn.
  RECT row{0, 0, c.right, kButtonRowHeight - 1};
  FillRect(dc, &row, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveTo(dc, 0, kButtonRowHeight - 1);
  LineTo(dc, c.right, kButtonRowHeight - 1);
  SelectObject(dc, old);
  EndPaint(window, &ps);
}

LRESULT ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kRequest: {
      if (V.inDialog) return 0;  // carried out when the dialog ends
      std::vector<Request> requests;
      // Taken out in one step, because Carry can run a dialog during which WinHelp adds to
      // V.pending; that would upset a loop over V.pending itself.
      requests.swap(V.pending);
      // On screen first: the search dialog may come up over it.
      ShowWindow(window, SW_SHOWNORMAL);
      SetActiveWindow(window);
      SetFocus(V.view);
      for (const Request& r : requests) {
        // A dialog run by an earlier request may have ended with the viewer closed.
        if (!IsWindow(window)) break;
        Carry(r);
      }
      return 0;
    }
    case kFollowJump: {
      if (!V.file) return 0;
      const Topic* t = V.file->ByName(reinterpret_cast<const char*>(lParam));
      if (t) {
        MoveOn(V.file, V.fileName, V.file->IndexOf(t));
      } else {
        MessageBeep(0);
      }
      return 0;
    }
    case WM_COMMAND: Command(LOWORD(wParam)); return 0;
    case WM_SYSCHAR:
      if (ButtonMnemonic(static_cast<BYTE>(wParam))) return 0;
      // Letters that match no button go on to DefWindowProc, which opens the menus by Alt+letter.
      break;
    case WM_SIZE: LayOut(window); return 0;
    case WM_PAINT: PaintRow(window); return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != 0 && V.view) SetFocus(V.view);
      return 0;
    case WM_SETFOCUS:
      if (V.view) SetFocus(V.view);
      return 0;
    case WM_DESTROY:
      // Only the window V stands for may clear the state.
      if (V.window == window) V = Viewer{};
      return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

bool RegisterViewer() {
  WNDCLASS wc{};
  // Asked every time: a new run of the window system starts without the class.
  if (GetClassInfo(0, kViewerClass, &wc)) return true;
  // Cleared again so that nothing the lookup may have written gets into the registration.
  wc = WNDCLASS{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = ViewerProc;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kViewerClass;
  return RegisterClass(&wc) != 0 && RegisterTopicView();
}

// A flat list: the items after a MF_POPUP entry are its own up to the one marked MF_END, and the
// last popup carries MF_END to close the menu bar.
HMENU ViewerMenu() {
  static const MenuItemTemplate items[] = {
      {MF_POPUP, 0, "&Файл"},
      {MF_END, kMenuExit, "В&ыход"},
      {MF_POPUP, 0, "&Правка"},
      {MF_END, kMenuCopy, "&Копировать\tCtrl+C"},
      {MF_POPUP | MF_END, 0, "&Справка"},
      {MF_END, kMenuHelpOnHelp, "&Как пользоваться справкой"},
  };
  static const MenuTemplate tmpl{static_cast<int>(sizeof items / sizeof items[0]), items};
  return LoadMenuIndirect(&tmpl);
}

HWND EnsureViewer() {
  if (ViewerAlive()) return V.window;
  V = Viewer{};
  if (!RegisterViewer()) return 0;
  int width = std::min(620, GetSystemMetrics(SM_CXSCREEN));
  int height = std::min(460, GetSystemMetrics(SM_CYSCREEN));
  // Near the right edge: a screen 1024 wide gives 1024 - 620 - 20 = 384. At 600 the width shrinks
  // to 600 and x would be -20, so it is raised to 0 below.
  int x = GetSystemMetrics(SM_CXSCREEN) - width - 20;
  HWND w = CreateWindow(kViewerClass, Ansi("Справка").c_str(), WS_OVERLAPPEDWINDOW, std::max(0, x),
                        40, width, height, 0, ViewerMenu(), 0, nullptr);
  if (w == 0) return 0;
  // Set before the children are made, since UpdateButtons finds them through V.window.
  V.window = w;
  const char* labels[] = {"&Содержание", "&Поиск", "&Назад", "&История"};
  WORD ids[] = {kContentsButton, kSearchButton, kBackButton, kHistoryButton};
  for (int i = 0; i < 4; ++i) {
    CreateWindow("BUTTON", Ansi(labels[i]).c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0,
                 10, 10, w, static_cast<HMENU>(ids[i]), 0, nullptr);
  }
  V.view = CreateWindow(kTopicViewClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, w,
                        static_cast<HMENU>(kTopicViewId), 0, nullptr);
  // The children were created at a token size of 10 by 10, and a WM_SIZE sent before they existed
  // could not place them.
  LayOut(w);
  UpdateButtons();
  return w;
}

}  // namespace
}  // namespace help

// Unknown commands are turned away before a window is made. TRUE for a topic command means that
// the request was queued, not that the file or topic exists; the viewer itself reports those
// failures.
BOOL WinHelp(HWND /*hwnd*/, LPCSTR helpFile, UINT command, LPARAM data) {
  using namespace help;
  platform::RecordHelpRequest(helpFile, command, data);
  switch (command) {
    case HELP_QUIT:
      if (ViewerAlive()) DestroyWindow(V.window);
      // Also covers a viewer that is already gone, and drops requests still waiting.
      V = Viewer{};
      return TRUE;
    case HELP_SETINDEX:
    case HELP_COMMAND:
      return TRUE;  // the contents topic is the file's own; macros are not run
    case HELP_CONTEXT:
    case HELP_CONTENTS:
    case HELP_HELPONHELP:
    case HELP_KEY:
    case HELP_PARTIALKEY:
      break;
    default:
      return FALSE;
  }
  HWND w = EnsureViewer();
  if (w == 0) return FALSE;
  Request r{helpFile ? helpFile : "", command, 0, ""};
  if (command == HELP_CONTEXT) r.context = static_cast<DWORD>(data);
  // The meaning of data depends on the command: a number for HELP_CONTEXT, a pointer to text for
  // the keyword commands. A null keyword stays empty.
  if ((command == HELP_KEY || command == HELP_PARTIALKEY) && data != 0) {
    r.keyword = reinterpret_cast<const char*>(data);
  }
  V.pending.push_back(r);
  PostMessage(w, kRequest, 0, 0);
  return TRUE;
}

// Makes the same lookup as Keyword without opening a window or touching V, so TRUE means the
// keyword leads straight to a topic and not to the search dialog. A file that cannot be found or
// loaded gives FALSE.
BOOL WinHelpFindsTopic(LPCSTR helpFile, UINT command, LPCSTR keyword) {
  using namespace help;
  if (!helpFile || !keyword || (command != HELP_KEY && command != HELP_PARTIALKEY)) return FALSE;
  std::string path = Locate(helpFile);
  std::shared_ptr<const File> file = path.empty() ? nullptr : Load(path);
  if (!file) return FALSE;
  return KeywordTopic(BuildIndex(*file), keyword, command == HELP_PARTIALKEY) >= 0;
}
