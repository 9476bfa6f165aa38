// The dialog manager's own records, shared by the dialog files and the message box.
#pragma once

#include <vector>

#include "win/gdi.h"
#include "win/user.h"

namespace dlg {

// Messages of the standard dialog class.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

constexpr char kClassName[] = "#32770";
// The Help button of the layer's own dialogs (the common dialogs); F1 presses it.
constexpr WORD kHelpButton = 1038;

struct DialogState {
  HFONT font = 0;  // the font the controls were given; 0 for the system font
  bool ownsFont = false;
  SIZE base{8, 16};  // dialog base units in pixels
  WORD defId = 0;
  HWND savedFocus = 0;  // the control that had the focus when the dialog last lost it
  bool modal = false;
  bool ended = false;
  int result = 0;
  HWND owner = 0;
  bool ownerWasEnabled = false;
};

DialogState* Find(HWND dialog);
DialogState& Ensure(HWND dialog);
void Forget(HWND dialog);
// A message box of MessageBox (read to assistive technologies as an alert).
bool IsMessageBox(HWND dialog);

// Base units of a font: the average width of the letters A..Z a..z and the height.
SIZE FontBaseUnits(HFONT font);
int Scale(int units, int base, int divisor);

// Creates the dialog, its controls, sends WM_INITDIALOG and applies the focus rule.
// A modal dialog is left hidden for RunModal to show.
HWND Create(HINSTANCE instance, const DialogTemplate* tmpl, HWND parent, DialogProcPtr proc,
            LPARAM initParam, bool modal);
// Runs a dialog made by Create(..., modal = true) until EndDialog; destroys it.
int RunModal(HWND dialog);
void CentreOnOwner(HWND dialog, HWND owner);

// The controls that keyboard navigation walks, in tab order. Child dialogs inside the
// dialog contribute their own controls instead of themselves.
std::vector<HWND> Controls(HWND dialog);
// The entry of Controls(dialog) that is hwnd or holds it (0 when none does).
HWND ControlOf(HWND dialog, HWND hwnd);
bool IsDescendant(HWND root, HWND hwnd);
// For an unchecked radio button: the checked one of its group, so that the focus coming
// back to the group does not change the choice. Any other control is returned as it is.
HWND CheckedInGroup(HWND dialog, HWND control);
UINT DlgCode(HWND hwnd, const MSG* msg);
// 0 not a push button, 1 push button, 2 default push button.
int PushKind(HWND hwnd);

// Gives a control the focus as the dialog manager does: edit fields get their text
// selected and the default push button follows the focus.
void SetFocusTo(HWND dialog, HWND control);
void TrackDefaultButton(HWND dialog, HWND focus);

}  // namespace dlg
