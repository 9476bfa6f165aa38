// The help viewer's search and history dialogs.
#include <algorithm>
#include <string>
#include <vector>

#include "help/viewer.h"
#include "win/kernel.h"

namespace help {
namespace {

constexpr WORD kWordEdit = 101;
constexpr WORD kWordList = 102;
constexpr WORD kShowTopics = IDOK;  // the default button: Enter shows the topics
constexpr WORD kTopicList = 104;
constexpr WORD kGoTo = 105;
constexpr WORD kHistoryList = 201;

// State of one run of the search dialog, owned by RunSearchDialog and reached by SearchProc
// through the dialog's user long. Row n of the word list is index[n] and row n of the topic list
// is shownTopics[n]. Neither list box has a sorting style, and adding one would break both
// pairings.
struct Search {
  const File* file;
  std::string keyword;
  std::vector<IndexEntry> index;
  std::vector<int> shownTopics;  // what the topic list holds
  // Index into file->topics; it stays -1 unless GoTo ends the dialog.
  int chosen = -1;
  bool filling = false;  // the dialog itself is changing the word field
};

// An empty prefix matches any text. Cutting by bytes is right here because code page 1251 has one
// byte to a letter.
bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  std::string head = text.substr(0, prefix.size());
  return lstrcmpi(head.c_str(), prefix.c_str()) == 0;
}

// The entry a typed word leads to: the first that begins with it, else the first that
// sorts after it, else the last.
int NearestEntry(const std::vector<IndexEntry>& index, const std::string& word) {
  if (index.empty()) return -1;
  // Both loops rely on the sorted index. With Copy, Paste and Print, "p" gives 1 (Paste), "d"
  // begins nothing and gets 1 from the second loop, and "z" falls through both and gets 2. An
  // empty word gives 0.
  for (size_t i = 0; i < index.size(); ++i) {
    if (StartsWithIgnoringCase(index[i].keyword, word)) return static_cast<int>(i);
  }
  for (size_t i = 0; i < index.size(); ++i) {
    if (lstrcmpi(index[i].keyword.c_str(), word.c_str()) > 0) return static_cast<int>(i);
  }
  return static_cast<int>(index.size()) - 1;
}

// An entry out of range, such as the -1 for "none", leaves the list empty and the go-to button
// disabled. Titles are added in step with shownTopics, so a selected row can be turned back into a
// topic.
void ShowTopicsOf(HWND dialog, Search& s, int entry) {
  SendDlgItemMessage(dialog, kTopicList, LB_RESETCONTENT, 0, 0);
  s.shownTopics.clear();
  if (entry >= 0 && entry < static_cast<int>(s.index.size())) {
    for (int t : s.index[entry].topics) {
      s.shownTopics.push_back(t);
      SendDlgItemMessage(dialog, kTopicList, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(s.file->topics[t].title.c_str()));
    }
  }
  bool any = !s.shownTopics.empty();
  if (any) SendDlgItemMessage(dialog, kTopicList, LB_SETCURSEL, 0, 0);
  EnableWindow(GetDlgItem(dialog, kGoTo), any);
}

// setWord is false while the user types, or the nearest keyword would replace the unfinished word.
// An entry of -1 clears the selection.
void SelectEntry(HWND dialog, Search& s, int entry, bool setWord) {
  SendDlgItemMessage(dialog, kWordList, LB_SETCURSEL, entry, 0);
  if (setWord && entry >= 0) {
    // SetDlgItemText raises EN_CHANGE before it returns; the flag makes SearchProc pass over it
    // instead of looking for an entry again.
    s.filling = true;
    SetDlgItemText(dialog, kWordEdit, s.index[entry].keyword.c_str());
    s.filling = false;
  }
}

// LB_GETCURSEL gives -1 (LB_ERR) when nothing is selected, which ShowTopicsOf and SelectEntry both
// accept.
int SelectedEntry(HWND dialog) {
  return static_cast<int>(SendDlgItemMessage(dialog, kWordList, LB_GETCURSEL, 0, 0));
}

// Goes by shownTopics, not by the selected word, since the word selection may have moved on after
// the topics were listed. With no row selected the dialog stays open.
void GoTo(HWND dialog, Search& s) {
  int sel = static_cast<int>(SendDlgItemMessage(dialog, kTopicList, LB_GETCURSEL, 0, 0));
  if (sel < 0 || sel >= static_cast<int>(s.shownTopics.size())) return;
  s.chosen = s.shownTopics[sel];
  EndDialog(dialog, IDOK);
}

BOOL SearchProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Search* s = reinterpret_cast<Search*>(GetWindowLong(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<Search*>(lParam);
      // Only this message brings the pointer, so it is kept with the dialog for the later ones.
      SetWindowLong(dialog, DWL_USER, lParam);
      for (const IndexEntry& e : s->index) {
        SendDlgItemMessage(dialog, kWordList, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(e.keyword.c_str()));
      }
      int entry = NearestEntry(s->index, s->keyword);
      s->filling = true;
      SetDlgItemText(dialog, kWordEdit, s->keyword.c_str());
      s->filling = false;
      SelectEntry(dialog, *s, entry, false);
      // The topics below belong to the word asked for, when it begins an entry.
      bool matches = entry >= 0 && !s->keyword.empty() &&
                     StartsWithIgnoringCase(s->index[entry].keyword, s->keyword);
      // An empty word would match entry 0, and a word that begins nothing still has a nearest
      // entry. Both pass -1 here, so no topics appear that were not asked for.
      ShowTopicsOf(dialog, *s, matches ? entry : -1);
      return TRUE;  // the focus goes to the word field
    }
    case WM_COMMAND: {
      WORD id = LOWORD(wParam);
      WORD code = HIWORD(lParam);
      if (id == kWordEdit && code == EN_CHANGE && !s->filling) {
        // GetDlgItemText cuts the text to 255 characters and the closing zero.
        char word[256] = {};
        GetDlgItemText(dialog, kWordEdit, word, sizeof word);
        SelectEntry(dialog, *s, NearestEntry(s->index, word), false);
      } else if (id == kWordList && code == LBN_SELCHANGE) {
        // The picked word is copied to the field, but the topic list keeps its old contents until
        // the topics are asked for.
        SelectEntry(dialog, *s, SelectedEntry(dialog), true);
      } else if (id == kWordList && code == LBN_DBLCLK) {
        ShowTopicsOf(dialog, *s, SelectedEntry(dialog));
      } else if (id == kTopicList && code == LBN_DBLCLK) {
        GoTo(dialog, *s);
      } else if (id == kShowTopics) {
        // Enter in the topic list goes to the topic, anywhere else it lists the topics.
        if (GetFocus() == GetDlgItem(dialog, kTopicList)) {
          GoTo(dialog, *s);
        } else {
          ShowTopicsOf(dialog, *s, SelectedEntry(dialog));
          // ShowTopicsOf has selected the first topic, so a second Enter goes straight to it.
          if (!s->shownTopics.empty()) SetFocus(GetDlgItem(dialog, kTopicList));
        }
      } else if (id == kGoTo) {
        GoTo(dialog, *s);
      } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    }
  }
  return FALSE;
}

// The list box is filled in the order of titles and not sorted, so the selected row is also the
// index into titles.
struct History {
  const std::vector<std::string>* titles;
  int chosen = -1;
};

BOOL HistoryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  History* h = reinterpret_cast<History*>(GetWindowLong(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG:
      h = reinterpret_cast<History*>(lParam);
      SetWindowLong(dialog, DWL_USER, lParam);
      for (const std::string& t : *h->titles) {
        SendDlgItemMessage(dialog, kHistoryList, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(t.c_str()));
      }
      SendDlgItemMessage(dialog, kHistoryList, LB_SETCURSEL, 0, 0);
      return TRUE;
    case WM_COMMAND: {
      WORD id = LOWORD(wParam);
      WORD code = HIWORD(lParam);
      if (id == IDOK || (id == kHistoryList && code == LBN_DBLCLK)) {
        // An empty list gives -1 here, the same result as Cancel.
        h->chosen = static_cast<int>(SendDlgItemMessage(dialog, kHistoryList, LB_GETCURSEL, 0, 0));
        EndDialog(dialog, IDOK);
      } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

// Returns once the dialog is closed, with an index into file.topics or -1 if no topic was chosen.
// The dialog reads file throughout, so it must not change meanwhile.
int RunSearchDialog(HWND owner, const File& file, const std::string& keyword) {
  // The order matters: Tab follows it, and a label's mnemonic moves the focus to the next control
  // that can take it, which is the word field for the first label and the topic list for the last.
  static const DialogItemTemplate items[] = {
      {"STATIC", "&Введите слово или выберите его из списка.", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 6, 190, 9, 0xFFFF},
      {"STATIC", "Затем нажмите «Показать темы».", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 15, 190, 9, 0xFFFF},
      {"EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 7, 27, 190, 12, kWordEdit},
      {"LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 41, 190, 70, kWordList},
      {"BUTTON", "Отмена", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 205, 6, 68, 14, IDCANCEL},
      {"BUTTON", "Показать &темы", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 205, 25, 68, 14, kShowTopics},
      {"STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 0, 116, 280, 1, 0xFFFF},
      {"STATIC", "Выберите т&ему, затем нажмите «Перейти».", WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 122, 190, 9, 0xFFFF},
      {"LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 7, 133, 190,
       50, kTopicList},
      {"BUTTON", "&Перейти", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 205, 133, 68, 14, kGoTo},
  };
  static const DialogTemplate tmpl = {
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
      0, 0, 280, 190, nullptr, nullptr, "Поиск", 8, "MS Sans Serif",
      static_cast<int>(sizeof items / sizeof items[0]), items};
  // A local is enough, as the dialog is modal and ends before this function does.
  Search s{&file, keyword, BuildIndex(file), {}, -1, false};
  DialogBoxIndirectParam(0, &tmpl, owner, SearchProc, reinterpret_cast<LPARAM>(&s));
  return s.chosen;
}

// Returns the chosen row of titles, or -1 on Cancel.
int RunHistoryDialog(HWND owner, const std::vector<std::string>& titles) {
  static const DialogItemTemplate items[] = {
      {"LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 6, 6, 180, 100,
       kHistoryList},
      {"BUTTON", "&Перейти", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 110, 60, 14, IDOK},
      {"BUTTON", "Отмена", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 106, 110, 60, 14, IDCANCEL},
  };
  static const DialogTemplate tmpl = {
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
      0, 0, 192, 130, nullptr, nullptr, "История", 8, "MS Sans Serif",
      static_cast<int>(sizeof items / sizeof items[0]), items};
  History h{&titles, -1};
  DialogBoxIndirectParam(0, &tmpl, owner, HistoryProc, reinterpret_cast<LPARAM>(&h));
  return h.chosen;
}

}  // namespace help
