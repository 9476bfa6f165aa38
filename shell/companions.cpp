// Companion programs on the current file: the external text editor, the comparison tool
// and the tuner, and the advisor look-up of the selected key or section.
#include <algorithm>
#include <string>

#include "document/document.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/gui.h"
#include "support/krnl.h"

namespace {

constexpr char PADSCRIB[] = "padscrib.exe ";
constexpr char NOTEPAD[] = "notepad.exe ";
constexpr char TUNER[] = "knobwise.exe";
constexpr char COMPARE_TOOL[] = "twinlook.exe ";
constexpr char ADVISOR_FILE[] = "sagebook.hlp";
constexpr char PROGRAM_HELP_FILE[] = "wrenfold.hlp";
constexpr UINT SECTION_WORD = 298;  // " Раздел"

// Appends text to a keyword of ScratchText's size; what does not fit is cut off.
void AppendToKeyword(char* keyword, LPCSTR text) {
  int length = lstrlen(keyword);
  int room = static_cast<int>(sizeof ScratchText) - 1 - length;
  int i = 0;
  for (; i < room && text[i]; ++i) keyword[length + i] = text[i];
  keyword[length + i] = '\0';
}

// A header and the word Раздел: the keyword of a section.
void SectionKeyword(char* keyword, LPCSTR header) {
  keyword[0] = '\0';
  AppendToKeyword(keyword, header);
  KrnlTrim(keyword);
  char word[32];
  LoadString(AppInstance, SECTION_WORD, word, sizeof word);
  AppendToKeyword(keyword, word);
}

// The text of a list's item in 1251, the help files' code page: a UTF-8 item is converted,
// and a character 1251 lacks becomes a mark that no keyword holds, so that it finds no
// other topic.
std::string ItemText1251(HWND list, LRESULT item) {
  LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0);
  if (length == LB_ERR || length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  if (GetWindowCodePage(list) == CP_UTF8) text = AnsiNameFromUtf8(text);
  return text;
}

// The text of a list's item into ScratchText, cut to fit.
void CopyItemText(HWND list, LRESULT item) {
  std::string text = ItemText1251(list, item);
  text.resize(std::min(text.size(), sizeof ScratchText - 1));
  lstrcpy(ScratchText, text.c_str());
}

}  // namespace

BOOL CompanionsSearched;

void FindTextEditor() {
  EditorCommand[0] = '\0';
  OFSTRUCT found;
  if (OpenFile(PADSCRIB, &found, OF_EXIST) != HFILE_ERROR) {
    lstrcpy(EditorCommand, PADSCRIB);
  } else if (OpenFile(NOTEPAD, &found, OF_EXIST) != HFILE_ERROR) {
    lstrcpy(EditorCommand, NOTEPAD);
  }
}

BOOL CompanionsKnown() {
  return KrnlProgramSearchKept(PADSCRIB) && KrnlProgramSearchKept(NOTEPAD) &&
         KrnlProgramSearchKept(TUNER);
}

void FindCompanions() {
  if (CompanionsSearched) return;
  CompanionsSearched = TRUE;
  FindTextEditor();
  if (!ButtonBarWindow) return;
  if (EditorCommand[0] == '\0') SendMessage(ButtonBarWindow, BBM_ENABLEBUTTON, 0, 3);
  if (FindTuner()) SendMessage(ButtonBarWindow, BBM_ENABLEBUTTON, 1, 4);
}

UINT EditAsText() {
  FindCompanions();  // a key typed before the first idle moment
  if (!QuerySave()) return 0;
  if (EditorCommand[0] == '\0') return 0;
  char commandLine[sizeof EditorCommand + sizeof CurrentPath];
  lstrcpy(commandLine, EditorCommand);
  lstrcat(commandLine, CurrentPath);
  WinExec(commandLine, SW_SHOWNORMAL);
  if (lstrcmp(EditorCommand, PADSCRIB) == 0) {
    HWND editor = FindWindow("QEditFrame", nullptr);
    if (editor) {
      SendMessage(editor, RegisterWindowMessage("PADSCRIB_HELP_FILENAME"), 0,
                  reinterpret_cast<LPARAM>(PROGRAM_HELP_FILE));
    }
  }
  return 0;
}

BOOL FindTuner() {
  OFSTRUCT found;
  return OpenFile(TUNER, &found, OF_EXIST) != HFILE_ERROR;
}

void StartTuner() { WinExec(TUNER, SW_SHOWNORMAL); }

// A tool that compares two files sees the file on disk beside the document as a save would
// write it, so that it shows the changes not yet saved.
void StartCompare() {
  char commandLine[sizeof COMPARE_TOOL + sizeof CurrentPath];
  lstrcpy(commandLine, COMPARE_TOOL);
  lstrcat(commandLine, CurrentPath);
  if (CurrentPath[0] == '\0' || !DocumentLoaded) {
    WinExec(commandLine, SW_SHOWNORMAL);
    return;
  }
  std::string bytes = DocumentBytes();
  WinExecCompare(commandLine, bytes.data(), static_cast<DWORD>(bytes.size()), SW_SHOWNORMAL);
}

void AdvisorLookup() {
  if (!CurrentList) return;
  LRESULT selected = SendMessage(CurrentList, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  // A line that continues a value is looked up as the definition whose value it is.
  if (CurrentList == GetDlgItem(GetParent(CurrentList), IDC_DEFS)) {
    selected = ValueOwnerItem(GetParent(CurrentList), selected);
  }
  CopyItemText(CurrentList, selected);
  if (ScratchText[0] == '[') {
    char header[sizeof ScratchText];
    lstrcpy(header, ScratchText);
    SectionKeyword(ScratchText, header);
  } else {
    for (char* p = ScratchText; *p; ++p) {
      if (*p == '=') {
        *p = '\0';
        break;
      }
    }
    HWND sections = GetDlgItem(GetParent(CurrentList), IDC_SECTIONS);
    LRESULT section = SendMessage(sections, LB_GETCURSEL, 0, 0);
    KrnlTrim(ScratchText);
    AppendToKeyword(ScratchText, " ");
    if (section != LB_ERR) {
      LRESULT length = SendMessage(sections, LB_GETTEXTLEN, static_cast<WPARAM>(section), 0);
      if (length != LB_ERR) {
        std::string headerText = ItemText1251(sections, section);
        LPCSTR header = headerText.c_str();
        AppendToKeyword(ScratchText, header);
        // A key the advisor has no topic for (a file extension, a port, a font, a printer:
        // names of the user's own) is shown in its section's topic, when there is one.
        if (!WinHelpFindsTopic(ADVISOR_FILE, HELP_PARTIALKEY, ScratchText)) {
          char sectionKeyword[sizeof ScratchText];
          SectionKeyword(sectionKeyword, header);
          if (WinHelpFindsTopic(ADVISOR_FILE, HELP_PARTIALKEY, sectionKeyword)) {
            lstrcpy(ScratchText, sectionKeyword);
          }
        }
      }
    }
  }
  WinHelp(MainWindow, ADVISOR_FILE, HELP_PARTIALKEY, reinterpret_cast<LPARAM>(ScratchText));
}
