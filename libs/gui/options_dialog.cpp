// The options dialog's frame: a modal dialog with the list of pages on the left and the page
// chosen shown as a child dialog on the right. It runs its own message loop so that
// Ctrl+Tab can switch pages wherever the focus is.
#include "libs/gui/look.h"
#include "libs/gui/options.h"

namespace gui {
namespace {

OptionsDialogState* Active = nullptr;

constexpr int PAGE_LIST_ID = 100;
constexpr int PAGE_HELP_ID = 101;  // every page's Help button
constexpr WPARAM MSGF_DIALOGBOX = 0;

// Dialog units: the pages are 230 x 150 and lie right of the list.
constexpr short PAGE_LEFT = 84;
constexpr short PAGE_WIDTH = 230;
constexpr short PAGE_HEIGHT = 150;

const DialogItemTemplate FrameItems[] = {
    {"STATIC", "Раз&делы:", 0x50020000, 6, 8, 72, 9, 0xFFFF},
    {PAGE_LIST_CLASS, "", 0x50010000, 6, 19, 72, 121, PAGE_LIST_ID},
};

const DialogTemplate FrameTemplate = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0, 0, PAGE_LEFT + PAGE_WIDTH, PAGE_HEIGHT, nullptr, nullptr, "", 8, "MS Sans Serif",
    static_cast<int>(sizeof FrameItems / sizeof FrameItems[0]), FrameItems,
};

std::string LoadText(HINSTANCE instance, UINT id) {
  char buffer[256] = {};
  LoadString(instance, id, buffer, sizeof buffer);
  return buffer;
}

void CreatePages(OptionsDialogState* state) {
  OptionsDialogRecord* record = state->record;
  RECT area = {PAGE_LEFT, 0, PAGE_LEFT + PAGE_WIDTH, PAGE_HEIGHT};
  MapDialogRect(state->frame, &area);
  for (WORD i = 0; record->pages && i < record->pageCount; ++i) {
    const OptionsPageRecord* r = &record->pages[i];
    OptionsPage page;
    page.record = r;
    if (r->builtInPage == GUI_PAGE_BUTTONBAR && r->data) {
      page.window = CreateButtonBarPage(state->frame, r->data);
      page.icon = LoadIcon(GUI_INSTANCE, MAKEINTRESOURCE(ICON_BUTTONBAR_PAGE));
      page.caption = LoadText(GUI_INSTANCE, STR_BUTTONBAR_CAPTION);
      page.title = LoadText(GUI_INSTANCE, STR_BUTTONBAR_TITLE);
    } else if (r->builtInPage == 0 && r->procedure && r->templateId) {
      page.window = CreateDialogParam(record->instance, MAKEINTRESOURCE(r->templateId),
                                      state->frame, r->procedure, 0);
      page.icon = r->icon;
      page.caption = LoadText(record->instance, r->captionId);
      page.title = LoadText(record->instance, r->titleId);
    }
    if (!page.window) continue;  // a page the library does not know is left out
    ShowWindow(page.window, SW_HIDE);
    SetWindowPos(page.window, 0, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOZORDER);
    state->pages.push_back(page);
  }
}

void CentreOnOwner(HWND frame, HWND owner) {
  RECT f, o;
  GetWindowRect(frame, &f);
  if (owner && IsWindow(owner)) {
    GetWindowRect(owner, &o);
  } else {
    SetRect(&o, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  }
  int w = f.right - f.left, h = f.bottom - f.top;
  int x = o.left + ((o.right - o.left) - w) / 2;
  int y = o.top + ((o.bottom - o.top) - h) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  SetWindowPos(frame, 0, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

void EndOptions(OptionsDialogState* state, int result) {
  state->result = result;
  state->ended = true;
}

BOOL FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  OptionsDialogState* state = Active;
  if (!state) return FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      state->frame = frame;
      state->pageList = GetDlgItem(frame, PAGE_LIST_ID);
      GuiInitDialog(frame, -1);
      CreatePages(state);
      int first = state->record->firstPage;
      if (first >= static_cast<int>(state->pages.size())) first = 0;
      if (!state->pages.empty()) ShowOptionsPage(state, first);
      CentreOnOwner(frame, state->record->owner);
      return TRUE;
    }
    case WM_CTLCOLOR:
      return static_cast<BOOL>(GuiCtlColor(message, static_cast<HDC>(wParam), lParam));
    case WM_COMMAND:
      // Enter and Esc outside a page, and the frame's close box, arrive here.
      if (wParam == IDOK || wParam == IDCANCEL) {
        EndOptions(state, wParam == IDOK ? 1 : 2);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

bool IsPageSwitchKey(const MSG& msg, HWND frame) {
  return msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 &&
         (msg.hwnd == frame || IsChild(frame, msg.hwnd));
}

bool IsHelpKey(const MSG& msg, HWND frame) {
  return msg.message == WM_KEYDOWN && msg.wParam == VK_F1 && GetKeyState(VK_CONTROL) >= 0 &&
         GetKeyState(VK_SHIFT) >= 0 && (msg.hwnd == frame || IsChild(frame, msg.hwnd));
}

// F1 is the Help button of the page on show, when it has one that can be pressed.
void PressPageHelp(OptionsDialogState* state) {
  if (state->current < 0) return;
  HWND page = state->pages[static_cast<size_t>(state->current)].window;
  HWND help = GetDlgItem(page, PAGE_HELP_ID);
  if (!help || !IsWindowVisible(help) || !IsWindowEnabled(help)) return;
  SendMessage(page, WM_COMMAND, PAGE_HELP_ID, MAKELPARAM(help, BN_CLICKED));
}

void SwitchByKeyboard(OptionsDialogState* state) {
  int count = static_cast<int>(state->pages.size());
  if (count < 2) return;
  int step = GetKeyState(VK_SHIFT) < 0 ? count - 1 : 1;
  ShowOptionsPage(state, (state->current + step) % count);
}

// The loop of the modal frame; ends when a page or the frame ends the dialog, or with WM_QUIT,
// which it posts again for the loops outside.
void RunFrame(OptionsDialogState* state) {
  HWND frame = state->frame;
  HWND owner = state->record->owner;
  while (!state->ended && IsWindow(frame)) {
    MSG msg;
    if (!PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE) && owner && IsWindow(owner)) {
      SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, static_cast<LPARAM>(frame));
      if (state->ended) break;
    }
    if (!GetMessage(&msg, 0, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (IsPageSwitchKey(msg, frame)) {
      SwitchByKeyboard(state);
      continue;
    }
    if (IsHelpKey(msg, frame)) {
      PressPageHelp(state);
      continue;
    }
    if (IsDialogMessage(frame, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace

OptionsDialogState* ActiveOptions() { return Active; }

void ShowOptionsPage(OptionsDialogState* state, int index) {
  if (index < 0 || index >= static_cast<int>(state->pages.size()) || index == state->current) {
    return;
  }
  HWND focus = GetFocus();
  HWND old = state->current >= 0 ? state->pages[static_cast<size_t>(state->current)].window : 0;
  bool focusInOldPage = old && focus && IsChild(old, focus);
  if (old) {
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
    ShowWindow(old, SW_HIDE);
  }
  state->current = index;
  const OptionsPage& page = state->pages[static_cast<size_t>(index)];
  ShowWindow(page.window, SW_SHOW);
  SendMessage(page.window, WM_ACTIVATE, WA_ACTIVE, 0);
  // A page that gets activated takes the focus; it keeps it only when the focus was in the
  // page it replaces. Switching from the page list leaves the focus there.
  if (focusInOldPage) {
    HWND now = GetFocus();
    if (!now || !IsChild(page.window, now)) {
      HWND first = GetNextDlgTabItem(page.window, 0, FALSE);
      if (first) SetFocus(first);
    }
  } else if (focus && IsWindow(focus) && IsWindowVisible(focus)) {
    SetFocus(focus);
  }
  std::string caption = LoadText(GUI_INSTANCE, STR_OPTIONS_CAPTION);
  if (!page.caption.empty()) caption = page.caption;
  if (!page.title.empty()) caption += " - " + page.title;
  SetWindowText(state->frame, caption.c_str());
  if (state->pageList) {
    ScrollToCurrentPage(state);
    InvalidateRect(state->pageList, nullptr, TRUE);
  }
}

}  // namespace gui

void GuiOptionsDialog(OptionsDialogRecord* record, int reserved1, int reserved2) {
  (void)reserved1;
  (void)reserved2;
  if (!record || gui::Active) return;
  if (!gui::FaceBrush()) gui::RemakeBrushes();
  gui::RegisterPageListClass();
  // Each dialog reports only its own changes.
  for (WORD i = 0; record->pages && i < record->pageCount; ++i) {
    OptionsPageRecord& page = record->pages[i];
    if (page.builtInPage == GUI_PAGE_BUTTONBAR && page.data) {
      gui::BarWords words = gui::ReadBarWords(page.data);
      words.word[BTNBAR_CHANGED] = 0;
      gui::WriteBarWords(page.data, words);
    }
  }

  gui::OptionsDialogState state;
  state.record = record;
  gui::Active = &state;
  HWND owner = record->owner;
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  HWND frame = CreateDialogIndirectParam(gui::GUI_INSTANCE, &gui::FrameTemplate, owner,
                                         gui::FrameProc, 0);
  if (frame) {
    ShowWindow(frame, SW_SHOW);
    gui::RunFrame(&state);
    if (state.ended && state.result == 1) {
      for (const gui::OptionsPage& page : state.pages) {
        if (page.record->builtInPage == GUI_PAGE_BUTTONBAR) {
          gui::StoreButtonBarPage(page.window, page.record->data);
        }
      }
    }
  }
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  if (frame && IsWindow(frame)) DestroyWindow(frame);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  gui::Active = nullptr;
}

void GuiEndPage(HWND page, int result) {
  (void)page;
  gui::OptionsDialogState* state = gui::ActiveOptions();
  if (!state || (result != 1 && result != 2)) return;
  state->result = result;
  state->ended = true;
}
