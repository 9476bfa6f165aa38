// The program's dialogs: the file panel (14).
#include "resources/resources.h"

namespace {

constexpr DialogItemTemplate PanelItems[] = {
    {"STATIC", "&Разделы:", 0x50020000, 5, 4, 52, 8, 102},
    {"LISTBOX", "", 0x50A10001, 5, 18, 200, 69, 103},
    {"STATIC", "Опреде&ления:", 0x50020000, 4, 95, 52, 8, 105},
    {"LISTBOX", "", 0x50A10001, 5, 106, 200, 58, 109},
    {"BUTTON", "", 0x50030001, 214, 4, 51, 14, 110},
    {"BUTTON", "Доб&авить", 0x50010000, 214, 21, 51, 14, 106},
    {"BUTTON", "&Удалить", 0x50010000, 214, 38, 51, 15, 107},
    {"BUTTON", "", 0x50010000, 214, 55, 51, 14, 108},
    {"BUTTON", "Сор&тировка", 0x50010000, 214, 72, 51, 14, 111},
    {"BUTTON", "&Справка", 0x50010000, 214, 89, 51, 14, 101},
};

constexpr DialogTemplate PanelDialog = {
    0x54000040, 0, 0, 269, 172, nullptr, nullptr, "", 8, "MS Sans Serif",
    static_cast<int>(sizeof PanelItems / sizeof PanelItems[0]), PanelItems,
};

const NamedDialog Dialogs[] = {
    {MAKEINTRESOURCE(14), &PanelDialog},
};

}  // namespace

const NamedDialog* const ProgramDialogs = Dialogs;
const int ProgramDialogCount = static_cast<int>(sizeof Dialogs / sizeof Dialogs[0]);
