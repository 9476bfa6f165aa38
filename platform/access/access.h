// Accessibility inside the platform layer: whether an assistive technology is on, the module
// that speaks to it, and the message loop's part in running it.
#pragma once

#include <string_view>

namespace a11y {

// At the first top-level window: decides, once, whether an assistive technology is on and
// then loads the module. The decision costs only cheap checks, never a library.
void Start();
// Around the back-end's wait for input.
void BeforeWait(int& timeoutMs);
void AfterWait();
void Stop();

// The decision itself, from what the environment and the desktop say.
struct Signs {
  std::string_view override;    // WRENFOLD_ACCESSIBILITY: "1" or "0", or empty
  std::string_view noBridge;    // NO_AT_BRIDGE
  std::string_view gtkModules;  // GTK_MODULES
  std::string_view sessionBus;  // DBUS_SESSION_BUS_ADDRESS
};
enum class Verdict { On, Off, AskBus, AskDesktop };
Verdict Decide(const Signs& signs);
// org.a11y.Status IsEnabled on the session bus at this address; false when it cannot say
// within a short time.
bool BusSaysEnabled(std::string_view address);

}  // namespace a11y
