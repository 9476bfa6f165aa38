// The real program on the headless back-end, made to save its file again and again: it opens
// the counter file of the kill tests, then raises the counter and saves, as a user would
// with the keyboard. Each step is reported on its own line of the standard output:
//   opened N     the file opened with the counter at N, both lists as the file has them
//   saved N      a save of counter N completed, and no temporary file is left
//   fault TEXT   something went wrong (a message box, a lost temporary file, ...)
// Arguments: file, number of saves, and optionally a stop point (TestStopPoint) and the
// save (counted from 1) that stops there.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "panel/panel.h"
#include "resources/resources.h"
#include "shell/shell.h"
#include "tests/kill/counter_file.h"
#include "tests/support/list_box.h"
#include "win/headless.h"

namespace {

bool BoxUp() {
  HWND modal = headless::ActiveModal();
  return modal != 0 && modal != MainWindow;
}

void Fault(const std::string& what) {
  std::printf("fault %s\n", what.c_str());
}

// A temporary file of a save, of either name, in the file's directory.
std::string LeftoverIn(const std::string& directory) {
  std::string found;
  if (DIR* d = opendir(directory.c_str())) {
    while (dirent* entry = readdir(d)) {
      std::string name = entry->d_name;
      if (name.rfind("~wrenfld", 0) == 0 || name.find(".wrenfold-") != std::string::npos) {
        found = name;
      }
    }
    closedir(d);
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: save_loop FILE SAVES [STOP-POINT SAVE]\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string path = argv[1];
  const long saves = std::atol(argv[2]);
  const auto stopPoint = static_cast<TestStopPoint>(argc > 3 ? std::atoi(argv[3]) : 0);
  const long stopAt = argc > 4 ? std::atol(argv[4]) : 0;
  const std::string directory = path.substr(0, path.rfind('/'));
  bool ok = false;

  headless::Run({path}, WinMain, ProgramResources(), [&] {
    if (BoxUp()) return Fault("a box at the start");
    HWND sections = GetDlgItem(PanelWindow, IDC_SECTIONS);
    HWND definitions = GetDlgItem(PanelWindow, IDC_DEFS);
    std::vector<std::string> lines = testsupport::ListBoxTexts(definitions);
    if (static_cast<int>(testsupport::ListBoxTexts(sections).size()) != CounterSections() || lines.empty() ||
        lines[0].rfind("count=", 0) != 0) {
      return Fault("the lists do not show the file");
    }
    long count = std::atol(lines[0].c_str() + 6);
    std::printf("opened %ld\n", count);
    RECT item;
    SendMessage(definitions, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    for (long save = 1; save <= saves; ++save) {
      headless::Click(definitions, item.left + 4, (item.top + item.bottom) / 2);
      headless::Key(VK_RETURN);  // the editor opens with the value selected
      headless::Type(CounterValue(count + 1));
      headless::Key(VK_RETURN);
      if (save == stopAt) TestFaultStopAt(stopPoint);
      headless::Key('S', MK_CONTROL);
      if (BoxUp()) return Fault("a box after a save");
      std::string leftover = LeftoverIn(directory);
      if (!leftover.empty()) return Fault("left behind: " + leftover);
      std::printf("saved %ld\n", ++count);
    }
    ok = true;
  });
  return ok ? 0 : 1;
}
