// Type-ahead on list boxes: the characters typed into a list gather into a search text,
// and the first item from the selection on that begins with it becomes the selection.
// A pause, a click, a focus change or any key that types no character starts over.
#include <string>
#include <unordered_map>

#include "support/gui.h"

namespace gui {
namespace {

constexpr size_t SEARCH_LIMIT = 255;
constexpr UINT PAUSE_TIMER = 0x5353;
constexpr UINT PAUSE_MILLISECONDS = 1000;

struct SearchedList {
  WindowProcPtr previous = nullptr;
  SpeedSearchProc callback = nullptr;
  std::string typed;
  std::string pending;  // the first bytes of a character typed into a UTF-8 list
};
std::unordered_map<HWND, SearchedList> Lists;

void StartOver(HWND list, SearchedList* state) {
  KillTimer(list, PAUSE_TIMER);
  state->typed.clear();
  state->pending.clear();
}

// The length of the last character of the typed text, in the list's code page.
size_t LastCharacterLength(HWND list, const std::string& typed) {
  LPCSTR start = typed.c_str();
  LPCSTR last = CharPrevCP(GetWindowCodePage(list), start, start + typed.size());
  return typed.size() - static_cast<size_t>(last - start);
}

// The in-place edit field of a list, when one lies over an item.
HWND EditField(HWND list) {
  for (HWND child = GetWindow(list, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[8] = {};
    GetClassName(child, name, sizeof name);
    if (lstrcmpi(name, "EDIT") == 0) return child;
  }
  return 0;
}

// Keys that type a character, and the modifiers held for them, leave the search going.
bool TypesCharacter(WORD key) {
  return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_BACK ||
         key == VK_SPACE || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ||
         (key >= 0x60 && key <= 0x6F) || (key >= 0xBA && key <= 0xE2);
}

// The first item from the selection on, the selection itself first, that begins with the
// typed text; -1 when none does.
int FindMatch(HWND list, const SearchedList& state) {
  int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  if (count <= 0) return -1;
  int selected = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
  int from = selected >= 0 && selected < count ? selected : 0;
  if (!state.callback) {
    // The list's own search begins after its start item.
    LRESULT found = SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(from - 1),
                                reinterpret_cast<LPARAM>(state.typed.c_str()));
    return found == LB_ERR ? -1 : static_cast<int>(found);
  }
  WORD id = static_cast<WORD>(GetWindowLong(list, GWL_ID));
  SpeedSearchRequest request = {0, const_cast<LPSTR>(state.typed.c_str()), 0};
  for (int k = 0; k < count; ++k) {
    int item = (from + k) % count;
    request.index = static_cast<short>(item);
    if (state.callback(SPEEDSEARCH_MATCH, list, id, &request)) return item;
  }
  return -1;
}

// The selection moves as a click would move it, and is reported as such.
void Select(HWND list, SpeedSearchProc callback, int item) {
  if (SendMessage(list, LB_GETCURSEL, 0, 0) == item) return;
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
  WORD id = static_cast<WORD>(GetWindowLong(list, GWL_ID));
  if (callback) {
    callback(SPEEDSEARCH_SELCHANGED, list, id, nullptr);
  } else if (GetWindowLong(list, GWL_STYLE) & LBS_NOTIFY) {
    SendMessage(GetParent(list), WM_COMMAND, id,
                MAKELPARAM(static_cast<WORD>(list), LBN_SELCHANGE));
  }
}

// A character (all of its bytes), or Backspace taking the last one away, and the search
// from the selection.
void Typed(HWND list, SearchedList* state, const std::string& character) {
  size_t added = 0;
  if (character == "\b") {
    if (state->typed.empty()) return;
    state->typed.resize(state->typed.size() - LastCharacterLength(list, state->typed));
    if (state->typed.empty()) {
      StartOver(list, state);
      return;
    }
  } else {
    if (state->typed.size() + character.size() > SEARCH_LIMIT) {
      MessageBeep(0);
      return;
    }
    state->typed += character;
    added = character.size();
  }
  SetTimer(list, PAUSE_TIMER, PAUSE_MILLISECONDS, nullptr);
  int found = FindMatch(list, *state);
  if (found < 0) {
    MessageBeep(0);
    state->typed.resize(state->typed.size() - added);
    if (state->typed.empty()) StartOver(list, state);
    return;
  }
  // Reporting runs the owner's handling, which may show a box or even destroy the list:
  // nothing of the list's state is touched afterwards.
  Select(list, state->callback, found);
}

LRESULT SearchedListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = Lists.find(list);
  if (it == Lists.end()) return DefWindowProc(list, message, wParam, lParam);
  SearchedList* state = &it->second;
  WindowProcPtr previous = state->previous;
  switch (message) {
    case WM_CHAR: {
      // While an edit field lies over an item, what is typed is the field's.
      if (HWND editor = EditField(list)) return SendMessage(editor, message, wParam, lParam);
      BYTE c = static_cast<BYTE>(wParam);
      // A character of a UTF-8 list comes a byte at a time: it is searched for once whole.
      if (lParam & CHAR_MORE_BYTES) {
        state->pending.push_back(static_cast<char>(c));
        return 0;
      }
      if (c >= 0x20 || c == '\b') {
        std::string character = state->pending + static_cast<char>(c);
        state->pending.clear();
        Typed(list, state, character);
        return 0;
      }
      StartOver(list, state);
      break;
    }
    case WM_KEYDOWN:
      if (!TypesCharacter(wParam)) StartOver(list, state);
      break;
    case WM_TIMER:
      if (wParam == PAUSE_TIMER) {
        StartOver(list, state);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      StartOver(list, state);
      break;
    case WM_NCDESTROY: {
      KillTimer(list, PAUSE_TIMER);
      Lists.erase(it);
      return CallWindowProc(previous, list, message, wParam, lParam);
    }
    default:
      break;
  }
  return CallWindowProc(previous, list, message, wParam, lParam);
}

}  // namespace
}  // namespace gui

void GuiSpeedSearch(HWND list, int /*flags*/, SpeedSearchProc callback, int, int) {
  if (!IsWindow(list)) return;
  auto [it, added] = gui::Lists.try_emplace(list);
  it->second.callback = callback;
  it->second.typed.clear();
  if (!added) return;
  it->second.previous = reinterpret_cast<WindowProcPtr>(
      SetWindowLong(list, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&gui::SearchedListProc)));
}
