// The program's dialogs: the file panel (14), the font page of the options (15) and Find (16).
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

// Find: the pattern, its case and its direction.
constexpr DialogItemTemplate FindItems[] = {
    {"STATIC", "&Образец:", 0x50020000, 6, 8, 38, 8, 0xFFFF},
    {"EDIT", "", 0x50810080, 46, 6, 122, 12, 161},
    {"BUTTON", "С учётом &регистра", 0x50030003, 6, 32, 84, 12, 162},
    {"BUTTON", " Направление", 0x50000007, 94, 22, 74, 30, 0xFFFF},
    {"BUTTON", "&Вверх", 0x50030009, 99, 35, 32, 12, 163},
    {"BUTTON", "В&низ", 0x50000009, 134, 35, 30, 12, 164},
    {"BUTTON", "Найти", 0x50030001, 176, 6, 50, 14, 1},
    {"BUTTON", "Отмена", 0x50010000, 176, 23, 50, 14, 2},
    {"BUTTON", "&Справка", 0x50010000, 176, 40, 50, 14, 1038},
};

constexpr DialogTemplate FindDialog = {
    0x80C800C0, 0, 0, 232, 60, nullptr, nullptr, "Найти", 8, "MS Sans Serif",
    static_cast<int>(sizeof FindItems / sizeof FindItems[0]), FindItems,
};

const NamedDialog Dialogs[] = {
    {MAKEINTRESOURCE(14), &PanelDialog},
    {MAKEINTRESOURCE(15), &FontPageDialog},
    {MAKEINTRESOURCE(16), &FindDialog},
};

}  // namespace

const NamedDialog* const ProgramDialogs = Dialogs;
const int ProgramDialogCount = static_cast<int>(sizeof Dialogs / sizeof Dialogs[0]);
