// The "QVButtonBar:3" window class: a strip of large buttons with a picture, a text or
// both, laid out along the bar's longer side.
#include <algorithm>
#include <string>
#include <vector>

#include "libs/gui/look.h"
#include "support/gui.h"

namespace gui {
namespace {

constexpr int PICTURE_SIZE = 32;
constexpr int SPACING = 1;

struct Button {
  WORD command;
  HBITMAP picture;
  HBITMAP mask;
  std::string text;
  bool enabled = true;
};

struct Bar {
  std::vector<Button> buttons;
  SIZE buttonSize = {65, 55};
  DWORD style = 0;
  int pressed = -1;     // the button under a held mouse button
  bool pressedIn = false;
  HFONT font = 0;
};

Bar* BarOf(HWND hwnd) { return reinterpret_cast<Bar*>(GetWindowLong(hwnd, 0)); }

bool Vertical(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r.bottom > r.right;
}

RECT ButtonRect(HWND hwnd, const Bar& bar, int index) {
  int step = (Vertical(hwnd) ? bar.buttonSize.cy : bar.buttonSize.cx) + SPACING;
  RECT r;
  if (Vertical(hwnd)) {
    SetRect(&r, 1, 1 + index * step, 1 + bar.buttonSize.cx, 1 + index * step + bar.buttonSize.cy);
  } else {
    SetRect(&r, 1 + index * step, 1, 1 + index * step + bar.buttonSize.cx, 1 + bar.buttonSize.cy);
  }
  return r;
}

int ButtonAt(HWND hwnd, const Bar& bar, POINT p) {
  for (int i = 0; i < static_cast<int>(bar.buttons.size()); ++i) {
    RECT r = ButtonRect(hwnd, bar, i);
    if (PtInRect(&r, p)) return i;
  }
  return -1;
}

HFONT ButtonFont(Bar& bar) {
  if (!bar.font) {
    LOGFONT lf = {};
    lf.lfHeight = -11;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = RUSSIAN_CHARSET;
    lstrcpy(lf.lfFaceName, "MS Sans Serif");
    bar.font = CreateFontIndirect(&lf);
  }
  return bar.font;
}

// A raised button face, or a sunken one while it is held down.
void PaintFrame(HDC dc, RECT r, bool down) {
  FillRect(dc, &r, FaceBrush());
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  InflateRect(&r, -1, -1);
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
  COLORREF topLeft = down ? dark : light;
  DrawLine(dc, topLeft, r.left, r.bottom - 1, r.left, r.top);
  DrawLine(dc, topLeft, r.left, r.top, r.right, r.top);
  if (!down) {
    DrawLine(dc, dark, r.right - 1, r.top, r.right - 1, r.bottom);
    DrawLine(dc, dark, r.left, r.bottom - 1, r.right, r.bottom - 1);
    DrawLine(dc, dark, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1);
    DrawLine(dc, dark, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2);
  }
}

// The picture through its mask; a disabled button shows only a grey silhouette.
void PaintPicture(HDC dc, const Button& button, int x, int y) {
  if (!button.picture || !button.mask) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, button.mask);
  if (button.enabled) {
    BitBlt(dc, x, y, PICTURE_SIZE, PICTURE_SIZE, memory, 0, 0, SRCAND);
    SelectObject(memory, button.picture);
    BitBlt(dc, x, y, PICTURE_SIZE, PICTURE_SIZE, memory, 0, 0, SRCPAINT);
  } else {
    HBRUSH grey = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    for (int row = 0; row < PICTURE_SIZE; ++row) {
      for (int col = 0; col < PICTURE_SIZE; ++col) {
        if (GetPixel(memory, col, row) == RGB(0, 0, 0) && ((row + col) % 2 == 0)) {
          RECT dot = {x + col, y + row, x + col + 1, y + row + 1};
          FillRect(dc, &dot, grey);
        }
      }
    }
    DeleteObject(grey);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
}

void PaintText(HDC dc, const Button& button, RECT area) {
  SetBkMode(dc, TRANSPARENT);
  UINT format = DT_CENTER | DT_SINGLELINE | DT_VCENTER;
  if (!button.enabled) {
    // Etched: white under grey, as disabled texts look on a grey face.
    RECT shifted = area;
    OffsetRect(&shifted, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawText(dc, button.text.c_str(), -1, &shifted, format);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  } else {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  }
  DrawText(dc, button.text.c_str(), -1, &area, format);
}

void PaintButton(HDC dc, HWND hwnd, Bar& bar, int index) {
  const Button& button = bar.buttons[index];
  RECT r = ButtonRect(hwnd, bar, index);
  bool down = bar.pressed == index && bar.pressedIn;
  PaintFrame(dc, r, down);
  if (down) OffsetRect(&r, 1, 1);
  bool picture = (bar.style & BBS_PICTURE) != 0;
  bool text = (bar.style & BBS_TEXT) != 0 || !picture;
  int width = r.right - r.left;
  int height = r.bottom - r.top;
  if (picture && !text) {
    PaintPicture(dc, button, r.left + (width - PICTURE_SIZE) / 2, r.top + (height - PICTURE_SIZE) / 2);
    return;
  }
  HGDIOBJ oldFont = SelectObject(dc, ButtonFont(bar));
  if (picture) {
    PaintPicture(dc, button, r.left + (width - PICTURE_SIZE) / 2, r.top + 4);
    RECT area = {r.left + 2, r.top + 4 + PICTURE_SIZE, r.right - 2, r.bottom - 3};
    PaintText(dc, button, area);
  } else {
    RECT area = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    PaintText(dc, button, area);
  }
  SelectObject(dc, oldFont);
}

void Paint(HWND hwnd, Bar& bar) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  for (int i = 0; i < static_cast<int>(bar.buttons.size()); ++i) PaintButton(dc, hwnd, bar, i);
  EndPaint(hwnd, &ps);
}

void InvalidateButton(HWND hwnd, const Bar& bar, int index) {
  if (index < 0 || index >= static_cast<int>(bar.buttons.size())) return;
  RECT r = ButtonRect(hwnd, bar, index);
  InvalidateRect(hwnd, &r, TRUE);
}

// The size the texts need: the widest text with margins, and room for a picture above it
// when the bar shows both.
SIZE FittedSize(HWND hwnd, Bar& bar) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, ButtonFont(bar));
  int widest = 0;
  for (const Button& button : bar.buttons) {
    RECT r = {0, 0, 0, 0};
    DrawText(dc, button.text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    if (r.right > widest) widest = r.right;
  }
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  SIZE size;
  size.cx = widest + 12;
  size.cy = tm.tmHeight + 10;
  if (bar.style & BBS_PICTURE) {
    if (size.cx < PICTURE_SIZE + 12) size.cx = PICTURE_SIZE + 12;
    size.cy += PICTURE_SIZE + 4;
  }
  return size;
}

void Press(HWND hwnd, Bar& bar, int index) {
  HWND parent = GetParent(hwnd);
  SendMessage(parent, WM_COMMAND, bar.buttons[index].command,
              MAKELPARAM(hwnd, BBN_PRESSED));
}

LRESULT ButtonBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Bar* bar = BarOf(hwnd);
  switch (message) {
    case WM_NCCREATE: {
      auto* created = new Bar;
      created->style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & 0xFFFF;
      SetWindowLong(hwnd, 0, reinterpret_cast<LONG_PTR>(created));
      return TRUE;
    }
    case WM_NCDESTROY:
      if (bar) {
        if (bar->font) DeleteObject(bar->font);
        delete bar;
        SetWindowLong(hwnd, 0, 0);
      }
      return 0;
    default:
      break;
  }
  if (!bar) return DefWindowProc(hwnd, message, wParam, lParam);

  switch (message) {
    case WM_PAINT:
      Paint(hwnd, *bar);
      return 0;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(static_cast<HDC>(wParam), &r, FaceBrush() ? FaceBrush() : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_SIZE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case BBM_ADDBUTTON: {
      const auto* item = reinterpret_cast<const ButtonBarItem*>(lParam);
      if (!item) return 0;
      bar->buttons.push_back({item->command, item->picture, item->mask,
                              item->text ? item->text : "", true});
      InvalidateRect(hwnd, nullptr, TRUE);
      return 1;
    }
    case WM_GETACCESSPART: {
      auto* part = reinterpret_cast<ACCESSPART*>(lParam);
      if (!part || wParam >= bar->buttons.size()) return FALSE;
      const Button& b = bar->buttons[wParam];
      const size_t n = std::min(b.text.size(), sizeof part->name - 1);
      b.text.copy(part->name, n);
      part->name[n] = 0;
      part->rect = ButtonRect(hwnd, *bar, wParam);
      part->enabled = b.enabled;
      return TRUE;
    }
    case BBM_SETBUTTONSIZE:
      bar->buttonSize = {LOWORD(lParam), HIWORD(lParam)};
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case BBM_GETBUTTONSIZE:
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(bar->buttonSize.cx),
                                           static_cast<WORD>(bar->buttonSize.cy)));
    case BBM_ENABLEBUTTON: {
      int index = static_cast<int>(lParam);
      if (index < 0 || index >= static_cast<int>(bar->buttons.size())) return 0;
      bool enable = wParam != 0;
      if (bar->buttons[index].enabled != enable) {
        bar->buttons[index].enabled = enable;
        InvalidateButton(hwnd, *bar, index);
      }
      return 0;
    }
    case BBM_SETSTYLE:
      bar->style = wParam;
      SetWindowLong(hwnd, GWL_STYLE,
                    (GetWindowLong(hwnd, GWL_STYLE) & ~static_cast<LONG_PTR>(0xFFFF)) | wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case BBM_GETSTYLE:
      return static_cast<LRESULT>(bar->style & 0xFFFF);
    case BBM_FITTOTEXT:
      bar->buttonSize = FittedSize(hwnd, *bar);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN: {
      POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      int index = ButtonAt(hwnd, *bar, p);
      if (index < 0 || !bar->buttons[index].enabled) return 0;
      bar->pressed = index;
      bar->pressedIn = true;
      SetCapture(hwnd);
      InvalidateButton(hwnd, *bar, index);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (bar->pressed >= 0) {
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        bool in = ButtonAt(hwnd, *bar, p) == bar->pressed;
        if (in != bar->pressedIn) {
          bar->pressedIn = in;
          InvalidateButton(hwnd, *bar, bar->pressed);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      if (bar->pressed < 0) return 0;
      int index = bar->pressed;
      bool in = bar->pressedIn;
      bar->pressed = -1;
      bar->pressedIn = false;
      ReleaseCapture();
      InvalidateButton(hwnd, *bar, index);
      UpdateWindow(hwnd);
      if (in && bar->buttons[index].enabled) Press(hwnd, *bar, index);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterButtonBarClass(HINSTANCE instance) {
  WNDCLASS existing;
  if (GetClassInfo(instance, BUTTONBAR_CLASS, &existing)) return;
  WNDCLASS wc = {};
  wc.lpfnWndProc = ButtonBarProc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = BUTTONBAR_CLASS;
  RegisterClass(&wc);
}

void UnregisterButtonBarClass(HINSTANCE instance) { UnregisterClass(BUTTONBAR_CLASS, instance); }

}  // namespace gui
