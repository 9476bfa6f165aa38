// The font of the panel's two lists, chosen by Font.
#include "panel/panel.h"
#include "shell/shell.h"

HFONT StockFontOf(WORD font) {
  switch (font) {
    case 2:
      return static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));
    case 3:
      return static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    case 4:
      return static_cast<HFONT>(GetStockObject(OEM_FIXED_FONT));
    default:  // 1, and any value a hand-edited options file may hold
      return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  }
}

void ApplyListFont() {
  if (!PanelWindow) return;
  HFONT font = StockFontOf(Font);
  SendDlgItemMessage(PanelWindow, IDC_SECTIONS, WM_SETFONT, font, TRUE);
  SendDlgItemMessage(PanelWindow, IDC_DEFS, WM_SETFONT, font, TRUE);
}
