// The library's own resources: the texts and the icon of its options dialog and pages.
#include "libs/gui/options.h"
#include "win/resources.h"

namespace gui {
namespace {

// Gathers constant tables of texts and one icon into a single set and attaches it to GUI_INSTANCE,
// where the options dialog's LoadString and LoadIcon calls look them up by the ids in options.h.
// Installing therefore has to come before a dialog is opened. The tables point at one another and
// have static storage, so those pointers hold for the whole run.
const StringResource Strings[] = {
    {STR_OPTIONS_CAPTION, "Настройка"},
    {STR_BUTTONBAR_CAPTION, "Настройка"},
    {STR_BUTTONBAR_TITLE, "Панель кнопок"},
};

// A window with a bar of three buttons under its caption.
const char* const ButtonBarPageIcon[] = {
    "32 32 12 1",
    ". c #000000",
    "C c #00FFFF",
    "R c #FF0000",
    "W c #FFFFFF",
    "Y c #FFFF00",
    "d c #808080",
    "n c #000080",
    "o c #808000",
    "r c #800000",
    "s c #C0C0C0",
    "t c #008080",
    "  c None",
    "                                ",
    "                                ",
    "                                ",
    " .............................. ",
    " .nnnnnnnnnnnnnnnnnnnnnnnnnnnn.d",
    " .nnnnnnnnnnnnnnnnnnnnnnnnnnnn.d",
    " .nnnnnnnnnnnnnnnnnnnnnnnnnnnn.d",
    " .nnnnnnnnnnnnnnnnnnnnnnnnnnnn.d",
    " .ssssssssssssssssssssssssssss.d",
    " .sWWWWWWWdsWWWWWWWdsWWWWWWWds.d",
    " .sWssssssdsWssssssdsWssssssds.d",
    " .sWsYYYosdsWsCCCtsdsWsRRRrsds.d",
    " .sWsYYYYsdsWsCCCCsdsWsRRRRsds.d",
    " .sWsYYYYsdsWsCCCCsdsWsRRRRsds.d",
    " .sWsYYYosdsWsCCCtsdsWsRRRrsds.d",
    " .sWssssssdsWssssssdsWssssssds.d",
    " .sddddddddsddddddddsdddddddds.d",
    " .ssssssssssssssssssssssssssss.d",
    " ..............................d",
    " .WWWWWWWWWWWWWWWWWWWWWWWWWWWW.d",
    " .WWWWWWWWWWWWWWWWWWWWWWWWWWWW.d",
    " .WWdddddddddddddddddddddddWWW.d",
    " .WWWWWWWWWWWWWWWWWWWWWWWWWWWW.d",
    " .WWWWWWWWWWWWWWWWWWWWWWWWWWWW.d",
    " .WWddddddddddddddddWWWWWWWWWW.d",
    " .WWWWWWWWWWWWWWWWWWWWWWWWWWWW.d",
    " .WWWWWWWWWWWWWWWWWWWWWWWWWWWW.d",
    " .WWWWWWWWWWWWWWWWWWWWWWWWWWWW.d",
    " ..............................d",
    "  dddddddddddddddddddddddddddddd",
    "                                ",
    "                                ",
};

// The picture is a bare array of strings, so its length goes along: one header, 12 colours and 32
// rows make 45. A row or colour added must also be counted in the header.
const NamedPicture Icons[] = {
    {MAKEINTRESOURCE(ICON_BUTTONBAR_PAGE), ButtonBarPageIcon,
     static_cast<int>(sizeof ButtonBarPageIcon / sizeof ButtonBarPageIcon[0])},
};

// Filled by position as pairs of table and count, with null and 0 for the kinds the library does
// not supply. The sizeof counts follow when an entry is added.
const ResourceSet Resources = {
    Strings, static_cast<int>(sizeof Strings / sizeof Strings[0]),
    nullptr, 0,
    nullptr, 0,
    nullptr, 0,
    nullptr, 0,
    Icons, static_cast<int>(sizeof Icons / sizeof Icons[0]),
};

}  // namespace

void InstallResources() { SetInstanceResources(GUI_INSTANCE, &Resources); }
// Passes null in place of the set, for the same instance that InstallResources names.
void RemoveResources() { SetInstanceResources(GUI_INSTANCE, nullptr); }

}  // namespace gui
