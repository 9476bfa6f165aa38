// The About box: the program's name, version and copyright, and what the utility library
// can tell about the machine.
#include "shell/shell.h"
#include "support/gui.h"
#include "support/util.h"

namespace {

constexpr char VERSION[] = "8.0";
constexpr char TAG[] = "WRENFOLD.INI.EDITOR";
constexpr UINT COPYRIGHT = 292;

AboutRecord TheAboutRecord;

}  // namespace

void ShowAbout() {
  TheAboutRecord = {};
  TheAboutRecord.size = sizeof TheAboutRecord;
  TheAboutRecord.owner = MainWindow;
  TheAboutRecord.instance = AppInstance;
  TheAboutRecord.icon = ClassIcon;  // the main window's class icon, icon 11
  TheAboutRecord.title = AppTitle;
  TheAboutRecord.version = VERSION;
  LoadString(AppInstance, COPYRIGHT, ScratchText, sizeof ScratchText);
  TheAboutRecord.copyright = ScratchText;
  TheAboutRecord.tag = TAG;
  TheAboutRecord.hook = GuiAboutHook;

  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SYSTEM_INFO_SIZE);
  LPSTR info = block ? static_cast<LPSTR>(GlobalLock(block)) : nullptr;
  if (info && UtilSystemInfo(0, 0, info)) {
    TheAboutRecord.systemInfo1 = info + SYSTEM_INFO_TEXT1;
    TheAboutRecord.systemInfo2 = info + SYSTEM_INFO_TEXT2;
  }
  GuiAboutBox(&TheAboutRecord);
  if (block) {
    if (info) GlobalUnlock(block);
    GlobalFree(block);
  }
}
