// A window manager (openbox) on a private X server, for the desktop tests where the frame and
// the stacking of windows matter, and what it and the program tell each other.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/xvfb.h"

namespace testsupport {

class WindowManager {
 public:
  WindowManager() = default;
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  ~WindowManager();

  // Starts it on the display named by DISPLAY with its files in home; false when it is not
  // installed or has not taken the screen within 20 s.
  bool Start(const std::filesystem::path& home);

 private:
  pid_t pid_ = -1;
};

// A window's property as xprop prints it after its name and type ("" when it is not set);
// window is an id or "root".
std::string Property(const std::string& window, const std::string& name);

// Where the window's own pixels lie on the screen, inside any frame (xdotool counts a window
// manager's frame twice).
Geometry ClientGeometry(const std::string& window);

// The managed windows, bottom to top, as the window manager stacks them.
std::vector<std::string> Stacking();

// The same window in the two spellings the tools use (xdotool's decimal, xprop's hex).
bool SameWindow(const std::string& a, const std::string& b);

}  // namespace testsupport
