// The type-ahead callback of the sections list: the user types a section's name without
// its bracket, the items are whole header lines.
#include <string>

#include "panel/panel.h"
#include "support/gui.h"

namespace {

constexpr size_t PATTERN_LIMIT = 255;

// The whole text of an item, however long; empty for an index the list does not have.
std::string ItemText(HWND list, short index) {
  LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  LRESULT got = SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index),
                            reinterpret_cast<LPARAM>(text.data()));
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

// Only A to Z fold; every other byte, Cyrillic letters included, compares exactly.
char FoldLatin(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualFolded(LPCSTR a, LPCSTR b, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (FoldLatin(a[i]) != FoldLatin(b[i])) return false;
  }
  return true;
}

DWORD MatchItem(HWND list, const SpeedSearchRequest* request) {
  if (!request || !request->text) return 0;
  char pattern[PATTERN_LIMIT + 1];
  size_t length = 0;
  if (request->text[0] != '[') pattern[length++] = '[';
  for (LPCSTR c = request->text; *c && length < PATTERN_LIMIT; ++c) pattern[length++] = *c;
  pattern[length] = '\0';

  // Most items fit the work buffer; a longer one is read whole, never cut into it.
  char buffer[PATTERN_LIMIT + 1] = "";
  std::string longText;
  LPCSTR item = buffer;
  LRESULT itemLength = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(request->index), 0);
  if (itemLength > static_cast<LRESULT>(PATTERN_LIMIT)) {
    longText = ItemText(list, request->index);
    item = longText.c_str();
  } else if (itemLength > 0) {
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(request->index),
                reinterpret_cast<LPARAM>(buffer));
  }
  size_t itemSize = itemLength > 0 ? static_cast<size_t>(itemLength) : 0;
  if (request->mode != 0) {
    // An item longer than the pattern can ever be is unequal.
    if (itemSize > PATTERN_LIMIT || itemSize != length) return 0;
  } else if (itemSize < length) {
    return 0;
  }
  return EqualFolded(item, pattern, length) ? 1 : 0;
}

DWORD ItemSearchText(HWND list, SpeedSearchRequest* request) {
  if (!request || !request->text) return 0;
  request->text[0] = '\0';
  LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(request->index), 0);
  if (request->mode < length) return 0;
  std::string item = ItemText(list, request->index);
  size_t from = !item.empty() && item[0] == '[' ? 1 : 0;
  std::string shown = item.substr(from);
  if (!shown.empty() && shown.back() == ']') shown.pop_back();
  shown.copy(request->text, shown.size());
  request->text[shown.size()] = '\0';
  return 1;
}

DWORD ReportSelection(HWND list, WORD id) {
  if (GetWindowLong(list, GWL_STYLE) & LBS_NOTIFY) {
    SendMessage(GetParent(list), WM_COMMAND, id,
                MAKELPARAM(static_cast<WORD>(list), LBN_SELCHANGE));
  }
  return 1;
}

}  // namespace

DWORD SPEEDSEARCHCALLBACKPROC(WORD request, HWND list, WORD id, SpeedSearchRequest* details) {
  switch (request) {
    case SPEEDSEARCH_MATCH:
      return MatchItem(list, details);
    case SPEEDSEARCH_GETTEXT:
      return ItemSearchText(list, details);
    case SPEEDSEARCH_SELCHANGED:
      return ReportSelection(list, id);
    default:
      return 0;
  }
}
