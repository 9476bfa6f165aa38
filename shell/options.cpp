// The options file: window placement, list font and button-bar settings between runs.
#include "shell/shell.h"
#include "support/krnl.h"

namespace {

constexpr char SECTION[] = "Wrenfold Options";

bool Within(short value, short limit) { return value >= 0 && value <= limit; }

// Reads blank-separated numbers in turn; a field that is not a number keeps its default and
// the next field is read all the same.
void ScanFields(LPCSTR text, short* values, int count) {
  LPCSTR cursor = text;
  for (int i = 0; i < count; ++i) {
    cursor = KrnlSkipBlanks(cursor);
    if (!cursor || !*cursor) return;
    LPCSTR next = KrnlScanInt(&values[i], cursor);
    if (!next) {
      next = cursor;
      while (*next && *next != ' ' && *next != '\t') ++next;
    }
    cursor = next;
  }
}

}  // namespace

void ReadSettings(short* left, short* top, short* width, short* height, short* showCommand) {
  Font = static_cast<WORD>(GetPrivateProfileInt(SECTION, "Font", 1, OptionsPath));

  // Defaults first: a field that cannot be read keeps its default.
  short values[5] = {10000, 0, 560, 320, 1};
  GetPrivateProfileString(SECTION, "WindowState", "10000 0 560 320 1", ScratchText,
                          sizeof ScratchText, OptionsPath);
  ScanFields(ScratchText, values, 5);

  short cx = static_cast<short>(GetSystemMetrics(SM_CXSCREEN));
  short cy = static_cast<short>(GetSystemMetrics(SM_CYSCREEN));
  bool valid = Within(values[0], cx) && Within(values[1], cy) && Within(values[2], cx) &&
               Within(values[3], cy) && Within(values[4], 9);
  if (valid) {
    *left = values[0];
    *top = values[1];
    *width = values[2];
    *height = values[3];
    // A stored hidden state would leave the program running where nobody can reach it.
    if (*showCommand == SW_SHOWNORMAL && values[4] != SW_HIDE) *showCommand = values[4];
  } else {
    *left = static_cast<short>((cx - 560) / 2);
    *top = static_cast<short>((cy - 320) / 2);
    *width = 560;
    *height = 320;
  }

  short bar[3] = {1, 3, 1};
  GetPrivateProfileString(SECTION, "BtnBar", "1 3 1", ScratchText, sizeof ScratchText,
                          OptionsPath);
  ScanFields(ScratchText, bar, 3);
  BtnBarSettings.shown = static_cast<WORD>(bar[0]);
  BtnBarSettings.style = static_cast<WORD>(bar[1]);
  BtnBarSettings.position = static_cast<WORD>(bar[2]);
}

void SaveWindowSettings(HWND window) {
  DWORD version = GetVersion();
  WORD majorMinor = static_cast<WORD>((LOBYTE(LOWORD(version)) << 8) | HIBYTE(LOWORD(version)));
  RECT rect = {};
  int state;
  if (majorMinor >= 0x030A) {
    WINDOWPLACEMENT placement = {};
    placement.length = 22;
    GetWindowPlacement(window, &placement);
    // A window hidden at the close is stored as it will be shown again, never as hidden.
    state = static_cast<int>(placement.showCmd);
    if (state == SW_HIDE) state = SW_SHOWNORMAL;
    rect = placement.rcNormalPosition;
  } else {
    state = IsIconic(window) ? 2 : IsZoomed(window) ? 3 : 1;
    if (state == 1) GetWindowRect(window, &rect);
  }
  wsprintf(ScratchText, "%d %d %d %d %d", rect.left, rect.top, rect.right - rect.left,
           rect.bottom - rect.top, state);
  WritePrivateProfileString(SECTION, "WindowState", ScratchText, OptionsPath);
  wsprintf(ScratchText, "%d ", Font);
  WritePrivateProfileString(SECTION, "Font", ScratchText, OptionsPath);
  StoreRecentFiles();
}
