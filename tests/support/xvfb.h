// A private X server for the tests of the desktop back-end, and xdotool to drive and read it.
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

// An Xvfb without a window manager, on a display number it picks itself; ended with the object.
class Xvfb {
 public:
  Xvfb() = default;
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  ~Xvfb();

  // screen is Xvfb's WxHxD; false when the server cannot start here.
  bool Start(const std::string& screen);
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Runs xdotool with args (cut off after 20 s); a failure fails the test.
void Xdotool(const std::string& args);

// The window of the probe program once it shows (empty when none came within 20 s).
std::string WaitForProbeWindow();

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where the window lies on the desktop, in desktop pixels.
Geometry WindowGeometry(const std::string& window);

}  // namespace testsupport
