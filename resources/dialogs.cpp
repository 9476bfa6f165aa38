// The program's dialogs: the file panel (14) and the font page of the options (15).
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

constexpr DialogItemTemplate FontPageItems[] = {
    {"STATIC", "Выберите шрифт", 0x50000000, 10, 10, 110, 12, 0xFFFF},
    {"BUTTON", " Шрифт", 0x50000007, 10, 22, 125, 70, 0xFFFF},
    {"BUTTON", "&Системный", 0x50030009, 15, 33, 84, 12, 120},
    {"BUTTON", "Системный &фиксированный", 0x50000009, 15, 47, 113, 12, 121},
    {"BUTTON", "ANSI фиксиров&анный", 0x50000009, 15, 61, 112, 12, 122},
    {"BUTTON", "OEM фиксир&ованный", 0x50000009, 15, 75, 110, 12, 123},
    {"BUTTON", " Пример", 0x50020007, 10, 100, 160, 35, 0xFFFF},
    {"STATIC", "", 0x50000000, 15, 115, 150, 15, 113},
    {"BUTTON", "OK", 0x50030001, 185, 10, 40, 14, 1},
    {"BUTTON", "Отмена", 0x50010000, 185, 30, 40, 14, 2},
    {"BUTTON", "&Справка", 0x50010000, 185, 50, 40, 14, 101},
};

constexpr DialogTemplate FontPageDialog = {
    0x40000040, 0, 0, 230, 150, nullptr, nullptr, "", 8, "MS Sans Serif",
    static_cast<int>(sizeof FontPageItems / sizeof FontPageItems[0]), FontPageItems,
};

const NamedDialog Dialogs[] = {
    {MAKEINTRESOURCE(14), &PanelDialog},
    {MAKEINTRESOURCE(15), &FontPageDialog},
};

}  // namespace

const NamedDialog* const ProgramDialogs = Dialogs;
const int ProgramDialogCount = static_cast<int>(sizeof Dialogs / sizeof Dialogs[0]);
