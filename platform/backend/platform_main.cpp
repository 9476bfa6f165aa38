// The platform's start-up: choose and start the back-end, register the layer's own window
// classes, install the program's resources and run its WinMain.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "access/access.h"
#include "backend/backend.h"
#include "gdi/fonts.h"
#include "kernel/own_files.h"
#include "kernel/programs.h"
#include "kernel/session_bus.h"
#include "user/hooks.h"
#include "user/restart.h"
#include "user/wm.h"
#include "win/platform.h"

namespace {

// Connecting to the desktop may fork a helper (SDL asks D-Bus, which may run a launcher
// when the user's bus is named nowhere). A child forked while another thread holds the AddressSanitizer
// allocator's lock stays stuck in its first allocation, and the connection waits for it
// forever; glibc's allocator is made safe across fork. Under the sanitizer the fonts are
// therefore prepared only once the connection stands.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kForkSafeAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kForkSafeAllocator = false;
#else
constexpr bool kForkSafeAllocator = true;
#endif
#else
constexpr bool kForkSafeAllocator = true;
#endif

}  // namespace

namespace platform {

constexpr HINSTANCE kProgramInstance = 0x0001;

// Registers the layer's classes and installs the resources; shared with headless::Run.
void PrepareProgram(const ResourceSet* resources) {
  static bool classesRegistered = false;
  if (!classesRegistered) {
    classesRegistered = true;
    RegisterControlClasses();
    RegisterDialogClass();
    RegisterMenuClasses();
  }
  SetInstanceResources(kProgramInstance, resources);
  // A signal that ends the program takes its temporary files along; what a kill of an
  // earlier run left unwatched goes now.
  ownfiles::InstallSignalCleanup();
  RemoveUnwatchedCopies();
}

namespace {
std::string g_commandLineUtf8;
}  // namespace

std::string CommandLine(int argc, char** argv) {
  std::string utf8;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) utf8 += ' ';
    utf8 += argv[i];
  }
  g_commandLineUtf8 = utf8;
  // A name must never arrive as another name: what 1251 lacks arrives marked.
  return AnsiNameFromUtf8(utf8);
}

// The text a sole --help or --version asks for; null for any other command line, which is
// the program's (a file named --help is reached as ./--help).
const char* FlagText(int argc, char** argv, const CommandLineTexts* texts) {
  if (!texts || argc != 2) return nullptr;
  const std::string_view flag = argv[1];
  if (flag == "--help") return texts->usage;
  if (flag == "--version") return texts->version;
  return nullptr;
}

}  // namespace platform

LPCSTR GetCommandLineUtf8() { return platform::g_commandLineUtf8.c_str(); }

int PlatformMain(int argc, char** argv, WinMainPtr winMain, const ResourceSet* resources,
                 const CommandLineTexts* texts) {
  if (const char* text = platform::FlagText(argc, argv, texts)) {
    const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
  }
  const char* choice = std::getenv("WRENFOLD_BACKEND");
  std::string name = choice && *choice ? choice : "sdl";
  std::unique_ptr<backend::Backend> b;
  if (name == "headless") {
    b = backend::CreateHeadlessBackend();
  } else if (name == "sdl") {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wayland && *wayland)) {
      sessionbus::KeepFromAutolaunching();
      b = backend::CreateSdlBackend();
      // The desktop connection takes long enough to find and open the fonts meanwhile.
      if (kForkSafeAllocator) gdi::PrepareFontsInBackground();
    }
  } else {
    std::fprintf(stderr, "wrenfold: unknown WRENFOLD_BACKEND \"%s\" (use sdl or headless)\n",
                 name.c_str());
    return 2;
  }
  // The threads that the desktop's libraries start meanwhile leave the signals that end the
  // program to its own thread, as ours do.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, signal);
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  const bool started = b && b->Start();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!started) {
    // One line, with the reason when the desktop connection gave one.
    const std::string why = b ? b->StartError() : std::string();
    std::fprintf(stderr,
                 "wrenfold: no display%s%s%s; set DISPLAY, run it under xvfb-run, or set "
                 "WRENFOLD_BACKEND=headless\n",
                 why.empty() ? "" : " (", why.c_str(), why.empty() ? "" : ")");
    return 1;
  }
  if (!kForkSafeAllocator && name == "sdl") gdi::PrepareFontsInBackground();
  backend::SetCurrent(std::move(b));
  platform::PrepareProgram(resources);
  std::string commandLine = platform::CommandLine(argc, argv);
  // /proc/self/exe names this very program even if its file was replaced meanwhile.
  platform::RememberStart("/proc/self/exe", std::vector<std::string>(argv + 1, argv + argc));
  int code = winMain(platform::kProgramInstance, 0, commandLine.data(), SW_SHOWNORMAL);
  a11y::Stop();
  wm::DestroyAllWindows();
  wm::ResetQueue();
  backend::SetCurrent(nullptr);
  return code;
}
