// Menu 10, the class menu of the main window. After each caption, 0x08 right-aligns the
// shortcut label that follows the tab.
#include "resources/resources.h"

namespace {

const MenuItemTemplate kMainMenuItems[] = {
    {MF_POPUP, 0, "&Файл"},
    {MF_STRING, 47, "Открыть &win.ini\b\tCtrl+W"},
    {MF_STRING, 48, "Открыть s&ystem.ini\b\tCtrl+Y"},
    {MF_STRING, 52, "&Открыть файл .ini...\b\tCtrl+O"},
    {MF_GRAYED, 39, "&Сохранить\b\tCtrl+S"},
    {MF_GRAYED, 40, "Сохранить &как...\b\tCtrl+A"},
    {MF_GRAYED, 41, "&Возврат...\b\tCtrl+R"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 38, "&Править текст..."},
    {MF_STRING, 77, "&Сравнение файлов..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 73, "Пере&запуск Windows..."},
    {MF_END, 30, "В&ыход\b\tAlt-F4"},

    {MF_POPUP, 0, "&Правка"},
    {MF_STRING, 42, "&Отменить изменения\b\tCtrl+Z"},
    {MF_STRING, 54, "&Повторить\b\tCtrl+Shift+Z"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 43, "Вы&резать\b\tCtrl+X"},
    {MF_STRING, 44, "&Копировать\b\tCtrl+C"},
    {MF_STRING, 45, "&Вклеить\b\tCtrl+V"},
    {MF_STRING, 46, "&Удалить\b\tDel"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 55, "&Найти...\b\tCtrl+F"},
    {MF_END, 56, "Найти &далее\b\tF3"},

    {MF_POPUP, 0, "Пара&метры"},
    {MF_END, 79, "&Настроить...\bCtrl+C"},

    {MF_POPUP | MF_END, 0, "&Справка"},
    {MF_STRING, 15371, "&Экспресс-справка"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 15370, "&Содержание"},
    {MF_STRING, 15368, "&Поиск справки по..."},
    {MF_STRING, 15365, "&Как пользоваться справкой"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, 31, "&О программе..."},
};

const MenuTemplate kMainMenu = {sizeof(kMainMenuItems) / sizeof(kMainMenuItems[0]), kMainMenuItems};

const NamedMenu kMenus[] = {
    {MAKEINTRESOURCE(10), &kMainMenu},
};

}  // namespace

const NamedMenu* const ProgramMenus = kMenus;
const int ProgramMenuCount = sizeof(kMenus) / sizeof(kMenus[0]);
