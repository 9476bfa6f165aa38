// The menus part's own records, shared by its files (data, bar, popups, tracking).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win/gdi.h"
#include "win/user.h"

namespace menus {

// Bits of an item's flags that describe its state (what EnableMenuItem and CheckMenuItem
// change and GetMenuState reports).
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

struct Item {
  UINT flags = 0;    // MF_ bits, MF_HILITE while highlighted in the bar
  WORD id = 0;       // 0 for popups and separators
  HMENU popup = 0;   // with MF_POPUP
  std::string text;  // 1251
  bool Separator() const { return (flags & MF_SEPARATOR) != 0; }
  bool Grey() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
};

struct Menu {
  HMENU handle = 0;
  bool popup = false;
  std::vector<Item> items;
};

Menu* FindMenu(HMENU menu);
// The window no longer carries a menu (it is being destroyed).
void ForgetWindow(HWND top);
// The bar menu of a top-level window (0 when it has none).
HMENU BarMenuOf(HWND top);

// Where an item lies: the menu that holds it and its position there.
struct ItemRef {
  Menu* menu = nullptr;
  int position = -1;
  Item* item() const { return &menu->items[position]; }
};
// MF_BYPOSITION addresses the menu's own items; otherwise the first item with that command
// id in the menu or, depth first, in its popups.
bool Locate(HMENU menu, UINT item, UINT flags, ItemRef* ref);
// The chain of popups from the bar down to a command: each step is (menu, position of the
// item chosen there). Empty when the command is not in the menu.
std::vector<std::pair<HMENU, int>> PathToCommand(HMENU menu, WORD command);

// An item's text split for drawing: the caption with its '&' marks removed, the position
// of the underlined character (-1 for none), the mnemonic in upper case, and the text that
// is drawn right-aligned (after 0x08 or a tab).
struct ItemText {
  std::string caption;
  int underline = -1;
  BYTE mnemonic = 0;
  std::string right;
};
ItemText SplitItemText(std::string_view text);
BYTE UpperChar(BYTE c);
// Whether a typed character (1251) picks an item with this mnemonic: the same letter, or
// the letter on the same key of the Russian keyboard, since Alt+key arrives as the
// key's Latin letter whatever the desktop's layout.
bool MnemonicMatches(BYTE mnemonic, BYTE typed);

// Measuring and drawing with the menu font.
struct FontMetrics {
  int height = 0;  // character cell
  int ascent = 0;
  int charWidth = 0;  // average
  int rowHeight = 0;  // a bar row or a popup item
};
const FontMetrics& Metrics();
int TextWidth(std::string_view text);
// Draws text at (x, y) in the current text colour, transparently, with the character at
// underline (when >= 0) underlined.
void DrawItemText(HDC dc, int x, int y, const std::string& text, int underline, COLORREF color);
void FillSolid(HDC dc, const RECT& r, COLORREF color);

// Layout of the bar across a window width: one rectangle per item in window coordinates
// (the bar starts at the top), and the bar's height including its bottom line.
std::vector<RECT> LayoutBar(HMENU menu, int width, int* height);
// Layout of a popup: item rectangles in the popup window's coordinates and its size.
std::vector<RECT> LayoutPopup(HMENU menu, SIZE* size);
// Where text goes inside those rectangles.
int PopupTextLeft();      // caption, from the item's left edge
int PopupTextRightGap();  // right-aligned label, from the item's right edge
int BarTextPadding();     // caption, from a bar item's left edge

// Popup windows (menu_popup.cpp): top-level windows without a caption that show one
// popup menu at a screen position, with one item highlighted (or none).
HWND CreatePopupWindow(HWND owner, HMENU menu, POINT screen);
void SetPopupSelection(HWND popup, int position);
int PopupSelection(HWND popup);
HMENU MenuShownBy(HWND popup);

// The bar item highlighted while the menu runs (menu_track.cpp); -1 when none.
int HighlightedBarItem(HWND top);
void RepaintBar(HWND top);

}  // namespace menus
