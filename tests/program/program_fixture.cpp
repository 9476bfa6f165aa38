/*
 * Gives each test its own scratch directories, starts the program's WinMain on the headless
 * back-end, and offers free functions that read its windows or click in them. SetUp points the
 * environment at those directories, so files and options the program should find at its start are
 * written between SetUp and Run, which then drives the program with the script. The free functions
 * work on the program's own globals, such as MainWindow and PanelWindow, and so belong inside a
 * script. List and box texts come back as UTF-8, whatever code page the window uses.
 */
#include "tests/program/program_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "document/document.h"
#include "panel/panel.h"
#include "resources/resources.h"
#include "shell/shell.h"
#include "tests/support/list_box.h"

void ProgramTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps parallel runs apart, the names keep the tests of one process apart. A
  // parameterised test has slashes in its names, so dir is then nested and create_directories
  // makes the levels between.
  dir = std::filesystem::temp_directory_path() /
        ("wrenfold-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
         std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "windows");
  std::filesystem::create_directories(dir / "config");
  setenv("WRENFOLD_WINDIR", (dir / "windows").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  // The desktop's data (its recently used list) lies beside the scratch directory, which
  // tests list to see that nothing but the file was written there.
  dataHome = dir.string() + "-data";
  std::filesystem::remove_all(dataHome);
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  setenv("WRENFOLD_BACKEND", "headless", 1);
  // Programs are looked for along PATH: only those a test puts there may be found.
  setenv("PATH", (dir / "bin").c_str(), 1);
}

void ProgramTest::TearDown() {
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(dataHome);
}

std::string ProgramTest::WriteFile(const std::string& name, const std::string& bytes) {
  std::filesystem::path path = dir / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// A file that is missing or cannot be opened gives "", the same as an empty one; a test that must
// tell them apart checks for the file itself.
std::string ProgramTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ProgramTest::OptionsFile() const {
  return ReadFile((dir / "config" / "wrenfold" / "qrvcfg.ini").string());
}

void ProgramTest::WriteOptions(const std::string& text) {
  std::filesystem::create_directories(dir / "config" / "wrenfold");
  std::ofstream(dir / "config" / "wrenfold" / "qrvcfg.ini", std::ios::binary) << text;
}

int ProgramTest::Run(const std::vector<std::string>& args, headless::Script script) {
  return headless::Run(args, WinMain, ProgramResources(), std::move(script));
}

HWND MainWin() { return MainWindow; }
HWND Panel() { return PanelWindow; }
HWND SectionsList() { return GetDlgItem(PanelWindow, IDC_SECTIONS); }
HWND DefinitionsList() { return GetDlgItem(PanelWindow, IDC_DEFS); }
HWND Editor() { return InPlaceEditor(); }

std::vector<std::string> Items(HWND list) {
  std::vector<std::string> items;
  // The code page belongs to the list's window, so it is asked for on each call: texts of a UTF-8
  // list pass unchanged, others are converted.
  const bool utf8 = GetWindowCodePage(list) == CP_UTF8;
  for (const std::string& text : testsupport::ListBoxTexts(list)) {
    items.push_back(utf8 ? text : Utf8(text));
  }
  return items;
}

std::vector<int> ItemData(HWND list) { return testsupport::ListBoxData(list); }

int Selection(HWND list) { return static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0)); }

HWND Modal() {
  HWND modal = headless::ActiveModal();
  return modal == MainWindow ? 0 : modal;
}

std::string BoxText(HWND box) {
  std::string text;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[16] = {};
    GetClassName(child, name, sizeof name);
    if (lstrcmpi(name, "STATIC") != 0) continue;
    // The kind of static sits in the low bits of the style; without the mask an icon that carries
    // a further style bit would not equal SS_ICON.
    if ((GetWindowLong(child, GWL_STYLE) & 0x0F) == SS_ICON) continue;  // the icon's name
    std::string part = headless::WindowTextUtf8(child);
    if (part.empty()) continue;
    if (!text.empty()) text += "\n";
    text += part;
  }
  return text;
}

std::string ModalMessage() {
  HWND box = Modal();
  return box ? BoxText(box) : std::string();
}

// A failed assertion returns from Answer alone; the calling script goes on with its next step.
void Answer(const std::string& label) {
  HWND box = Modal();
  ASSERT_NE(box, 0) << "no box is waiting for \"" << label << "\"";
  HWND button = headless::FindChildByText(box, label);
  ASSERT_NE(button, 0) << "the box has no button \"" << label << "\"";
  headless::ClickCentre(button);
}

void ClickItem(HWND list, int index) {
  RECT r;
  // The rectangle is relative to the list and follows its scrolling. An item from 16 to 32 is
  // clicked at height 24.
  SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  headless::Click(list, r.left + 4, (r.top + r.bottom) / 2);
}

void DoubleClickItem(HWND list, int index) {
  RECT r;
  SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  headless::DoubleClick(list, r.left + 4, (r.top + r.bottom) / 2);
}

std::string Utf8(const std::string& text1251) { return Utf8FromAnsi(text1251); }
std::string Ansi(const std::string& utf8) { return AnsiFromUtf8(utf8); }
std::string DocumentText(const std::string& text) {
  return DocumentCodePage == CP_UTF8 ? text : Utf8(text);
}
