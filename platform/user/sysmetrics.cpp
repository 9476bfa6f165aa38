// System metrics and colours as Windows 3.1 has them on a VGA screen, with the screen size
// taken from the back-end.
#include "backend/backend.h"
#include "user/wm.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {

SIZE Screen() {
  if (backend::Backend* b = backend::Current()) return b->ScreenSize();
  return SIZE{1024, 768};
}

// The "Windows Default" colour scheme.
constexpr COLORREF kColors[] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(192, 192, 192),  // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(255, 255, 255),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};
constexpr int kColorCount = sizeof(kColors) / sizeof(kColors[0]);

}  // namespace

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return Screen().cx;
    case SM_CYSCREEN:
      return Screen().cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return 18;
    case SM_CXFULLSCREEN:
      return Screen().cx;
    case SM_CYFULLSCREEN:
      return Screen().cy - 20;
    case SM_CXMIN:
      return 100;
    case SM_CYMIN:
      return 27;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 5;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    default:
      return 0;
  }
}

COLORREF GetSysColor(int index) {
  if (index < 0 || index >= kColorCount) return 0;
  return kColors[index];
}

namespace wm {

HBRUSH ClassBrush(const WindowClass& cls) {
  // Small values name a system colour (index + 1); anything else is a brush.
  if (cls.background >= 1 && cls.background <= kColorCount)
    return GetSysColorBrush(cls.background - 1);
  return cls.background;
}

}  // namespace wm
