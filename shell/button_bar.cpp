// The button bar: six buttons for Open, Save, Advisor, Editor, Tuner and Exit.
#include "panel/panel.h"
#include "shell/shell.h"
#include "support/gui.h"

HWND ButtonBarWindow;

namespace {

struct ButtonDescription {
  WORD command;
  UINT text;
};

constexpr ButtonDescription BUTTONS[6] = {
    {IDM_OPEN, 299},     {IDM_SAVE, 300},  {IDM_ADVISOR, 294},
    {IDM_EDITTEXT, 296}, {IDM_TUNER, 291}, {IDM_EXIT, 305},
};

constexpr WORD STYLE_ALWAYS = 0x0004;

void FitToText() {
  SendMessage(ButtonBarWindow, BBM_FITTOTEXT, 0, 0);
  LRESULT size = SendMessage(ButtonBarWindow, BBM_GETBUTTONSIZE, 0, 0);
  ButtonSize.cx = LOWORD(size);
  ButtonSize.cy = HIWORD(size);
}

}  // namespace

int CreateButtonBar(HWND mainWindow) {
  RECT client;
  GetClientRect(mainWindow, &client);
  WORD style;
  switch (BtnBarSettings.style) {
    case 1:
      style = STYLE_ALWAYS | BBS_TEXT;
      ButtonSize = {65, 24};
      break;
    case 2:
      style = STYLE_ALWAYS | BBS_PICTURE;
      ButtonSize = {42, 42};
      break;
    default:
      style = STYLE_ALWAYS | BBS_TEXT | BBS_PICTURE;
      ButtonSize = {65, 55};
      break;
  }
  ButtonBarWindow = CreateWindow(BUTTONBAR_CLASS, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0,
                                 0, client.right, ButtonSize.cy + 2, mainWindow, IDC_BUTTONBAR,
                                 AppInstance, nullptr);
  if (!ButtonBarWindow) return -1;
  SendMessage(ButtonBarWindow, BBM_SETBUTTONSIZE, 0, MAKELPARAM(ButtonSize.cx, ButtonSize.cy));

  ButtonBarItem item = {};
  item.reserved = 50;
  for (int i = 0; i < 6; ++i) {
    item.command = BUTTONS[i].command;
    LoadString(AppInstance, BUTTONS[i].text, ScratchText, sizeof ScratchText);
    item.text = ScratchText;
    item.picture = item.picture2 = ButtonPictures[i];
    item.mask = item.mask2 = ButtonMasks[i];
    SendMessage(ButtonBarWindow, BBM_ADDBUTTON, 0, reinterpret_cast<LPARAM>(&item));
  }
  // The program search comes after the first paint (FindCompanions). Until then the bar
  // shows what it most likely finds: a desktop has a text editor, seldom the tuner. When
  // the last search's answers still hold, searching reads no directory: it is done now and
  // the bar is drawn as it stays.
  SendMessage(ButtonBarWindow, BBM_ENABLEBUTTON, 0, 4);
  if (CompanionsKnown()) FindCompanions();
  if (style & BBS_TEXT) FitToText();
  CreatePanel(mainWindow);
  return 0;
}

void RestyleButtonBar() {
  WORD style = static_cast<WORD>(SendMessage(ButtonBarWindow, BBM_GETSTYLE, 0, 0) & 0xFCFF);
  switch (BtnBarSettings.style) {
    case 1:
      style |= BBS_TEXT;
      ButtonSize = {65, 24};
      break;
    case 2:
      style |= BBS_PICTURE;
      ButtonSize = {42, 42};
      break;
    case 3:
      style |= BBS_TEXT | BBS_PICTURE;
      ButtonSize = {65, 55};
      break;
    default:  // neither look: the buttons keep their size
      break;
  }
  SendMessage(ButtonBarWindow, BBM_SETSTYLE, style, 0);
  SendMessage(ButtonBarWindow, BBM_SETBUTTONSIZE, 1, MAKELPARAM(ButtonSize.cx, ButtonSize.cy));
  if (style & BBS_TEXT) FitToText();
  wsprintf(ScratchText, "%u %u %u", BtnBarSettings.shown, BtnBarSettings.style,
           BtnBarSettings.position);
  WritePrivateProfileString("Wrenfold Options", "BtnBar", ScratchText, OptionsPath);
  // The bar's settings reach the disk at once, not with the cache at the end of the run.
  WritePrivateProfileString(nullptr, nullptr, nullptr, OptionsPath);
  LayoutMainWindow();
}
