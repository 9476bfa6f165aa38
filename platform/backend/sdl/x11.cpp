#include "backend/sdl/x11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kernel/cache_file.h"
#include "kernel/paths.h"

namespace sdl::x11 {
namespace {

// SDL loads Xlib itself; the program takes the same library's functions rather than a link
// of its own.
struct Xlib {
  decltype(&XSetErrorHandler) setErrorHandler = nullptr;
  decltype(&XAllocSizeHints) allocSizeHints = nullptr;
  decltype(&XGetWMNormalHints) getNormalHints = nullptr;
  decltype(&XSetWMNormalHints) setNormalHints = nullptr;
  decltype(&XFree) free = nullptr;
  decltype(&XInternAtom) internAtom = nullptr;
  decltype(&XChangeProperty) changeProperty = nullptr;
  decltype(&XFlush) flush = nullptr;
  decltype(&XGetInputFocus) getInputFocus = nullptr;
  decltype(&XDeleteProperty) deleteProperty = nullptr;
  decltype(&XGetWindowProperty) getProperty = nullptr;
  decltype(&XDefaultRootWindow) defaultRoot = nullptr;
  bool complete = false;
};

template <typename F>
void Take(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
}

const Xlib& Library() {
  static const Xlib xlib = [] {
    Xlib x;
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!library) return x;
    Take(library, "XSetErrorHandler", x.setErrorHandler);
    Take(library, "XAllocSizeHints", x.allocSizeHints);
    Take(library, "XGetWMNormalHints", x.getNormalHints);
    Take(library, "XSetWMNormalHints", x.setNormalHints);
    Take(library, "XFree", x.free);
    Take(library, "XInternAtom", x.internAtom);
    Take(library, "XChangeProperty", x.changeProperty);
    Take(library, "XFlush", x.flush);
    Take(library, "XGetInputFocus", x.getInputFocus);
    Take(library, "XDeleteProperty", x.deleteProperty);
    Take(library, "XGetWindowProperty", x.getProperty);
    Take(library, "XDefaultRootWindow", x.defaultRoot);
    x.complete = x.allocSizeHints && x.getNormalHints && x.setNormalHints && x.free &&
                 x.internAtom && x.changeProperty && x.flush;
    return x;
  }();
  return xlib;
}

// Xlib's own handler ends the process on any X error. Requests may meet windows that are
// already gone (one being destroyed, or destroyed by another client), which must never end
// the program: the error is noted and the request counts as done.
int NoteXError(Display*, XErrorEvent* error) {
  std::fprintf(stderr, "wrenfold: X error %u ignored (request %u.%u)\n",
               static_cast<unsigned>(error->error_code), static_cast<unsigned>(error->request_code),
               static_cast<unsigned>(error->minor_code));
  return 0;
}

struct Handle {
  Display* display = nullptr;
  Window window = 0;
};

Handle X11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !Library().complete || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return {};
  return {info.info.x11.display, info.info.x11.window};
}

// The Motif hints that window managers read for a window's functions and decorations.
struct MotifHints {
  unsigned long flags, functions, decorations;
  long inputMode;
  unsigned long status;
};
constexpr unsigned long kMotifFunctions = 1, kMotifDecorations = 2;
constexpr unsigned long kFunctionMove = 4, kFunctionClose = 32;
constexpr unsigned long kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16;

// Every entry of dir is a regular file of this user's.
bool HoldsOnlyOwnFiles(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool only = true;
  while (const dirent* entry = readdir(d)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (fstatat(dirfd(d), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid()) {
      only = false;
      break;
    }
  }
  closedir(d);
  return only;
}

// The version of the drag and drop protocol spoken (SDL's).
constexpr long kXdndVersion = 5;

}  // namespace

void KeepComposeTableParsed() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display || std::getenv("XCOMPOSECACHE")) return;
  if (geteuid() == 0 || getuid() != geteuid()) return;
  // libX11 uses ~/.compose-cache by itself where a user made one.
  struct stat st;
  if (stat((HomeDirectoryUtf8() + "/.compose-cache").c_str(), &st) == 0) return;
  // libX11 writes there only when nobody else may.
  const std::string cache = cachefile::MakeDirectory();
  if (cache.empty()) return;
  const std::string dir = cache + "/compose";
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
  // libX11 opens what it finds there as it is: a FIFO would stop it for ever.
  if (!IsPrivateDirectory(dir) || !HoldsOnlyOwnFiles(dir)) return;
  setenv("XCOMPOSECACHE", dir.c_str(), 0);
}

bool HasDesktopFocus(SDL_Window* window) {
  const Handle h = X11Window(window);
  if (!h.display || !Library().getInputFocus) return false;
  Window focus = 0;
  int revert = 0;
  Library().getInputFocus(h.display, &focus, &revert);
  return focus == h.window;
}

void InstallErrorHandler() {
  // Installed before SDL opens the display, so that SDL's own handler, which passes errors
  // on to the one it found, and the one it puts back when it quits, are this one.
  if (Library().setErrorHandler) Library().setErrorHandler(&NoteXError);
}

void PlaceAtOwnPixels(SDL_Window* window, bool placing) {
  const Handle h = X11Window(window);
  if (!h.display) return;
  const Xlib& x = Library();
  XSizeHints* hints = x.allocSizeHints();
  if (!hints) return;
  long supplied = 0;
  x.getNormalHints(h.display, h.window, hints, &supplied);
  hints->flags |= PWinGravity;
  hints->win_gravity = placing ? StaticGravity : NorthWestGravity;
  x.setNormalHints(h.display, h.window, hints);
  x.free(hints);
  x.flush(h.display);
}

void MarkAsDialog(SDL_Window* window) {
  const Handle h = X11Window(window);
  if (!h.display) return;
  const Xlib& x = Library();
  Atom type = x.internAtom(h.display, "_NET_WM_WINDOW_TYPE", False);
  Atom dialog = x.internAtom(h.display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  x.changeProperty(h.display, h.window, type, XA_ATOM, 32, PropModeReplace,
                   reinterpret_cast<unsigned char*>(&dialog), 1);
  MotifHints motif{kMotifFunctions | kMotifDecorations, kFunctionMove | kFunctionClose,
                   kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
  Atom motifAtom = x.internAtom(h.display, "_MOTIF_WM_HINTS", False);
  x.changeProperty(h.display, h.window, motifAtom, motifAtom, 32, PropModeReplace,
                   reinterpret_cast<unsigned char*>(&motif), 5);
  x.flush(h.display);
}

void MarkAsDropTarget(SDL_Window* window, bool accept) {
  const Handle h = X11Window(window);
  if (!h.display || !Library().deleteProperty) return;
  const Xlib& x = Library();
  Atom aware = x.internAtom(h.display, "XdndAware", False);
  if (accept) {
    long version = kXdndVersion;
    x.changeProperty(h.display, h.window, aware, XA_ATOM, 32, PropModeReplace,
                     reinterpret_cast<unsigned char*>(&version), 1);
  } else {
    x.deleteProperty(h.display, h.window, aware);
  }
  x.flush(h.display);
}

bool RootHasProperty(SDL_Window* window, const char* name) {
  const Handle h = X11Window(window);
  const Xlib& x = Library();
  if (!h.display || !x.getProperty || !x.defaultRoot) return false;
  const Atom property = x.internAtom(h.display, name, True);
  if (property == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = x.getProperty(h.display, x.defaultRoot(h.display), property, 0, 0, False,
                                   AnyPropertyType, &type, &format, &items, &after, &data);
  if (data) x.free(data);
  return status == Success && type != None;
}

}  // namespace sdl::x11
