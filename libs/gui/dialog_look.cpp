// The three-dimensional dialog look: grey faces, sunken frames around lists and edit
// fields, and labels that show which list is active.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "libs/gui/look.h"
#include "support/gui.h"

namespace gui {
namespace {

struct Brushes {
  HBRUSH face = 0;
  HBRUSH window = 0;
  HBRUSH highlight = 0;
};
Brushes TheBrushes;

struct LookedDialog {
  WindowProcPtr previous = nullptr;
};
std::map<HWND, LookedDialog> Dialogs;
std::set<HWND> ActiveLabels;

bool WantsSunkenFrame(HWND child) {
  if (!IsWindowVisible(child)) return false;
  char name[16] = {};
  GetClassName(child, name, sizeof name);
  return (GetWindowLong(child, GWL_STYLE) & WS_BORDER) &&
         (lstrcmpi(name, "LISTBOX") == 0 || lstrcmpi(name, "EDIT") == 0 ||
          lstrcmpi(name, "COMBOBOX") == 0);
}

// A grey and white line outside each bordered list or edit field makes it look sunken.
void PaintSunkenFrames(HWND dialog) {
  HDC dc = GetDC(dialog);
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!WantsSunkenFrame(child)) continue;
    RECT r;
    GetWindowRect(child, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(0, dialog, corners, 2);
    int left = corners[0].x - 1, top = corners[0].y - 1;
    int right = corners[1].x, bottom = corners[1].y;
    HGDIOBJ old = SelectObject(dc, shadow);
    MoveTo(dc, left, bottom);
    LineTo(dc, left, top);
    LineTo(dc, right, top);
    SelectObject(dc, light);
    MoveTo(dc, right, top);
    LineTo(dc, right, bottom);
    LineTo(dc, left - 1, bottom);
    SelectObject(dc, old);
  }
  DeleteObject(shadow);
  DeleteObject(light);
  ReleaseDC(dialog, dc);
}

LRESULT LookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = Dialogs.find(dialog);
  if (it == Dialogs.end()) return DefWindowProc(dialog, message, wParam, lParam);
  WindowProcPtr previous = it->second.previous;
  if (message == WM_NCDESTROY) {
    ForgetDialog(dialog);
    return CallWindowProc(previous, dialog, message, wParam, lParam);
  }
  LRESULT result = CallWindowProc(previous, dialog, message, wParam, lParam);
  if (message == WM_PAINT) PaintSunkenFrames(dialog);
  return result;
}

}  // namespace

void DrawLine(HDC dc, COLORREF color, int x0, int y0, int x1, int y1) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveTo(dc, x0, y0);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

HBRUSH FaceBrush() { return TheBrushes.face; }
HBRUSH WindowBrush() { return TheBrushes.window; }
HBRUSH HighlightBrush() { return TheBrushes.highlight; }

void ReleaseBrushes() {
  for (HBRUSH brush : {TheBrushes.face, TheBrushes.window, TheBrushes.highlight}) {
    if (brush) DeleteObject(brush);
  }
  TheBrushes = {};
}

void RemakeBrushes() {
  ReleaseBrushes();
  TheBrushes.face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  TheBrushes.window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  TheBrushes.highlight = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
}

bool IsActiveLabel(HWND control) { return ActiveLabels.count(control) != 0; }

void ForgetDialog(HWND dialog) {
  Dialogs.erase(dialog);
  for (auto it = ActiveLabels.begin(); it != ActiveLabels.end();) {
    it = (!IsWindow(*it) || GetParent(*it) == dialog) ? ActiveLabels.erase(it) : std::next(it);
  }
}

}  // namespace gui

void GuiInitDialog(HWND dialog, int flags) {
  (void)flags;
  if (!IsWindow(dialog) || gui::Dialogs.count(dialog)) return;
  if (!gui::FaceBrush()) gui::RemakeBrushes();
  gui::LookedDialog& looked = gui::Dialogs[dialog];
  looked.previous = reinterpret_cast<WindowProcPtr>(
      SetWindowLong(dialog, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&gui::LookProc)));
  InvalidateRect(dialog, nullptr, TRUE);
}

HBRUSH GuiCtlColor(UINT message, HDC dc, LPARAM lParam) {
  (void)message;
  if (!gui::FaceBrush()) gui::RemakeBrushes();
  HWND control = LOWORD(lParam);
  switch (HIWORD(lParam)) {
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      return gui::WindowBrush();
    default:
      if (gui::IsActiveLabel(control)) {
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        return gui::HighlightBrush();
      }
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return gui::FaceBrush();
  }
}

LRESULT GuiNcPaint(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(dialog, message, wParam, lParam);
}

void GuiLabelActive(HWND dialog, int labelId) {
  HWND label = GetDlgItem(dialog, labelId);
  if (label) gui::ActiveLabels.insert(label);
}

void GuiLabelInactive(HWND dialog, int labelId) {
  HWND label = GetDlgItem(dialog, labelId);
  if (label) gui::ActiveLabels.erase(label);
}
