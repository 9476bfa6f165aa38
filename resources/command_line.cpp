// What the program prints on the terminal for --help and --version (UTF-8).
#include "resources/resources.h"

namespace {

// Holds the usage and version texts as constants and hands both out through one function; printing
// them is left to the caller. The adjacent literals join into a single string, so each output line
// needs its own \n. Columns are aligned with spaces, and Cyrillic letters take two bytes each in
// UTF-8, so align by characters, not bytes.
constexpr char kUsage[] =
    "Использование: wrenfold [ФАЙЛ[,РАЗДЕЛ[,КЛЮЧ]]]\n"
    "       wrenfold -- ФАЙЛ\n"
    "       wrenfold --help | --version\n"
    "\n"
    "Wrenfold — редактор файлов инициализации Windows: win.ini, system.ini и любых *.ini.\n"
    "Комментарии, пустые строки и порядок строк файла сохраняются.\n"
    "\n"
    "  ФАЙЛ              открыть этот файл; без него программа предлагает выбрать файл\n"
    "  ФАЙЛ,РАЗДЕЛ       открыть файл и выбрать раздел, добавив его, если его нет\n"
    "  ФАЙЛ,РАЗДЕЛ,КЛЮЧ  открыть файл, выбрать раздел и строку ключа (без правки);\n"
    "                    ключ, которого нет, добавляется и открывается для правки\n"
    "  -- ФАЙЛ           открыть файл по всему имени, с запятыми\n"
    "  --help            показать эту справку и выйти\n"
    "  --version         показать версию и выйти\n"
    "\n"
    "Если вся строка — имя существующего файла, открывается этот файл, даже с запятыми\n"
    "в имени. Файл с именем --help или --version открывается как ./--help.\n"
    "\n"
    "Каталог Windows (где ищутся win.ini и system.ini): $WRENFOLD_WINDIR, иначе\n"
    "drive_c/windows префикса Wine ($WINEPREFIX, по умолчанию ~/.wine), иначе домашний\n"
    "каталог. Файл настроек qrvcfg.ini: $XDG_CONFIG_HOME/wrenfold (по умолчанию\n"
    "~/.config/wrenfold).\n"
    "\n"
    "Переменные окружения:\n"
    "  WRENFOLD_WINDIR   каталог Windows\n"
    "  WRENFOLD_SCALE    увеличение изображения: 1, 2, 3 или 4 (1 — без увеличения);\n"
    "                    по умолчанию выбирается по плотности точек экрана\n"
    "  WRENFOLD_BACKEND  sdl (окна на рабочем столе, по умолчанию) или headless\n"
    "  DISPLAY, WAYLAND_DISPLAY  дисплей; без него программа сообщает об этом и выходит\n"
    "\n"
    "Подробнее: man wrenfold\n";

// WRENFOLD_VERSION must expand to a string literal, because it is joined to its neighbours at
// compile time: "1.0" would give "wrenfold 1.0" and a newline.
constexpr char kVersion[] = "wrenfold " WRENFOLD_VERSION "\n";

}  // namespace

const CommandLineTexts* ProgramCommandLineTexts() {
  // Static storage keeps the returned pointer valid after the call, and the caller must not free
  // it. The initialisers go by position, usage first and version second.
  static const CommandLineTexts texts = {kUsage, kVersion};
  return &texts;
}
