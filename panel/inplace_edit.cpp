// In-place editing: an edit field laid over the selected item of the current list.
#include <cstring>
#include <string>
#include <vector>

#include "document/continuation.h"
#include "document/document.h"
#include "document/history.h"
#include "document/line_kind.h"
#include "document/line_list.h"
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/util.h"

// Runs an edit from BeginEdit, which lays an edit control over the selected item of CurrentList
// and notes the item in EditedItem, to FinishEdit, which checks the text and has ReplaceLineText
// store it in both the document and the list. The low word of an item's data is its line's index
// in Document, and that ties the two together. FinishGuard is nonzero while a finish runs, since
// its message boxes can lead back into FinishEdit.
WORD FinishGuard;

namespace {

constexpr size_t EDITOR_LIMIT = 256;

// Item and editor texts are read whole: no line is ever cut to a buffer.
std::string ItemText(HWND list, WORD item) {
  // The length leaves out the terminating null, so the buffer gets one byte more and is cut back
  // after the read. An error comes back negative and gives an empty text.
  LRESULT length = SendMessage(list, LB_GETTEXTLEN, item, 0);
  if (length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessage(list, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string EditorText(HWND editor) {
  int length = GetWindowTextLength(editor);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowText(editor, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

LineNode* ItemLine(HWND list, WORD item) {
  return LineListAt(&Document, LOWORD(SendMessage(list, LB_GETITEMDATA, item, 0)));
}

int Ask(UINT id, UINT style) {
  return UtilMessageBox(AppInstance, MainWindow, id, APP_CAPTION, style, 0, nullptr);
}

bool IsSectionsList(HWND list) {
  return list == GetDlgItem(PanelWindow, IDC_SECTIONS);
}

// Drops whatever the editor holds, so a text worth keeping must be stored first. String 222
// replaces the label that BeginEdit set from string 223.
void CloseEditor(HWND panel, HWND editor) {
  DestroyWindow(editor);
  if (GetFocus() == CurrentList) InvalidateRect(CurrentList, nullptr, TRUE);
  LoadString(AppInstance, 222, ScratchText, sizeof ScratchText);
  SetDlgItemText(panel, IDC_EDIT, ScratchText);
  UpdatePanelButtons(panel);
}

// The 0 travels back through FinishEdit to say that the edit goes on: the editor stays open with
// the typed text.
WORD Refuse(HWND editor, UINT id) {
  UtilMessageBox(AppInstance, MainWindow, id, APP_CAPTION, MB_ICONHAND, 0, nullptr);
  SetFocus(editor);
  return 0;
}

void RunCancelOffer(HWND panel) {
  if (IsSectionsList(CurrentList)) {
    OfferDeleteEmptySection(panel);
  } else {
    OfferDeleteUnfinishedDefinition(panel);
  }
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The part of a line that an edit most likely changes: a header's name, a comment's text,
// a definition's value. In a Linux file a value goes without the blanks around it, so that
// "x = True" and "version=6   ; IPv6" keep theirs.
void Preselection(const std::string& text, bool continues, WORD* start, WORD* end) {
  WORD kind = ClassifyLine(text.c_str());
  size_t from = 0;
  size_t to = std::string::npos;
  if (continues && !(kind & LINE_COMMENT)) {
    // More of a value: its text after the indentation.
    from = text.find_first_not_of(" \t");
    if (from == std::string::npos) from = text.size();
  } else if (kind & LINE_COMMENT) {
    // The mark is the line's first non-blank character.
    from = text.find_first_not_of(" \t") + 1;
  } else if (IsSectionsList(CurrentList)) {
    size_t open = text.find('[');
    from = open == std::string::npos ? 0 : open + 1;
    to = text.find(']');
  } else if (DocumentHabits == HABITS_WINDOWS) {
    size_t equals = text.find('=');
    from = equals == std::string::npos ? 0 : equals + 1;
    to = text.find(';');
  } else {
    LPCSTR remark = FindInlineComment(text.c_str());
    to = remark ? static_cast<size_t>(remark - text.c_str()) : text.size();
    size_t equals = text.find('=');
    if (equals != std::string::npos && equals < to) {
      from = equals + 1;
      while (from < to && IsBlank(text[from])) ++from;
    }
    while (to > from && IsBlank(text[to - 1])) --to;
  }
  *start = static_cast<WORD>(from);
  *end = to == std::string::npos ? 0xFFFF : static_cast<WORD>(to);
}

// Whether text, in place of the edited line that continues a value, still continues it:
// indented deeper than the definition whose value it is.
bool StaysInValue(HWND panel, const std::string& text) {
  if (DocumentHabits != HABITS_LINUX) return false;
  LRESULT owner = ValueOwnerItem(panel, EditedItem);
  if (owner == EditedItem) return false;
  LineNode* definition = ItemLine(CurrentList, static_cast<WORD>(owner));
  if (!definition || (ClassifyLine(definition->text) & LINE_COMMENT)) return false;
  return static_cast<int>(text.find_first_not_of(" \t")) > LineIndent(definition->text);
}

WORD FinishOpenEdit(HWND panel, HWND editor, WORD mode) {
  if (mode == 1) {
    RunCancelOffer(panel);
    // The offer may have deleted the line, and the editor with its list item.
    if (IsWindow(editor)) CloseEditor(panel, editor);
    return 1;
  }
  if (!SendMessage(editor, EM_GETMODIFY, 0, 0)) {
    CloseEditor(panel, editor);
    return 1;
  }
  std::string text = EditorText(editor);
  LineNode* node = ItemLine(CurrentList, EditedItem);
  WORD kind = ClassifyLine(text.c_str());
  if (IsSectionsList(CurrentList)) {
    if (!(kind & LINE_SECTION)) return Refuse(editor, 212);
    LPCSTR current = node ? node->text : "";
    if (CompareTextNoCase(DocumentCodePage, text.c_str(), current) != 0 && current[0] != '\0' &&
        current[1] != ']') {
      if (Ask(216, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        CloseEditor(panel, editor);
        return 1;
      }
    }
  } else if ((kind & LINE_SECTION) || (!(kind & (LINE_BLANK | LINE_COMMENT | LINE_DEFINITION)) &&
                                       !StaysInValue(panel, text))) {
    // A commented-out header too: it would end the section without an item of its own.
    return Refuse(editor, 213);
  }
  // A new section ("[]", as Add makes it) that gets its name.
  const bool naming = IsSectionsList(CurrentList) && node && lstrcmp(node->text, "[]") == 0;
  SendMessage(CurrentList, WM_SETREDRAW, FALSE, 0);
  HistoryBeginStep(IsSectionsList(CurrentList));
  UINT result = ReplaceLineText(CurrentList, EditedItem, text.c_str(), TRUE);
  // The empty lines that part a newly named section from its neighbours are the same step.
  if (result == 0 && naming) SpaceOutSection(panel, EditedItem);
  HistoryEndStep();
  if (result) return Refuse(editor, result);
  CloseEditor(panel, editor);
  return 1;
}

}  // namespace

WORD BeginEdit(HWND panel) {
  if (InPlaceEditor()) return FinishEdit(panel, 0);
  LRESULT selected = SendMessage(CurrentList, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return 0;
  EditedItem = static_cast<WORD>(selected);
  SendMessage(CurrentList, LB_SETCURSEL, EditedItem, 0);

  RECT item;
  SendMessage(CurrentList, LB_GETITEMRECT, EditedItem, reinterpret_cast<LPARAM>(&item));
  InflateRect(&item, GetSystemMetrics(SM_CXBORDER), (item.bottom - item.top) / 4);
  HWND editor = CreateWindow("EDIT", "", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, item.left, item.top,
                             item.right - item.left, item.bottom - item.top, CurrentList,
                             IDC_INPLACE, AppInstance, nullptr);
  if (!editor) return 0;
  // The editor takes the line's bytes in the code page its list shows them in.
  SetWindowCodePage(editor, GetWindowCodePage(CurrentList));
  SendMessage(editor, WM_SETFONT, static_cast<WPARAM>(SendMessage(CurrentList, WM_GETFONT, 0, 0)),
              0);
  std::string text = ItemText(CurrentList, EditedItem);
  SetWindowText(editor, text.c_str());
  // A line longer than the usual limit may still be edited, though not made longer.
  size_t limit = text.size() > EDITOR_LIMIT ? text.size() : EDITOR_LIMIT;
  SendMessage(editor, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);

  WORD start = 0;
  WORD end = 0xFFFF;
  Preselection(text,
               !IsSectionsList(CurrentList) && ValueOwnerItem(panel, EditedItem) != EditedItem,
               &start, &end);
  SendMessage(editor, EM_SETSEL, 0, MAKELPARAM(start, end));

  UpdatePanelButtons(panel);
  ShowWindow(editor, SW_SHOW);
  SetFocus(editor);
  LoadString(AppInstance, 223, ScratchText, sizeof ScratchText);
  SetDlgItemText(panel, IDC_EDIT, ScratchText);
  return 0;
}

WORD FinishEdit(HWND panel, WORD mode) {
  // Reached again from a message box of the finish under way: an editor that is still open
  // has not finished, or the caller would act on the other list beside it.
  if (FinishGuard) return InPlaceEditor() ? 0 : 1;
  FinishGuard = 1;
  WORD result = 1;
  HWND editor = InPlaceEditor();
  if (editor) {
    result = FinishOpenEdit(panel, editor, mode);
  } else if (mode == 1 && CurrentList) {
    RunCancelOffer(panel);
    SendMessage(CurrentList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    if (IsSectionsList(CurrentList)) FillDefinitionsList(panel);
    // With nothing selected, Edit, Delete and Disable have nothing to act on.
    UpdatePanelButtons(panel);
  }
  // An edit that an Add opened ends that Add's step.
  if (!InPlaceEditor()) HistoryReleaseStep();
  FinishGuard = 0;
  return result;
}

UINT ReplaceLineText(HWND list, WORD item, LPCSTR text, BOOL redraw) {
  bool wasSelected = SendMessage(list, LB_GETCURSEL, 0, 0) == item;
  WORD index = LOWORD(SendMessage(list, LB_GETITEMDATA, item, 0));
  LineNode* node = LineListAt(&Document, index);
  UINT result = 0;
  size_t length = std::strlen(text);
  if (node && length <= node->capacity) {
    HistoryReplaced(index, node->text, text);
    std::memmove(node->text, text, length + 1);
  } else if (length > 0xFFFF) {
    // No line of a file the program can open is longer.
    result = 204;
  } else if (node) {
    char* storage = nullptr;
    result = LineListAllocText(&Document, static_cast<WORD>(length), &storage);
    if (result == 0) {
      HistoryReplaced(index, node->text, text);
      LineListReleaseText(&Document, node);
      LineListSetText(&Document, node, storage);
      std::memcpy(storage, text, length + 1);
    }
  }
  if (result == 0 && node) {
    SendMessage(list, LB_DELETESTRING, item, 0);
    SendMessage(list, LB_INSERTSTRING, item, reinterpret_cast<LPARAM>(node->text));
    SendMessage(list, LB_SETITEMDATA, item, MAKELPARAM(index, 0));
  }
  if (redraw) SendMessage(list, WM_SETREDRAW, TRUE, 0);
  if (wasSelected) {
    SendMessage(list, LB_SETCURSEL, item, 0);
    UpdatePanelButtons(PanelWindow);
  }
  SetDocumentModified();
  return result;
}

void EditCommand(WORD id) {
  HWND editor = InPlaceEditor();
  if (!editor) return;
  switch (id) {
    case IDM_UNDO:
      SendMessage(editor, EM_UNDO, 0, 0);
      break;
    case IDM_CUT:
      SendMessage(editor, WM_CUT, 0, 0);
      break;
    case IDM_COPY:
      SendMessage(editor, WM_COPY, 0, 0);
      break;
    case IDM_PASTE:
      SendMessage(editor, WM_PASTE, 0, 0);
      break;
    case IDM_DELETE: {
      LRESULT selection = SendMessage(editor, EM_GETSEL, 0, 0);
      WORD start = LOWORD(selection);
      WORD end = HIWORD(selection);
      if (start == end) {
        if (start < GetWindowTextLength(editor)) {
          // The one character after the caret, however many bytes it takes.
          std::string text = EditorText(editor);
          // Before a two-byte character at position 4 this gives 6, so the deletion does not split
          // the character.
          LPCSTR next = CharNextCP(GetWindowCodePage(editor), text.c_str() + start);
          WORD after = static_cast<WORD>(next - text.c_str());
          SendMessage(editor, EM_SETSEL, 0, MAKELPARAM(start, after));
        } else {
          MessageBeep(0);
        }
      }
      // Clears the user's selection or the one character selected above; after the beep nothing is
      // selected and nothing changes.
      SendMessage(editor, WM_CLEAR, 0, 0);
      break;
    }
    default:
      break;
  }
}

void OfferDeleteEmptySection(HWND panel) {
  if (!IsSectionsList(CurrentList)) return;
  LRESULT selected = SendMessage(CurrentList, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  LineNode* node = ItemLine(CurrentList, static_cast<WORD>(selected));
  if (!node || lstrcmp(node->text, "[]") != 0) return;
  // Empty means without an active definition anywhere in it, not only right after the
  // header: the question's OK deletes every line of the section.
  for (LineNode* line = node->next; line && !IsSectionLine(line->text); line = line->next) {
    if (ClassifyLine(line->text) == LINE_DEFINITION) return;
  }
  DeleteLine(panel, 2);
}

void OfferDeleteUnfinishedDefinition(HWND panel) {
  if (CurrentList != GetDlgItem(panel, IDC_DEFS)) return;
  LRESULT selected = SendMessage(CurrentList, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  LineNode* node = ItemLine(CurrentList, static_cast<WORD>(selected));
  if (!node) return;
  WORD kind = ClassifyLine(node->text);
  if (kind & (LINE_COMMENT | LINE_SECTION)) return;
  LPCSTR equals = std::strchr(node->text, '=');
  bool unfinished = node->text[0] == '\0' || (kind & LINE_BLANK) || !equals || equals[1] == '\0';
  if (!unfinished) return;
  // A line of a value over several lines is no definition of its own, and a definition
  // whose value goes on below ("envlist =") is finished.
  if (!(kind & LINE_BLANK) && DocumentHabits == HABITS_LINUX) {
    const std::vector<bool> continues = ShownContinuations(panel);
    const auto item = static_cast<size_t>(selected);
    if (item < continues.size() && continues[item]) return;
    if (item + 1 < continues.size() && continues[item + 1]) return;
  }
  if (Ask(308, MB_YESNO | MB_ICONQUESTION) == IDYES) DeleteLine(panel, 2);
}
