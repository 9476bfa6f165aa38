// Helpers that reach a dialog's controls by id.
#include <cstdio>

#include "win/kernel.h"
#include "win/user.h"

// Reads and writes a dialog's controls by id, finding each with GetDlgItem and then using its
// window text or a message. The integer helpers sit on the text helpers and keep to 16-bit values.
// A missing control is passed over silently: setters do nothing and getters return 0.
void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  if (HWND item = GetDlgItem(dialog, id)) SetWindowText(item, text ? text : "");
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  return GetWindowText(item, buffer, size);
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  if (isSigned) {
    // Only the low 16 bits count: 65535 is written as -1 here and as 65535 when unsigned.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<short>(value)));
  } else {
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<WORD>(value)));
  }
  SetDlgItemText(dialog, id, text);
}

// Blanks around the number are allowed; anything else, or a value beyond 16 bits, is not.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Cleared first so that each early return reports failure; otherwise a real 0 looks the same.
  if (translated) *translated = FALSE;
  char text[64];
  if (GetDlgItemText(dialog, id, text, sizeof text) <= 0) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (isSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (*p < '0' || *p > '9') return 0;
  long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    // Checked at each digit, so a long number stops before it can overflow.
    if (value > 65535) return 0;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return 0;
  if (negative) value = -value;
  // The sign narrows the range: 40000 passes the loop but fails here when signed, while -32768 is
  // accepted.
  if (isSigned ? (value < -32768 || value > 32767) : value > 65535) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(static_cast<int>(value));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessage(item, message, wParam, lParam) : 0;
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
  SendDlgItemMessage(dialog, id, BM_SETCHECK, static_cast<WPARAM>(check), 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

void CheckRadioButton(HWND dialog, int first, int last, int check) {
  // A check outside first to last clears the whole range.
  for (int id = first; id <= last; ++id) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}
