// Message boxes: a modal dialog of the dialog manager with an icon, the text wrapped to fit
// and a row of buttons, laid out in the system font as Windows 3.1 draws them.
#include <algorithm>
#include <string>
#include <vector>

#include "user/dialog.h"
#include "win/headless.h"
#include "win/kernel.h"

namespace {

// The id 0xFFFF marks the text control; WM_COMMAND matches ids against the button list, so no
// button may share it.
constexpr WORD kTextId = 0xFFFF;
constexpr WORD kIconId = 20;
// Custom ids start well above IDCANCEL, so Esc can't be mistaken for a labelled button. The third
// label gets id 1002 and returns 3.
constexpr WORD kCustomBase = 1000;
int g_beeps = 0;

// The id finds the control and the result is what the caller gets. Stock buttons use one value for
// both; custom ones don't.
struct Button {
  std::string label;  // 1251
  WORD id;
  int result;
};

// The dialog keeps a bare pointer to this record, so it has to outlive the modal loop. Both
// callers hold it on their stack while Show runs.
struct Box {
  std::string text;     // 1251
  std::string caption;  // 1251
  UINT style = 0;
  std::vector<Button> buttons;
  size_t defIndex = 0;
  int escapeResult = 0;  // 0: Esc and the close box do nothing
  int quitResult = 0;    // when the program quits while the box is up
  // Set just before EndDialog; it tells a chosen answer from a loop that ended because the program
  // quit.
  bool answered = false;
};

struct Stock {
  WORD id;
  const char* utf8;
};

// The three buttons that begin with "П" get different mnemonics.
std::vector<Stock> StockButtons(UINT type) {
  static const Stock ok{IDOK, "OK"}, cancel{IDCANCEL, "Отмена"}, yes{IDYES, "&Да"},
      no{IDNO, "&Нет"}, abort{IDABORT, "&Прервать"}, retry{IDRETRY, "П&овтор"},
      ignore{IDIGNORE, "Пропу&стить"}, retryAlone{IDRETRY, "&Повторить"};
  switch (type) {
    case MB_OKCANCEL:
      return {ok, cancel};
    case MB_ABORTRETRYIGNORE:
      return {abort, retry, ignore};
    case MB_YESNOCANCEL:
      return {yes, no, cancel};
    case MB_YESNO:
      return {yes, no};
    case MB_RETRYCANCEL:
      return {retryAlone, cancel};
    // MB_OK and unknown types give one button, so the list is not empty and buttons[defIndex]
    // exists.
    default:
      return {ok};
  }
}

// Show and Layout both ask this, so the icon control exists exactly when room is kept for it;
// nullptr means no icon.
const char* IconName(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
      return "#32513";
    case MB_ICONQUESTION:
      return "#32514";
    case MB_ICONEXCLAMATION:
      return "#32515";
    case MB_ICONASTERISK:
      return "#32516";
    default:
      return nullptr;
  }
}

// Measures without drawing, in the font selected into dc, so the caller must select the system
// font first.
int LabelWidth(HDC dc, const std::string& label) {
  RECT r{0, 0, 0, 0};
  DrawText(dc, label.c_str(), static_cast<int>(label.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  return r.right - r.left;
}

// Measures the strings held in box, then replaces the placeholder positions and sizes that Show
// put in the template.
void Layout(HWND dialog, const Box& box) {
  HDC dc = GetDC(dialog);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SIZE base = dlg::FontBaseUnits(0);
  const int bx = base.cx, by = tm.tmHeight > 0 ? tm.tmHeight : base.cy;
  const bool icon = IconName(box.style) != nullptr;
  const int iconW = icon ? GetSystemMetrics(SM_CXICON) : 0;
  const int iconH = icon ? GetSystemMetrics(SM_CYICON) : 0;
  const int marginX = 2 * bx, marginY = by * 3 / 4, iconGap = 2 * bx;
  const int screenW = GetSystemMetrics(SM_CXSCREEN);

  // On a 1024-pixel screen with bx 8 the limit is 682 - 32 = 650, or 602 beside a 32-pixel icon.
  // The floor of 10 * bx keeps a tiny screen from giving a useless or negative width.
  int maxTextW = screenW * 2 / 3 - 2 * marginX - (icon ? iconW + iconGap : 0);
  maxTextW = std::max(maxTextW, 10 * bx);
  RECT tr{0, 0, maxTextW, 0};
  const UINT format = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
  DrawText(dc, box.text.c_str(), static_cast<int>(box.text.size()), &tr, format | DT_CALCRECT);
  // An unbreakable word can measure wider than the limit and is cut back to it; empty text still
  // takes one line of height.
  int textW = std::min(static_cast<int>(tr.right - tr.left), maxTextW) + 1;
  int textH = std::max(static_cast<int>(tr.bottom - tr.top), by);

  int labelW = 0;
  for (const Button& b : box.buttons) labelW = std::max(labelW, LabelWidth(dc, b.label));
  // The widest label sets one width for the whole row.
  const int btnW = std::max(dlg::Scale(38, bx, 4), labelW + 3 * bx);
  const int btnH = dlg::Scale(14, by, 8);
  const int btnGap = 2 * bx;
  const int n = static_cast<int>(box.buttons.size());
  const int rowW = n * btnW + (n - 1) * btnGap;
  // The caption counts towards the client width, so a long title widens the box even over a short
  // text.
  const int captionW = LabelWidth(dc, box.caption) + 6 * bx;
  // The old font must go back before the DC is released.
  SelectObject(dc, oldFont);
  ReleaseDC(dialog, dc);

  const int contentW = (icon ? iconW + iconGap : 0) + textW;
  const int contentH = std::max(iconH, textH);
  const int clientW = std::max({contentW, rowW, captionW}) + 2 * marginX;
  const int btnTop = marginY + contentH + marginY;
  const int clientH = btnTop + btnH + marginY;

  // The icon and the text stand centred above the buttons when those are wider.
  int x = std::max(marginX, (clientW - contentW) / 2);
  if (icon) {
    MoveWindow(GetDlgItem(dialog, kIconId), x, marginY + (contentH - iconH) / 2, iconW, iconH,
               FALSE);
    x += iconW + iconGap;
  }
  // The shorter of icon and text is centred against the taller: beside a 32-pixel icon, a 16-pixel
  // line sits 8 pixels below the margin.
  MoveWindow(GetDlgItem(dialog, kTextId), x, marginY + (contentH - textH) / 2, textW, textH, FALSE);
  int bxPos = (clientW - rowW) / 2;
  for (const Button& b : box.buttons) {
    MoveWindow(GetDlgItem(dialog, b.id), bxPos, btnTop, btnW, btnH, FALSE);
    bxPos += btnW + btnGap;
  }
  SetWindowPos(dialog, 0, 0, 0, clientW, clientH, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Box* BoxOf(HWND dialog) {
  return reinterpret_cast<Box*>(GetWindowLong(dialog, DWL_USER));
}

// The address of this procedure also serves IsMessageBox as the mark of a message box.
BOOL MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      Box* box = reinterpret_cast<Box*>(lParam);
      SetWindowLong(dialog, DWL_USER, lParam);
      SetWindowText(dialog, box->caption.c_str());
      SetDlgItemText(dialog, kTextId, box->text.c_str());
      for (const Button& b : box->buttons) SetDlgItemText(dialog, b.id, b.label.c_str());
      Layout(dialog, *box);
      HWND owner = GetWindow(dialog, GW_OWNER);
      // Centring needs the final size, so it follows Layout.
      dlg::CentreOnOwner(dialog, owner);
      WORD def = box->buttons[box->defIndex].id;
      SendMessage(dialog, dlg::DM_SETDEFID, def, 0);
      SetFocus(GetDlgItem(dialog, def));
      // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose a
      // control itself.
      return FALSE;
    }
    case WM_COMMAND: {
      Box* box = BoxOf(dialog);
      // A command can come before WM_INITDIALOG has stored the pointer.
      if (!box) return FALSE;
      for (const Button& b : box->buttons) {
        if (b.id == wParam) {
          box->answered = true;
          EndDialog(dialog, b.result);
          return TRUE;
        }
      }
      // Reached when no button has the id IDCANCEL: a lone OK answers IDOK, while a Yes/No box has
      // escapeResult 0 and stays open.
      if (wParam == IDCANCEL && box->escapeResult) {
        box->answered = true;
        EndDialog(dialog, box->escapeResult);
      }
      return TRUE;
    }
    case WM_CTLCOLOR: {
      WORD type = HIWORD(static_cast<uintptr_t>(lParam));
      // Buttons keep their default colours; the other parts get the window colours.
      if (type == CTLCOLOR_BTN) return FALSE;
      HDC dc = static_cast<HDC>(wParam);
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      return GetSysColorBrush(COLOR_WINDOW);
    }
    default:
      return FALSE;
  }
}

int Show(HWND owner, Box& box) {
  std::vector<DialogItemTemplate> items;
  if (const char* icon = IconName(box.style)) {
    items.push_back({"STATIC", icon, WS_VISIBLE | SS_ICON, 0, 0, 16, 16, kIconId});
  }
  items.push_back({"STATIC", "", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 16, 8, kTextId});
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    // WS_GROUP on the first button alone makes the row one group for the arrow keys.
    DWORD style = WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                  (i == box.defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    items.push_back({"BUTTON", "", style, 0, 0, 40, 14, box.buttons[i].id});
  }
  DialogTemplate t{};
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 100;
  t.cy = 40;
  t.itemCount = static_cast<int>(items.size());
  t.items = items.data();

  // The beep precedes creation, so it is counted even when the dialog can't be created and 0 is
  // returned.
  MessageBeep(box.style & MB_ICONMASK);
  HWND dialog = dlg::Create(0, &t, owner, MessageBoxProc, reinterpret_cast<LPARAM>(&box), true);
  if (!dialog) return 0;
  int result = dlg::RunModal(dialog);
  return box.answered ? result : box.quitResult;
}

// Call it after the buttons are filled in, because the default index is checked against their
// number. MB_DEFBUTTON2 (0x100) gives index 1; MB_DEFBUTTON3 on a two-button box falls back to 0.
void Prepare(Box& box, LPCSTR text, LPCSTR caption, UINT style) {
  box.text = text ? text : "";
  box.caption = caption ? caption : AnsiFromUtf8("Ошибка");
  box.style = style;
  size_t def = (style & MB_DEFMASK) >> 8;
  box.defIndex = def < box.buttons.size() ? def : 0;
}

}  // namespace

bool dlg::IsMessageBox(HWND dialog) {
  return GetWindowLong(dialog, DWL_DLGPROC) == reinterpret_cast<LONG_PTR>(&MessageBoxProc);
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  Box box;
  bool hasCancel = false, hasNo = false, hasAbort = false;
  for (const Stock& s : StockButtons(style & MB_TYPEMASK)) {
    box.buttons.push_back({AnsiFromUtf8(s.utf8), s.id, s.id});
    hasCancel |= s.id == IDCANCEL;
    hasNo |= s.id == IDNO;
    hasAbort |= s.id == IDABORT;
  }
  bool okOnly = box.buttons.size() == 1;
  box.escapeResult = hasCancel ? IDCANCEL : okOnly ? IDOK : 0;
  // Quitting answers Cancel if there is one, else No, else Abort, else OK; a Yes/No box gives
  // IDNO.
  box.quitResult = hasCancel ? IDCANCEL : hasNo ? IDNO : hasAbort ? IDABORT : IDOK;
  Prepare(box, text, caption, style);
  return Show(owner, box);
}

// Returns the 1-based position of the pressed label. Labels are used as given, in 1251, and a null
// one becomes an empty label; without labels the stock buttons appear.
int MessageBoxWithButtons(HWND owner, LPCSTR text, LPCSTR caption, UINT style, const LPCSTR* labels,
                          int labelCount) {
  if (!labels || labelCount <= 0) return MessageBox(owner, text, caption, style);
  Box box;
  for (int i = 0; i < labelCount; ++i) {
    box.buttons.push_back({labels[i] ? labels[i] : "", static_cast<WORD>(kCustomBase + i), i + 1});
  }
  // Esc works here just for a single button; when the program quits, the last label counts as the
  // answer.
  box.escapeResult = labelCount == 1 ? 1 : 0;
  box.quitResult = labelCount;
  Prepare(box, text, caption, style);
  return Show(owner, box);
}

// The layer has no sound of its own; the count lets tests see that a beep was asked for.
void MessageBeep(UINT) {
  ++g_beeps;
}

namespace headless {
int BeepCount() {
  return g_beeps;
}
}  // namespace headless
