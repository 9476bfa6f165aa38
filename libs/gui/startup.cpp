// Start and end of the GUI library, and its answers to colour changes.
#include "libs/gui/look.h"
#include "libs/gui/options.h"
#include "support/gui.h"
#include "support/krnl.h"

namespace {

const SupportLibraryVersion GuiVersion = {"QRVGUI3", SUPPORT_GENERATION, SUPPORT_MINOR,
                                          SUPPORT_REVISION, SUPPORT_BUILD, 0};
const bool GuiRegistered = KrnlRegisterLibrary(&GuiVersion);

}  // namespace

void GuiStartup() {
  (void)GuiRegistered;
  gui::RemakeBrushes();
  gui::InstallResources();
}

void GuiShutdown() {
  gui::ReleaseBrushes();
  gui::RemoveResources();
}

void GuiRegisterInstance(HINSTANCE instance) { gui::RegisterButtonBarClass(instance); }

void GuiReleaseInstance(HINSTANCE instance) { gui::UnregisterButtonBarClass(instance); }

void GuiColorsChanged() { gui::RemakeBrushes(); }

void GuiBitmapsChanged() {
  // The bars draw their pictures afresh from the program's bitmaps at every paint; they
  // only need repainting.
  HWND bar = FindWindow(BUTTONBAR_CLASS, nullptr);
  if (bar) InvalidateRect(bar, nullptr, TRUE);
}
