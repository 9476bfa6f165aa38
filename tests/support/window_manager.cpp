#include "tests/support/window_manager.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "tests/support/process.h"
#include "tests/support/text.h"

namespace testsupport {

WindowManager::~WindowManager() {
  if (pid_ > 0) EndChild(pid_, SIGTERM);
}

bool WindowManager::Start(const std::filesystem::path& home) {
  if (Shell("command -v openbox >/dev/null").status != 0) return false;
  std::filesystem::create_directories(home);
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    RedirectToFile(STDOUT_FILENO, home / "openbox.log");
    RedirectToFile(STDERR_FILENO, home / "openbox.log");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    Exec({"openbox", "--sm-disable"});
  }
  // It names its check window on the root as soon as it takes the screen, well before it
  // handles requests: a window mapped then is never managed, and its program waits for the
  // map for ever. Its answer to a switch of desktops comes from its main loop only.

  // Until the property is set (to value, when one is given), for at most tries * 50 ms.
  auto waitFor = [](const std::string& name, const std::string& value, int tries) {
    for (int i = 0; i < tries; ++i) {
      const std::string now = Property("root", name);
      if (value.empty() ? !now.empty() : now == value) return true;
      usleep(50 * 1000);
    }
    return false;
  };
  // A request sent before it listens is lost, and xdotool refuses to send one before it has
  // named what it supports: sent again until it is carried out.
  auto switchTo = [&](const std::string& desktop) {
    for (int i = 0; i < 20; ++i) {
      Shell("xdotool set_desktop " + desktop);
      if (waitFor("_NET_CURRENT_DESKTOP", desktop, 20)) return true;
    }
    return false;
  };
  return waitFor("_NET_SUPPORTING_WM_CHECK", "", 400) &&
         waitFor("_NET_NUMBER_OF_DESKTOPS", "", 400) && switchTo("1") && switchTo("0");
}

std::string Property(const std::string& window, const std::string& name) {
  const std::string target = window == "root" ? "-root" : "-id " + window;
  const std::string text = Shell("xprop " + target + " " + name + " 2>/dev/null").text;
  // "NAME(TYPE) = value", or "NAME(TYPE): value" for windows and hints; "NAME:  not found."
  if (text.rfind(name + "(", 0) != 0) return {};
  auto at = text.find(')');
  if (at == std::string::npos) return {};
  at = text.find_first_not_of(" =:\t\n", at + 1);
  if (at == std::string::npos) return {};
  std::string value = text.substr(at);
  while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
  return value;
}

Geometry ClientGeometry(const std::string& window) {
  Geometry g;
  for (const std::string& line : Lines(Shell("xwininfo -id " + window).text)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto start = line.find_first_not_of(' ');
    const std::string key = line.substr(start, colon - start);
    const int value = std::atoi(line.c_str() + colon + 1);
    if (key.find("Absolute upper-left X") == 0) g.x = value;
    if (key.find("Absolute upper-left Y") == 0) g.y = value;
    if (key.find("Width") == 0) g.width = value;
    if (key.find("Height") == 0) g.height = value;
  }
  return g;
}

std::vector<std::string> Stacking() {
  std::string list = Property("root", "_NET_CLIENT_LIST_STACKING");
  const std::string mark = "window id # ";
  if (list.rfind(mark, 0) == 0) list = list.substr(mark.size());
  std::vector<std::string> windows;
  std::istringstream in(list);
  for (std::string w; std::getline(in, w, ',');) {
    const auto start = w.find_first_not_of(' ');
    if (start != std::string::npos) windows.push_back(w.substr(start));
  }
  return windows;
}

bool SameWindow(const std::string& a, const std::string& b) {
  return !a.empty() && !b.empty() &&
         std::strtoul(a.c_str(), nullptr, 0) == std::strtoul(b.c_str(), nullptr, 0);
}

}  // namespace testsupport
